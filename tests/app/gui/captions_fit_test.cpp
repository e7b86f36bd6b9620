// Every caption a learner sees fits its control and stays clear of its neighbours: each window
// is walked in the states in which it is seen.
#include "support/fit_check.h"
#include "support/fixture.h"

#include "app/gui/problem_report.h"
#include "appearance/gui/customise_window.h"
#include "appearance/gui/picture_windows.h"
#include "companions/gui/about_window.h"
#include "companions/gui/quotation_window.h"
#include "companions/gui/search_window.h"
#include "session/gui/interval_window.h"
#include "session/gui/shortcuts_window.h"

#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QTextEdit>

using namespace kovima;
using namespace kovima::test;

namespace {

// The topic behind the walk: 120 questions, so that the search finds 1, 10+ and 100+ and a
// session reaches two-digit counts; question 2 names a media file that is not there.
QStringList longTopic() {
    // The callback may alter each record as it is made; it gives a media line to one of the 120
    // and leaves the others as they come.
    return WorkingFolder::topicLines(120, [](int i, TopicRecord& r) {
        if (i == 2)
            r.media = QStringLiteral("missing-map-of-the-river.jpg");
    });
}

// The tests walk the windows and hand each state to one FitCheck, whose problems are read once at
// the end. The state names passed along tell the inspections apart, so each should be distinct
// enough to find the place again.
class CaptionsFit : public ProgramTest {
  protected:
    // Only the files are laid out here. Each test calls startProgram() itself, so that one of them
    // can make the folder read-only first.
    void SetUp() override {
        ProgramTest::SetUp();
        folder.addDefaultJpg();
        folder.writeLines(QStringLiteral("subjects/Geography/Rivers of the world.txt"),
                          longTopic());
        folder.writeLines(QStringLiteral("subjects/Geography/Three.txt"),
                          WorkingFolder::topicLines(3));
        folder.writeLines(QStringLiteral("subjects/History/Kings.txt"),
                          WorkingFolder::topicLines(3));
    }
    // The verdict of each test falls here, so a test without any EXPECT of its own still fails on
    // a caption that does not fit.
    void TearDown() override {
        EXPECT_TRUE(check.problems().isEmpty()) << check.problems().join('\n').toStdString();
        ProgramTest::TearDown();
    }

    // The subject goes first, because the topic has to be found in the list of that subject.
    void chooseTopic(const QString& subject, const QString& topic) {
        choose(find<ComboBox>("CbxSubject"), subject);
        choose(find<ComboBox>("CbxTopic"), topic);
    }
    // Opens a companion window with `trigger`; `inside` runs while it is open.
    void inWindow(QWidget* trigger, const std::function<void(QWidget*)>& inside) {
        // The answer must be in place before the click: the click opens a modal window and comes
        // back only when that window has closed.
        answerModal([inside](QWidget* w) {
            inside(w);
            if (w->isVisible())
                w->close();
        });
        // The click returns after `inside` has run, which is why callers may let their lambdas
        // capture local variables by reference.
        click(trigger);
    }
    // Arms automatic advance with the longest interval from the interval window.
    void armLongestInterval(const QString& state) {
        // BtnSet closes the window itself. That is the case for which inWindow asks whether the
        // window is still visible before closing it.
        inWindow(find<QPushButton>("BtnClock"), [&](QWidget* w) {
            check.inspect(w, state);
            auto* form9 = qobject_cast<TForm9*>(w);
            // Takes the last radio button as the longest interval, so the buttons must stay in
            // ascending order.
            click(form9->RadioItems.back());
            click(form9->BtnSet);
        });
    }
    void reveal() { click(find<Panel>("PnlAnswer")); }
    void mark(bool correct) {
        click(correct ? find<QPushButton>("BmbCorrect") : find<QPushButton>("BmbIncorrect"));
    }

    // Lives as long as one test, so problems do not carry over into the next.
    FitCheck check;
};

TEST_F(CaptionsFit, MainWindowIdleAndInEachMode) {
    startProgram();
    check.inspect(&form(), QStringLiteral("idle"));
    chooseTopic(QStringLiteral("Geography"), QStringLiteral("Rivers of the world"));
    // Each mode is inspected three times: the main window unarmed, the interval window opened from
    // it, and the main window again once the longest interval is set.
    for (const char* mode : {"Learning", "Practice", "Test"}) {
        const QString name = QString::fromLatin1(mode);
        choose(find<ComboBox>("CbxMode"), name);
        check.inspect(&form(), name);
        armLongestInterval(name);
        check.inspect(&form(), name + QStringLiteral(", automatic advance armed"));
    }
}

TEST_F(CaptionsFit, RunningSessionsWithTwoDigitCounts) {
    startProgram();
    chooseTopic(QStringLiteral("Geography"), QStringLiteral("Rivers of the world"));
    choose(find<ComboBox>("CbxMode"), QStringLiteral("Practice"));
    // Prepared before Start is clicked, because the report on the missing file opens during that
    // click and would otherwise find no answer.
    answerModal([this](QWidget* w) { // the missing media file of question 2
        check.inspect(w, QStringLiteral("media files not found"));
        w->close();
    });
    click(find<QPushButton>("BtnStartStop"));
    // Twelve right answers bring the correct and attempted figures to two digits with a full
    // score.
    for (int i = 0; i < 12; ++i) {
        reveal();
        mark(true);
    }
    check.inspect(&form(), QStringLiteral("Practice, 12 of 12 correct"));
    // Eleven wrong ones after that make all three counts two digits wide: 12 correct, 11
    // incorrect, 23 attempted. The reveal after the loop opens the 24th answer and leaves it
    // unmarked.
    for (int i = 0; i < 11; ++i) {
        reveal();
        mark(false);
    }
    reveal();
    check.inspect(&form(), QStringLiteral("Practice, 12 correct, 11 incorrect, answer shown"));
    // The same button stops the session, so that the mode can be changed below.
    click(find<QPushButton>("BtnStartStop"));

    choose(find<ComboBox>("CbxMode"), QStringLiteral("Learning"));
    // A new session on the same topic reports the missing file again, so a second answer is
    // needed.
    answerModal([](QWidget* w) { w->close(); });
    click(find<QPushButton>("BtnStartStop"));
    // The session opens on question 1, so 99 steps lead to question 100: three digits on both
    // sides of the caption, and still short of the end at 120.
    for (int i = 0; i < 99; ++i)
        click(find<QPushButton>("BtnNext"));
    check.inspect(&form(), QStringLiteral("Learning, question 100 of 120"));
}

TEST_F(CaptionsFit, EndScreens) {
    startProgram();
    chooseTopic(QStringLiteral("Geography"), QStringLiteral("Three"));
    choose(find<ComboBox>("CbxMode"), QStringLiteral("Test"));
    click(find<QPushButton>("BtnStartStop"));
    for (int i = 0; i < 3; ++i) {
        reveal();
        // Only the middle question is marked wrong, so the end screen shows 2 correct and 1
        // incorrect rather than a score with a zero in it.
        mark(i != 1);
    }
    check.inspect(&form(), QStringLiteral("End of Test"));
    // Leaves the end screen; the next session is started by a separate click further down.
    click(find<QPushButton>("BtnStartStop"));

    choose(find<ComboBox>("CbxMode"), QStringLiteral("Practice"));
    // Clicks near the left edge, on the box itself. A check box reacts only on its indicator and
    // label, so a click in the middle of a wide one could miss both.
    QTest::mouseClick(find<QCheckBox>("CheckBox1"), Qt::LeftButton, Qt::NoModifier,
                      QPoint(6, find<QCheckBox>("CheckBox1")->height() / 2));
    // Stops the test if the tick did not land, since the session below would then run with a
    // different option from the one meant.
    ASSERT_TRUE(find<QCheckBox>("CheckBox1")->isChecked());
    click(find<QPushButton>("BtnStartStop"));
    for (int i = 0; i < 3; ++i) {
        reveal();
        mark(true);
    }
    check.inspect(&form(), QStringLiteral("End of Practice"));
}

TEST_F(CaptionsFit, EveryProblemReportRow) {
    startProgram();
    // Pairs the name of a state with the function that raises its flags, so a new kind of report
    // needs only one more row.
    struct Row {
        const char* state;
        std::function<void(ProblemFlags&)> raise;
    };
    const Row rows[] = {
        {"no topics", [](ProblemFlags& p) { p.NothingToStudy = p.NoTopics = true; }},
        {"too few questions", [](ProblemFlags& p) { p.NothingToStudy = true; }},
        {"corrupt topic", [](ProblemFlags& p) { p.CorruptTopic = p.TopicUnusable = true; }},
        {"media files", [](ProblemFlags& p) { p.MediaFilesOk = false; }},
        {"editor missing", [](ProblemFlags& p) { p.EditorMissing = true; }},
    };
    // Filled by hand, because no session is started here that would list the files. The two
    // entries differ in the width of both number and name.
    windowNamed<TForm10>("TForm10")->ListBox->addItems(
        {QStringLiteral("Q2: missing-map-of-the-river.jpg"), QStringLiteral("Q117: x.gif")});
    // The answer is set anew for every row and closes the report, so reportProblems() can return
    // and the next row can begin.
    for (const Row& row : rows) {
        answerModal([&](QWidget* w) {
            check.inspect(w, QString::fromLatin1(row.state));
            w->close();
        });
        reportProblems(form(), row.raise);
    }
    // The two rows that need the lists empty, and the missing default picture, last: it ends
    // the program.
    ASSERT_TRUE(QDir(QStringLiteral("subjects")).removeRecursively());
    // Puts back an empty folder, so the catalogue finds the folder but nothing in it. The path is
    // relative: the test needs the working folder as its current directory.
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("subjects")));
    // Without reading again, the program would still hold the subjects it found at the start.
    readCatalogueAgain(form());
    answerModal([&](QWidget* w) {
        check.inspect(w, QStringLiteral("no subjects"));
        w->close();
    });
    // Raises the same single flag as the "too few questions" row; only the emptied lists make it a
    // different report.
    reportProblems(form(), [](ProblemFlags& p) { p.NothingToStudy = true; });
    answerModal([&](QWidget* w) {
        check.inspect(w, QStringLiteral("default picture missing"));
        // The main window is inspected while the report is still open, because closing the report
        // ends the program.
        check.inspect(&form(), QStringLiteral("default picture missing"));
        w->close();
    });
    reportProblems(form(), [](ProblemFlags& p) { p.DefaultPictureMissing = true; });
}

TEST_F(CaptionsFit, SearchResults) {
    startProgram();
    chooseTopic(QStringLiteral("Geography"), QStringLiteral("Rivers of the world"));
    choose(find<ComboBox>("CbxMode"), QStringLiteral("Learning"));
    answerModal([](QWidget* w) { w->close(); }); // the missing media file of question 2
    click(find<QPushButton>("BtnStartStop"));
    struct Search {
        const char* text;
        int matches;
    };
    // The numbers follow from plain substring matching on 120 questions. "Question 12" is in 12
    // and 120; "Question 7" in 7 and 70 to 79, so 11; "Question 1" in 1, 10 to 19 and 100 to 120,
    // so 1 + 10 + 21 = 32. Changing the length of the topic changes them.
    const Search searches[] = {{"zebra", 0},       {"Answer 100", 1},  {"Question 12", 2},
                               {"Question 7", 11}, {"Question 1", 32}, {"stion", 120}};
    inWindow(find<QPushButton>("BtnSearch"), [&](QWidget* w) {
        auto& search = *qobject_cast<TForm14*>(w);
        check.inspect(w, QStringLiteral("opened"));
        for (const Search& s : searches) {
            click(search.EdtSearch);
            // Selects the previous text, so that typing replaces it instead of adding to it.
            QTest::keyClick(search.EdtSearch, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(search.EdtSearch, QString::fromLatin1(s.text));
            click(search.BtnSearch);
            // A failed ASSERT leaves only this lambda; inWindow still closes the window
            // afterwards.
            ASSERT_EQ(search.SearchMatchCount, s.matches) << s.text;
            check.inspect(w, QStringLiteral("%1 matches").arg(s.matches));
            check.inspect(&form(),
                          QStringLiteral("search for %1").arg(QString::fromLatin1(s.text)));
        }
    });
}

TEST_F(CaptionsFit, CustomiseAndThePictureWindows) {
    startProgram();
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    folder.mkdir(QStringLiteral("elsewhere"));
    // Carries the same file name as the default picture from SetUp, which is what brings up the
    // replace window.
    ASSERT_TRUE(picture.save(folder.path() + QStringLiteral("/elsewhere/default.jpg")));
    // Goes straight into the library before the customise window is opened, so that it can be
    // chosen there and offered for deletion.
    ASSERT_TRUE(picture.save(folder.path() + QStringLiteral("/setup/pictures/sunset.jpg")));
    TForm7& customise = *windowNamed<TForm7>("TForm7");
    // Stands in for the file dialog and returns a fixed path, so that no real dialog waits for a
    // user.
    customise.OpenPictureDialog = [this](QWidget*) {
        return folder.path() + QStringLiteral("/elsewhere/default.jpg");
    };
    inWindow(find<QPushButton>("BtnSetup"), [&](QWidget* w) {
        check.inspect(w, QStringLiteral("opened"));
        // The same name is in the library already: the replace window.
        answerModal([&](QWidget* replace) {
            check.inspect(replace, QStringLiteral("default.jpg exists"));
            replace->close();
        });
        key(customise.CbxPictureDefault, Qt::Key_Insert);
        // Proves that the window did open. If it had not, its answer would never have run and the
        // inspection would be missing without a sign.
        EXPECT_EQ(lastModalName(), "TForm15");
        choose(customise.CbxPictureDefault, QStringLiteral("sunset.jpg"));
        answerModal([&](QWidget* confirm) {
            check.inspect(confirm, QStringLiteral("delete sunset.jpg"));
            confirm->close();
        });
        // Delete acts on the chosen picture, so sunset.jpg has to be selected first. Closing the
        // question gives no consent.
        key(customise.CbxPictureDefault, Qt::Key_Delete);
        EXPECT_EQ(lastModalName(), "TForm11");
    });
}

TEST_F(CaptionsFit, AboutHistoryAndTheSmallWindows) {
    startProgram();
    inWindow(find<QPushButton>("BtnAbout"), [&](QWidget* w) {
        auto& about = *qobject_cast<TForm4*>(w);
        check.inspect(w, QStringLiteral("introduction"));
        check.inspectLines(about.Memo1, QStringLiteral("introduction"), true);
        // The button switches the same memo to the history, so both texts are inspected in one
        // control.
        click(about.BtnVersion);
        check.inspect(w, QStringLiteral("history"));
        check.inspectLines(about.Memo1, QStringLiteral("history"), false);
        click(about.BtnVersion);
    });
    inWindow(find<Panel>("PnlQuestion"),
             [&](QWidget* w) { check.inspect(w, QStringLiteral("quotation")); });
    answerModal([&](QWidget* w) {
        check.inspect(w, QStringLiteral("opened with F1"));
        w->close();
    });
    // The answer above was set without inWindow, because a key and not a click opens this window.
    key(find<QPushButton>("BtnStartStop"), Qt::Key_F1);
    EXPECT_EQ(lastModalName(), "TForm16");
    inWindow(find<QPushButton>("BtnClose"),
             [&](QWidget* w) { check.inspect(w, QStringLiteral("asked")); });
    EXPECT_EQ(lastModalName(), "TForm12");
}

TEST_F(CaptionsFit, DiskAccessProblem) {
    // Must come before startProgram(), since the folder is examined while the program starts. The
    // guard is a local variable and so lasts through the whole walk.
    ReadOnly readOnly(folder.path());
    // Permissions do not bind every account, root for one. There the problem cannot be produced,
    // so the test is skipped instead of failing.
    if (!readOnly.effective())
        GTEST_SKIP() << "this machine cannot make a folder unwritable";
    // The report opens inside startProgram(), so its answer has to be ready before that call.
    answerModal([&](QWidget* w) {
        check.inspect(w, QStringLiteral("folder not writable"));
        check.inspectLines(w->findChild<QTextEdit*>(QStringLiteral("Memo1")),
                           QStringLiteral("folder not writable"), true);
        check.inspect(&form(), QStringLiteral("folder not writable"));
        w->close();
    });
    startProgram();
    EXPECT_EQ(lastModalName(), "TForm8");
}

} // namespace
