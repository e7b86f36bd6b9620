// Learning sessions: start and stop, Next and Back, random and once-only orders, box clicks.
#include "session_fixture.h"

#include <QListWidget>
#include <ostream>
#include <set>

using namespace kovima;
using namespace kovima::test;

namespace {

// Each test puts a topic in the working folder, starts the program on it and drives the window by
// presses, clicks and keys. The outcome is read back from the widgets, chiefly through
// questionOnShow() and numberPanel(). No test here sets the mode, so the sessions run in the one
// the program opens with. One button starts, stops and resets, so what pressStartStop() does
// depends on the state reached so far. Sequence and tick have to be set before the start, because
// a running session locks those controls.
class LearningTest : public SessionTest {};

// The callback counts records from 1 and the list counts from 0, hence labels[i - 1]. With {"1",
// "2", "10"} the third record has i = 3 and takes labels[2], which is "10".
QStringList topicWithLabels(const QStringList& labels) {
    return WorkingFolder::topicLines(int(labels.size()),
                                     [&labels](int i, TopicRecord& r) { r.label = labels[i - 1]; });
}

TEST_F(LearningTest, RegularStartShowsTheFirstQuestionAndItsLabel) {
    startOn(topicWithLabels({"1", "2", "10"}));
    pressStartStop();
    EXPECT_EQ(button("BtnStartStop")->text(), "&Stop");
    EXPECT_EQ(memo("MemoQuestion")->lines(), QStringList{"Question 1"});
    EXPECT_EQ(memo("MemoAnswer")->lines(), QStringList{"Answer 1"});
    // isHidden() reports the widget's own hide flag, so the check does not depend on whether the
    // parent window is on screen. Boxes and panels are checked as pairs: where a box shows text,
    // its panel must be away.
    EXPECT_FALSE(memo("MemoQuestion")->isHidden());
    EXPECT_FALSE(memo("MemoAnswer")->isHidden());
    EXPECT_TRUE(panel("PnlQuestion")->isHidden());
    EXPECT_TRUE(panel("PnlAnswer")->isHidden());
    EXPECT_EQ(numberPanel(), "1  of  3");
    EXPECT_EQ(textColour(panel("PnlNumber")), QColor(Qt::black));
    EXPECT_TRUE(button("BtnNext")->isEnabled());
    // Back is off on the first question, so the focus belongs on Next, the one move that is
    // possible.
    EXPECT_EQ(focused(), button("BtnNext"));
    EXPECT_FALSE(button("BtnPrevious")->isEnabled());
    // While a session runs, nothing that could change its topic, order or sides may be used. The
    // ten checks share one line, so the streamed name is what tells which widget failed.
    for (const char* name : {"CbxSubject", "CbxTopic", "CbxMode", "CbxSequence", "CheckBox1",
                             "BtnRefresh", "BtnSetup", "BtnEdit", "ChkSwopQA", "BtnClock"})
        EXPECT_FALSE(find<QWidget>(name)->isEnabled()) << name;
    // Search stays usable during Learning. The idle window switches it off, and Practice hides it.
    EXPECT_TRUE(button("BtnSearch")->isEnabled());
    EXPECT_TRUE(label("LblCorrect")->isHidden());
    EXPECT_EQ(label("LblTopic")->text(), "TOPIC  ...  3  QUESTIONS");
}

TEST_F(LearningTest, NextAndBackWalkTheQuestionsInOrder) {
    startOn(topicWithLabels({"1", "2", "10"}));
    pressStartStop();
    click(button("BtnNext"));
    EXPECT_EQ(questionOnShow(), 2);
    EXPECT_EQ(numberPanel(), "2  of  3");
    EXPECT_TRUE(button("BtnPrevious")->isEnabled());
    click(button("BtnNext"));
    EXPECT_EQ(questionOnShow(), 3);
    // The panel shows the question's label, not its position: the third question is labelled "10",
    // so it reads "10  of  3". The last label differs from the count just to make this visible.
    EXPECT_EQ(numberPanel(), "10  of  3");
    EXPECT_FALSE(button("BtnNext")->isEnabled());
    // A disabled button cannot keep the focus, so on the last question it passes to Back. The end
    // of this test checks the mirror case, where Back goes off and Next takes the focus.
    EXPECT_EQ(focused(), button("BtnPrevious"));

    // On the last question Ctrl+Page Down shows it again and changes nothing else.
    key(button("BtnPrevious"), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(questionOnShow(), 3);
    EXPECT_FALSE(button("BtnNext")->isEnabled());
    EXPECT_TRUE(button("BtnPrevious")->isEnabled());

    click(button("BtnPrevious"));
    // Back steps by position: from the label "10" it reaches "2", the question before it in the
    // file.
    EXPECT_EQ(numberPanel(), "2  of  3");
    EXPECT_TRUE(button("BtnNext")->isEnabled());
    click(button("BtnPrevious"));
    EXPECT_EQ(numberPanel(), "1  of  3");
    EXPECT_FALSE(button("BtnPrevious")->isEnabled());
    EXPECT_EQ(focused(), button("BtnNext"));
}

// The question box goes forward and the answer box goes back, so the seven clicks visit 2, 3, 3,
// 2, 1, 1. A click at either end must leave the question as it is.
TEST_F(LearningTest, BoxClicksMoveForwardAndBack) {
    startOnTopic(3);
    pressStartStop();
    clickBox("MemoQuestion");
    EXPECT_EQ(questionOnShow(), 2);
    EXPECT_EQ(focused(), button("BtnNext"));
    clickBox("MemoQuestion");
    EXPECT_EQ(questionOnShow(), 3);
    EXPECT_EQ(focused(), button("BtnPrevious"));
    clickBox("MemoQuestion"); // last question: only the focus moves
    EXPECT_EQ(questionOnShow(), 3);
    clickBox("MemoAnswer");
    EXPECT_EQ(questionOnShow(), 2);
    // Question 2 has both buttons enabled, so the direction of the last move decides the focus:
    // Next had it on the way forward, Back has it now.
    EXPECT_EQ(focused(), button("BtnPrevious"));
    clickBox("MemoAnswer");
    EXPECT_EQ(questionOnShow(), 1);
    EXPECT_EQ(focused(), button("BtnNext"));
    clickBox("MemoAnswer"); // first question: nothing to go back to
    EXPECT_EQ(questionOnShow(), 1);
}

// With two questions, each one is an end of the topic, so just one box can move at a time. An
// empty tooltip stands for a click that would not change the question.
TEST_F(LearningTest, TooltipsSayWhatAClickDoes) {
    startOnTopic(2);
    pressStartStop();
    EXPECT_EQ(tooltipOver("MemoQuestion"), "Click = Next");
    EXPECT_EQ(tooltipOver("MemoAnswer"), "");
    click(button("BtnNext"));
    EXPECT_EQ(tooltipOver("MemoQuestion"), "");
    EXPECT_EQ(tooltipOver("MemoAnswer"), "Click = Back");
}

TEST_F(LearningTest, StopReturnsToTheIdleWindow) {
    startOnTopic(3);
    pressStartStop();
    // Moving to question 2 first enables Back, so the later check that Stop disables it has
    // something to prove.
    click(button("BtnNext"));
    pressStartStop();
    EXPECT_EQ(button("BtnStartStop")->text(), "&Start");
    EXPECT_EQ(panel("PnlQuestion")->text(), "KOVIMA");
    EXPECT_EQ(panel("PnlAnswer")->text(), "KNOWLEDGE SYSTEM");
    EXPECT_FALSE(panel("PnlQuestion")->isHidden());
    EXPECT_TRUE(memo("MemoQuestion")->isHidden());
    EXPECT_TRUE(memo("MemoQuestion")->lines().isEmpty());
    // No question is on show, so the number falls to 0, while the count stays because the topic is
    // still chosen. Grey text marks the idle state; a running session uses black.
    EXPECT_EQ(numberPanel(), "0  of  3");
    EXPECT_EQ(textColour(panel("PnlNumber")), QColor(0x80, 0x80, 0x80));
    EXPECT_FALSE(button("BtnNext")->isEnabled());
    EXPECT_FALSE(button("BtnPrevious")->isEnabled());
    EXPECT_FALSE(button("BtnSearch")->isEnabled());
    // CheckBox1 is missing from this list, though the start locks it with the others: in the
    // Regular sequence it stays off even when idle.
    for (const char* name : {"CbxSubject", "CbxTopic", "CbxMode", "CbxSequence", "BtnRefresh",
                             "BtnSetup", "BtnEdit", "ChkSwopQA", "BtnClock"})
        EXPECT_TRUE(find<QWidget>(name)->isEnabled()) << name;
    EXPECT_FALSE(find<QCheckBox>("CheckBox1")->isEnabled()); // Regular
    EXPECT_FALSE(find<QCheckBox>("ChkSwopQA")->isChecked());
}

// Three sessions run in turn: swopped, plain, swopped. The middle one would show "Answer 1" if
// Stop cleared the tick but left the sides exchanged, and the last one proves that a new tick
// still works.
TEST_F(LearningTest, StopUnticksSwopAndTheNextStartCanSwopAgain) {
    startOnTopic(2);
    auto* swop = find<QCheckBox>("ChkSwopQA");
    click(swop);
    pressStartStop();
    EXPECT_EQ(memo("MemoQuestion")->lines(), QStringList{"Answer 1"});
    pressStartStop();
    EXPECT_FALSE(swop->isChecked());
    EXPECT_TRUE(swop->isEnabled());
    pressStartStop();
    EXPECT_EQ(memo("MemoQuestion")->lines(), QStringList{"Question 1"});
    pressStartStop();
    click(swop);
    pressStartStop();
    EXPECT_EQ(memo("MemoQuestion")->lines(), QStringList{"Answer 1"});
}

TEST_F(LearningTest, MissingMediaIsReportedAndTheSessionGoesOn) {
    QStringList lines = WorkingFolder::topicLines(2);
    // Index 1 is the second line of the first question's record, which holds its media name.
    lines[1] = "missing.jpg";
    startOn(lines);
    QStringList listed;
    // The answer to the dialog has to be arranged before the press that opens it. The list is
    // copied out here, while the dialog still exists, and checked afterwards.
    answerModal([&listed](QWidget* w) {
        auto* list = w->findChild<QListWidget*>("ListBox");
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->text();
        click(w->findChild<QPushButton*>("BtnOk"));
    });
    pressStartStop();
    EXPECT_EQ(lastModalName(), "TForm10");
    // Exactly one entry is expected, so the second question's media line must not be reported.
    EXPECT_EQ(listed, QStringList{"Q1: missing.jpg"});
    EXPECT_EQ(button("BtnStartStop")->text(), "&Stop");
    EXPECT_EQ(questionOnShow(), 1);
    EXPECT_EQ(panel("PnlPicture")->text(), "< MISSING.JPG >  not found");
}

TEST_F(LearningTest, ATopicThatLoadsNoQuestionIsRefused) {
    // With a subject "COMBINED TOPICS" the first topic is not checked at start-up, so Start is
    // offered on a file whose reading stops at its empty first line.
    folder.addDefaultJpg();
    folder.writeLines("subjects/COMBINED TOPICS/Topic.txt",
                      QStringList{""} + WorkingFolder::topicLines(3));
    startProgram();
    // This has to be an ASSERT: with Start disabled the press would do nothing, and several of the
    // later checks would hold without any topic having been read.
    ASSERT_TRUE(button("BtnStartStop")->isEnabled());
    answerModal([](QWidget* w) { click(w->findChild<QPushButton*>("BtnOk")); });
    pressStartStop();
    EXPECT_EQ(lastModalName(), "TForm10");
    EXPECT_EQ(button("BtnStartStop")->text(), "&Start");
    // Start was enabled before the press and is off after it, so a refused topic cannot be tried
    // again straight away.
    EXPECT_FALSE(button("BtnStartStop")->isEnabled());
    EXPECT_FALSE(button("BtnNext")->isEnabled());
    EXPECT_EQ(panel("PnlQuestion")->text(), "KOVIMA");
    EXPECT_TRUE(memo("MemoQuestion")->lines().isEmpty());
}

TEST_F(LearningTest, AOneQuestionTopicKeepsNextAndNeverOffersBack) {
    // Only a subject "COMBINED TOPICS" lets Start reach a topic of one question. Its question is
    // the first one, so every move leaves Next on and Back off, as the session started.
    folder.addDefaultJpg();
    folder.writeLines("subjects/COMBINED TOPICS/Topic.txt", WorkingFolder::topicLines(1));
    startProgram();
    ASSERT_TRUE(button("BtnStartStop")->isEnabled());
    pressStartStop();
    ASSERT_EQ(button("BtnStartStop")->text(), "&Stop");
    // The four checks are repeated after the start and after each move. The text passed in names
    // the step, since failures all point to these same lines.
    const auto expectFirst = [&](const char* after) {
        EXPECT_EQ(questionOnShow(), 1) << after;
        EXPECT_TRUE(button("BtnNext")->isEnabled()) << after;
        EXPECT_FALSE(button("BtnPrevious")->isEnabled()) << after;
        EXPECT_EQ(tooltipOver("MemoAnswer"), QString()) << after;
    };
    expectFirst("start");
    click(button("BtnNext"));
    expectFirst("Next");
    key(button("BtnNext"), Qt::Key_End, Qt::ControlModifier);
    expectFirst("Ctrl+End");
    clickBox("MemoQuestion");
    expectFirst("a click on the question");
}

TEST_F(LearningTest, AVanishedTopicRefreshesTheListsInsteadOfStarting) {
    startOnTopic(3);
    // The second subject is written after the program has built its lists, so the lists do not
    // know it yet. When "Other" is selected after the press, the folder must have been read again.
    folder.writeLines("subjects/Other/Topic.txt", WorkingFolder::topicLines(4));
    QDir(folder.path() + "/subjects/Sub").removeRecursively();
    pressStartStop();
    EXPECT_EQ(button("BtnStartStop")->text(), "&Start");
    EXPECT_EQ(find<QComboBox>("CbxSubject")->currentText(), "Other");
    EXPECT_EQ(find<QComboBox>("CbxTopic")->currentText(), "Topic");
    EXPECT_FALSE(panel("PnlQuestion")->isHidden());
    EXPECT_TRUE(memo("MemoQuestion")->lines().isEmpty());
    EXPECT_TRUE(find<QComboBox>("CbxMode")->isEnabled());
}

TEST_F(LearningTest, RandomNeverShowsTheSameQuestionTwiceInARow) {
    startOnTopic(4);
    setSequence("Random");
    pressStartStop();
    // Back is hidden in Random, not just disabled as on the first Regular question, and Next has a
    // height of its own.
    EXPECT_TRUE(button("BtnPrevious")->isHidden());
    EXPECT_EQ(button("BtnNext")->height(), 111);
    std::set<int> seen = {questionOnShow()};
    int previous = questionOnShow();
    for (int i = 0; i < 40; ++i) {
        click(button("BtnNext"));
        ASSERT_NE(questionOnShow(), previous);
        ASSERT_NE(questionOnShow(), 0);
        previous = questionOnShow();
        seen.insert(previous);
    }
    // After each click the next question is one of the three others. If those are equally likely,
    // the chance that one stays unseen through 40 clicks is below one in three million.
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(button("BtnStartStop")->text(), "&Stop"); // it never ends by itself
}

TEST_F(LearningTest, RandomOfTwoAlternates) {
    startOnTopic(2);
    setSequence("Random");
    pressStartStop();
    int previous = questionOnShow();
    for (int i = 0; i < 6; ++i) {
        // The clicks alternate between the boxes, starting with the answer box at i = 0. In Random
        // both move on, whereas in Regular the answer box goes back.
        clickBox(i % 2 ? "MemoQuestion" : "MemoAnswer");
        // With two questions the other one is 3 - previous: 1 gives 2 and 2 gives 1.
        EXPECT_EQ(questionOnShow(), 3 - previous);
        previous = questionOnShow();
    }
}

// EndingCase needs this name for its function pointer, and the class needs EndingCase as its
// parameter type, so one of them must be declared ahead.
class OnceOnlyTest;

// How the learner leaves the last question of a once-only sequence.
struct EndingCase {
    // Also becomes the last part of the test's name, so it must be unique and hold just letters,
    // digits or underscores.
    const char* name;
    // A plain function pointer, which accepts the lambdas below because they capture nothing.
    void (*end)(OnceOnlyTest&);
};

// GoogleTest finds this through the argument's namespace. Without it, a failure message would show
// the parameter as raw bytes.
void PrintTo(const EndingCase& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface adds the parameter to a fixture that is already a GoogleTest fixture;
// TestWithParam would bring in a second Test base. The moves are public so that the lambdas
// outside the class can call them.
class OnceOnlyTest : public LearningTest, public ::testing::WithParamInterface<EndingCase> {
  public:
    void clickNext() { click(button("BtnNext")); }
    void clickQuestionBox() { clickBox("MemoQuestion"); }
    void clickAnswerBox() { clickBox("MemoAnswer"); }
    void pressReset() { pressStartStop(); }
};

TEST_P(OnceOnlyTest, ShowsEachQuestionOnceThenEnds) {
    startOnTopic(3);
    setSequence("Random");
    tickCheckBox1();
    EXPECT_EQ(focused(), button("BtnStartStop"));
    pressStartStop();
    std::set<int> seen = {questionOnShow()};
    click(button("BtnNext"));
    seen.insert(questionOnShow());
    EXPECT_EQ(button("BtnNext")->text(), "&Next");
    EXPECT_EQ(button("BtnStartStop")->text(), "&Stop");
    click(button("BtnNext"));
    seen.insert(questionOnShow());
    // Three questions shown and three different numbers in the set mean that none came twice. The
    // extra parentheses keep the preprocessor from splitting the macro's arguments at the commas.
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(button("BtnNext")->text(), "&End");
    EXPECT_EQ(button("BtnStartStop")->text(), "&Reset");
    EXPECT_EQ(tooltipOver("MemoQuestion"), "Click = End");

    // Whichever way the learner leaves, the window must end up the same. Even the answer box ends
    // the session here, although it means Back in a Regular one.
    GetParam().end(*this);
    EXPECT_EQ(button("BtnNext")->text(), "&Next");
    EXPECT_EQ(button("BtnStartStop")->text(), "&Start");
    // The window goes straight to idle: Learning has no marks to show, so no end screen comes in
    // between.
    EXPECT_EQ(panel("PnlQuestion")->text(), "KOVIMA");
    EXPECT_TRUE(memo("MemoQuestion")->isHidden());
    EXPECT_EQ(numberPanel(), "0  of  3");
    // The tick survives the session; Random keeps the box usable.
    EXPECT_TRUE(find<QCheckBox>("CheckBox1")->isChecked());
    EXPECT_TRUE(find<QCheckBox>("CheckBox1")->isEnabled());
}

// The last argument builds each test's name from the case, so a single ending can be run by a
// filter on, for example, "QuestionBox".
INSTANTIATE_TEST_SUITE_P(
    Endings, OnceOnlyTest,
    ::testing::Values(EndingCase{"Next", [](OnceOnlyTest& t) { t.clickNext(); }},
                      EndingCase{"QuestionBox", [](OnceOnlyTest& t) { t.clickQuestionBox(); }},
                      EndingCase{"AnswerBox", [](OnceOnlyTest& t) { t.clickAnswerBox(); }},
                      EndingCase{"Reset", [](OnceOnlyTest& t) { t.pressReset(); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
