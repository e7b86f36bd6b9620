// The main window's topic load: media problems in the report, swap, search forms, final caption.
#include "app/gui/problem_report.h"
#include "base/io_error.h"
#include "support/fixture.h"

#include <QLabel>
#include <QListWidget>
#include <QTimer>

using namespace kovima;
using namespace kovima::test;

namespace {

// Drives the main window through a topic load and reads back what it left in the tables, the
// caption and the report dialog. A topic is written as lines: question mark with number, media,
// font, question lines, answer mark, answer lines. The program checks it when it starts, but the
// tables are filled only when Start is pressed. So the topic must be on disk before the program
// starts, and a dialog's handler must be set before the click that opens it. The record helper
// adds no end mark; callers append "[[qend" themselves.
QStringList record(int n, const QString& media, const QStringList& question,
                   const QStringList& answer, const QString& font = QStringLiteral("FONT")) {
    QStringList lines{QStringLiteral("[Q%1").arg(n), media, font};
    lines << question << QStringLiteral("[A") << answer;
    return lines;
}

class TopicReaderTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        folder.addDefaultJpg();
    }
    // Start is enabled only if the start-up check finds the topic usable, so lines given here must
    // form at least two good records. A failed ASSERT leaves this helper alone, not the test that
    // called it.
    void startWith(const QStringList& lines) {
        folder.writeLines(QStringLiteral("subjects/Alpha/Topic.txt"), lines);
        startProgram();
        ASSERT_TRUE(find<QPushButton>("BtnStartStop")->isEnabled());
    }
    std::vector<QString>& searchQuestions() { return topicToChange(form()).SearchQuestionText; }
    // Start pressed on the chosen topic, which loads it.
    void pressStart() { click(find<QPushButton>("BtnStartStop")); }
    // The session stopped again, if one runs.
    void pressStop() {
        // The caption tells whether a session runs, so this works in either state. It has to end
        // at "&Start", or the next press would stop a session instead of loading.
        auto* startStop = find<QPushButton>("BtnStartStop");
        if (startStop->text() == QLatin1String("&Stop"))
            click(startStop);
        ASSERT_EQ(startStop->text(), "&Start");
    }
};

// Q2 passes as the placeholder in any case, Q3 because FOUND.jpg matches whatever its case and
// contents, and Q5 because an empty media line is allowed. Q4 exists on disk but lies outside
// mediafiles, so it is listed with pic.png.
TEST_F(TopicReaderTest, StartListsFailingMediaLinesInTheReport) {
    folder.writeBytes(QStringLiteral("mediafiles/FOUND.jpg"), "not really a picture");
    folder.writeBytes(QStringLiteral("outside.jpg"), "x");
    QStringList lines;
    lines << record(1, QStringLiteral("pic.png"), {"one"}, {"1"})
          << record(2, QStringLiteral("Media"), {"two"}, {"2"})
          << record(3, QStringLiteral("Found.JPG"), {"three"}, {"3"})
          << record(4, QStringLiteral("../outside.jpg"), {"four"}, {"4"})
          << record(5, QString(), {"five"}, {"5"}) << QStringLiteral("[[qend");
    startWith(lines);

    QString description;
    QStringList listed;
    bool listVisible = false;
    // The texts are copied while the dialog is open, since its visibility means nothing once it
    // has closed.
    answerModal([&](QWidget* w) {
        description = w->findChild<QLabel*>(QStringLiteral("LblDescription"))->text();
        auto* list = w->findChild<QListWidget*>(QStringLiteral("ListBox"));
        listVisible = list->isVisible();
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->text();
        click(w->findChild<QPushButton*>(QStringLiteral("BtnOk")));
    });
    click(find<QPushButton>("BtnStartStop"));
    EXPECT_EQ(lastModalName(), "TForm10");
    EXPECT_EQ(description, "Media files not found / invalid  ---->");
    EXPECT_TRUE(listVisible);
    EXPECT_EQ(listed, QStringList({"Q1: pic.png", "Q4: ../outside.jpg"}));
    // Failing media lines do not cost a record its place: all five still count.
    EXPECT_EQ(find<Label>("LblTopic")->text(), "TOPIC  ...  5  QUESTIONS");
    EXPECT_EQ(topicOf(form()).TotalQuestions, 5);
}

// The topic changed on disk after its check: Start loads it as it is now, and reports its failing
// media lines alone (the list of an earlier report is not kept).
TEST_F(TopicReaderTest, StartListsTheMediaOfTheTopicAsLoadedAndOnlyThose) {
    // This good topic only gets the program past its start-up check; the lines written next
    // replace it before Start.
    startWith(WorkingFolder::topicLines(2));
    QStringList lines = record(1, QStringLiteral("gone.bmp"), {"q"}, {"a"});
    lines << record(2, QStringLiteral("notes.TXT"), {"q"}, {"a"}) << QStringLiteral("[[qend");
    folder.writeLines(QStringLiteral("subjects/Alpha/Topic.txt"), lines);
    // A planted leftover: it would show up in the list if the report were not emptied before being
    // filled.
    windowNamed<TForm10>("TForm10")->ListBox->addItem(QStringLiteral("earlier"));
    QString description;
    QStringList listed;
    answerModal([&](QWidget* w) {
        description = w->findChild<QLabel*>(QStringLiteral("LblDescription"))->text();
        auto* list = w->findChild<QListWidget*>(QStringLiteral("ListBox"));
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->text();
        click(w->findChild<QPushButton*>(QStringLiteral("BtnOk")));
    });
    pressStart();
    EXPECT_EQ(lastModalName(), "TForm10");
    EXPECT_EQ(description, "Media files not found / invalid  ---->");
    EXPECT_EQ(listed, QStringList({"Q1: gone.bmp", "Q2: notes.TXT"}));
}

TEST_F(TopicReaderTest, SwopTickedExchangesQuestionAndAnswer) {
    QStringList lines = record(1, QStringLiteral("MEDIA"), {"capital of France?", ""}, {"Paris"});
    lines << record(2, QStringLiteral("MEDIA"), {"2 + 2"}, {"4"}) << QStringLiteral("[[qend");
    startWith(lines);
    // Ticked before Start because the exchange happens during the load.
    click(find<QCheckBox>("ChkSwopQA"));
    ASSERT_TRUE(find<QCheckBox>("ChkSwopQA")->isChecked());
    pressStart();
    const LoadedTopic& t = topicOf(form());
    ASSERT_EQ(t.NumberOfQuestions, 2);
    EXPECT_EQ(t.QuestionArray[1].question, "Paris");
    // The question had two lines, the second empty, so its joined form ends with the separator
    // "~[)".
    EXPECT_EQ(t.OriginalAnswer[1], "capital of France?~[)");
    EXPECT_EQ(t.QuestionArray[1].label, "1");
    // The search forms keep the order of the file: the question's form still holds the question
    // although the shown texts are exchanged.
    EXPECT_EQ(t.SearchQuestionText[1], " capital of France? ");
    EXPECT_EQ(t.SearchAnswerText[2], "4");
}

TEST_F(TopicReaderTest, SearchFormsOnlyInLearningWithoutAutomaticAdvance) {
    startWith(WorkingFolder::topicLines(3));
    struct Case {
        const char* mode;
        bool armed;
        bool built;
    };
    for (const Case& c : {Case{"Learning", false, true}, Case{"Learning", true, false},
                          Case{"Practice", false, false}, Case{"Test", false, false}}) {
        SCOPED_TRACE(c.mode);
        choose(find<ComboBox>("CbxMode"), QString::fromLatin1(c.mode));
        if (c.armed)
            armAutoAdvance();
        // Planted before each start: a load that builds the search forms replaces it with
        // "Question 2", and one that skips them leaves it.
        searchQuestions()[2] = QStringLiteral("stale");
        pressStart();
        EXPECT_EQ(topicOf(form()).SearchQuestionText[2], c.built ? "Question 2" : "stale");
        EXPECT_EQ(topicOf(form()).OriginalQuestion[2], "Question 2");
        pressStop();
    }
}

TEST_F(TopicReaderTest, FinalStepShowsCountWithFontMark) {
    QStringList lines = WorkingFolder::topicLines(3);
    // Index 8 is the second record's font line: six lines for the first record, then question mark
    // and media. Ten characters there count as a font code, which adds " *" to the caption.
    lines[8] = QStringLiteral("AB12CD34EF");
    startWith(lines);
    EXPECT_EQ(find<Label>("LblTopic")->text(), "TOPIC  ...  3  QUESTIONS *");
    // The program has loaded nothing yet: the flag comes from the load at Start.
    ASSERT_FALSE(topicOf(form()).HasCustomFonts);
    pressStart();
    EXPECT_TRUE(topicOf(form()).HasCustomFonts);
    EXPECT_EQ(find<Label>("LblTopic")->text(), "TOPIC  ...  3  QUESTIONS *");
    EXPECT_EQ(topicOf(form()).TotalQuestions, 3);
}

} // namespace
