// The Editor and Browser buttons, and the ways of ending the program.
#include "support/fixture.h"

#include "app/gui/problem_report.h"
#include "app/gui/shutdown_window.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace kovima;
using namespace kovima::test;

namespace {

// Starts the program on a working folder, presses its buttons and checks what was launched, which
// message boxes came up and whether the program ended. Launches and error boxes are read from the
// fixture's log, while tests that build a DesktopOpener switch to the real launcher and read the
// opener's own log file. A modal window blocks the click that opens it, so its answer has to be
// armed first. The closing tests separate the ways that ask through TForm12 from those that end
// the program at once.
class LaunchesTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        folder.addStudyMaterial();
    }

    // The texts the problem report showed, read while it was open.
    QStringList reportTexts;
    // Arms the answer, so it must come before the click that opens the report. The labels are read
    // while the window is still up, and the click on BtnOk then lets the opening call return.
    // Texts are added to reportTexts, not replaced.
    void answerReport() {
        answerModal([this](QWidget* w) {
            for (QLabel* l : w->findChildren<QLabel*>())
                reportTexts << l->text();
            click(w->findChild<QPushButton*>(QStringLiteral("BtnOk")));
        });
    }
};

TEST_F(LaunchesTest, MissingEditorIsReportedAndLaunchedOnceCopied) {
    startProgram();
    armAutoAdvance();
    answerReport();
    click(find<QPushButton>("BtnEdit"));
    EXPECT_EQ(lastModalName(), "TForm10");
    EXPECT_TRUE(reportTexts.contains(
        QStringLiteral("The executable file < Quillo.exe > cannot be found.")));
    EXPECT_TRUE(
        reportTexts.contains(QStringLiteral("Copy Quillo.exe to the same folder as Kovima.exe.")));
    EXPECT_FALSE(problemsOf(form()).EditorMissing);
    EXPECT_FALSE(timer()->isActive()) << "no session runs, so the armed timer stays off";
    EXPECT_TRUE(log.launches.isEmpty());

    // Written while the program runs, and with a capital extension unlike the name in the message:
    // the editor is looked for at the click, and its name matches in another letter case.
    folder.writeBytes(QStringLiteral("Quillo.EXE"), "#!/bin/sh\n");
    click(find<QPushButton>("BtnEdit"));
    ASSERT_EQ(log.launches.size(), 1);
    EXPECT_EQ(QFileInfo(log.launches[0].first).absoluteFilePath(),
              QFileInfo(folder.path() + QStringLiteral("/Quillo.EXE")).absoluteFilePath());
    EXPECT_EQ(log.launches[0].second, seams::LaunchKind::Program);
    EXPECT_FALSE(problemsOf(form()).EditorMissing);
    EXPECT_TRUE(log.errorBoxes.isEmpty());
}

TEST_F(LaunchesTest, AFolderNamedLikeTheEditorIsNoEditor) {
    folder.mkdir(QStringLiteral("quillo.exe"));
    startProgram();
    answerReport();
    click(find<QPushButton>("BtnEdit"));
    EXPECT_EQ(lastModalName(), "TForm10");
    EXPECT_TRUE(log.launches.isEmpty());
}

TEST_F(LaunchesTest, BrowserOpensTheStarterPageOnlyWhenPresent) {
    startProgram();
    click(find<QPushButton>("BtnBrowser"));
    ASSERT_EQ(log.launches.size(), 1);
    EXPECT_EQ(QFileInfo(log.launches[0].first).absoluteFilePath(),
              QFileInfo(folder.path() + QStringLiteral("/browser/index.htm")).absoluteFilePath());
    EXPECT_EQ(log.launches[0].second, seams::LaunchKind::File);

    // The first click has already logged one launch, so a count that stays at 1 shows that the
    // second click launched nothing. With the page gone the button stays silent: no error box and
    // no report.
    ASSERT_TRUE(QFile::remove(folder.path() + QStringLiteral("/browser/index.htm")));
    click(find<QPushButton>("BtnBrowser"));
    EXPECT_EQ(log.launches.size(), 1);
    EXPECT_TRUE(log.errorBoxes.isEmpty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(LaunchesTest, ARefusedLaunchShowsTheSystemsMessage) {
    folder.writeBytes(QStringLiteral("quillo.exe"), "#!/bin/sh\n");
    startProgram();
    const QString message = QStringLiteral("No application is associated with this file");
    // The refusal stays in force after one launch: both clicks below meet it, which is why the
    // same message is expected twice.
    log.nextLaunchResult = {false, message};
    click(find<QPushButton>("BtnBrowser"));
    click(find<QPushButton>("BtnEdit"));
    EXPECT_EQ(log.errorBoxes, (QStringList{message, message}));
    EXPECT_FALSE(program().ended());
    EXPECT_TRUE(form().isVisible());
}

// ---- The real launcher, with a stand-in for the desktop's opener

// A script named xdg-open first on PATH, answering with `exitCode` as the real one does (3: no
// program is set up for the file). It notes what it was asked to open.
class DesktopOpener {
  public:
    explicit DesktopOpener(int exitCode) : m_oldPath(qgetenv("PATH")) {
        QFile script(m_bin.filePath(QStringLiteral("xdg-open")));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        // arg() fills in only %1, so the shell's %s survives. $0 is the script's own path, which
        // puts the log beside it as xdg-open.log, and >> adds a line for each call. With exitCode
        // 3 the last line reads exit 3.
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$0.log\"\nexit %1\n")
                         .arg(exitCode)
                         .toUtf8());
        script.close();
        // Without the execute permission the search along PATH would pass this script over and
        // could reach the desktop's real opener.
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ExeOwner);
        qputenv("PATH", m_bin.path().toUtf8() + ':' + m_oldPath);
        // An empty launcher takes the place of the recording one and brings the real one into
        // play, so these tests do not look at log.launches.
        seams::setLauncher({});
    }
    // PATH is restored before the members are destroyed, so it no longer names the temporary
    // folder when QTemporaryDir deletes it.
    ~DesktopOpener() { qputenv("PATH", m_oldPath); }
    // What it was asked to open, once it has run.
    QStringList opened() const {
        QFile log(m_bin.filePath(QStringLiteral("xdg-open.log")));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

  private:
    QTemporaryDir m_bin;
    QByteArray m_oldPath;
};

// Resolves against the current directory, so it gives the expected path only while the working
// folder is the current one.
QString absolute(const QString& relative) {
    return QFileInfo(relative).absoluteFilePath();
}

TEST_F(LaunchesTest, AnOpenerThatFindsNoProgramForThePageIsReported) {
    startProgram();
    DesktopOpener opener(3);
    click(find<QPushButton>("BtnBrowser"));
    // The opener is a separate process; waiting runs the event loop until its exit code has been
    // turned into a message. The script writes its log before it exits, so opened() is complete by
    // then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.errorBoxes.isEmpty(); }, 5000));
    EXPECT_EQ(opener.opened(), QStringList{absolute(QStringLiteral("browser/index.htm"))});
    EXPECT_EQ(log.errorBoxes,
              QStringList{QStringLiteral("Could not open %1\n\nxdg-open: No program is set up to "
                                         "open it (a required tool could not be found).")
                              .arg(absolute(QStringLiteral("browser/index.htm")))});
    EXPECT_TRUE(form().isVisible());
    EXPECT_FALSE(program().ended());
}

TEST_F(LaunchesTest, AnEditorThatIsNoProgramGoesToTheOpenerAndItsRefusalIsReported) {
    folder.writeBytes(QStringLiteral("quillo.exe"), "MZ, a Windows program");
    startProgram();
    DesktopOpener opener(4);
    click(find<QPushButton>("BtnEdit"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.errorBoxes.isEmpty(); }, 5000));
    EXPECT_EQ(opener.opened(), QStringList{absolute(QStringLiteral("quillo.exe"))});
    EXPECT_TRUE(log.errorBoxes.first().endsWith(QStringLiteral("xdg-open: The action failed.")))
        << log.errorBoxes.first().toStdString();
}

TEST_F(LaunchesTest, AnOpenerThatSucceedsShowsNothing) {
    startProgram();
    DesktopOpener opener(0);
    click(find<QPushButton>("BtnBrowser"));
    // A line in the log shows only that the script has run that far, not that its exit code was
    // handled, hence the further wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opener.opened().isEmpty(); }, 5000));
    QTest::qWait(200); // the opener's end is seen
    EXPECT_TRUE(log.errorBoxes.isEmpty());
}

TEST_F(LaunchesTest, AnEditorThatCannotStartShowsTheSystemsMessage) {
    folder.writeBytes(QStringLiteral("quillo.exe"), "#!/no/such/interpreter\n");
    // The execute permission lets the system try to start the file itself. Its first line names an
    // interpreter that does not exist, so the start fails with "No such file or directory"
    // although quillo.exe is there.
    QFile::setPermissions(folder.path() + QStringLiteral("/quillo.exe"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    startProgram();
    DesktopOpener opener(0);
    click(find<QPushButton>("BtnEdit"));
    ASSERT_EQ(log.errorBoxes.size(), 1);
    EXPECT_TRUE(log.errorBoxes.first().contains(QStringLiteral("No such file or directory")))
        << log.errorBoxes.first().toStdString();
    EXPECT_TRUE(opener.opened().isEmpty());
}

// ---- Closing

TEST_F(LaunchesTest, ConfirmationOffersOkWithTheFocus) {
    startProgram();
    answerModal([](QWidget* w) {
        auto* ok = w->findChild<QPushButton*>(QStringLiteral("Button1"));
        EXPECT_EQ(w->focusWidget(), ok);
        EXPECT_EQ(ok->text(), QStringLiteral("&Ok"));
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("Panel1"))->text(),
                  QStringLiteral("Kovima will now shut down"));
        EXPECT_EQ(background(w), QColor(0xFF, 0xFF, 0x00));
        key(ok, Qt::Key_Return);
    });
    click(find<QPushButton>("BtnClose"));
    EXPECT_EQ(lastModalName(), "TForm12");
    EXPECT_TRUE(program().ended());
}

TEST_F(LaunchesTest, EveryOtherWayOutOfTheConfirmationGoesBack) {
    startProgram();
    // None of these ways ends the program, so one started program serves the whole loop; the
    // answer is armed again for each pass.
    const std::vector<std::pair<const char*, std::function<void(QWidget*)>>> ways = {
        {"Cancel",
         [](QWidget* w) { click(w->findChild<QPushButton*>(QStringLiteral("Button2"))); }},
        {"Esc on Ok",
         [](QWidget* w) {
             key(w->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::Key_Escape);
         }},
        {"Esc on Cancel",
         [](QWidget* w) {
             key(w->findChild<QPushButton*>(QStringLiteral("Button2")), Qt::Key_Escape);
         }},
        {"close box", [](QWidget* w) { w->close(); }},
    };
    for (const auto& [name, way] : ways) {
        answerModal(way);
        click(find<QPushButton>("BtnClose"));
        EXPECT_EQ(lastModalName(), "TForm12") << name;
        EXPECT_FALSE(program().ended()) << name;
        EXPECT_TRUE(form().isVisible()) << name;
        EXPECT_FALSE(windowNamed<TForm12>("TForm12")->isVisible()) << name;
    }
}

TEST_F(LaunchesTest, EscapeAsksEvenWhileCloseIsDisabled) {
    startProgram();
    // A disabled button ignores clicks, so Esc must reach the confirmation without going through a
    // click on BtnClose.
    find<QPushButton>("BtnClose")->setEnabled(false);
    answerModal([](QWidget* w) { click(w->findChild<QPushButton*>(QStringLiteral("Button2"))); });
    key(find<QPushButton>("BtnAbout"), Qt::Key_Escape);
    EXPECT_EQ(lastModalName(), "TForm12");
    EXPECT_FALSE(program().ended());
}

TEST_F(LaunchesTest, ContextMenuOnCloseEndsAtOnce) {
    // The first pass ends the program, so each reason needs a fresh start. No answer is armed,
    // because no confirmation may open.
    for (auto reason : {QContextMenuEvent::Mouse, QContextMenuEvent::Keyboard}) {
        startProgram();
        const QPoint at = find<QPushButton>("BtnClose")->rect().center();
        QContextMenuEvent menu(reason, at, find<QPushButton>("BtnClose")->mapToGlobal(at));
        QApplication::sendEvent(find<QPushButton>("BtnClose"), &menu);
        EXPECT_TRUE(program().ended()) << reason;
        EXPECT_FALSE(windowNamed<TForm12>("TForm12")->isVisible());
        EXPECT_FALSE(form().isVisible());
    }
}

TEST_F(LaunchesTest, CloseBoxEndsAtOnce) {
    startProgram();
    form().close();
    EXPECT_TRUE(program().ended());
    EXPECT_FALSE(form().isVisible());
    EXPECT_FALSE(windowNamed<TForm12>("TForm12")->isVisible());
}

} // namespace
