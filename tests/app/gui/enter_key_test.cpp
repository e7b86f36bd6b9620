// Enter on a focused push button presses it, in every window; the windows' default buttons
// keep working.
#include "support/fixture.h"

#include "app/gui/problem_report.h"
#include "app/gui/shutdown_window.h"
#include "appearance/gui/customise_window.h"
#include "companions/gui/about_window.h"
#include "companions/gui/quotation_window.h"
#include "companions/gui/search_window.h"
#include "companions/search.h"
#include "session/gui/interval_window.h"
#include "session/gui/shortcuts_window.h"

using namespace kovima;
using namespace kovima::test;

namespace {

// The program is already running and idle when a test body begins, so material that must be there
// at the start belongs in this SetUp.
class EnterKeyTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        folder.addStudyMaterial();
        startProgram();
    }
};

// Tabs to the button (the focus is put there) and presses Enter in its window.
void enterOn(QWidget* window, const char* name) {
    // The ASSERTs here leave only this helper, not the test that called it. Callers therefore
    // check the effect of the key themselves.
    auto* b = window->findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(b, nullptr) << name;
    ASSERT_TRUE(b->isEnabled()) << name;
    b->setFocus(Qt::TabFocusReason);
    // The key goes to whatever has the focus in the window. If the button had not taken it, Enter
    // would press something else and the test could pass for the wrong reason.
    ASSERT_EQ(window->focusWidget(), b) << name;
    keyToFocused(window, Qt::Key_Return);
}

TEST_F(EnterKeyTest, MainWindowButtonOpensItsWindow) {
    // Stays false if no window opens at all, since the answer then never runs; a different window
    // leaves it false as well.
    bool opened = false;
    answerModal([&opened](QWidget* w) {
        opened = w->objectName() == QLatin1String("TForm4");
        w->close();
    });
    enterOn(&form(), "BtnAbout");
    EXPECT_TRUE(opened);
}

TEST_F(EnterKeyTest, ShutdownConfirmationCancelByEnter) {
    openModal<TForm12>(find<QPushButton>("BtnClose"), *windowNamed<TForm12>("TForm12"),
                       [](TForm12& w) {
                           enterOn(&w, "Button2");
                           EXPECT_FALSE(w.isVisible());
                       });
    // Cancel has to do more than close the question: the program must still be running with its
    // main window on show.
    EXPECT_FALSE(program().ended());
    EXPECT_TRUE(form().isVisible());
}

TEST_F(EnterKeyTest, ShortcutsWindowClosesByEnter) {
    // Set only at the end of the answer, so a wrong window or one that stays open leaves it false.
    bool closed = false;
    answerModal([&closed](QWidget* w) {
        ASSERT_EQ(w->objectName(), QStringLiteral("TForm16"));
        enterOn(w, "BtnOk");
        closed = !w->isVisible();
    });
    // Opens the window from the keyboard too, with the focus wherever the program put it.
    keyToFocused(&form(), Qt::Key_F1);
    EXPECT_TRUE(closed);
}

TEST_F(EnterKeyTest, AboutWindowHistoryAndCloseByEnter) {
    openModal<TForm4>(find<QPushButton>("BtnAbout"), *windowNamed<TForm4>("TForm4"), [](TForm4& w) {
        enterOn(&w, "BtnVersion");
        // The caption shows that Enter took effect: once the history is on show, the same button
        // offers the way back.
        EXPECT_EQ(w.BtnVersion->text(), QStringLiteral("&About"));
        enterOn(&w, "BtnClose");
        EXPECT_FALSE(w.isVisible());
    });
}

TEST_F(EnterKeyTest, SearchWindowButtonsByEnter) {
    // Starts a session first, so the search has loaded questions to go through.
    click(find<QPushButton>("BtnStartStop"));
    openModal<TForm14>(find<QPushButton>("BtnSearch"), *windowNamed<TForm14>("TForm14"),
                       [](TForm14& w) {
                           QTest::keyClicks(w.EdtSearch, QStringLiteral("Question"));
                           enterOn(&w, "BtnSearch");
                           // The topic has four questions that match "Question", so the title
                           // counts the first of 4.
                           EXPECT_EQ(w.windowTitle(), search::foundTitle(1, 4));
                           // The search puts the focus on Next; Enter goes on from there.
                           EXPECT_EQ(w.focusWidget(), w.BtnSearchNext);
                           // Sent without moving the focus, unlike enterOn(); the title reaches 2
                           // of 4 only if the search itself left the focus on Next.
                           keyToFocused(&w, Qt::Key_Return);
                           EXPECT_EQ(w.windowTitle(), search::foundTitle(2, 4));
                       });
}

TEST_F(EnterKeyTest, QuotationWindowAnotherByEnter) {
    openModal<TForm13>(find<Panel>("PnlQuestion"), *windowNamed<TForm13>("TForm13"),
                       [](TForm13& w) {
                           enterOn(&w, "BtnAnother");
                           // The press shows in two ways: the timer runs and the button is
                           // disabled while it does.
                           EXPECT_TRUE(w.Timer1->isActive());
                           EXPECT_FALSE(w.BtnAnother->isEnabled());
                       });
}

TEST_F(EnterKeyTest, IntervalWindowSetAndUnsetByEnter) {
    openModal<TForm9>(find<QPushButton>("BtnClock"), *windowNamed<TForm9>("TForm9"), [](TForm9& w) {
        enterOn(&w, "BtnSet");
        EXPECT_FALSE(w.isVisible());
    });
    // Read after the window has closed. It is also the starting point of the second half:
    // unsetting proves something only if the clock was armed before.
    EXPECT_TRUE(sessionOf(form()).autoAdvance());
    openModal<TForm9>(find<QPushButton>("BtnClock"), *windowNamed<TForm9>("TForm9"), [](TForm9& w) {
        // BtnCancel disarms the clock here and does not merely close the window, as the last line
        // checks.
        enterOn(&w, "BtnCancel");
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_FALSE(sessionOf(form()).autoAdvance());
}

TEST_F(EnterKeyTest, CustomiseWindowCloseByEnter) {
    openModal<TForm7>(find<QPushButton>("BtnSetup"), *windowNamed<TForm7>("TForm7"), [](TForm7& w) {
        enterOn(&w, "BtnClose");
        EXPECT_FALSE(w.isVisible());
    });
}

TEST_F(EnterKeyTest, ProblemReportOkByEnterOnItOrElsewhere) {
    // No editor: the Editor button reports it.
    openModal<TForm10>(find<QPushButton>("BtnEdit"), *windowNamed<TForm10>("TForm10"),
                       [](TForm10& w) {
                           enterOn(&w, "BtnOk");
                           EXPECT_FALSE(w.isVisible());
                       });
    // Its OK is the default button: Enter works with the focus anywhere in it.
    openModal<TForm10>(find<QPushButton>("BtnEdit"), *windowNamed<TForm10>("TForm10"),
                       [](TForm10& w) {
                           // Gives the focus to the window itself, so that no button holds it and
                           // Enter can only reach OK as the default button.
                           w.setFocus(Qt::OtherFocusReason);
                           keyToFocused(&w, Qt::Key_Return);
                           EXPECT_FALSE(w.isVisible());
                       });
}

} // namespace
