// Test fixtures for the windows: the seams replaced and the whole program started, in a temporary
// working folder.
#pragma once

#include "app/main_window.h"
#include "app/seams.h"
#include "app/startup.h"
#include "support/folder.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace kovima::test {

// What the seams saw during a test.
struct SeamLog {
    QStringList errorBoxes;
    QList<std::pair<QString, seams::LaunchKind>> launches;
    QList<int> sleeps;
    seams::LaunchResult nextLaunchResult; // what the fake launcher answers
};

// Answers every modal window that opens while it lives: with the answers given to then(), in
// order, and once they are used up by closing it (with OK where it has one) after its problem
// description, if any, has been noted. Polling from a timer keeps working inside exec().
class ModalWatch {
  public:
    ModalWatch();
    void then(std::function<void(QWidget*)> answer) { m_answers << std::move(answer); }
    QStringList windows;      // objectNames of the modal windows, in order
    QStringList descriptions; // the problem report's description texts

  private:
    void answer();
    QTimer m_timer;
    QList<std::function<void(QWidget*)>> m_answers;
    QList<QPointer<QWidget>> m_answering; // windows whose answer is under way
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
    TForm1& form() { return *m_program->form1(); }
    Program& program() { return *m_program; }

    // Answers the next modal window once it is open: `answer` receives it (e.g. clicks OK).
    // The answer runs from the event loop of the modal window itself.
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

    template <class T> T* find(const char* name) {
        T* w = form().findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    WorkingFolder folder;
    SeamLog log;

  private:
    std::unique_ptr<Program> m_program;
    QString m_lastModal;
};

// A key pressed with w's window in front: the window hands it to the control with the focus.
void keyToFocused(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier);

// Chooses entry `text` of a drop-down list as the user would (runs its activated handler).
void choose(QComboBox* box, const QString& text);
// Presses a key on a widget (through the key preview of its window).
void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier);

} // namespace kovima::test
