// Practice and Test sessions: revealing, marking, the next question, the end screen, the score.
#include "session_fixture.h"

#include <set>

using namespace kovima;
using namespace kovima::test;

namespace {

const QColor Grey(0x80, 0x80, 0x80);
// The bar colour expected at 67 %. PercentageAndBarColourFollowTheMarks has the colours for 12,
// 38, 50 and 80 %.
const QColor MoneyGreen(0xC0, 0xDC, 0xC0);

// Drives sessions in which the answer stays behind a panel until reveal(), and a mark both scores
// the question and brings the next one. A Test asks each question once and stops on an end screen
// that keeps the score until Reset. Practice goes on until it is stopped, unless the CheckBox1
// tick makes it drop questions marked correct. The tests set mode, sequence and tick before the
// start, and read the score through figures() and the gauge.
class MarkingTest : public SessionTest {
  protected:
    // The number panel check fixes the count at 3, so this works just for topics of three
    // questions. The mark buttons must be off because no question is left to mark, and the focus
    // waits on Reset.
    void expectEndScreen(const char* text) {
        EXPECT_EQ(panel("PnlQuestion")->text(), text);
        EXPECT_FALSE(panel("PnlQuestion")->isHidden());
        EXPECT_TRUE(memo("MemoQuestion")->isHidden());
        EXPECT_EQ(panel("PnlAnswer")->text(), "Thank You!");
        EXPECT_FALSE(panel("PnlAnswer")->isHidden());
        EXPECT_EQ(button("BtnStartStop")->text(), "&Reset");
        EXPECT_EQ(focused(), button("BtnStartStop"));
        EXPECT_EQ(numberPanel(), "0  of  3");
        EXPECT_EQ(textColour(panel("PnlNumber")), Grey);
        EXPECT_FALSE(button("BmbCorrect")->isEnabled());
        EXPECT_FALSE(button("BmbIncorrect")->isEnabled());
    }
    Gauge* gauge() { return find<Gauge>("Gauge1"); }
};

TEST_F(MarkingTest, PracticeStartHidesTheAnswerBehindThePanel) {
    startOnTopic(3);
    setMode("Practice");
    pressStartStop();
    EXPECT_EQ(panel("PnlAnswer")->text(), "SHOW ANSWER");
    EXPECT_FALSE(panel("PnlAnswer")->isHidden());
    EXPECT_TRUE(memo("MemoAnswer")->isHidden());
    // Any question may come first, since Practice picks its own order; the check asks just that
    // there is one. The expected answer further down is therefore built from the number on show.
    EXPECT_NE(questionOnShow(), 0);
    EXPECT_FALSE(button("BmbCorrect")->isEnabled());
    // The panel itself takes the focus, as revealing is the next step; the mark buttons stay off
    // until then.
    EXPECT_EQ(focused(), panel("PnlAnswer"));
    EXPECT_EQ(gauge()->backColour(), QColor(Qt::white));
    for (const char* name : {"LblCorrect", "Label7", "Gauge1", "Shape10", "Shape11"}) {
        EXPECT_FALSE(find<QWidget>(name)->isHidden()) << name;
        EXPECT_TRUE(find<QWidget>(name)->isEnabled()) << name;
    }
    EXPECT_TRUE(button("BtnSearch")->isHidden());
    EXPECT_EQ(tooltipOver("MemoQuestion"), "Click = Correct");

    reveal();
    EXPECT_FALSE(memo("MemoAnswer")->isHidden());
    EXPECT_TRUE(panel("PnlAnswer")->isHidden());
    EXPECT_EQ(memo("MemoAnswer")->lines(),
              QStringList{QStringLiteral("Answer %1").arg(questionOnShow())});
    EXPECT_TRUE(button("BmbCorrect")->isEnabled());
    EXPECT_TRUE(button("BmbIncorrect")->isEnabled());
    // Before the reveal a click on the question counts as correct. After it the click does
    // nothing, so the tooltip has to go as well.
    EXPECT_EQ(tooltipOver("MemoQuestion"), "");
}

TEST_F(MarkingTest, RegularTestEndsWithTheResult) {
    startOnTopic(3);
    setMode("Test");
    pressStartStop();
    EXPECT_EQ(questionOnShow(), 1);
    reveal();
    markCorrect();
    EXPECT_EQ(questionOnShow(), 2);
    EXPECT_EQ(numberPanel(), "2  of  3");
    EXPECT_EQ(panel("PnlAnswer")->text(), "SHOW ANSWER");
    EXPECT_TRUE(memo("MemoAnswer")->isHidden());
    reveal();
    markIncorrect();
    EXPECT_EQ(questionOnShow(), 3);
    reveal();
    markCorrect();
    expectEndScreen("End of Test");
    // The order is correct, incorrect, attempted, percentage. Two of three is 66.7, shown as 67 in
    // both the label and the gauge.
    EXPECT_EQ(figures(), (QStringList{"2", "1", "3", "67 %"}));
    EXPECT_EQ(gauge()->value(), 67);
    EXPECT_EQ(gauge()->barColour(), MoneyGreen);
    EXPECT_EQ(tooltipOver("PnlQuestion"), "");

    // Reset: back to idle, the figures at 0 and greyed but still in view.
    pressStartStop();
    EXPECT_EQ(button("BtnStartStop")->text(), "&Start");
    EXPECT_EQ(figures(), (QStringList{"0", "0", "0", "0 %"}));
    EXPECT_EQ(gauge()->value(), 0);
    // The gauge is white while a session runs and takes the button colour when idle.
    EXPECT_EQ(gauge()->backColour(), buttonFace());
    for (const char* name : {"LblCorrect", "LblPercentage", "Label9", "Gauge1", "Shape1"}) {
        EXPECT_FALSE(find<QWidget>(name)->isHidden()) << name;
        EXPECT_FALSE(find<QWidget>(name)->isEnabled()) << name;
    }
    EXPECT_EQ(panel("PnlQuestion")->text(), "KOVIMA");
    EXPECT_EQ(panel("PnlAnswer")->text(), "KNOWLEDGE SYSTEM");
}

TEST_F(MarkingTest, RandomTestAsksEveryQuestionOnce) {
    startOnTopic(3);
    setMode("Test");
    setSequence("Random");
    pressStartStop();
    std::set<int> asked;
    for (int i = 0; i < 3; ++i) {
        // Checked before each mark, so a Test that ended after one or two questions would fail
        // here.
        EXPECT_EQ(button("BtnStartStop")->text(), "&Stop");
        asked.insert(questionOnShow());
        reveal();
        markIncorrect();
    }
    EXPECT_EQ(asked, (std::set<int>{1, 2, 3}));
    expectEndScreen("End of Test");
    EXPECT_EQ(figures(), (QStringList{"0", "3", "3", "0 %"}));
    EXPECT_EQ(gauge()->barColour(), QColor(0xFF, 0, 0));
}

TEST_F(MarkingTest, QuestionBoxClickCountsAsCorrectBeforeTheReveal) {
    startOnTopic(3);
    setMode("Test");
    pressStartStop();
    clickBox("MemoQuestion");
    // The click scores without a reveal: one correct of one attempted is 100 %, and the next
    // question follows at once.
    EXPECT_EQ(figures(), (QStringList{"1", "0", "1", "100 %"}));
    EXPECT_EQ(questionOnShow(), 2);
    EXPECT_EQ(focused(), panel("PnlAnswer")) << "the next answer, not Stop";

    // After the reveal the click does nothing.
    reveal();
    clickBox("MemoQuestion");
    EXPECT_EQ(figures(), (QStringList{"1", "0", "1", "100 %"}));
    EXPECT_EQ(questionOnShow(), 2);
    EXPECT_FALSE(memo("MemoAnswer")->isHidden());
    // The ignored click left question 2 open. This mark closes it and brings question 3, the last,
    // for the next step.
    markIncorrect();

    // On the last question of a Regular test the click ends the test without a reveal.
    clickBox("MemoQuestion");
    expectEndScreen("End of Test");
    EXPECT_EQ(figures(), (QStringList{"2", "1", "3", "67 %"}));
}

TEST_F(MarkingTest, ClicksOnTheClosedPanelsDoNothing) {
    startOnTopic(3);
    setMode("Test");
    // reveal() clicks the answer panel whatever it shows. The panel reacts just while it hides an
    // answer, so neither this click nor the one after the end may open the box or enable the mark
    // buttons.
    reveal(); // "KNOWLEDGE SYSTEM": no session
    EXPECT_EQ(panel("PnlAnswer")->text(), "KNOWLEDGE SYSTEM");
    EXPECT_FALSE(panel("PnlAnswer")->isHidden());
    EXPECT_TRUE(memo("MemoAnswer")->isHidden());
    EXPECT_FALSE(button("BmbCorrect")->isEnabled());

    pressStartStop();
    for (int i = 0; i < 3; ++i) {
        reveal();
        markCorrect();
    }
    reveal(); // "Thank You!": the session has ended
    EXPECT_FALSE(panel("PnlAnswer")->isHidden());
    EXPECT_TRUE(memo("MemoAnswer")->isHidden());
    EXPECT_FALSE(button("BmbCorrect")->isEnabled());
    expectEndScreen("End of Test");
    EXPECT_EQ(figures(), (QStringList{"3", "0", "3", "100 %"}));
}

TEST_F(MarkingTest, StopInATestGreysTheFiguresAtZero) {
    startOnTopic(3);
    setMode("Test");
    pressStartStop();
    reveal();
    markCorrect();
    reveal();
    markIncorrect();
    pressStartStop();
    // Stop clears the score at once, whereas a Test that runs to its end keeps it in view until
    // Reset. The labels stay visible but greyed.
    EXPECT_EQ(figures(), (QStringList{"0", "0", "0", "0 %"}));
    for (const char* name : {"LblCorrect", "LblIncorrect", "LblAttempted", "LblPercentage"}) {
        EXPECT_FALSE(label(name)->isEnabled()) << name;
        EXPECT_FALSE(label(name)->isHidden()) << name;
    }
    EXPECT_EQ(numberPanel(), "0  of  3");
    EXPECT_EQ(textColour(panel("PnlNumber")), Grey);
    EXPECT_TRUE(find<QComboBox>("CbxMode")->isEnabled());
    EXPECT_FALSE(find<QCheckBox>("CheckBox1")->isEnabled());
}

TEST_F(MarkingTest, PercentageAndBarColourFollowTheMarks) {
    struct Case {
        int correct;
        int incorrect;
        const char* percentage;
        QColor bar;
    };
    // The first two cases fall exactly on a half: 1 of 8 is 12.5 and shows 12, while 3 of 8 is
    // 37.5 and shows 38. Halves go to the even neighbour; rounding them up would give 13, and
    // cutting them off would give 37.
    const Case cases[] = {{1, 7, "12 %", QColor(0xFF, 0, 0)},
                          {3, 5, "38 %", QColor(0xFF, 0xFF, 0)},
                          {4, 1, "80 %", QColor(0, 0xFF, 0)},
                          {1, 1, "50 %", QColor(0, 0x80, 0)}};
    startOnTopic(3);
    // The first two cases need eight marks on a topic of three questions. A Test would end after
    // three, but Practice without the tick goes on.
    setMode("Practice");
    for (const Case& c : cases) {
        pressStartStop();
        for (int i = 0; i < c.correct + c.incorrect; ++i) {
            reveal();
            // The incorrect marks come first: with {3, 5}, i = 0 to 4 are incorrect and i = 5 to 7
            // correct.
            i < c.incorrect ? markIncorrect() : markCorrect();
        }
        // Read before the press below, because Stop sets the figures to zero. That press also
        // gives the next case a fresh session.
        EXPECT_EQ(label("LblPercentage")->text(), c.percentage);
        EXPECT_EQ(gauge()->barColour(), c.bar) << c.percentage;
        pressStartStop();
    }
}

TEST_F(MarkingTest, EliminatorPracticeEndsWhenEveryQuestionIsCorrect) {
    startOnTopic(3);
    setMode("Practice");
    // In Practice the tick means that a question marked correct is not asked again. In Random
    // Learning the same box means that each question is shown once.
    tickCheckBox1();
    pressStartStop();
    const int first = questionOnShow();
    reveal();
    markCorrect();
    const int second = questionOnShow();
    EXPECT_NE(second, first);
    reveal();
    markIncorrect();
    const int third = questionOnShow();
    EXPECT_NE(third, first);
    EXPECT_NE(third, second); // with two open, the one just marked does not come directly again
    reveal();
    markCorrect();
    // One open question left: it returns after every incorrect marking.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(questionOnShow(), second);
        EXPECT_EQ(button("BtnStartStop")->text(), "&Stop");
        reveal();
        markIncorrect();
    }
    EXPECT_EQ(questionOnShow(), second);
    reveal();
    markCorrect();
    expectEndScreen("End of Practice");
    // The correct marks are one for each question. The incorrect ones are one on the second
    // question and three more in the loop, so 3 of 7 is 42.9, shown as 43.
    EXPECT_EQ(figures(), (QStringList{"3", "4", "7", "43 %"}));
}

TEST_F(MarkingTest, EliminatorMarksEveryRowAtTheStart) {
    startOnTopic(3);
    setMode("Practice");
    tickCheckBox1();
    pressStartStop();
    // A question marked correct in a session stopped half-way.
    const int eliminated = questionOnShow();
    ASSERT_NE(eliminated, 0);
    reveal();
    markCorrect();
    // Makes sure that there is a mark to clear; without it the check after the restart could pass
    // for nothing.
    ASSERT_EQ(topicOf(form()).QuestionArray[eliminated].mark, EliminatorMark::Correct);
    pressStartStop();
    ASSERT_EQ(button("BtnStartStop")->text(), "&Start");
    // A mark left on a row beyond this topic (no person can leave one there in a test's time: it
    // takes a topic of 900 questions studied before).
    topicToChange(form()).QuestionArray[900].mark = EliminatorMark::Correct;
    pressStartStop();
    EXPECT_EQ(topicOf(form()).QuestionArray[eliminated].mark, EliminatorMark::Nothing);
    // Clearing just the three rows of the loaded topic would leave row 900 at Correct, and a
    // larger topic loaded later could then start with a question already dropped.
    EXPECT_EQ(topicOf(form()).QuestionArray[900].mark, EliminatorMark::Nothing);
    EXPECT_EQ(topicOf(form()).QuestionArray[1000].mark, EliminatorMark::Nothing);
}

TEST_F(MarkingTest, PracticeWithoutEliminatorNeverRepeatsOrEnds) {
    startOnTopic(3);
    setMode("Practice");
    pressStartStop();
    int previous = questionOnShow();
    for (int i = 0; i < 30; ++i) {
        reveal();
        (i % 3 == 0) ? markIncorrect() : markCorrect();
        // Two thirds of the marks are correct, yet each question stays in play because CheckBox1
        // is not ticked. The one rule on the order is that no question follows itself.
        ASSERT_NE(questionOnShow(), previous);
        ASSERT_NE(questionOnShow(), 0);
        previous = questionOnShow();
    }
    EXPECT_EQ(button("BtnStartStop")->text(), "&Stop");
    // i = 0, 3, ... 27 are the ten incorrect marks, which leaves 20 correct of 30: 66.7, shown as
    // 67.
    EXPECT_EQ(figures(), (QStringList{"20", "10", "30", "67 %"}));
}

} // namespace
