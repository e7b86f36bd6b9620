// The question on show: its lines, the fonts of its font line, the swap, and the number panel.
#include "appearance/settings_file.h"
#include "support/fixture.h"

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
    startOn({{"1", "MEDIA", "eaadcbbaab", {"q1"}, {"a1"}},
             {"2", "MEDIA", "FONT", {"q2"}, {"a2"}},
             {"3", "MEDIA", "EAADCBBAAF", {"q3"}, {"a3"}}});
    start();
    expectFont(question(), 14, "SPIonic", true);
    expectFont(answer(), 10, "Arial", false);
    EXPECT_EQ(media()->font().pointSize(), 18);
    EXPECT_EQ(media()->font().family(), "Arial");
    const DisplayState& d = displayOf(form());
    EXPECT_EQ(d.MediaTextAlignment, "left");
    EXPECT_EQ(d.PictureMode, "stretched");
    EXPECT_EQ(d.QuestionFontSize, 14);
    EXPECT_EQ(d.QuestionFontName, "SPIonic");
    EXPECT_EQ(d.QuestionAlign, "Center");

    // "FONT" and a broken code: the settings, and the decoded values kept as they were.
    for (int i = 0; i < 2; ++i) {
        next();
        expectFont(question(), 18, "Arial", false);
        expectFont(answer(), 8, "Arial", false);
        EXPECT_EQ(media()->font().pointSize(), 14);
        EXPECT_EQ(d.MediaTextAlignment, "center");
        EXPECT_EQ(d.PictureMode, "normal");
        EXPECT_EQ(d.QuestionFontSize, 14);
    }
}

TEST_F(QuestionDisplayTest, SwappedTopicGivesEachBoxTheLookOfItsText) {
    startOn({{"1", "MEDIA", "aaaeaaaaaa", {"question one"}, {"answer one"}},
             {"2", "MEDIA", "FONT", {"question two"}, {"answer two"}}});
    click(find<QCheckBox>("ChkSwopQA"));
    ASSERT_TRUE(find<QCheckBox>("ChkSwopQA")->isChecked());
    start();
    EXPECT_EQ(question()->lines(), QStringList{"answer one"});
    EXPECT_EQ(question()->font().pointSize(), 8);
    EXPECT_EQ(answer()->font().pointSize(), 18);
    EXPECT_EQ(displayOf(form()).QuestionFontSize, 8);
    EXPECT_EQ(displayOf(form()).AnswerFontSize, 18);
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
