// Test fixtures for the windows: the seams replaced and the whole program started, in a temporary
// working folder.
#include "support/fixture.h"

#include "base/sound_output.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

namespace kovima::test {

// The replacements capture `this` and write into `log`, so they are valid only while the fixture
// lives; TearDown() takes them out again. Resetting first clears whatever seams were set before
// this test.
void ProgramTest::SetUp() {
    seams::resetAll();
    seams::setFixedSeed(12345);
    seams::setSleep([this](int ms) { log.sleeps << ms; });
    seams::setErrorBox([this](const QString& text) { log.errorBoxes << text; });
    seams::setNotice([this](const QString& text) { log.notices << text; });
    // No sound device unless a test brings a player: the window plays nothing and says so.
    seams::setSoundPlayerMaker([] { return std::unique_ptr<SoundPlayer>(); });
    // The result is read from `log` at each call, so a test can change nextLaunchResult between
    // two launches.
    seams::setLauncher([this](const QString& target, seams::LaunchKind kind) {
        log.launches << std::make_pair(target, kind);
        return log.nextLaunchResult;
    });
}

// The order matters: the program is destroyed while the replaced seams are still in place, so what
// it calls on its way out still lands in `log`; only then are the seams reset.
void ProgramTest::TearDown() {
    m_modals.expectAllUsed();
    m_program.reset();
    seams::resetAll();
}

// Needs a started program. The reference belongs to the current program object, so fetch it again
// after restartProgram().
QWidget& ProgramTest::form() {
    return mainWindowOf(*m_program);
}

// The answer is queued before the click because the window runs its own event loop inside that
// click; the check on the session comes after it has closed.
void ProgramTest::armAutoAdvance() {
    answerModal([](QWidget* w) {
        EXPECT_EQ(w->objectName(), QStringLiteral("TForm9"));
        click(w->findChild<QPushButton*>(QStringLiteral("BtnSet")));
    });
    click(find<QPushButton>("BtnClock"));
    EXPECT_TRUE(sessionOf(form()).autoAdvance()) << "the clock did not arm";
}

void ProgramTest::startProgram() {
    m_program = std::make_unique<Program>();
    m_program->start();
    // ended() is asked first, so the main window is not looked up once the program has ended. The
    // wait runs the event loop, which also lets the modal answers fire.
    const bool done =
        QTest::qWaitFor([this] { return m_program->ended() || activationDone(form()); }, 5000);
    ASSERT_TRUE(done) << "the activation work did not run";
}

void ProgramTest::restartProgram() {
    // The old program must go first: assigning straight from make_unique would build the new one
    // while the old one still lived.
    m_program.reset();
    m_program = std::make_unique<Program>();
    m_program->start();
    const bool done =
        QTest::qWaitFor([this] { return m_program->ended() || activationDone(form()); }, 5000);
    EXPECT_TRUE(done) << "the activation work did not run after a restart";
}

// The name is cleared when the answer is queued and set just before it runs. If the answer opens a
// second window that is answered too, that inner name is the one left.
void ProgramTest::answerModal(std::function<void(QWidget*)> answer) {
    m_lastModal.clear();
    m_modals.then([this, answer = std::move(answer)](QWidget* modal) {
        m_lastModal = modal->objectName();
        answer(modal);
    });
}

namespace {

// The answerers alive, oldest first; the newest is the one that answers.
QList<const ModalAnswerer*>& liveAnswerers() {
    static QList<const ModalAnswerer*> live;
    return live;
}

QString nameOf(const QWidget* w) {
    const QString name = w->objectName();
    return name.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : name;
}

} // namespace

ModalAnswerer::ModalAnswerer(std::chrono::milliseconds wait) : m_wait(wait) {
    liveAnswerers() << this;
    m_sinceAnswer.start();
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
    m_timer.start();
}

ModalAnswerer::~ModalAnswerer() {
    liveAnswerers().removeAll(this);
}

void ModalAnswerer::then(Answer answer) {
    // The clock restarts only for an empty queue, so a later answer does not extend the wait of
    // the first: with a wait of 10000 ms, one queued at 0 still expires at 10000 when another
    // joins at 9000.
    if (m_answers.isEmpty())
        m_sinceAnswer.restart();
    m_answers << std::move(answer);
}

void ModalAnswerer::expectAllUsed() {
    if (!m_answers.isEmpty()) {
        ADD_FAILURE() << m_answers.size() << " answer(s) given for modal windows that never opened";
    }
    m_answers.clear();
}

void ModalAnswerer::poll() {
    if (liveAnswerers().last() != this)
        return;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && !modal->isVisible())
        modal = nullptr;
    // Without this check, the timer firing inside a nested loop would spend the next answer on the
    // same window. Once its answer has returned, a window still open counts as a new one and takes
    // the next answer in the queue.
    if (modal && m_answering.contains(modal))
        return;
    const auto waited = std::chrono::milliseconds(m_sinceAnswer.elapsed());
    if (!modal) {
        m_unanswered = nullptr;
        if (!m_answers.isEmpty() && waited >= m_wait) {
            ADD_FAILURE() << "no modal window opened within " << m_wait.count() << " ms for the "
                          << m_answers.size() << " answer(s) waiting; they are dropped";
            // Dropping the whole queue gives one failure instead of one at every 5 ms poll.
            m_answers.clear();
        }
        return;
    }

    Answer act = m_answers.isEmpty() ? m_otherwise : m_answers.takeFirst();
    if (!act) {
        // The first poll that sees the window starts its clock and later polls compare against it;
        // a different window starts afresh.
        if (m_unanswered != modal) {
            m_unanswered = modal;
            m_unansweredFor.start();
        } else if (std::chrono::milliseconds(m_unansweredFor.elapsed()) >= m_wait) {
            giveUpOn(modal);
        }
        return;
    }
    m_unanswered = nullptr;
    windows << modal->objectName();
    // Answered from a fresh call, not from inside this timer's own: a window the answer opens
    // runs its own loop, in which this timer must fire again to answer that one too.
    const QPointer<QWidget> target(modal);
    m_answering << target;
    m_sinceAnswer.restart();
    // The guarded pointer covers a window deleted before this call runs; its answer is then used
    // up without running.
    QTimer::singleShot(0, this, [this, act = std::move(act), target] {
        if (target) {
            if (m_onEach)
                m_onEach(target);
            act(target);
        }
        // If the answer deleted the window, both this pointer and the list's entry are null and
        // compare equal, so the entry is still removed.
        m_answering.removeAll(target);
        // The time the answer itself took does not count against the next one in the queue.
        m_sinceAnswer.restart();
    });
}

void ModalAnswerer::giveUpOn(QWidget* modal) {
    ADD_FAILURE() << "the modal window " << nameOf(modal).toStdString() << " stayed open "
                  << m_wait.count() << " ms with nothing to answer it; it is closed now";
    m_unanswered = nullptr;
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->done(QDialog::Rejected);
    else
        modal->close();
    // A window may refuse to close; hiding it ends its modal state all the same.
    if (modal->isVisible())
        modal->hide();
}

ModalWatch::ModalWatch() {
    // Noted before the answer runs, while the window still shows its text, and for queued answers
    // as well as the fallback below.
    onEach([this](QWidget* w) {
        if (auto* text = w->findChild<QLabel*>(QStringLiteral("LblDescription")))
            descriptions << text->text();
    });
    otherwise([](QWidget* w) {
        if (auto* ok = w->findChild<QPushButton*>(QStringLiteral("BtnOk")))
            QTest::mouseClick(ok, Qt::LeftButton);
        else
            w->close();
    });
}

// The event goes straight to the widget, even when another one covers it; clickAt() goes through
// the window instead.
void click(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

namespace {

// Gives pointer input to w's window at pos (in w's coordinates; w's centre when null).
template <class Give> void inWindowOf(QWidget* w, QPoint pos, Give give) {
    ASSERT_NE(w, nullptr);
    // A null point is (0, 0), so the top left corner itself cannot be asked for: on a 100 x 20
    // widget it becomes (49, 9).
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

bool choose(QComboBox* box, const QString& text) {
    if (box == nullptr) {
        ADD_FAILURE() << "no list to choose \"" << text.toStdString() << "\" from";
        return false;
    }
    const std::string what = "\"" + text.toStdString() + "\" from " + nameOf(box).toStdString();
    if (!box->isVisible()) {
        ADD_FAILURE() << "cannot choose " << what << ": the list is hidden";
        return false;
    }
    if (!box->isEnabled()) {
        ADD_FAILURE() << "cannot choose " << what << ": the list is disabled";
        return false;
    }
    const int wanted = box->findText(text);
    if (wanted < 0) {
        ADD_FAILURE() << "cannot choose " << what << ": the list holds " << box->count()
                      << " entries, not that one";
        return false;
    }
    int taken = -1;
    // activated also fires when the entry taken was already the current one, so choosing it again
    // counts. The handler refers to a local, hence the disconnect on both ways out.
    const auto seen = QObject::connect(box, &QComboBox::activated, [&taken](int i) { taken = i; });
    // The click drops the list down with its entry on show as the current one.
    clickAt(box);
    QAbstractItemView* view = box->view();
    if (!view->isVisible()) {
        QObject::disconnect(seen);
        ADD_FAILURE() << "cannot choose " << what << ": a click did not drop the list down";
        return false;
    }
    // One key for each row between: from row 1 to row 3 it is Down twice, from row 4 to row 2 Up
    // twice. The counter does not read the view again; the check on `taken` catches a selection
    // that ended elsewhere.
    for (int row = view->currentIndex().row(); row != wanted; row += row < wanted ? 1 : -1)
        QTest::keyClick(view, row < wanted ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_Return);
    QObject::disconnect(seen);
    if (taken != wanted) {
        ADD_FAILURE() << "choosing " << what << " took "
                      << (taken < 0 ? "nothing" : "another entry");
        return false;
    }
    return true;
}

// `w` only picks the window here; it need not have the focus itself.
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
