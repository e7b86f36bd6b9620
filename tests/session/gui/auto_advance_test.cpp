// Automatic advance: the interval window, arming and disarming, and the timer's tick in each mode.
#include "support/fixture.h"

#include "session/gui/interval_window.h"

#include <QGroupBox>
#include <QRadioButton>

using namespace kovima;
using namespace kovima::test;

namespace {

// The frame colour that expectArmed() looks for; a disarmed frame has the ordinary button face
// colour instead.
const QColor Lime(0x00, 0xFF, 0x00);

// Drives the program through its own widgets. A test calls startIdle() first, because the helpers
// use the pointers it fills in, then start() to choose mode and sequence, then arm(). That order
// matters: choosing a mode or sequence disarms, so arming first would be undone.
class AutoAdvanceTest : public ProgramTest {
  protected:
    // Two subjects with two topics of three questions each; the program idle on Learning.
    void startIdle() {
        folder.addDefaultJpg();
        for (const char* topic : {"subjects/Biology/Cells.txt", "subjects/Biology/Plants.txt",
                                  "subjects/Physics/Waves.txt"})
            folder.writeLines(topic, WorkingFolder::topicLines(3));
        startProgram();
        ASSERT_FALSE(program().ended());
        frame = find<Panel>("PnlTimer");
        clock = find<QPushButton>("BtnClock");
        startStop = find<QPushButton>("BtnStartStop");
        timer = find<QTimer>("Timer");
    }

    // The window outlives its closing: it is looked up here while hidden as well, which lets tests
    // read the selected item between two openings.
    TForm9* intervalWindow() { return windowNamed<TForm9>("TForm9"); }

    // Matches the whole text, so "1" does not pick "10", "12" or "15".
    QRadioButton* item(const QString& text) {
        for (QRadioButton* b : intervalWindow()->findChildren<QRadioButton*>())
            if (b->text() == text)
                return b;
        // ASSERT macros need a function returning void, so this one records the failure and
        // returns null.
        ADD_FAILURE() << "no item " << text.toStdString();
        return nullptr;
    }

    // Opens the interval window with the clock button; `inside` acts in it as the learner would.
    void openIntervalWindow(std::function<void(TForm9*)> inside) {
        bool answered = false;
        // The handler has to be in place before the click, because the window is answered while
        // the click is still being processed. That is also why `answered` can be a local captured
        // by reference and be checked right after the click.
        answerModal([&answered, inside = std::move(inside)](QWidget* w) {
            answered = true;
            // A widget has the keyboard focus only in the active window, so without this wait the
            // hasFocus() checks made by `inside` could fail at random.
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
            inside(static_cast<TForm9*>(w));
        });
        click(clock);
        ASSERT_TRUE(answered) << "the interval window did not open";
        ASSERT_FALSE(intervalWindow()->isVisible());
    }

    // Arms with the item `seconds`, then shortens the period so the test need not wait.
    void arm(const QString& seconds, int testInterval = 20) {
        openIntervalWindow([this, seconds](TForm9* w) {
            click(item(seconds));
            click(w->BtnSet);
        });
        ASSERT_TRUE(sessionOf(form()).autoAdvance());
        // Only the timer is shortened. After arm("1") the caption still says 1 sec while a tick
        // comes every 20 ms instead of every 1000. Tests that check the real period pass it as
        // `testInterval`.
        timer->setInterval(testInterval);
    }

    // Makes the choices but does not begin a session; the tests click startStop for that. Practice
    // fixes the sequence and disables its list, so there the `sequence` argument has no effect.
    void start(const QString& mode, const QString& sequence) {
        choose(find<QComboBox>("CbxMode"), mode);
        if (find<QComboBox>("CbxSequence")->isEnabled())
            choose(find<QComboBox>("CbxSequence"), sequence);
    }

    // An empty memo gives an empty string, which lets a test record that no question is shown.
    QString questionShown() {
        const QStringList lines = find<Memo>("MemoQuestion")->lines();
        return lines.isEmpty() ? QString() : lines.first();
    }

    // Three signs have to agree: the session's flag, the frame's colour and the clock's caption.
    // Checking them together catches a change that updates one and forgets another.
    void expectArmed(const QString& caption) {
        EXPECT_TRUE(sessionOf(form()).autoAdvance());
        EXPECT_EQ(background(frame), Lime);
        EXPECT_EQ(clock->text(), caption);
    }

    void expectDisarmed(const QString& caption) {
        EXPECT_FALSE(sessionOf(form()).autoAdvance());
        EXPECT_EQ(background(frame), buttonFace());
        EXPECT_EQ(clock->text(), caption);
    }

    // Null until startIdle() has run. They point at the program's own widgets and timer, so the
    // fixture does not delete them.
    Panel* frame = nullptr;
    QPushButton* clock = nullptr;
    QPushButton* startStop = nullptr;
    QTimer* timer = nullptr;
};

// ---- The interval window

TEST_F(AutoAdvanceTest, WindowCaptionsAndArmedCaptionsByMode) {
    startIdle();
    struct Case {
        const char* mode;
        const char* frameCaption;
        const char* item;
        // The item's seconds in milliseconds: "12" gives 12 * 1000 = 12000.
        int interval;
        const char* armed;
        const char* disarmed;
    };
    // Where the clock sits in each mode is the arrangement's to check.
    const Case cases[] = {
        {"Practice", "SECONDS: PRACTICE", "12", 12000, "12 sec", "Au&to"},
        {"Test", "SECONDS: TEST", "30", 30000, "Automatic  Advance  =  30 sec",
         "Au&tomatic   Advance"},
        {"Learning", "SECONDS: LEARNING", "1", 1000, "Automatic  Advance  =  1 sec",
         "Au&tomatic   Advance"},
    };
    // Each pass really changes the mode: from the idle Learning to Practice, then Test, then back
    // to Learning. The passes share one program, so each must end disarmed for the next one's
    // first check.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        choose(find<QComboBox>("CbxMode"), c.mode);
        expectDisarmed(c.disarmed);

        openIntervalWindow([&](TForm9* w) {
            EXPECT_EQ(w->RadioGroup1->title(), c.frameCaption);
            // With nothing armed there is nothing to unset, so BtnCancel is disabled and the focus
            // goes to BtnSet.
            EXPECT_FALSE(w->BtnCancel->isEnabled());
            EXPECT_TRUE(w->BtnSet->isEnabled());
            EXPECT_TRUE(w->BtnSet->hasFocus());
            click(item(c.item));
            EXPECT_TRUE(w->BtnSet->hasFocus()) << "choosing an item puts the focus on Set";
            key(w->BtnSet, Qt::Key_Return);
        });
        expectArmed(c.armed);
        EXPECT_EQ(timer->interval(), c.interval);
        EXPECT_FALSE(timer->isActive()) << "arming starts nothing";

        // Reopened while armed: Unset is offered and has the focus; it disarms and keeps the rest.
        openIntervalWindow([&](TForm9* w) {
            EXPECT_TRUE(w->BtnCancel->isEnabled());
            EXPECT_TRUE(w->BtnCancel->hasFocus());
            EXPECT_EQ(w->BtnCancel->text(), "&Unset and Close");
            click(w->BtnCancel);
        });
        expectDisarmed(c.disarmed);
        EXPECT_EQ(timer->interval(), c.interval);
        EXPECT_TRUE(item(c.item)->isChecked());
    }
}

TEST_F(AutoAdvanceTest, WindowLayoutTwoRowsOfSevenStartingAtFive) {
    startIdle();
    openIntervalWindow([this](TForm9* w) {
        EXPECT_EQ(w->size(), QSize(488, 189));
        EXPECT_EQ(w->windowTitle(), "Kovima");
        EXPECT_EQ(w->findChild<QLabel*>("Label1")->text(), "Automatic  Advance  Interval");
        const auto items = w->RadioGroup1->findChildren<QRadioButton*>();
        // 14 items fill the two rows of seven, and the loops below index RadioItems up to 13, so a
        // wrong count must end the check here.
        ASSERT_EQ(items.size(), 14);
        QStringList texts;
        for (std::size_t i = 0; i < IntervalChoices.size(); ++i)
            texts << w->RadioItems[i]->text();
        EXPECT_EQ(texts, QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "12", "15",
                                      "20", "30"}));
        // Items 0-6 on the first row, 7-13 on the second, each row left to right.
        const int firstRow = w->RadioItems[0]->y();
        const int secondRow = w->RadioItems[7]->y();
        EXPECT_GT(secondRow, firstRow);
        for (std::size_t i = 0; i < 14; ++i) {
            EXPECT_EQ(w->RadioItems[i]->y(), i < 7 ? firstRow : secondRow) << i;
            // Items 0 and 7 begin a row and have no left neighbour; item 8, for example, is
            // compared with item 7.
            if (i % 7) {
                EXPECT_GT(w->RadioItems[i]->x(), w->RadioItems[i - 1]->x()) << i;
            }
        }
        EXPECT_TRUE(item("5")->isChecked());
        EXPECT_EQ(w->BtnSet->text(), "&Set and Close");
        key(w->BtnSet, Qt::Key_Escape);
    });
    // Escape set nothing: the program's first interval stays unarmed.
    expectDisarmed("Au&tomatic  Advance");
}

TEST_F(AutoAdvanceTest, EscapeAndCloseBoxChangeNothingButKeepTheSelection) {
    startIdle();
    // The period is the real one for 5 seconds, so a selection applied by mistake would show in
    // the timer: "30" would make it 30000.
    arm("5", 5000);
    openIntervalWindow([this](TForm9* w) {
        click(item("30"));
        key(w->BtnSet, Qt::Key_Escape);
    });
    expectArmed("Automatic  Advance  =  5 sec");
    EXPECT_EQ(timer->interval(), 5000);

    openIntervalWindow([this](TForm9* w) {
        EXPECT_TRUE(item("30")->isChecked()) << "the choice stays for the next opening";
        click(item("2"));
        w->close(); // the close box
    });
    expectArmed("Automatic  Advance  =  5 sec");
    EXPECT_EQ(timer->interval(), 5000);

    // Nothing is clicked but BtnSet: the item left selected when the window was closed is what
    // gets armed, so "2" gives 2000 ms.
    openIntervalWindow([this](TForm9* w) {
        EXPECT_TRUE(item("2")->isChecked());
        click(w->BtnSet);
    });
    expectArmed("Automatic  Advance  =  2 sec");
    EXPECT_EQ(timer->interval(), 2000);
}

// ---- Disarming

TEST_F(AutoAdvanceTest, EveryDisarmingEventTurnsTheFrameBack) {
    startIdle();
    struct Case {
        const char* name;
        std::function<void()> event;
        // The number of spaces counts. Refresh leaves two between the words, as in a freshly
        // started program, while the choices in Learning leave three.
        const char* caption;
    };
    // The events run in this order on one program and build on each other: "Waves" is a topic of
    // Physics, so the subject has to be chosen before it.
    const Case cases[] = {
        {"subject chosen", [this] { choose(find<QComboBox>("CbxSubject"), "Physics"); },
         "Au&tomatic   Advance"},
        {"topic chosen", [this] { choose(find<QComboBox>("CbxTopic"), "Waves"); },
         "Au&tomatic   Advance"},
        {"sequence changed", [this] { choose(find<QComboBox>("CbxSequence"), "Random"); },
         "Au&tomatic   Advance"},
        {"mode changed", [this] { choose(find<QComboBox>("CbxMode"), "Practice"); }, "Au&to"},
        {"refresh", [this] { click(find<QPushButton>("BtnRefresh")); }, "Au&tomatic  Advance"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arm("7");
        c.event();
        expectDisarmed(c.caption);
        EXPECT_TRUE(clock->isEnabled());
        // 20 is the period arm() set in place of 7000; disarming must clear the flag without
        // touching the timer's interval.
        EXPECT_EQ(timer->interval(), 20) << "the interval is left alone";
        openIntervalWindow([this](TForm9* w) {
            EXPECT_FALSE(w->BtnCancel->isEnabled());
            EXPECT_TRUE(item("7")->isChecked());
            key(w->BtnSet, Qt::Key_Escape);
        });
    }
}

TEST_F(AutoAdvanceTest, EditorProblemReportDoesNotStartTheTimer) {
    startIdle();
    arm("3");
    bool reported = false;
    answerModal([&reported](QWidget* w) {
        reported = w->objectName() == "TForm10";
        click(w->findChild<QPushButton*>("BtnOk"));
    });
    // The click brings up a report window, TForm10, which the handler above closes. Coming back
    // from it must leave the program armed but idle, since no session is running.
    click(find<QPushButton>("BtnEdit"));
    ASSERT_TRUE(reported);
    EXPECT_FALSE(timer->isActive());
    expectArmed("Automatic  Advance  =  3 sec");
}

// ---- The tick

TEST_F(AutoAdvanceTest, LearningRegularRunsThroughAndStopsByItself) {
    startIdle();
    start("Learning", "Regular");
    arm("1");
    EXPECT_FALSE(timer->isActive());
    QStringList seen;
    // Slots run in the order they were connected, so this one reads the memo after the program has
    // handled the tick. The first entry is therefore "Question 2", and the last is empty because
    // that tick ended the session.
    QObject::connect(timer, &QTimer::timeout, &form(), [&] { seen << questionShown(); });
    click(startStop);
    ASSERT_EQ(startStop->text(), "&Stop");
    EXPECT_TRUE(timer->isActive());
    EXPECT_FALSE(clock->isEnabled());
    EXPECT_EQ(questionShown(), "Question 1");

    // 5000 ms is only an upper limit: three ticks of 20 ms need about 60.
    ASSERT_TRUE(QTest::qWaitFor([&] { return startStop->text() == "&Start"; }, 5000));
    // Ticks two and three moved on; the tick on question 3 stopped the session.
    EXPECT_EQ(seen, QStringList({"Question 2", "Question 3", ""}));
    EXPECT_FALSE(timer->isActive());
    EXPECT_TRUE(clock->isEnabled());
    expectArmed("Automatic  Advance  =  1 sec");
}

TEST_F(AutoAdvanceTest, LearningRandomRunsUntilStopped) {
    startIdle();
    start("Learning", "Random");
    arm("1");
    int ticks = 0;
    QObject::connect(timer, &QTimer::timeout, &form(), [&] { ++ticks; });
    click(startStop);
    // Six ticks are twice the topic's three questions, so a run that ended after one pass, as
    // Regular does, would fail here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 6; }, 5000));
    EXPECT_EQ(startStop->text(), "&Stop");
    EXPECT_TRUE(timer->isActive());
    click(startStop);
    EXPECT_FALSE(timer->isActive());
    expectArmed("Automatic  Advance  =  1 sec");
}

TEST_F(AutoAdvanceTest, PracticeTickRevealsTheAnswerAndWaitsForTheMark) {
    startIdle();
    start("Practice", "Random");
    arm("1");
    click(startStop);
    auto* answerPanel = find<Panel>("PnlAnswer");
    auto* answer = find<Memo>("MemoAnswer");
    auto* correct = find<QPushButton>("BmbCorrect");
    ASSERT_TRUE(timer->isActive());
    EXPECT_EQ(answerPanel->text(), "SHOW ANSWER");
    EXPECT_FALSE(correct->isEnabled());

    // One tick shows the answer and the timer then stops, so the learner has unlimited time to
    // mark; the click on BmbCorrect below starts it again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer->isVisible(); }, 5000));
    EXPECT_FALSE(answerPanel->isVisible());
    EXPECT_TRUE(correct->isEnabled());
    EXPECT_TRUE(find<QPushButton>("BmbIncorrect")->isEnabled());
    EXPECT_FALSE(timer->isActive()) << "waits for the learner";
    EXPECT_FALSE(sessionOf(form()).complete());

    click(correct);
    EXPECT_TRUE(timer->isActive()) << "the mark starts the next period";
    EXPECT_TRUE(answerPanel->isVisible());
    EXPECT_FALSE(answer->isVisible());
    EXPECT_EQ(find<Label>("LblCorrect")->text(), "1");
}

TEST_F(AutoAdvanceTest, TestRevealsEachAnswerAndTheLastMarkEndsIt) {
    startIdle();
    start("Test", "Regular");
    arm("1");
    click(startStop);
    auto* answer = find<Memo>("MemoAnswer");
    auto* answerPanel = find<Panel>("PnlAnswer");
    for (int q = 1; q <= 3; ++q) {
        SCOPED_TRACE(q);
        EXPECT_EQ(questionShown(), QStringLiteral("Question %1").arg(q));
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer->isVisible(); }, 5000));
        EXPECT_FALSE(timer->isActive());
        // The session counts as complete once the third answer is shown, before its mark. That
        // mark then ends the session instead of starting another period.
        EXPECT_EQ(sessionOf(form()).complete(), q == 3);
        click(find<QPushButton>("BmbIncorrect"));
    }
    EXPECT_EQ(answerPanel->text(), "Thank You!");
    EXPECT_FALSE(timer->isActive()) << "no tick after the end";
    EXPECT_EQ(startStop->text(), "&Reset");
}

TEST_F(AutoAdvanceTest, PendingTickAfterAHandMarkedEndChangesNothing) {
    startIdle();
    start("Test", "Regular");
    // With a period of a minute no tick interferes while the three questions are answered by hand.
    arm("30", 60000);
    click(startStop);
    auto* answerPanel = find<Panel>("PnlAnswer");
    for (int q = 1; q <= 3; ++q) {
        // Clicking the panel reveals the answer without waiting for a tick, and it leaves the
        // running period alone.
        click(answerPanel);
        ASSERT_TRUE(find<QPushButton>("BmbCorrect")->isEnabled());
        click(find<QPushButton>("BmbCorrect"));
    }
    ASSERT_EQ(answerPanel->text(), "Thank You!");
    const QString percentage = find<Label>("LblPercentage")->text();

    // The period started with the session is still running: let its tick come now.
    ASSERT_TRUE(timer->isActive());
    // Setting the interval of an active QTimer starts it again with the new value, so the pending
    // tick comes after 1 ms instead of a minute.
    timer->setInterval(1);
    // The tick itself stops the timer, so an inactive timer shows that it has been handled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !timer->isActive(); }, 2000));
    EXPECT_TRUE(answerPanel->isVisible());
    EXPECT_EQ(answerPanel->text(), "Thank You!");
    EXPECT_FALSE(find<Memo>("MemoAnswer")->isVisible());
    EXPECT_FALSE(find<QPushButton>("BmbCorrect")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("BmbIncorrect")->isEnabled());
    EXPECT_EQ(find<Label>("LblPercentage")->text(), percentage);
    EXPECT_FALSE(timer->isActive());
}

TEST_F(AutoAdvanceTest, ResumeKeepsTheRunningPeriodAndNeedsASession) {
    startIdle();
    start("Practice", "Random");
    arm("1", 60000);
    // A coarse timer of a minute keeps its due time in whole seconds, so a period begun again a
    // moment later looks no longer than the old one; a precise one counts milliseconds.
    timer->setTimerType(Qt::PreciseTimer);
    resumeAutoAdvance(form());
    EXPECT_FALSE(timer->isActive()) << "no session runs";
    click(startStop);
    ASSERT_TRUE(timer->isActive());
    // Waits until more than 20 ms of the 60000 have passed. A period begun again would then jump
    // back to about 60000, clearly above `left`, while an untouched one can only have shrunk.
    ASSERT_TRUE(QTest::qWaitFor([this] { return timer->remainingTime() < 59980; }, 2000));
    const int left = timer->remainingTime();
    resumeAutoAdvance(form());
    EXPECT_LE(timer->remainingTime(), left) << "the period was started again";
}

} // namespace
