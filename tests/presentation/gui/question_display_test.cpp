// The question on show: its lines, the fonts of its font line, the swap, and the number panel.
#include "appearance/gui/customise_window.h"
#include "appearance/settings_file.h"
#include "support/fixture.h"

#include <QImage>
#include <QScrollBar>

using namespace kovima;
using namespace kovima::test;

namespace {

using Record = TopicRecord;

class QuestionDisplayTest : public ProgramTest {
  protected:
    void startOn(const QList<Record>& records) {
        folder.addDefaultJpg();
        folder.writeLines("subjects/Sub/Topic.txt", WorkingFolder::topicLines(records));
        // The appearance settings' sizes for lines without a code.
        QStringList look = settings::defaultLines();
        look[settings::TextBoxFontSize - 1] = "14";
        look[settings::QuestionSize - 1] = "18";
        look[settings::AnswerSize - 1] = "8";
        look[settings::TextBoxAlign - 1] = "Center";
        look[settings::PictureAspect - 1] = "Normal";
        folder.writeLines("setup/config.ini", look);
        startProgram();
    }
    void start() { click(find<QPushButton>("BtnStartStop")); }
    void next() { click(find<QPushButton>("BtnNext")); }
    Memo* question() { return find<Memo>("MemoQuestion"); }
    Memo* answer() { return find<Memo>("MemoAnswer"); }
    Memo* media() { return find<Memo>("MemoMedia"); }
    PictureBox* picture() { return find<PictureBox>("Image1"); }
    // A picture in mediafiles/, and a media text there.
    void writePicture(const QString& name) {
        QImage image(60, 40, QImage::Format_RGB32);
        image.fill(Qt::red);
        folder.mkdir(QStringLiteral("mediafiles"));
        ASSERT_TRUE(image.save(folder.path() + QStringLiteral("/mediafiles/") + name, "BMP"));
    }
    void writeText(const QString& name) {
        folder.writeBytes(QStringLiteral("mediafiles/") + name, "a line of media text\r\n");
    }
    static void expectFont(Memo* m, int points, const char* family, bool centred) {
        EXPECT_EQ(m->font().pointSize(), points) << m->objectName().toStdString();
        EXPECT_EQ(m->font().family(), family) << m->objectName().toStdString();
        EXPECT_EQ(m->isCentred(), centred) << m->objectName().toStdString();
        EXPECT_FALSE(m->font().bold());
    }
};

TEST_F(QuestionDisplayTest, LinesAreSplitAtTheSeparator) {
    startOn({{"1", "MEDIA", "FONT", {"alpha", "", "gamma"}, {"one"}},
             {"2", "MEDIA", "FONT", {"single"}, {"x", "y", ""}}});
    start();
    EXPECT_EQ(question()->lines(), (QStringList{"alpha", "", "gamma"}));
    EXPECT_EQ(answer()->lines(), QStringList{"one"});
    next();
    EXPECT_EQ(question()->lines(), QStringList{"single"});
    EXPECT_EQ(answer()->lines(), (QStringList{"x", "y", ""}));
    // The originals stay whole for the next display.
    click(find<QPushButton>("BtnPrevious"));
    EXPECT_EQ(question()->lines(), (QStringList{"alpha", "", "gamma"}));
    EXPECT_EQ(topicOf(form()).OriginalQuestion[1], "alpha~[)~[)gamma");
}

TEST_F(QuestionDisplayTest, ANewQuestionStartsScrolledToTheTop) {
    QStringList longText;
    for (int i = 0; i < 60; ++i)
        longText << QStringLiteral("line %1").arg(i);
    startOn({{"1", "MEDIA", "FONT", longText, longText}, {"2", "MEDIA", "FONT", longText, {"a"}}});
    start();
    question()->verticalScrollBar()->setValue(question()->verticalScrollBar()->maximum());
    ASSERT_GT(question()->verticalScrollBar()->value(), 0);
    next();
    EXPECT_EQ(question()->verticalScrollBar()->value(), 0);
}

TEST_F(QuestionDisplayTest, FontCodeChoosesTheBoxesFonts) {
    writePicture("one.bmp");
    writeText("two.txt");
    writeText("three.txt");
    writeText("four.txt");
    writePicture("five.bmp");
    startOn({{"1", "one.bmp", "eaadcbbaab", {"q1"}, {"a1"}},
             {"2", "two.txt", "FONT", {"q2"}, {"a2"}},
             {"3", "three.txt", "EAADCBBAAF", {"q3"}, {"a3"}},
             {"4", "four.txt", "eaadcbbaab", {"q4"}, {"a4"}},
             {"5", "five.bmp", "FONT", {"q5"}, {"a5"}}});
    start();
    expectFont(question(), 14, "SPIonic", true);
    expectFont(answer(), 10, "Arial", false);
    EXPECT_EQ(media()->font().pointSize(), 18);
    EXPECT_EQ(media()->font().family(), "Arial");
    ASSERT_TRUE(picture()->isVisible());
    EXPECT_TRUE(picture()->isStretched());

    // "FONT" and a broken code: the settings (media text centred, pictures whole).
    for (int i = 0; i < 2; ++i) {
        next();
        expectFont(question(), 18, "Arial", false);
        expectFont(answer(), 8, "Arial", false);
        expectFont(media(), 14, "Arial", true);
        EXPECT_TRUE(media()->isVisible());
    }
    // The code's media text is left-aligned.
    next();
    expectFont(media(), 18, "Arial", false);
    next();
    ASSERT_TRUE(picture()->isVisible());
    EXPECT_FALSE(picture()->isStretched());
}

// The media text alignment a question's font line chose is the one the customise window opens
// with, as a click on its sample would choose it: Apply with Make Default writes it as line 19 in
// the file's spelling, whatever the file said before.
TEST_F(QuestionDisplayTest, TheLastCodesMediaAlignmentIsTheOneTheCustomiseWindowSaves) {
    startOn({{"1", "MEDIA", "eaadcbbaab", {"q1"}, {"a1"}}, {"2", "MEDIA", "FONT", {"q2"}, {"a2"}}});
    start();
    click(find<QPushButton>("BtnStartStop"));
    ASSERT_FALSE(sessionOf(form()).running());
    answerModal([](QWidget* w) {
        auto* customise = qobject_cast<TForm7*>(w);
        ASSERT_NE(customise, nullptr) << w->objectName().toStdString();
        click(customise->CheckBox1);
        click(customise->BtnApply);
    });
    click(find<QPushButton>("BtnSetup"));
    const QStringList saved = settings::parse(folder.readBytes("setup/config.ini"));
    EXPECT_EQ(saved.value(settings::TextBoxAlign - 1), "left");
    EXPECT_FALSE(media()->isCentred());
    // The settings' own alignment is the one the questions without a code take.
    EXPECT_EQ(lookOf(form()).textBoxAlign, "left");
}

TEST_F(QuestionDisplayTest, SwappedTopicGivesEachBoxTheLookOfItsText) {
    startOn({{"1", "MEDIA", "aaaebbacab", {"question one"}, {"answer one"}},
             {"2", "MEDIA", "FONT", {"question two"}, {"answer two"}}});
    click(find<QCheckBox>("ChkSwopQA"));
    ASSERT_TRUE(find<QCheckBox>("ChkSwopQA")->isChecked());
    start();
    EXPECT_EQ(question()->lines(), QStringList{"answer one"});
    // The answer's look (a, c, a: 8 points, SPIonic, left) goes with the answer's text into the
    // question box, and the question's (e, b, b: 18 points, Lucida Console, centred) the other way.
    expectFont(question(), 8, "SPIonic", false);
    expectFont(answer(), 18, "Lucida Console", true);
    next();
    // Without a code each box keeps its own size setting.
    EXPECT_EQ(question()->font().pointSize(), 18);
    EXPECT_EQ(answer()->font().pointSize(), 8);
}

TEST_F(QuestionDisplayTest, NumberPanelShowsTheLabel) {
    startOn({{"1", "MEDIA", "FONT", {"a"}, {"b"}},
             {"2", "MEDIA", "FONT", {"c"}, {"d"}},
             {"10", "MEDIA", "FONT", {"e"}, {"f"}}});
    start();
    auto* number = find<Panel>("PnlNumber");
    EXPECT_EQ(number->text(), "1  of  3");
    next();
    next();
    EXPECT_EQ(number->text(), "10  of  3");
    EXPECT_EQ(textColour(number), QColor(Qt::black));
}

TEST_F(QuestionDisplayTest, SharedMediaIsNotRedrawn) {
    folder.writeBytes("mediafiles/notes.txt", "first\r\n");
    startOn({{"1", "notes.txt", "FONT", {"a"}, {"b"}},
             {"2", "notes.txt", "FONT", {"c"}, {"d"}},
             {"3", "MEDIA", "FONT", {"e"}, {"f"}},
             {"4", "notes.txt", "FONT", {"g"}, {"h"}}});
    start();
    ASSERT_EQ(media()->lines(), QStringList{"first"});
    // The file changes on disk: a question sharing the name keeps what is on screen.
    folder.writeBytes("mediafiles/notes.txt", "second\r\n");
    next();
    EXPECT_EQ(media()->lines(), QStringList{"first"});
    next();
    EXPECT_TRUE(media()->isHidden());
    next();
    EXPECT_FALSE(media()->isHidden());
    EXPECT_EQ(media()->lines(), QStringList{"second"});
}

} // namespace
