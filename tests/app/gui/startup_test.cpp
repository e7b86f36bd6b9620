// Start-up: the working folder, the starter page, the write test, the splash and the problems
// that end the program.
#include "support/fixture.h"
#include "support/golden.h"

#include "app/gui/disk_problem.h"
#include "app/gui/problem_report.h"
#include "app/gui/splash.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QListWidget>
#include <ostream>

using namespace kovima;
using namespace kovima::test;

namespace {

// Starts the program in a working folder that each test lays out, then checks what start-up left
// on disk, in the main window and in the windows it raised. Folder contents and the answer to a
// problem window must be in place before startProgram(), because such a window opens and closes
// within that call. What can only be seen while it is open is copied into locals by the answering
// callback and checked afterwards. Two parameterised suites repeat a fatal problem once for each
// way of closing its window.
class StartupTest : public ProgramTest {
  protected:
    // A working folder in which start-up has nothing to report.
    void addUsableTopic() {
        // Both parts are needed: without the picture start-up ends the program, and without a
        // topic it reports the empty subjects folder. Tests of one of those problems therefore
        // write the other part by hand.
        folder.addDefaultJpg();
        folder.writeLines("subjects/Algebra/Basics.txt", WorkingFolder::topicLines(3));
    }
    // Lists the paths below the working folder, relative to it, so that two snapshots can be
    // compared. Hidden entries count too, so a hidden leftover would show. Names are compared, not
    // file contents.
    QStringList entries() const {
        QStringList all;
        QDirIterator it(folder.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            all << QDir(folder.path()).relativeFilePath(it.next());
        // QDirIterator promises no order, so unsorted snapshots of an unchanged folder could
        // differ.
        all.sort();
        return all;
    }
};

TEST_F(StartupTest, FirstStartLaysOutTheWorkingFolder) {
    folder.addDefaultJpg();
    // Queued before the start because the folder has no subjects, so a window comes up while
    // startProgram() runs.
    answerModal([](QWidget* w) { click(w->findChild<QPushButton*>("BtnOk")); });
    startProgram();

    for (const char* dir : {"setup", "setup/pictures", "subjects", "mediafiles", "browser"})
        EXPECT_TRUE(QFileInfo(folder.path() + "/" + dir).isDir()) << dir;
    EXPECT_EQ(folder.readBytes("setup/pictures/default.jpg"), folder.readBytes("default.jpg"));
    // The starter page byte for byte: Windows-1252, CR LF.
    expectGolden(QStringLiteral("starter_page/index.htm"), folder.readBytes("browser/index.htm"));
    // The write test must leave no trace of itself.
    EXPECT_FALSE(QFileInfo::exists(folder.path() + "/disktest"));

    // The empty subjects folder is reported by the Refresh of the activation work.
    EXPECT_EQ(lastModalName(), "TForm10");
    // The same window also reports the missing default picture, which does end the program; an
    // empty subjects folder must not.
    EXPECT_FALSE(program().ended());
}

TEST_F(StartupTest, ExistingPageAndPictureAreLeftUnchanged) {
    addUsableTopic();
    // Neither text is a real page or picture, so any rewrite or fresh copy by start-up would show
    // in the bytes.
    folder.writeBytes("browser/index.htm", "my own page");
    folder.writeBytes("setup/pictures/default.jpg", "my own picture");
    startProgram();
    EXPECT_EQ(folder.readBytes("browser/index.htm"), "my own page");
    EXPECT_EQ(folder.readBytes("setup/pictures/default.jpg"), "my own picture");
}

TEST_F(StartupTest, LeftoverEmptyDisktestIsRemoved) {
    addUsableTopic();
    // The name is already taken when start-up begins; this must not be mistaken for an unwritable
    // folder.
    folder.mkdir("disktest");
    startProgram();
    EXPECT_FALSE(QFileInfo::exists(folder.path() + "/disktest"));
    EXPECT_TRUE(find<QPushButton>("BtnStartStop")->isEnabled());
    // TForm8 is the disk problem window. It exists even when there is no problem, so visibility is
    // what counts.
    EXPECT_FALSE(windowNamed<TForm8>("TForm8")->isVisible());
}

TEST_F(StartupTest, FixedFoldersInAnotherLetterCaseAreReused) {
    addUsableTopic();
    // Renamed rather than created, so that the topic just written moves along with it.
    QDir(folder.path()).rename("subjects", "SUBJECTS");
    folder.mkdir("Setup/Pictures");
    folder.mkdir("BROWSER");
    startProgram();
    const QStringList top =
        QDir(folder.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // The exact list matters: on a case-sensitive file system a second "setup" beside "Setup"
    // would appear as an extra entry. Only mediafiles was absent, so it alone is new. Capitals
    // sort before small letters, which puts "SUBJECTS" ahead of "Setup".
    EXPECT_EQ(top, (QStringList{"BROWSER", "SUBJECTS", "Setup", "mediafiles"}));
    EXPECT_EQ(QDir(folder.path() + "/Setup").entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{"Pictures"});
    EXPECT_TRUE(QFileInfo::exists(folder.path() + "/Setup/Pictures/default.jpg"));
    EXPECT_TRUE(QFileInfo::exists(folder.path() + "/BROWSER/index.htm"));
    // The topic in SUBJECTS is found.
    EXPECT_EQ(find<ComboBox>("CbxSubject")->currentText(), "Algebra");
}

TEST_F(StartupTest, SplashCountsElevenDotsOfTwoHundredMilliseconds) {
    addUsableTopic();
    QStringList captions;
    // The replacement does not wait; it notes the requested delay and the dots shown at that
    // moment. Delays asked for without a splash are still logged, so they would make the two lists
    // differ in length.
    seams::setSleep([&](int ms) {
        log.sleeps << ms;
        if (program().splash)
            captions << program().splash->LblLoading->text();
    });
    startProgram();
    // Round brackets give eleven entries of 200, that is 2200 ms in all; braces would give the two
    // entries 11 and 200.
    EXPECT_EQ(log.sleeps, QList<int>(11, 200));
    // The dots repeat every four steps (one, two, three, none), so eleven steps are two full
    // rounds and three more.
    EXPECT_EQ(captions,
              (QStringList{".", "..", "...", "", ".", "..", "...", "", ".", "..", "..."}));
    EXPECT_EQ(program().splash->Label9->text(), "Loading");
    EXPECT_FALSE(program().splash->isVisible());
    EXPECT_TRUE(form().isVisible());
}

TEST_F(StartupTest, ActivationWorkRunsOnceNotAfterAModalWindowCloses) {
    addUsableTopic();
    startProgram();
    // The missing page is the probe: start-up work creates it when absent, so a second run would
    // bring it back.
    QFile::remove(folder.path() + "/browser/index.htm");
    // Closing a modal window activates the main window again.
    answerModal([](QWidget* w) { click(w->findChild<QPushButton*>("Button2")); });
    click(find<QPushButton>("BtnClose"));
    EXPECT_EQ(lastModalName(), "TForm12");
    QApplication::setActiveWindow(&form());
    // Lets the event loop run, so that work queued by the activation would have happened before
    // the check.
    QTest::qWait(20);
    EXPECT_FALSE(QFileInfo::exists(folder.path() + "/browser/index.htm"));
    EXPECT_FALSE(program().ended());
}

// ---- The write test

// A way of closing the problem window.
struct ClosingWay {
    // Becomes part of the test's name, so it must be unique within a suite and hold only letters,
    // digits and underscores.
    const char* name;
    std::function<void(QWidget*)> close;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const ClosingWay& way, std::ostream* os) {
    *os << way.name;
}

class DiskProblemTest : public StartupTest, public ::testing::WithParamInterface<ClosingWay> {};

TEST_P(DiskProblemTest, UnwritableFolderShowsTheDiskProblemAndEndsTheProgram) {
    addUsableTopic();
    // Taken before the folder is locked, as the reference for the final check that nothing was
    // created.
    const QStringList before = entries();
    ReadOnly readOnly(folder.path());
    // An account that ignores permission bits, such as root, can still write, and then the problem
    // under test never arises.
    if (!readOnly.effective())
        GTEST_SKIP() << "this machine cannot make a folder unwritable";

    // The main window's state while the problem window is open. Each flag starts at the value the
    // checks reject, so a callback that never ran fails the test instead of passing it.
    struct Seen {
        QStringList lists;
        QColor subjectColour;
        bool startEnabled = true, editEnabled = true, closeEnabled = true, refreshEnabled = true;
        QString topicCaption;
        bool memoCentred = false;
    } seen;
    auto closeIt = GetParam().close;
    answerModal([&](QWidget* w) {
        auto& m = form();
        for (QComboBox* c :
             {m.findChild<ComboBox*>("CbxSubject"), m.findChild<ComboBox*>("CbxTopic"),
              m.findChild<ComboBox*>("CbxMode"), m.findChild<ComboBox*>("CbxSequence")})
            seen.lists << QString::number(c->count());
        seen.subjectColour = background(m.findChild<ComboBox*>("CbxSubject"));
        seen.startEnabled = m.findChild<QPushButton*>("BtnStartStop")->isEnabled();
        seen.editEnabled = m.findChild<QPushButton*>("BtnEdit")->isEnabled();
        seen.closeEnabled = m.findChild<QPushButton*>("BtnClose")->isEnabled();
        seen.refreshEnabled = m.findChild<QPushButton*>("BtnRefresh")->isEnabled();
        seen.topicCaption = m.findChild<Label*>("LblTopic")->text();
        auto* memo = w->findChild<Memo*>("Memo1");
        seen.memoCentred = memo && memo->isCentred() && memo->lines().value(1) == "PROBLEM";
        // Closing comes last, since the readings above must be made while the problem window is
        // still up.
        closeIt(w);
    });
    startProgram();

    EXPECT_EQ(lastModalName(), "TForm8");
    EXPECT_EQ(seen.lists, (QStringList{"0", "0", "0", "0"}));
    EXPECT_EQ(seen.subjectColour, QColor(0xFF, 0x00, 0x00));
    EXPECT_FALSE(seen.startEnabled);
    EXPECT_FALSE(seen.editEnabled);
    EXPECT_FALSE(seen.closeEnabled);
    EXPECT_FALSE(seen.refreshEnabled);
    // The caption is "TOPIC" when the window is built, so this also shows that start-up had
    // already changed it.
    EXPECT_EQ(seen.topicCaption, "Topic");
    EXPECT_TRUE(seen.memoCentred);
    EXPECT_TRUE(program().ended());
    EXPECT_EQ(entries(), before); // nothing was created
}

// Gives readable test names ending in, for example, "/Escape" instead of an index.
std::string closingName(const ::testing::TestParamInfo<ClosingWay>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    EveryWayOfClosing, DiskProblemTest,
    ::testing::Values(ClosingWay{"OkButton",
                                 [](QWidget* w) { click(w->findChild<QPushButton*>("Button1")); }},
                      ClosingWay{"Escape",
                                 [](QWidget* w) {
                                     // A button that is not held down ignores Escape, so the key
                                     // passes up to the window, as it would for a user.
                                     QTest::keyClick(w->findChild<QPushButton*>("Button1"),
                                                     Qt::Key_Escape);
                                 }},
                      ClosingWay{"CloseBox", [](QWidget* w) { w->close(); }}),
    closingName);

// ---- default.jpg missing

class MissingDefaultPictureTest : public DiskProblemTest {};

TEST_P(MissingDefaultPictureTest, ReportsRowOneKillsTheWindowAndEndsTheProgram) {
    // Only the picture is left out, so that it is the single problem start-up can find.
    folder.writeLines("subjects/Algebra/Basics.txt", WorkingFolder::topicLines(3));
    QString description, action;
    bool listVisible = true;
    QStringList listCounts;
    QList<bool> enabled;
    QColor questionColour;
    auto closeIt = GetParam().close;
    answerModal([&](QWidget* w) {
        auto& m = form();
        description = w->findChild<QLabel*>("LblDescription")->text();
        action = w->findChild<QLabel*>("LblSeverity")->text();
        listVisible = w->findChild<QListWidget*>("ListBox")->isVisible();
        for (QComboBox* c :
             {m.findChild<ComboBox*>("CbxSubject"), m.findChild<ComboBox*>("CbxTopic"),
              m.findChild<ComboBox*>("CbxMode"), m.findChild<ComboBox*>("CbxSequence")})
            listCounts << QString::number(c->count()) + background(c).name();
        // The element type is spelt out because the list mixes buttons and a label, from which no
        // common type can be deduced.
        for (QWidget* c : std::initializer_list<QWidget*>{
                 m.findChild<QPushButton*>("BtnClose"), m.findChild<QPushButton*>("BtnSetup"),
                 m.findChild<QPushButton*>("BtnAbout"), m.findChild<QPushButton*>("BtnEdit"),
                 m.findChild<QPushButton*>("BtnRefresh"), m.findChild<QPushButton*>("BtnClock"),
                 m.findChild<QPushButton*>("BtnBrowser"), m.findChild<QPushButton*>("BtnStartStop"),
                 m.findChild<Label*>("LblTopic")})
            enabled << c->isEnabled();
        questionColour = textColour(m.findChild<Panel*>("PnlQuestion"));
        closeIt(w);
    });
    startProgram();

    EXPECT_EQ(lastModalName(), "TForm10");
    EXPECT_EQ(description, "The default picture file DEFAULT.JPG is missing.");
    EXPECT_EQ(action, "Copy DEFAULT.JPG to the same folder as KOVIMA.EXE.");
    EXPECT_FALSE(listVisible);
    // Each entry joins count and colour, so "0#ff0000" means an empty list on red; all four must
    // match.
    EXPECT_EQ(listCounts, QStringList(4, "0#ff0000"));
    // Nine controls were read, so the comparison also fails if the callback never ran and the list
    // stayed empty.
    EXPECT_EQ(enabled, QList<bool>(9, false));
    // The text is green when the window is built; grey shows that it was changed.
    EXPECT_EQ(questionColour, QColor(0x80, 0x80, 0x80));
    EXPECT_TRUE(program().ended());
    // The folders and the page were still made.
    EXPECT_TRUE(QFileInfo(folder.path() + "/browser/index.htm").isFile());
    EXPECT_TRUE(QFileInfo(folder.path() + "/setup/pictures").isDir());
}

// The derived fixture is a suite of its own: the disk problem test is not run again here. The ways
// of closing are listed anew because this window's button is BtnOk, not Button1.
INSTANTIATE_TEST_SUITE_P(
    EveryWayOfClosing, MissingDefaultPictureTest,
    ::testing::Values(ClosingWay{"OkButton",
                                 [](QWidget* w) { click(w->findChild<QPushButton*>("BtnOk")); }},
                      ClosingWay{"Escape",
                                 [](QWidget* w) {
                                     QTest::keyClick(w->findChild<QPushButton*>("BtnOk"),
                                                     Qt::Key_Escape);
                                 }},
                      ClosingWay{"CloseBox", [](QWidget* w) { w->close(); }}),
    closingName);

// ---- Bad working folders

TEST_F(StartupTest, SetupThatIsAFileDoesNotStopTheProgram) {
    addUsableTopic();
    // With a file holding the name, setup/pictures cannot be created; start-up must carry on and
    // leave the file as it is.
    folder.writeBytes("setup", "not a folder");
    startProgram();
    EXPECT_FALSE(program().ended());
    EXPECT_TRUE(form().isVisible());
    EXPECT_EQ(folder.readBytes("setup"), "not a folder");
}

TEST_F(StartupTest, DefaultPictureThatIsNotAPictureDoesNotStopTheProgram) {
    folder.writeLines("subjects/Algebra/Basics.txt", WorkingFolder::topicLines(3));
    // A file of that name exists, so only its content is wrong; unlike a missing picture, this
    // must not end the program.
    folder.writeBytes("default.jpg", "this is not a JPEG at all");
    startProgram();
    EXPECT_FALSE(program().ended());
    EXPECT_TRUE(find<QPushButton>("BtnStartStop")->isEnabled());
}

TEST_F(StartupTest, UnwritableBrowserFolderShowsTheSystemErrorAndTheProgramStaysOpen) {
    addUsableTopic();
    // Made beforehand so that this folder alone can be locked. The working folder itself stays
    // writable, which keeps the disk problem out of this test.
    folder.mkdir("browser");
    ReadOnly readOnly(folder.path() + "/browser");
    if (!readOnly.effective())
        GTEST_SKIP() << "this machine cannot make a folder unwritable";
    startProgram();
    // An assertion, because the lines below read the first entry.
    ASSERT_EQ(log.errorBoxes.size(), 1);
    EXPECT_TRUE(log.errorBoxes[0].contains("index.htm"));
    // The system's wording depends on which error it returns for the refused write, so either text
    // is accepted.
    EXPECT_TRUE(log.errorBoxes[0].contains("Permission denied") ||
                log.errorBoxes[0].contains("Operation not permitted"))
        << log.errorBoxes[0].toStdString();
    EXPECT_FALSE(program().ended());
    EXPECT_TRUE(form().isVisible());
}

} // namespace
