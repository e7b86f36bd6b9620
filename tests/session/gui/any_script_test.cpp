// A UTF-8 topic in four scripts studied in Learning, Practice and Test, searched, and shown with
// real glyphs and right-to-left paragraphs read right to left.
#include "session_fixture.h"

#include "base/text_codec.h"
#include "companions/gui/search_window.h"
#include "content/topic_file.h"

#include <QAbstractTextDocumentLayout>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextLayout>
#include <map>

using namespace kovima;
using namespace kovima::test;

namespace {

const QString Russian = QStringLiteral("Здравствуйте");
const QString Greek = QStringLiteral("Καλημέρα");
const QString Japanese = QStringLiteral("こんにちは");
const QString JapaneseNote = QStringLiteral("(日本語の挨拶)");
const QString Hebrew = QStringLiteral("שלום");
const QString Arabic = QStringLiteral("مرحبا بكم");

// Question lines and the answer of each record, in file order.
const std::vector<std::pair<QStringList, QString>> Records = {
    {{Russian}, QStringLiteral("Hello (formal)")},
    {{Greek}, QStringLiteral("Good morning")},
    {{Japanese, JapaneseNote}, QStringLiteral("Good afternoon")},
    {{Hebrew, Arabic}, QStringLiteral("Peace, hello")},
};

// Hebrew and Arabic lines between English ones, as a teacher's note might be.
const QStringList MediaNote = {QStringLiteral("Greetings"), Hebrew + QStringLiteral(" עליכם"),
                               Arabic, QStringLiteral("(read from right to left)")};
const QString MediaName = QStringLiteral("заметки.txt");

// As a Linux text editor saves it: UTF-8 without a byte-order mark.
QByteArray fourScriptTopic() {
    const QStringList lines =
        WorkingFolder::topicLines(int(Records.size()), [](int i, TopicRecord& r) {
            r.question = Records[size_t(i - 1)].first;
            r.answer = {Records[size_t(i - 1)].second};
            if (i == 4)
                r.media = MediaName;
        });
    return encodeLines(lines, TextEncoding::Utf8).value();
}

// The record whose question is on show (1-based), or 0.
int recordOnShow(const QStringList& lines) {
    for (size_t i = 0; i < Records.size(); ++i) {
        if (Records[i].first == lines)
            return int(i) + 1;
    }
    return 0;
}

// Every glyph of the text box's lines, in its font with the desktop's fallback, comes from some
// font: none is the empty box a missing glyph becomes.
bool everyGlyphDrawn(const Memo* memo) {
    for (const QString& line : memo->lines()) {
        QTextLayout layout(line, memo->font());
        layout.beginLayout();
        layout.createLine().setLineWidth(1e6); // one line: every character of it shaped
        layout.endLayout();
        for (const QGlyphRun& run : layout.glyphRuns()) {
            for (const quint32 glyph : run.glyphIndexes()) {
                if (glyph == 0)
                    return false;
            }
        }
    }
    return true;
}

struct LinePlace {
    Qt::LayoutDirection direction;
    qreal left;  // of the drawn text, from the text area's left edge
    qreal right; // of the drawn text, from the text area's right edge
};

// Where line `n` of a text box is drawn.
LinePlace placeOfLine(const Memo* memo, int n) {
    QTextDocument* doc = memo->document();
    doc->documentLayout()->documentSize();
    const QTextBlock block = doc->findBlockByNumber(n);
    const QRectF text = block.layout()->lineAt(0).naturalTextRect();
    const qreal width = doc->textWidth() - 2 * doc->documentMargin();
    return {block.textDirection(), text.left(), width - text.right()};
}

class AnyScriptTest : public SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        folder.writeBytes(QStringLiteral("mediafiles/") + MediaName,
                          encodeLines(MediaNote, TextEncoding::Utf8).value());
        folder.addDefaultJpg();
        folder.writeBytes(QStringLiteral("subjects/Phrases/Greetings.txt"), fourScriptTopic());
        startProgram();
    }

    int shown() { return recordOnShow(memo("MemoQuestion")->lines()); }
    QString expectedAnswer() { return Records[size_t(shown() - 1)].second; }

    // Types text key by key, each key carrying its character as a keyboard layout sends it.
    static void typeInto(QLineEdit* edit, const QString& text) {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &release);
        }
    }
};

TEST_F(AnyScriptTest, LearningShowsEveryScriptAndTheMediaNoteRightToLeft) {
    EXPECT_EQ(label("LblTopic")->text(), "TOPIC  ...  4  QUESTIONS");
    // Found by its Cyrillic name, so the start reports no media problem.
    ASSERT_TRUE(mediaLinePasses(MediaName, {}));
    setMode("Learning");
    pressStartStop();
    ASSERT_EQ(button("BtnStartStop")->text(), "&Stop");
    EXPECT_TRUE(problemsOf(form()).MediaFilesOk);
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(shown(), n);
        EXPECT_EQ(memo("MemoAnswer")->lines(), QStringList{Records[size_t(n - 1)].second});
        EXPECT_EQ(numberPanel(), QStringLiteral("%1  of  4").arg(n));
        EXPECT_TRUE(everyGlyphDrawn(memo("MemoQuestion")));
        if (n < 4)
            click(button("BtnNext"));
    }
    // The last question's note: a text file named in Cyrillic, in UTF-8, left-justified by the
    // settings. Its Hebrew and Arabic lines start at the right edge; the English ones at the left.
    Memo* note = memo("MemoMedia");
    ASSERT_FALSE(note->isHidden());
    EXPECT_EQ(note->lines(), MediaNote);
    EXPECT_FALSE(note->isCentred());
    EXPECT_TRUE(everyGlyphDrawn(note));
    for (int line = 0; line < MediaNote.size(); ++line) {
        SCOPED_TRACE(line);
        const LinePlace place = placeOfLine(note, line);
        const bool rightToLeft = line == 1 || line == 2;
        EXPECT_EQ(place.direction, rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        EXPECT_LT(rightToLeft ? place.right : place.left, 1.0);
        EXPECT_GT(rightToLeft ? place.left : place.right, 50.0);
    }
    // The Hebrew question is centred like any other, and reads right to left.
    EXPECT_EQ(placeOfLine(memo("MemoQuestion"), 0).direction, Qt::RightToLeft);

    // Centred, a right-to-left line is as far from both edges.
    clickBox("MemoMedia");
    ASSERT_TRUE(note->isCentred());
    const LinePlace centred = placeOfLine(note, 1);
    EXPECT_NEAR(centred.left, centred.right, 2.0);
}

TEST_F(AnyScriptTest, LearningSearchIgnoresCaseInEveryScript) {
    setMode("Learning");
    pressStartStop();
    TForm14& search = *windowNamed<TForm14>("TForm14");
    struct Case {
        QString typed;
        std::vector<int> found;
    };
    const Case cases[] = {
        {QStringLiteral("ЗДРАВСТВУЙ"), {1}}, {QStringLiteral("καλημέρα"), {2}},
        {QStringLiteral("日本語"), {3}},     {QStringLiteral("שלום"), {4}},
        {QStringLiteral("بكم"), {4}},        {QStringLiteral("HELLO"), {1, 4}},
        {QStringLiteral("Привет"), {}},
    };
    openModal<TForm14>(button("BtnSearch"), search, [this, &cases](TForm14& w) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed.toStdString());
            w.EdtSearch->clear();
            typeInto(w.EdtSearch, c.typed);
            ASSERT_EQ(w.EdtSearch->text(), c.typed); // the first letter of any script is kept
            key(w.EdtSearch, Qt::Key_Return);
            if (c.found.empty()) {
                EXPECT_EQ(w.LblMatchesFound->text(), "Kovima found 0 questions");
                continue;
            }
            EXPECT_EQ(w.windowTitle(), QStringLiteral("Found  1/%1").arg(c.found.size()));
            EXPECT_EQ(shown(), c.found.front());
            EXPECT_TRUE(everyGlyphDrawn(memo("MemoQuestion")));
            if (c.found.size() > 1) {
                click(w.BtnSearchNext);
                EXPECT_EQ(shown(), c.found.back());
            }
        }
    });
    EXPECT_EQ(shown(), 4);
    EXPECT_FALSE(button("BtnNext")->isEnabled()); // the last question of a Regular sequence
}

TEST_F(AnyScriptTest, PracticeWithTheEliminatorEndsWhenEveryScriptIsKnown) {
    setMode("Practice");
    tickCheckBox1();
    pressStartStop();
    std::map<int, int> asked;
    for (int i = 0; i < 4; ++i) {
        const int n = shown();
        ASSERT_NE(n, 0) << memo("MemoQuestion")->lines().join('|').toStdString();
        ++asked[n];
        reveal();
        EXPECT_EQ(memo("MemoAnswer")->lines(), QStringList{expectedAnswer()});
        EXPECT_TRUE(everyGlyphDrawn(memo("MemoQuestion")));
        markCorrect();
    }
    EXPECT_EQ(asked.size(), 4u);
    EXPECT_EQ(panel("PnlQuestion")->text(), "End of Practice");
    EXPECT_EQ(figures(), (QStringList{"4", "0", "4", "100 %"}));
}

TEST_F(AnyScriptTest, TestAsksEachQuestionOnceAndScores) {
    setMode("Test");
    pressStartStop();
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(shown(), n);
        EXPECT_TRUE(memo("MemoAnswer")->isHidden());
        reveal();
        EXPECT_EQ(memo("MemoAnswer")->lines(), QStringList{expectedAnswer()});
        if (n == 3)
            markIncorrect();
        else
            markCorrect();
    }
    EXPECT_EQ(panel("PnlQuestion")->text(), "End of Test");
    EXPECT_EQ(figures(), (QStringList{"3", "1", "4", "75 %"}));
}

// The glyph check can fail: a character no font has is seen as missing.
TEST_F(AnyScriptTest, AMissingGlyphIsSeen) {
    Memo* note = memo("MemoMedia");
    note->setLines({QStringLiteral("\u0378")}); // unassigned in Unicode
    EXPECT_FALSE(everyGlyphDrawn(note));
}

} // namespace
