// The window tests' own helpers: the modal answerer's bounded waits, and choosing from a list by
// real input.
#include "support/fixture.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QElapsedTimer>
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>

using namespace kovima::test;
using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// The messages of the failures `run` reports, kept from the test's own result.
template <class Run> std::vector<std::string> failuresOf(Run run) {
    ::testing::TestPartResultArray results;
    {
        // Failures are collected from this object's construction until its destruction, so the
        // inner block must end before the results are read. Only failures raised on the current
        // thread are caught; one raised on another thread still counts against the running test.
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        run();
    }
    std::vector<std::string> messages;
    messages.reserve(static_cast<std::size_t>(results.size()));
    for (int i = 0; i < results.size(); ++i)
        messages.emplace_back(results.GetTestPartResult(i).message());
    return messages;
}

// The dialog has no parent, so the caller owns it; the tests here hold it in a unique_ptr. The
// object name is the text the answerer records and puts in its failure message.
QDialog* dialogNamed(const char* name) {
    auto* dialog = new QDialog;
    dialog->setObjectName(QString::fromLatin1(name));
    return dialog;
}

// ---- The modal answerer

TEST(ModalAnswerer, AnswersWindowsInOrderAlsoOneOpenedByAnAnswer) {
    const std::unique_ptr<QDialog> outer(dialogNamed("DlgOuter"));
    const std::unique_ptr<QDialog> inner(dialogNamed("DlgInner"));
    ModalAnswerer answerer;
    // This answer runs inside the outer dialog's exec() and blocks in the inner one's. The second
    // answer therefore has to be handed out while the first is still running, or neither loop
    // would end.
    answerer.then([&inner](QWidget* w) {
        inner->exec();
        static_cast<QDialog*>(w)->accept();
    });
    answerer.then([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
    EXPECT_EQ(outer->exec(), QDialog::Accepted);
    EXPECT_EQ(answerer.windows, QStringList({"DlgOuter", "DlgInner"}));
    EXPECT_TRUE(answerer.allUsed());
}

// A window nobody answers, or whose answer leaves it open, would hold its exec() until the test
// program is killed: the answerer fails the test after its wait and closes the window.
TEST(ModalAnswerer, AWindowLeftOpenFailsTheTestWithinTheWaitAndIsClosed) {
    for (const bool answered : {false, true}) {
        SCOPED_TRACE(answered ? "its answer leaves it open" : "no answer given");
        const std::unique_ptr<QDialog> dialog(dialogNamed("DlgNeverClosed"));
        ModalAnswerer answerer(300ms);
        if (answered)
            answerer.then([](QWidget*) {});
        // The test's own guard, far beyond the wait: closing with Accepted tells it apart.
        QTimer::singleShot(20000, dialog.get(), [&dialog] { dialog->done(QDialog::Accepted); });
        QElapsedTimer clock;
        clock.start();
        // Neither Accepted (1) nor Rejected (0), so a result that was never assigned cannot pass
        // for either.
        int result = -1;
        const auto failures = failuresOf([&] { result = dialog->exec(); });
        EXPECT_EQ(result, QDialog::Rejected) << "closed by the guard, not by the answerer";
        // The limit lies between the 300 ms wait and the 20 s guard, which leaves room for a slow
        // machine while still showing that the guard did not end the loop.
        EXPECT_LT(clock.elapsed(), 10000);
        EXPECT_THAT(failures, ElementsAre(HasSubstr(
                                  "the modal window DlgNeverClosed stayed open 300 ms with nothing "
                                  "to answer it; it is closed now")));
    }
}

TEST(ModalAnswerer, AnAnswerWhoseWindowNeverOpensFailsTheTestAfterTheWait) {
    ModalAnswerer answerer(300ms);
    bool ran = false;
    answerer.then([&ran](QWidget*) { ran = true; });
    // qWait keeps the event loop turning, which a plain sleep would not, and lasts twice the 300
    // ms limit so that the failure is reported while it is still being intercepted.
    const auto failures = failuresOf([] { QTest::qWait(600); });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(answerer.allUsed()) << "the answer is dropped";
    EXPECT_THAT(failures, ElementsAre(HasSubstr(
                              "no modal window opened within 300 ms for the 1 answer(s) waiting")));
}

TEST(ModalAnswerer, TheNewestAnswersAndAnAnswerLeftAtTheEndIsReported) {
    const std::unique_ptr<QDialog> dialog(dialogNamed("DlgOnce"));
    ModalAnswerer older;
    older.then([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    {
        ModalAnswerer newer;
        newer.then([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
        // Both answerers are alive and hold an answer here. The older one would reject, so
        // Accepted shows that the newer one took the window.
        EXPECT_EQ(dialog->exec(), QDialog::Accepted);
    }
    EXPECT_FALSE(older.allUsed());
    // The older answer is still waiting because the newer answerer took the only window. The call
    // reports it once and also discards it, which is why allUsed() turns true below.
    const auto failures = failuresOf([&older] { older.expectAllUsed(); });
    EXPECT_THAT(failures,
                ElementsAre(HasSubstr("1 answer(s) given for modal windows that never opened")));
    EXPECT_TRUE(older.allUsed());
}

// ---- Choosing from a list

class Choose : public ::testing::Test {
  protected:
    void SetUp() override {
        window.resize(300, 200);
        box = new QComboBox(&window);
        box->setObjectName(QStringLiteral("CbxMode"));
        box->setGeometry(20, 20, 120, 24);
        box->addItems(
            {QStringLiteral("Learning"), QStringLiteral("Practice"), QStringLiteral("Test")});
        // activated is emitted for a choice made by the user, even of the entry already current,
        // and not when code sets the index. The record thus tells real input from a shortcut
        // through setCurrentIndex.
        QObject::connect(box, &QComboBox::activated, [this](int i) { taken << i; });
        window.show();
        // Simulated clicks need a window that is really on screen; a fatal failure here keeps the
        // test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QWidget window;
    // Owned by window as its child, so it is never deleted here.
    QComboBox* box = nullptr;
    QList<int> taken; // every index the list reported as chosen
};

TEST_F(Choose, TakesTheEntryThroughTheDropDownAndRunsTheHandlerOnceEachTime) {
    EXPECT_TRUE(choose(box, QStringLiteral("Test")));
    EXPECT_EQ(box->currentText(), "Test");
    EXPECT_TRUE(choose(box, QStringLiteral("Practice")));
    // The entry on show, chosen again, runs the handler again, as it does for a person.
    EXPECT_TRUE(choose(box, QStringLiteral("Practice")));
    // Indices follow the order of addItems: Learning 0, Practice 1, Test 2. Choosing Test,
    // Practice and Practice again gives 2, 1, 1.
    EXPECT_EQ(taken, QList<int>({2, 1, 1}));
    EXPECT_EQ(box->currentText(), "Practice");
    EXPECT_FALSE(box->view()->isVisible()) << "the drop-down closed";
    EXPECT_EQ(QApplication::focusWidget(), box) << "the click gave the list the focus";
}

TEST_F(Choose, RefusesAListThatIsDisabledOrHiddenAndAnEntryItLacks) {
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* entry;
        const char* message;
    };
    // Qt passes a parent's disabled or hidden state on to its children, so the window cases expect
    // the same message as those that change the list itself.
    const Case cases[] = {
        {"disabled", [this] { box->setEnabled(false); }, "Test",
         "cannot choose \"Test\" from CbxMode: the list is disabled"},
        {"in a disabled window", [this] { window.setEnabled(false); }, "Test",
         "cannot choose \"Test\" from CbxMode: the list is disabled"},
        {"hidden", [this] { box->hide(); }, "Test",
         "cannot choose \"Test\" from CbxMode: the list is hidden"},
        {"in a closed window", [this] { window.hide(); }, "Test",
         "cannot choose \"Test\" from CbxMode: the list is hidden"},
        {"no such entry", [] {}, "Revision",
         "cannot choose \"Revision\" from CbxMode: the list holds 3 entries, not that one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        // Starts as true so that the check below passes only if choose() really returned false.
        bool chosen = true;
        const auto failures =
            failuresOf([&] { chosen = choose(box, QString::fromLatin1(c.entry)); });
        EXPECT_FALSE(chosen);
        EXPECT_THAT(failures, ElementsAre(HasSubstr(c.message)));
        // The record is not cleared between cases, so it must stay empty through the whole loop.
        EXPECT_TRUE(taken.isEmpty());
        EXPECT_EQ(box->currentText(), "Learning");
        // All cases share one window, so everything a case may have changed is put back, whichever
        // it was; otherwise the next case would meet the previous one's obstacle and report the
        // wrong reason.
        box->setEnabled(true);
        box->show();
        window.setEnabled(true);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
}

} // namespace
