// Test fixtures for the windows: the seams replaced and the whole program started, in a temporary
// working folder.
#pragma once

#include "app/gui/startup.h"
#include "base/controls/widgets.h"
#include "base/seams.h"
#include "support/folder.h"
#include "support/main_window_access.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace kovima::test {

// What the seams saw during a test.
struct SeamLog {
    QStringList errorBoxes;
    QStringList notices;
    QList<std::pair<QString, seams::LaunchKind>> launches;
    QList<int> sleeps;
    seams::LaunchResult nextLaunchResult; // what the fake launcher answers
};

// Answers the modal windows that open while it lives, from a timer that keeps firing inside their
// exec(): each answer given to then() answers the next window, in order. The waits are bounded:
// an answer whose window has not opened `wait` after it was given (or after the answer before
// it ran) fails the test, and so does a window left open that long with nothing to answer it,
// which is then closed so that the test goes on instead of hanging. Of several living at once,
// the newest answers. The one poller of Kovima's and Quillo's tests.
class ModalAnswerer : public QObject {
  public:
    using Answer = std::function<void(QWidget*)>;
    // Long enough for a loaded machine (the sanitizer build beside other builds) to open one.
    static constexpr std::chrono::milliseconds DefaultWait{10000};

    explicit ModalAnswerer(std::chrono::milliseconds wait = DefaultWait);
    ~ModalAnswerer() override;
    ModalAnswerer(const ModalAnswerer&) = delete;
    ModalAnswerer& operator=(const ModalAnswerer&) = delete;

    void then(Answer answer);
    // Answers every window beyond those given to then(), instead of failing on it.
    void otherwise(Answer answer) { m_otherwise = std::move(answer); }
    // Runs first on every window answered (to note what it showed).
    void onEach(Answer note) { m_onEach = std::move(note); }
    bool allUsed() const { return m_answers.isEmpty(); }
    // Fails the test for answers whose window never opened, and drops them.
    void expectAllUsed();

    QStringList windows; // objectNames of the windows answered, in order

  private:
    void poll();
    void giveUpOn(QWidget* modal);
    std::chrono::milliseconds m_wait;
    QTimer m_timer;
    QList<Answer> m_answers;
    Answer m_otherwise;
    Answer m_onEach;
    QList<QPointer<QWidget>> m_answering; // windows whose answer is under way
    QElapsedTimer m_sinceAnswer;          // since the last answer was given or ran
    QPointer<QWidget> m_unanswered;       // the window open with nothing to answer it
    QElapsedTimer m_unansweredFor;
};

// Answers every modal window that opens while it lives: with the answers given to then(), in
// order, and once they are used up by closing it (with OK where it has one), noting the problem
// description of each, if any.
class ModalWatch : public ModalAnswerer {
  public:
    ModalWatch();
    QStringList descriptions; // the problem report's description texts
};

// Clicks a button (by mouse, at its centre).
void click(QWidget* w);

// Pointer input given to the window, as a person gives it: the window's own dispatch finds the
// widget under the pointer, keeps the pressed one for the release, and turns two quick clicks
// into a double-click. Positions are in w's coordinates; the default is w's centre.
void clickAt(QWidget* w, QPoint pos = {}, Qt::MouseButton button = Qt::LeftButton);
void doubleClickAt(QWidget* w, QPoint pos = {});
void pressAt(QWidget* w, QPoint pos = {});
void releaseAt(QWidget* w, QPoint pos = {});
// Moves the pointer onto that place from the window's corner (no button held).
void hoverAt(QWidget* w, QPoint pos = {});

// Base for tests that run the whole program in a temporary working folder.
class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the program and waits until the activation work has run. Modal windows opened
    // during start-up must be answered with answerModal() before calling this.
    void startProgram();
    // Ends the current program object and starts a new one in the same folder.
    void restartProgram();
    // The main window, as a person sees it: its controls are found by objectName (find<T>), its
    // other state only through support/main_window_access.h.
    QWidget& form();
    Program& program() { return *m_program; }

    // Answers the next modal window once it is open: `answer` receives it (e.g. clicks OK).
    // The answer runs from the event loop of the modal window itself.
    // The answers queue up, each for the window after the previous one's; an answer whose window
    // does not open, or a window left open, fails the test (see ModalAnswerer).
    void answerModal(std::function<void(QWidget*)> answer);
    // The modal window answered by the last answerModal, by objectName ("" if none opened).
    QString lastModalName() const { return m_lastModal; }

    // Clicks `trigger`, runs `inside` while `window` is open as the modal window, closes it if
    // `inside` left it open, and checks that it was that window which opened.
    template <class W>
    void openModal(QWidget* trigger, W& window, const std::function<void(W&)>& inside) {
        answerModal([&window, inside](QWidget*) {
            inside(window);
            if (window.isVisible())
                window.close();
        });
        click(trigger);
        EXPECT_EQ(lastModalName(), window.objectName());
    }

    template <class T> T* find(const QString& name) {
        T* w = form().findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    template <class T> T* find(const char* name) { return find<T>(QString::fromLatin1(name)); }
    // Arms the automatic advance as a person does: the clock button, then Set in the interval
    // window with the interval it offers.
    void armAutoAdvance();
    // The statistics' frames Shape1 .. Shape11.
    Shape* shape(int i) { return find<Shape>(QStringLiteral("Shape%1").arg(i)); }
    // The main window's automatic advance timer.
    QTimer* timer() { return find<QTimer>("Timer"); }
    // The frame that shows which of the question and answer areas has the focus (it has no
    // objectName; there is one).
    FocusFrame* focusFrame() { return form().findChild<FocusFrame*>(); }

    WorkingFolder folder;
    SeamLog log;

  private:
    ModalAnswerer m_modals;
    std::unique_ptr<Program> m_program;
    QString m_lastModal;
};

// A key pressed with w's window in front: the window hands it to the control with the focus.
void keyToFocused(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier);

// Chooses entry `text` of a drop-down list as a person does: a click drops the list down, the
// arrow keys go to the entry and Return takes it, which runs the list's handlers. A list that is
// hidden or disabled, or an entry it lacks or does not take, fails the test; true when chosen.
bool choose(QComboBox* box, const QString& text);
// Presses a key on a widget (through the key preview of its window).
void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier);

} // namespace kovima::test
