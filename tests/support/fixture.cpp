// Test fixtures for the windows: the seams replaced and the whole program started, in a temporary
// working folder.
#include "support/fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

namespace kovima::test {

void ProgramTest::SetUp() {
    seams::resetAll();
    seams::setFixedSeed(12345);
    seams::setSleep([this](int ms) { log.sleeps << ms; });
    seams::setErrorBox([this](const QString& text) { log.errorBoxes << text; });
    seams::setLauncher([this](const QString& target, seams::LaunchKind kind) {
        log.launches << std::make_pair(target, kind);
        return log.nextLaunchResult;
    });
}

void ProgramTest::TearDown() {
    m_program.reset();
    seams::resetAll();
}

void ProgramTest::startProgram() {
    m_program = std::make_unique<Program>();
    m_program->start();
    const bool done = QTest::qWaitFor(
        [this] { return m_program->ended() || m_program->form1()->state.activationDone; }, 5000);
    ASSERT_TRUE(done) << "the activation work did not run";
}

void ProgramTest::restartProgram() {
    m_program.reset();
    m_program = std::make_unique<Program>();
    m_program->start();
    const bool done = QTest::qWaitFor(
        [this] { return m_program->ended() || m_program->form1()->state.activationDone; }, 5000);
    EXPECT_TRUE(done) << "the activation work did not run after a restart";
}

void ProgramTest::answerModal(std::function<void(QWidget*)> answer) {
    m_lastModal.clear();
    auto attempt = std::make_shared<std::function<void(int)>>();
    // Only the pending timer holds the attempt, so it is freed once answered or given up.
    std::weak_ptr<std::function<void(int)>> weak = attempt;
    *attempt = [this, answer = std::move(answer), weak](int triesLeft) {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            m_lastModal = modal->objectName();
            answer(modal);
            return;
        }
        if (auto self = weak.lock(); self && triesLeft > 0)
            QTimer::singleShot(5, [self, triesLeft] { (*self)(triesLeft - 1); });
    };
    QTimer::singleShot(0, [attempt] { (*attempt)(400); });
}

ModalWatch::ModalWatch() {
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { answer(); });
    m_timer.start();
}

void ModalWatch::answer() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || m_answering.contains(modal))
        return;
    windows << modal->objectName();
    if (auto* text = modal->findChild<QLabel*>(QStringLiteral("LblDescription")))
        descriptions << text->text();
    std::function<void(QWidget*)> act = m_answers.isEmpty() ? nullptr : m_answers.takeFirst();
    if (!act) {
        act = [](QWidget* w) {
            if (auto* ok = w->findChild<QPushButton*>(QStringLiteral("BtnOk")))
                QTest::mouseClick(ok, Qt::LeftButton);
            else
                w->close();
        };
    }
    // Answered from a fresh call, not from inside this timer's own: a window the answer opens
    // runs its own loop, in which this timer must fire again to answer that one too.
    const QPointer<QWidget> target(modal);
    m_answering << target;
    QTimer::singleShot(0, &m_timer, [this, act, target] {
        if (target)
            act(target);
        m_answering.removeAll(target);
    });
}

void click(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

namespace {

// Gives pointer input to w's window at pos (in w's coordinates; w's centre when null).
template <class Give> void inWindowOf(QWidget* w, QPoint pos, Give give) {
    ASSERT_NE(w, nullptr);
    if (pos.isNull())
        pos = w->rect().center();
    QWidget* top = w->window();
    QWindow* window = top->windowHandle();
    ASSERT_NE(window, nullptr) << "the window is not shown";
    give(window, w->mapTo(top, pos));
}

} // namespace

void clickAt(QWidget* w, QPoint pos, Qt::MouseButton button) {
    inWindowOf(w, pos, [button](QWindow* window, QPoint at) {
        QTest::mouseClick(window, button, Qt::NoModifier, at);
    });
}

void doubleClickAt(QWidget* w, QPoint pos) {
    inWindowOf(w, pos, [](QWindow* window, QPoint at) {
        QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, at);
    });
}

void pressAt(QWidget* w, QPoint pos) {
    inWindowOf(w, pos, [](QWindow* window, QPoint at) {
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
    });
}

void releaseAt(QWidget* w, QPoint pos) {
    inWindowOf(w, pos, [](QWindow* window, QPoint at) {
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);
    });
}

void hoverAt(QWidget* w, QPoint pos) {
    inWindowOf(w, pos, [](QWindow* window, QPoint at) {
        // From the window's corner, so the move is seen even when the pointer was already there.
        QTest::mouseMove(window, QPoint(1, 1));
        QTest::mouseMove(window, at);
    });
}

void choose(QComboBox* box, const QString& text) {
    ASSERT_NE(box, nullptr);
    const int i = box->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
    emit box->activated(i);
}

void keyToFocused(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m) {
    ASSERT_NE(w, nullptr);
    QWindow* window = w->window()->windowHandle();
    ASSERT_NE(window, nullptr) << "the window is not shown";
    QTest::keyClick(window, k, m);
}

void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m) {
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, k, m);
}

} // namespace kovima::test
