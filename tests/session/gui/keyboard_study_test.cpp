// Study from the keyboard: whole sessions by key presses given to the focused control, where the
// focus goes at every step, held and doubled keys, the focus frame, the shortcuts window per mode.
#include "session_fixture.h"

#include "appearance/colour_table.h"
#include "session/gui/shortcuts_window.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QRadioButton>
#include <iterator>
#include <ostream>
#include <set>

using namespace kovima;
using namespace kovima::test;

namespace {

class KeyboardTest : public SessionTest {
  protected:
    // A key pressed and released, given to the window, which hands it to the focused control.
    void press(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        keyToFocused(&form(), k, m);
        noteFocus();
    }
    // A key held down: its press, `repeats` repeated presses as the keyboard sends them, each
    // with its release, and the last release; each given to the control that has the focus then.
    void hold(Qt::Key k, int repeats) {
        send(QEvent::KeyPress, k, false);
        for (int i = 0; i < repeats; ++i) {
            send(QEvent::KeyRelease, k, true);
            send(QEvent::KeyPress, k, true);
        }
        send(QEvent::KeyRelease, k, false);
    }
    void send(QEvent::Type type, Qt::Key k, bool repeat) {
        QWidget* target = focused();
        ASSERT_NE(target, nullptr);
        const QString text =
            k == Qt::Key_Return ? QStringLiteral("\r") : QKeySequence(k).toString();
        QKeyEvent e(type, k, Qt::NoModifier, text.toLower(), repeat);
        QApplication::sendEvent(target, &e);
        noteFocus();
    }
    // After every key event: a control whose press leaves the session must never have the
    // focus; and the sessions that end and begin are counted.
    void noteFocus() {
        QWidget* w = focused();
        if (w && (w->objectName() == "BtnClose" || w->objectName() == "BtnEdit"))
            leavingFocus << w->objectName();
        const QString now = startStop();
        ends += m_lastStartStop == "&Stop" && now != "&Stop";
        starts += m_lastStartStop != "&Stop" && now == "&Stop";
        m_lastStartStop = now;
    }

    bool answerShown() { return !memo("MemoAnswer")->isHidden(); }
    QString startStop() { return button("BtnStartStop")->text(); }
    void chooseSession(const char* mode, const char* sequence, bool option) {
        setMode(mode);
        if (QString::fromLatin1(mode) != "Practice")
            setSequence(sequence);
        if (option)
            tickCheckBox1();
    }

    // The controls whose press leaves the session that ever had the focus.
    QStringList leavingFocus;
    int ends = 0;
    int starts = 0;

  private:
    QString m_lastStartStop = QStringLiteral("&Start");
};

// ---- A whole session from the keyboard

// The figures after each mark when every third answer is wrong (correct, incorrect, attempted,
// percentage): an exact half rounds to the even number, 5 of 8 to 62 %.
const QStringList FiguresAfterMark[] = {
    {"1", "0", "1", "100 %"}, {"1", "1", "2", "50 %"}, {"2", "1", "3", "67 %"},
    {"3", "1", "4", "75 %"},  {"3", "2", "5", "60 %"}, {"4", "2", "6", "67 %"},
    {"5", "2", "7", "71 %"},  {"5", "3", "8", "62 %"}, {"6", "3", "9", "67 %"},
};

struct SessionCase {
    const char* name;
    const char* mode;
    const char* sequence; // Practice is always Random
    bool eliminator;
    const char* endScreen; // nullptr: the session never ends by itself
};

void PrintTo(const SessionCase& c, std::ostream* os) {
    *os << c.name;
}

class WholeSessionTest : public KeyboardTest, public ::testing::WithParamInterface<SessionCase> {};

TEST_P(WholeSessionTest, RevealsAndMarksEveryQuestionByKeys) {
    const SessionCase& c = GetParam();
    constexpr int N = 4;
    constexpr int EndlessMarks = 9;
    startOnTopic(N);
    chooseSession(c.mode, c.sequence, c.eliminator);
    ModalWatch watch;
    ASSERT_EQ(focused(), button("BtnStartStop"));

    press(Qt::Key_Space); // Start
    ASSERT_EQ(startStop(), "&Stop");
    int correct = 0;
    int incorrect = 0;
    std::set<int> asked;
    for (int step = 0; startStop() == "&Stop"; ++step) {
        ASSERT_LT(step, 60) << "the session never ended";
        if (!c.endScreen && step == EndlessMarks)
            break;
        SCOPED_TRACE(step);
        EXPECT_EQ(focused(), panel("PnlAnswer")) << "the answer area carries the session on";
        ASSERT_FALSE(answerShown());
        asked.insert(questionOnShow());
        press(step % 2 == 0 ? Qt::Key_Space : Qt::Key_Return);
        ASSERT_TRUE(answerShown());
        EXPECT_EQ(focused(), memo("MemoAnswer"));
        EXPECT_TRUE(button("BmbCorrect")->isEnabled());
        // Every third answer is wrong: an eliminated question must come back.
        const bool right = step % 3 != 1;
        press(right ? Qt::Key_1 : Qt::Key_2);
        right ? ++correct : ++incorrect;
        ASSERT_LT(step, int(std::size(FiguresAfterMark)));
        EXPECT_EQ(figures(), FiguresAfterMark[step]);
    }

    if (c.endScreen) {
        EXPECT_EQ(panel("PnlQuestion")->text(), c.endScreen);
        EXPECT_EQ(startStop(), "&Reset");
        EXPECT_EQ(focused(), button("BtnStartStop"));
        EXPECT_EQ(static_cast<int>(asked.size()), N) << "every question was asked";
        if (c.eliminator)
            EXPECT_EQ(correct, N);
        else
            EXPECT_EQ(correct + incorrect, N);
    } else {
        EXPECT_EQ(correct + incorrect, EndlessMarks);
        // Back along the Tab order to Stop (Next and Back are hidden, Customise disabled).
        for (const char* name : {"BtnAbout", "BtnBrowser", "BtnStartStop"}) {
            press(Qt::Key_Backtab, Qt::ShiftModifier);
            ASSERT_EQ(focused(), button(name));
        }
        press(Qt::Key_Space);
        EXPECT_EQ(startStop(), "&Start");
        EXPECT_EQ(focused(), button("BtnStartStop"));
    }
    EXPECT_TRUE(watch.windows.isEmpty()) << watch.windows.join(' ').toStdString();
    EXPECT_TRUE(leavingFocus.isEmpty()) << leavingFocus.join(' ').toStdString();
    EXPECT_FALSE(program().ended());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, WholeSessionTest,
    ::testing::Values(SessionCase{"PracticeEliminator", "Practice", "Random", true,
                                  "End of Practice"},
                      SessionCase{"Practice", "Practice", "Random", false, nullptr},
                      SessionCase{"TestRegular", "Test", "Regular", false, "End of Test"},
                      SessionCase{"TestRandom", "Test", "Random", false, "End of Test"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Held Space and Enter never reach the shut-down prompt

struct HoldCase {
    const char* name;
    const char* mode;
    const char* sequence;
    bool option;
};

void PrintTo(const HoldCase& c, std::ostream* os) {
    *os << c.name;
}

class HoldTest : public KeyboardTest, public ::testing::WithParamInterface<HoldCase> {};

// Space and Enter held at every step, the answers marked between them, through several whole
// sessions: each ends, the next begins from Reset and Start, and Close never takes the focus.
TEST_P(HoldTest, SpaceAndEnterHeldThroughSessionsNeverOpenTheShutDownPrompt) {
    const HoldCase& c = GetParam();
    startOnTopic(3);
    chooseSession(c.mode, c.sequence, c.option);
    ModalWatch watch;
    for (int round = 0; round < 40; ++round) {
        hold(Qt::Key_Space, 4);
        if (answerShown())
            press(round % 3 == 0 ? Qt::Key_2 : Qt::Key_1);
        hold(Qt::Key_Return, 2);
        if (answerShown())
            press(Qt::Key_1);
    }
    EXPECT_GE(ends, 2) << "sessions came to their end";
    EXPECT_GE(starts, 2) << "and began again";
    EXPECT_TRUE(watch.windows.isEmpty()) << watch.windows.join(' ').toStdString();
    EXPECT_TRUE(leavingFocus.isEmpty()) << leavingFocus.join(' ').toStdString();
    EXPECT_FALSE(program().ended());
}

INSTANTIATE_TEST_SUITE_P(Keys, HoldTest,
                         ::testing::Values(HoldCase{"LearningOnceOnly", "Learning", "Random", true},
                                           HoldCase{"PracticeEliminator", "Practice", "Random",
                                                    true},
                                           HoldCase{"TestRegular", "Test", "Regular", false},
                                           HoldCase{"TestRandom", "Test", "Random", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- One reveal, one mark: doubled and held keys

struct PressCase {
    const char* name;
    std::vector<Qt::Key> keys;
    bool shown;          // the answer on show afterwards
    QStringList figures; // correct, incorrect, attempted, percentage
};

void PrintTo(const PressCase& c, std::ostream* os) {
    *os << c.name;
}

class DoublePressTest : public KeyboardTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(DoublePressTest, MarksAtMostOnceAReveal) {
    const PressCase& c = GetParam();
    startOnTopic(3);
    setMode("Practice");
    pressStartStop();
    for (Qt::Key k : c.keys)
        press(k);
    EXPECT_EQ(answerShown(), c.shown);
    EXPECT_EQ(figures(), c.figures);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DoublePressTest,
    ::testing::Values(
        PressCase{
            "CorrectTwice", {Qt::Key_Space, Qt::Key_1, Qt::Key_1}, false, {"1", "0", "1", "100 %"}},
        PressCase{"IncorrectTwice",
                  {Qt::Key_Return, Qt::Key_2, Qt::Key_2},
                  false,
                  {"0", "1", "1", "0 %"}},
        PressCase{"CorrectThenIncorrect",
                  {Qt::Key_Space, Qt::Key_1, Qt::Key_2},
                  false,
                  {"1", "0", "1", "100 %"}},
        PressCase{"RevealTwice",
                  {Qt::Key_Space, Qt::Key_Space, Qt::Key_Return},
                  true,
                  {"0", "0", "0", "0 %"}},
        PressCase{"MarkBeforeReveal", {Qt::Key_1, Qt::Key_2}, false, {"0", "0", "0", "0 %"}},
        PressCase{"NextQuestionByKeys",
                  {Qt::Key_Space, Qt::Key_2, Qt::Key_Space, Qt::Key_1},
                  false,
                  {"1", "1", "2", "50 %"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyboardTest, AHeldMarkingKeyMarksOnce) {
    startOnTopic(3);
    setMode("Test");
    pressStartStop();
    press(Qt::Key_Space);
    hold(Qt::Key_2, 6);
    EXPECT_EQ(figures(), (QStringList{"0", "1", "1", "0 %"}));
    EXPECT_EQ(questionOnShow(), 2);
    EXPECT_FALSE(answerShown());
}

// ---- Where the focus goes after a mark, however it was given

class MarkFocusTest;

struct MarkWay {
    const char* name;
    std::function<void(MarkFocusTest&)> mark;
};

void PrintTo(const MarkWay& c, std::ostream* os) {
    *os << c.name;
}

class MarkFocusTest : public KeyboardTest, public ::testing::WithParamInterface<MarkWay> {
  public:
    using KeyboardTest::button;
    using KeyboardTest::press;
};

TEST_P(MarkFocusTest, TheNextAnswerPanelTakesTheFocus) {
    startOnTopic(3);
    setMode("Practice");
    pressStartStop();
    clickAt(panel("PnlAnswer")); // revealed by the mouse: the focus is on the answer
    EXPECT_EQ(focused(), memo("MemoAnswer"));
    GetParam().mark(*this);
    EXPECT_EQ(figures().at(2), "1");
    EXPECT_FALSE(answerShown());
    EXPECT_EQ(focused(), panel("PnlAnswer"));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, MarkFocusTest,
    ::testing::Values(
        MarkWay{"ClickCorrect", [](MarkFocusTest& t) { click(t.button("BmbCorrect")); }},
        MarkWay{"ClickIncorrect", [](MarkFocusTest& t) { click(t.button("BmbIncorrect")); }},
        MarkWay{"SpaceOnCorrect",
                [](MarkFocusTest& t) {
                    t.press(Qt::Key_Tab); // from the answer to Correct
                    ASSERT_EQ(t.button("BmbCorrect")->hasFocus(), true);
                    t.press(Qt::Key_Space);
                }},
        MarkWay{"EnterOnIncorrect",
                [](MarkFocusTest& t) {
                    t.press(Qt::Key_Tab);
                    t.press(Qt::Key_Tab);
                    ASSERT_EQ(t.button("BmbIncorrect")->hasFocus(), true);
                    t.press(Qt::Key_Return);
                }},
        MarkWay{"KeyFromAnotherButton",
                [](MarkFocusTest& t) {
                    t.button("BtnAbout")->setFocus(Qt::TabFocusReason);
                    t.press(Qt::Key_1);
                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyboardTest, AQuestionBoxClickMovesTheFocusToTheNextAnswerPanel) {
    startOnTopic(3);
    setMode("Test");
    pressStartStop();
    clickBox("MemoQuestion");
    EXPECT_EQ(figures(), (QStringList{"1", "0", "1", "100 %"}));
    EXPECT_EQ(focused(), panel("PnlAnswer"));
    press(Qt::Key_Return);
    EXPECT_TRUE(answerShown());
}

// ---- Where the focus goes at a reveal by the mouse or by the automatic advance

// A click on SHOW ANSWER moves no focus by itself; the answer takes it, from the panel or from a
// button further up, so that the marking keys go on from there and Space presses nothing.
TEST_F(KeyboardTest, ARevealByClickPutsTheFocusOnTheAnswer) {
    startOnTopic(3);
    setMode("Test");
    pressStartStop();
    ModalWatch watch;
    ASSERT_EQ(focused(), panel("PnlAnswer"));
    clickAt(panel("PnlAnswer"));
    ASSERT_TRUE(answerShown());
    EXPECT_EQ(focused(), memo("MemoAnswer"));
    press(Qt::Key_Space);
    press(Qt::Key_Return);
    EXPECT_TRUE(answerShown());
    EXPECT_EQ(figures(), (QStringList{"0", "0", "0", "0 %"}));
    press(Qt::Key_1);
    EXPECT_EQ(figures(), (QStringList{"1", "0", "1", "100 %"}));
    EXPECT_EQ(focused(), panel("PnlAnswer"));

    // Back along the Tab order to About (Next and Back are hidden), then the click.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(focused(), button("BtnAbout"));
    clickAt(panel("PnlAnswer"));
    ASSERT_TRUE(answerShown());
    EXPECT_EQ(focused(), memo("MemoAnswer"));
    press(Qt::Key_Space);
    EXPECT_EQ(figures(), (QStringList{"1", "0", "1", "100 %"}));
    press(Qt::Key_2);
    EXPECT_EQ(figures(), (QStringList{"1", "1", "2", "50 %"}));
    EXPECT_EQ(focused(), panel("PnlAnswer"));
    EXPECT_EQ(questionOnShow(), 3);
    EXPECT_TRUE(watch.windows.isEmpty()) << watch.windows.join(' ').toStdString();
}

// The automatic advance's tick reveals the answer: with the focus on the panel the answer takes
// it (hidden, the panel would pass it on down the Tab order, to Correct); elsewhere it stays.
TEST_F(KeyboardTest, ARevealByTheAutomaticAdvanceKeepsTheKeysForTheAnswer) {
    startOnTopic(3);
    setMode("Test");
    answerModal([](QWidget* w) {
        for (auto* item : w->findChildren<QRadioButton*>())
            if (item->text() == "2")
                click(item);
        click(w->findChild<QPushButton*>("BtnSet"));
    });
    click(button("BtnClock"));
    ASSERT_EQ(button("BtnClock")->text(), "Automatic  Advance  =  2 sec");
    // The interval window closed, the main window is the active one again (as the desktop makes
    // it; the offscreen platform leaves none active).
    QApplication::setActiveWindow(&form());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    pressStartStop();
    ModalWatch watch;
    ASSERT_EQ(focused(), panel("PnlAnswer"));
    ASSERT_FALSE(answerShown());
    ASSERT_TRUE(QTest::qWaitFor([&] { return answerShown(); }, 10000)) << "no tick";
    EXPECT_EQ(focused(), memo("MemoAnswer"));
    press(Qt::Key_Space);
    press(Qt::Key_Return);
    EXPECT_EQ(figures(), (QStringList{"0", "0", "0", "0 %"})) << "Space and Enter mark nothing";
    press(Qt::Key_2);
    EXPECT_EQ(figures(), (QStringList{"0", "1", "1", "0 %"}));
    ASSERT_EQ(questionOnShow(), 2);

    press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(focused(), button("BtnAbout"));
    ASSERT_FALSE(answerShown()) << "the tick came before the focus moved";
    ASSERT_TRUE(QTest::qWaitFor([&] { return answerShown(); }, 10000)) << "no tick";
    EXPECT_EQ(focused(), button("BtnAbout"));
    press(Qt::Key_1);
    EXPECT_EQ(figures(), (QStringList{"1", "1", "2", "50 %"}));
    EXPECT_EQ(focused(), panel("PnlAnswer"));
    EXPECT_TRUE(watch.windows.isEmpty()) << watch.windows.join(' ').toStdString();
}

// Stop by its accelerator (Alt+S) leaves the focus where it was; when that control is one the stop
// hides or disables, the focus ends on Start, not on a control further down the Tab order.
TEST_F(KeyboardTest, AStopFromTheAnswerLeavesTheFocusOnStart) {
    startOnTopic(3);
    setMode("Practice");
    pressStartStop();
    press(Qt::Key_Space);
    ASSERT_EQ(focused(), memo("MemoAnswer"));
    button("BtnStartStop")->click(); // as the accelerator presses it, the focus left in place
    EXPECT_EQ(startStop(), "&Start");
    EXPECT_EQ(focused(), button("BtnStartStop"));
    EXPECT_TRUE(leavingFocus.isEmpty()) << leavingFocus.join(' ').toStdString();
}

TEST_F(KeyboardTest, TheEndOfAOnceOnlyLearningSessionLeavesTheFocusOnStart) {
    startOnTopic(3);
    chooseSession("Learning", "Random", true);
    press(Qt::Key_Space);
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Space); // Next, Next, End
    EXPECT_EQ(startStop(), "&Start");
    EXPECT_EQ(focused(), button("BtnStartStop"));
}

// ---- Keys that keep their meaning

TEST_F(KeyboardTest, SpaceElsewhereAndDigitsInLearningRevealAndMarkNothing) {
    startOnTopic(3);
    setMode("Practice");
    pressStartStop();
    find<QWidget>("Panel1")->setFocus(Qt::MouseFocusReason);
    press(Qt::Key_Space);
    press(Qt::Key_Return);
    EXPECT_FALSE(answerShown()) << "only the question and answer areas reveal";

    pressStartStop(); // Stop
    setMode("Learning");
    pressStartStop();
    memo("MemoAnswer")->setFocus(Qt::MouseFocusReason);
    const int shown = questionOnShow();
    for (Qt::Key k : {Qt::Key_Space, Qt::Key_1, Qt::Key_2, Qt::Key_Return})
        press(k);
    EXPECT_EQ(questionOnShow(), shown);
    EXPECT_EQ(startStop(), "&Stop");
}

// ---- Tab reaches the answer area, and its focus shows on every colour

TEST_F(KeyboardTest, TabGoesFromTheButtonsToTheAnswerAndOnToTheMarks) {
    startOnTopic(3);
    setMode("Test");
    pressStartStop();
    button("BtnAbout")->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), panel("PnlAnswer"));
    EXPECT_EQ(focusFrame()->target(), panel("PnlAnswer"));
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), memo("MemoAnswer"));
    EXPECT_EQ(focusFrame()->target(), memo("MemoAnswer"));
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), button("BmbCorrect"));
    EXPECT_FALSE(focusFrame()->isVisible()) << "a button shows its own focus";
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), button("BmbIncorrect"));
}

// The frame's outer line against the colour just inside it, in the window as drawn.
int frameContrast(QWidget& f, QWidget* area) {
    const QImage shot = f.grab(area->geometry()).toImage();
    const int y = shot.height() / 2;
    const int ratio = qRound(shot.devicePixelRatio());
    const QRgb line = shot.pixel(1 * ratio, y);
    const QRgb inside = shot.pixel(12 * ratio, y);
    return std::abs(qGray(line) - qGray(inside));
}

TEST_F(KeyboardTest, TheFocusFrameStandsOutOnEveryColour) {
    startOnTopic(3);
    setMode("Practice");
    pressStartStop();
    QWidget* areaPanel = panel("PnlAnswer");
    QWidget* areaText = memo("MemoAnswer");
    ASSERT_EQ(focused(), areaPanel);
    QStringList names = colours::allNames();
    for (const QString& name : names) {
        const QColor colour = *colours::colourNamed(name);
        setBackground(areaPanel, colour);
        setBackground(areaText, colour);
        if (!answerShown()) {
            EXPECT_GE(frameContrast(form(), areaPanel), 100) << "panel " << name.toStdString();
            press(Qt::Key_Space);
        }
        ASSERT_EQ(focused(), areaText);
        EXPECT_GE(frameContrast(form(), areaText), 100) << "answer " << name.toStdString();
        press(Qt::Key_1);
    }
}

// ---- Tooltips and the shortcuts window of each mode

TEST_F(KeyboardTest, MarkingButtonsNameTheirKeys) {
    startOnTopic(3);
    setMode("Practice");
    pressStartStop();
    press(Qt::Key_Space);
    EXPECT_EQ(tooltipOver("BmbCorrect"), "Correct  (key 1; Ctrl+Z takes a mark back)");
    EXPECT_EQ(tooltipOver("BmbIncorrect"), "Incorrect  (key 2; Ctrl+Z takes a mark back)");
}

struct WindowCase {
    const char* mode;
    bool running;
    const char* heading;
    QStringList keys;     // Label3..Label6
    QStringList meanings; // Label7..Label10
};

void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << c.mode << (c.running ? ", running" : ", idle");
}

class ShortcutsPerModeTest : public KeyboardTest,
                             public ::testing::WithParamInterface<WindowCase> {};

TEST_P(ShortcutsPerModeTest, F1ShowsTheKeysOfTheMode) {
    const WindowCase& c = GetParam();
    startOnTopic(3);
    // The window is reused: a Practice opening first must not linger in a Learning one.
    setMode("Practice");
    answerModal([](QWidget* w) { w->close(); });
    press(Qt::Key_F1);
    setMode(c.mode);
    if (c.running)
        press(Qt::Key_Space); // Start
    const int attempted = figures().at(2).toInt();

    QStringList keys;
    QStringList meanings;
    QString heading;
    bool apart = true;
    answerModal([&](QWidget* w) {
        heading = w->findChild<QLabel*>("Label2")->text();
        for (int i = 3; i <= 6; ++i) {
            auto* key = w->findChild<QLabel*>(QStringLiteral("Label%1").arg(i));
            auto* meaning = w->findChild<QLabel*>(QStringLiteral("Label%1").arg(i + 4));
            keys << key->text();
            meanings << meaning->text();
            apart = apart && key->geometry().right() < meaning->geometry().left() &&
                    meaning->geometry().right() < w->width();
        }
        QTest::keyClick(w->focusWidget(), Qt::Key_Escape);
    });
    press(Qt::Key_F1);
    EXPECT_EQ(lastModalName(), "TForm16");
    EXPECT_EQ(heading, c.heading);
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(meanings, c.meanings);
    EXPECT_TRUE(apart) << "each key stands clear of its meaning, inside the window";
    EXPECT_EQ(figures().at(2).toInt(), attempted) << "the window changes nothing";
}

const QStringList LearningKeys = {"Ctrl-Home:", "Ctrl-End:", "Ctrl-Page Up:", "Ctrl-Page Down:"};
const QStringList LearningMeanings = {"First Question", "Last Question", "Previous Question",
                                      "Next Question"};
const QStringList StudyKeys = {"Space:", "Enter:", "1:", "2:"};
const QStringList StudyMeanings = {"Show Answer", "Show Answer", "Correct", "Incorrect"};

INSTANTIATE_TEST_SUITE_P(
    Modes, ShortcutsPerModeTest,
    ::testing::Values(WindowCase{"Learning", false, "Learning Mode  ~  Regular Sequence",
                                 LearningKeys, LearningMeanings},
                      WindowCase{"Learning", true, "Learning Mode  ~  Regular Sequence",
                                 LearningKeys, LearningMeanings},
                      WindowCase{"Practice", true, "Practice Mode", StudyKeys, StudyMeanings},
                      WindowCase{"Test", false, "Test Mode", StudyKeys, StudyMeanings},
                      WindowCase{"Test", true, "Test Mode", StudyKeys, StudyMeanings}),
    [](const auto& info) {
        return std::string(info.param.mode) + (info.param.running ? "Running" : "Idle");
    });

} // namespace
