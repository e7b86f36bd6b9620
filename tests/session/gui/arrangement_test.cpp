// How the main window is arranged for each mode and sequence before a session starts.
#include "session_fixture.h"

#include <ostream>

using namespace kovima;
using namespace kovima::test;

namespace {

// One row of expected window state for a mode. The rectangles and captions are compared literally,
// while `learning` decides a whole group of visibility checks.
struct ModeCase {
    const char* mode;
    // True where the search, next and previous buttons are expected and the score and marking
    // controls are hidden; false expects the reverse. It is compared directly with isHidden(), so
    // its sense matters.
    bool learning;
    const char* checkCaption;
    QRect timerFrame;
    QRect clockButton;
    const char* clockCaption;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ModeCase. Without it a failing parameter is printed as raw bytes.
void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.mode;
}

class ArrangementTest : public SessionTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ArrangementTest, ModeArrangesTheWindow) {
    const ModeCase& c = GetParam();
    startOnTopic(3);
    // Come from another mode so that every change is made by the choice itself.
    setMode(c.learning ? "Test" : "Learning");
    setMode(c.mode);

    EXPECT_EQ(focused(), button("BtnStartStop"));
    EXPECT_EQ(panel("PnlAnswer")->text(), "KNOWLEDGE SYSTEM");
    EXPECT_FALSE(panel("PnlQuestion")->isHidden());
    EXPECT_TRUE(memo("MemoQuestion")->isHidden());
    EXPECT_TRUE(memo("MemoAnswer")->isHidden());

    // isHidden() reads the widget's own hidden state, so the check does not depend on the window
    // being on screen, as isVisible() would.
    for (const char* name : {"Label7", "LblCorrect", "LblPercentage", "Gauge1", "Shape6"})
        EXPECT_EQ(find<QWidget>(name)->isHidden(), c.learning) << name;
    if (!c.learning) {
        EXPECT_TRUE(find<QWidget>("Gauge1")->isEnabled());
    }
    EXPECT_EQ(button("BtnSearch")->isHidden(), !c.learning);
    // Being shown does not mean being usable: before a session starts, BtnSearch and BtnNext are
    // expected to be disabled in Learning too.
    EXPECT_FALSE(button("BtnSearch")->isEnabled());
    EXPECT_EQ(button("BtnNext")->isHidden(), !c.learning);
    EXPECT_EQ(button("BtnPrevious")->isHidden(), !c.learning);
    EXPECT_FALSE(button("BtnNext")->isEnabled());
    for (const char* name : {"BmbCorrect", "BmbIncorrect"}) {
        EXPECT_EQ(button(name)->isHidden(), c.learning) << name;
        if (!c.learning) {
            EXPECT_EQ(button(name)->x(), 476) << name;
            EXPECT_EQ(button(name)->text(), "") << name;
        }
    }
    EXPECT_EQ(find<QCheckBox>("CheckBox1")->text(), c.checkCaption);
    EXPECT_EQ(find<QWidget>("PnlTimer")->geometry(), c.timerFrame);
    EXPECT_EQ(button("BtnClock")->geometry(), c.clockButton);
    EXPECT_EQ(button("BtnClock")->text(), c.clockCaption);
    EXPECT_TRUE(button("BtnClock")->isEnabled());
    EXPECT_EQ(tooltipOver("PnlQuestion"), "Click for quotation");
}

// In each row the clock button lies 4 pixels right of and 3 below the timer frame's corner: for
// Practice 613 + 4 = 617 and 157 + 3 = 160. Change the two rectangles together. The lambda makes
// the mode the test name's suffix, so modes must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Modes, ArrangementTest,
    ::testing::Values(
        ModeCase{"Learning",
                 true,
                 " Display each question once only",
                 {476, 199, 239, 30},
                 {480, 202, 232, 25},
                 "Au&tomatic   Advance"},
        ModeCase{"Practice", false, " Eliminator", {613, 157, 89, 28}, {617, 160, 81, 23}, "Au&to"},
        ModeCase{"Test",
                 false,
                 " Eliminator",
                 {487, 157, 219, 28},
                 {491, 160, 211, 23},
                 "Au&tomatic   Advance"}),
    [](const auto& info) { return std::string(info.param.mode); });

TEST_F(SessionTest, PracticeForcesRandomAndKeepsTheEliminatorTick) {
    startOnTopic(3);
    auto* sequence = find<QComboBox>("CbxSequence");
    auto* check = find<QCheckBox>("CheckBox1");
    setMode("Practice");
    EXPECT_EQ(sequence->currentText(), "Random");
    EXPECT_FALSE(sequence->isEnabled());
    EXPECT_TRUE(check->isEnabled());
    tickCheckBox1();
    // Choosing Practice a second time must not act as a reset: the tick survives it, whereas the
    // change to Test below clears the tick and disables the box.
    setMode("Practice");
    EXPECT_TRUE(check->isChecked());

    setMode("Test");
    EXPECT_FALSE(check->isChecked());
    EXPECT_FALSE(check->isEnabled());
    EXPECT_TRUE(sequence->isEnabled());
    // Leaving Practice unlocks the list but does not bring back the sequence chosen before it.
    EXPECT_EQ(sequence->currentText(), "Random");

    // Back in Learning the list is free again and "Random" stays chosen.
    setMode("Practice");
    setMode("Learning");
    EXPECT_TRUE(sequence->isEnabled());
    EXPECT_EQ(sequence->currentText(), "Random");
    EXPECT_TRUE(check->isEnabled());
    EXPECT_TRUE(button("BtnPrevious")->isHidden());
    EXPECT_EQ(button("BtnNext")->height(), 111);
}

TEST_F(SessionTest, LearningSequenceRule) {
    startOnTopic(3);
    auto* check = find<QCheckBox>("CheckBox1");
    // The box depends on the sequence: disabled at the start and after "Regular", enabled after
    // "Random".
    EXPECT_FALSE(check->isEnabled());
    setSequence("Random");
    EXPECT_TRUE(check->isEnabled());
    EXPECT_TRUE(button("BtnPrevious")->isHidden());
    EXPECT_FALSE(button("BtnNext")->isHidden());
    EXPECT_EQ(button("BtnNext")->height(), 111);
    tickCheckBox1();
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(focused(), button("BtnStartStop"));

    // Any new sequence choice clears the tick.
    setSequence("Random");
    EXPECT_FALSE(check->isChecked());
    tickCheckBox1();
    setSequence("Regular");
    EXPECT_FALSE(check->isChecked());
    EXPECT_FALSE(check->isEnabled());
    EXPECT_FALSE(button("BtnPrevious")->isHidden());
    // BtnNext is 48 high when BtnPrevious is shown beside it and 111 when "Random" hides
    // BtnPrevious, so the two properties change together.
    EXPECT_EQ(button("BtnNext")->height(), 48);
    EXPECT_EQ(button("BtnNext")->geometry().topLeft(), QPoint(476, 432));
}

} // namespace
