// Mouse and keyboard as they arrive: a double-click is one click, a press released elsewhere is
// none, and Enter or Space act on the focused button as the session moves the focus.
#include "session_fixture.h"

using namespace kovima;
using namespace kovima::test;

namespace {

class InputTest : public SessionTest {
  protected:
    // A Regular Test of three questions, at question `n`.
    void testAt(int n) {
        startOnTopic(3);
        setMode("Test");
        pressStartStop();
        for (int i = 1; i < n; ++i) {
            reveal();
            markCorrect();
        }
        ASSERT_EQ(questionOnShow(), n);
    }
    // A key given to the window, which hands it to the control with the focus.
    void pressKey(Qt::Key k) { keyToFocused(&form(), k); }
};

// ---- A double-click is one click

TEST_F(InputTest, DoubleClickOnThePracticeQuestionCountsOneCorrectAnswer) {
    startOnTopic(3);
    setMode("Practice");
    pressStartStop();
    doubleClickAt(memo("MemoQuestion")->viewport());
    EXPECT_EQ(figures(), (QStringList{"1", "0", "1", "100 %"}));
    EXPECT_TRUE(memo("MemoAnswer")->isHidden()) << "the next question's answer stays hidden";
}

TEST_F(InputTest, DoubleClickOnTheLastButOneTestQuestionDoesNotEndTheTest) {
    testAt(2);
    doubleClickAt(memo("MemoQuestion")->viewport());
    EXPECT_EQ(questionOnShow(), 3);
    EXPECT_EQ(figures(), (QStringList{"2", "0", "2", "100 %"}));
    EXPECT_EQ(button("BtnStartStop")->text(), "&Stop");
    EXPECT_TRUE(panel("PnlQuestion")->isHidden()) << "no end screen";
}

TEST_F(InputTest, DoubleClickOnShowAnswerRevealsWithoutMarking) {
    // The second click lands on the answer box that took the panel's place.
    testAt(1);
    doubleClickAt(panel("PnlAnswer"));
    EXPECT_FALSE(memo("MemoAnswer")->isHidden());
    EXPECT_TRUE(button("BmbCorrect")->isEnabled());
    EXPECT_EQ(questionOnShow(), 1);
    EXPECT_EQ(figures(), (QStringList{"0", "0", "0", "0 %"}));
}

TEST_F(InputTest, DoubleClickOnTheLearningBoxesMovesOneQuestion) {
    startOnTopic(3);
    pressStartStop();
    doubleClickAt(memo("MemoQuestion")->viewport());
    EXPECT_EQ(questionOnShow(), 2);
    doubleClickAt(memo("MemoQuestion")->viewport());
    EXPECT_EQ(questionOnShow(), 3);
    doubleClickAt(memo("MemoAnswer")->viewport());
    EXPECT_EQ(questionOnShow(), 2);
}

TEST_F(InputTest, DoubleClickOnTheIdlePanelOpensOneQuotationWindow) {
    startOnTopic(3);
    ModalWatch watch; // closes every window that opens, and names it
    doubleClickAt(panel("PnlQuestion"));
    QTest::qWait(100); // time for a second opening, were there one
    EXPECT_EQ(watch.windows, QStringList{"TForm13"});
    EXPECT_TRUE(form().isVisible());
}

// ---- A press released off the control is no click

TEST_F(InputTest, APressReleasedElsewhereDoesNothing) {
    startOnTopic(3);
    setMode("Practice");
    pressStartStop();
    const int shown = questionOnShow();
    auto* elsewhere = find<QWidget>("PnlNumber");

    pressAt(memo("MemoQuestion")->viewport());
    releaseAt(elsewhere);
    EXPECT_EQ(questionOnShow(), shown);
    EXPECT_EQ(figures(), (QStringList{"0", "0", "0", "0 %"}));

    pressAt(panel("PnlAnswer"));
    releaseAt(elsewhere);
    EXPECT_FALSE(panel("PnlAnswer")->isHidden());
    EXPECT_TRUE(memo("MemoAnswer")->isHidden());

    // Released back on the control it is a click.
    pressAt(panel("PnlAnswer"));
    releaseAt(elsewhere);
    pressAt(panel("PnlAnswer"));
    releaseAt(panel("PnlAnswer"), {5, 5});
    EXPECT_FALSE(memo("MemoAnswer")->isHidden());
}

TEST_F(InputTest, APressOnTheIdlePanelReleasedElsewhereOpensNothing) {
    startOnTopic(3);
    ModalWatch watch;
    pressAt(panel("PnlQuestion"));
    releaseAt(find<QWidget>("PnlNumber"));
    QTest::qWait(100);
    EXPECT_TRUE(watch.windows.isEmpty()) << watch.windows.join(", ").toStdString();
}

// ---- Enter and Space on the focused button

TEST_F(InputTest, AfterStartEnterMovesOnFromNext) {
    startOnTopic(3);
    button("BtnStartStop")->setFocus(Qt::TabFocusReason);
    pressKey(Qt::Key_Return);
    ASSERT_EQ(button("BtnStartStop")->text(), "&Stop");
    EXPECT_EQ(focused(), button("BtnNext"));
    pressKey(Qt::Key_Return);
    EXPECT_EQ(questionOnShow(), 2);
    pressKey(Qt::Key_Enter); // the keypad's Enter
    EXPECT_EQ(questionOnShow(), 3);
    // On the last question the focus is on Back, and Enter goes back.
    EXPECT_EQ(focused(), button("BtnPrevious"));
    pressKey(Qt::Key_Return);
    EXPECT_EQ(questionOnShow(), 2);
    pressKey(Qt::Key_Space);
    EXPECT_EQ(questionOnShow(), 1);
}

TEST_F(InputTest, EnterOnTheFocusedMarkingButtons) {
    startOnTopic(3);
    setMode("Practice");
    pressStartStop();
    reveal();
    button("BmbIncorrect")->setFocus(Qt::TabFocusReason);
    pressKey(Qt::Key_Return);
    EXPECT_EQ(figures(), (QStringList{"0", "1", "1", "0 %"}));
    reveal();
    button("BmbCorrect")->setFocus(Qt::TabFocusReason);
    pressKey(Qt::Key_Space);
    EXPECT_EQ(figures(), (QStringList{"1", "1", "2", "50 %"}));
}

TEST_F(InputTest, EnterOnAListPressesNoButton) {
    startOnTopic(3);
    find<QWidget>("CbxMode")->setFocus(Qt::TabFocusReason);
    pressKey(Qt::Key_Return);
    EXPECT_EQ(button("BtnStartStop")->text(), "&Start");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
