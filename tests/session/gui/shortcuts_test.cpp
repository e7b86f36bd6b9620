// Keyboard: the Ctrl shortcuts of the focused button, F1 and Escape, the shortcuts window.
#include "session_fixture.h"
#include "support/golden.h"

#include "app/gui/shutdown_window.h"
#include "session/gui/shortcuts_window.h"

#include <QKeySequence>
#include <ostream>

using namespace kovima;
using namespace kovima::test;

namespace {

// Sends keys to chosen controls of a running session and checks what follows: the question on
// show, the buttons enabled, the focus, or the window that opened. The names here shorten the
// cases; Up and Down are Page Up and Page Down, not the arrow keys. Most tests first start a
// session, let press() focus a control and send it the key, then read the question back with
// questionOnShow(). For F1 and Escape a handler is registered with answerModal() before the key
// goes out, because it has to deal with the window that the key opens.
constexpr Qt::Key Home = Qt::Key_Home, End = Qt::Key_End, Up = Qt::Key_PageUp,
                  Down = Qt::Key_PageDown;

class ShortcutTest : public SessionTest {
  protected:
    // A Regular Learning session of 5 on question 3.
    void regularOnThird() {
        startOnTopic(5);
        // Question 3 of 5 gives each key its own result: Home 1, End 5, Page Up 2, Page Down 4.
        // None of them is 3, so a key that did nothing cannot pass.
        pressStartStop();
        click(button("BtnNext"));
        click(button("BtnNext"));
        ASSERT_EQ(questionOnShow(), 3);
    }
    // Focus comes first because the shortcuts depend on the focused control. Ctrl is the default;
    // F1 and Escape are sent with NoModifier.
    void press(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::ControlModifier) {
        w->setFocus();
        key(w, k, m);
    }
};

struct RegularCase {
    const char* button;
    Qt::Key key;
    int expected; // question on show afterwards
};

void PrintTo(const RegularCase& c, std::ostream* os) {
    *os << c.button << ", key " << QKeySequence(c.key).toString().toStdString() << ", question "
        << c.expected;
}

// The fixture already brings in the test base class, so only the parameter interface is added;
// TestWithParam would bring that base in a second time.
class RegularShortcutTest : public ShortcutTest,
                            public ::testing::WithParamInterface<RegularCase> {};

TEST_P(RegularShortcutTest, MovesFromTheFocusedButton) {
    const RegularCase& c = GetParam();
    regularOnThird();
    press(button(c.button), c.key);
    EXPECT_EQ(questionOnShow(), c.expected);
    EXPECT_EQ(numberPanel(), QStringLiteral("%1  of  5").arg(c.expected));
    EXPECT_EQ(button("BtnNext")->isEnabled(), c.expected < 5);
    EXPECT_EQ(button("BtnPrevious")->isEnabled(), c.expected > 1);
    // Home disables BtnPrevious and End disables BtnNext, so the focus must land on the one still
    // usable, whichever button had it before.
    if (c.key == Home) {
        EXPECT_EQ(focused(), button("BtnNext"));
    } else if (c.key == End) {
        EXPECT_EQ(focused(), button("BtnPrevious"));
    }
}

// Seven buttons with four keys each give 28 cases, all starting from question 3.
std::vector<RegularCase> regularCases() {
    std::vector<RegularCase> cases;
    for (const char* b : {"BtnNext", "BtnPrevious", "BtnStartStop", "BtnAbout", "BtnBrowser",
                          "BtnClose", "BtnSearch"}) {
        cases.push_back({b, Home, 1});
        cases.push_back({b, End, 5});
        cases.push_back({b, Up, 2});
        cases.push_back({b, Down, 4});
    }
    return cases;
}

// The two arrays run in parallel: End is at index 1 in both, which gives "BtnNext_End". A key
// added to the cases must be added to both, or the index runs past the names.
std::string caseName(const ::testing::TestParamInfo<RegularCase>& info) {
    const char* keys[] = {"Home", "End", "PageUp", "PageDown"};
    const Qt::Key all[] = {Home, End, Up, Down};
    const auto k = std::find(std::begin(all), std::end(all), info.param.key) - std::begin(all);
    return std::string(info.param.button) + "_" + keys[k];
}

INSTANTIATE_TEST_SUITE_P(Regular, RegularShortcutTest, ::testing::ValuesIn(regularCases()),
                         caseName);

TEST_F(ShortcutTest, OtherKeysAndModifiersDoNotMove) {
    regularOnThird();
    // One expectation covers all three presses: a Page Down that counted would have moved on to 4
    // or 5.
    press(button("BtnNext"), Down, Qt::AltModifier);
    press(button("BtnNext"), Down, Qt::NoModifier);
    press(button("BtnNext"), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(questionOnShow(), 3);
    // Ctrl with Shift still counts: only Ctrl is looked at.
    press(button("BtnNext"), Down, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(questionOnShow(), 4);
}

TEST_F(ShortcutTest, RandomOrderOnlyKnowsPageKeys) {
    startOnTopic(5);
    setSequence("Random");
    pressStartStop();
    for (const char* name :
         {"BtnNext", "BtnStartStop", "BtnAbout", "BtnBrowser", "BtnClose", "BtnSearch"}) {
        // The order is random, so the test compares with the question shown before the key, not
        // with a fixed number.
        const int before = questionOnShow();
        press(button(name), Home);
        press(button(name), End);
        EXPECT_EQ(questionOnShow(), before) << name;
        for (Qt::Key k : {Up, Down}) {
            const int shown = questionOnShow();
            press(button(name), k);
            if (QString::fromLatin1(name) == "BtnSearch") {
                EXPECT_EQ(questionOnShow(), shown) << name;
            } else {
                EXPECT_NE(questionOnShow(), shown) << name;
            }
        }
    }
}

TEST_F(ShortcutTest, NoShortcutsOutsideLearning) {
    startOnTopic(5);
    setMode("Test");
    pressStartStop();
    // With the answer uncovered the marking buttons are in use, so a key that marked would show in
    // the attempted figure, at(2).
    reveal();
    for (const char* name :
         {"BtnStartStop", "BtnAbout", "BtnBrowser", "BtnClose", "BmbCorrect", "BmbIncorrect"}) {
        for (Qt::Key k : {Home, End, Up, Down}) {
            press(button(name), k);
            EXPECT_EQ(questionOnShow(), 1) << name;
            EXPECT_EQ(figures().at(2), "0") << name;
        }
    }
    EXPECT_FALSE(memo("MemoAnswer")->isHidden());
}

TEST_F(ShortcutTest, F1OpensTheShortcutsWindowFromAnyControl) {
    startOnTopic(3);
    pressStartStop();
    for (const char* name : {"BtnNext", "BtnStartStop", "MemoQuestion", "BtnClose", "Panel1"}) {
        bool wasOpen = false;
        answerModal([&wasOpen](QWidget* w) {
            wasOpen = w->isVisible();
            // Escape goes to the window's focused control, or to the window itself when nothing in
            // it has the focus.
            QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Escape);
        });
        press(find<QWidget>(name), Qt::Key_F1, Qt::NoModifier);
        EXPECT_EQ(lastModalName(), "TForm16") << name;
        EXPECT_TRUE(wasOpen) << name;
        EXPECT_FALSE(windowNamed<TForm16>("TForm16")->isVisible()) << name;
        EXPECT_EQ(questionOnShow(), 1) << name; // the window changes nothing in the session
    }
}

TEST_F(ShortcutTest, EscapeRunsTheCloseButton) {
    startOnTopic(3);
    for (const char* name : {"BtnStartStop", "CbxMode", "CbxSubject", "BtnClose"}) {
        // Button2 declines to close, so the program runs on and the next control can be tried.
        answerModal([](QWidget* w) { click(w->findChild<QPushButton*>("Button2")); });
        press(find<QWidget>(name), Qt::Key_Escape, Qt::NoModifier);
        EXPECT_EQ(lastModalName(), "TForm12") << name;
        EXPECT_FALSE(program().ended()) << name;
    }
}

TEST_F(SessionTest, ShortcutsWindowShowsTheKeys) {
    startOnTopic(3);
    // Looked up before it opens, so that its hidden state can be checked after Ok.
    auto* window = windowNamed<TForm16>("TForm16");
    answerModal([&](QWidget* w) {
        EXPECT_EQ(w->size(), QSize(533, 209));
        EXPECT_EQ(w->windowTitle(), "Kovima");
        EXPECT_EQ(background(w), QColor(0xC0, 0xDC, 0xC0));
        // The labels' texts, places, colours and weights, and the Ok button.
        expectGolden(QStringLiteral("layout/TForm16.txt"), describeControls(w).toUtf8());
        EXPECT_EQ(w->findChild<QLabel*>("Label1")->size(), QSize(234, 23));
        auto* ok = w->findChild<QPushButton*>("BtnOk");
        EXPECT_EQ(w->focusWidget(), ok);
        click(ok);
    });
    key(button("BtnStartStop"), Qt::Key_F1);
    EXPECT_EQ(lastModalName(), "TForm16");
    EXPECT_FALSE(window->isVisible());
}

} // namespace
