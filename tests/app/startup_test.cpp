// Start-up: the working folder, the starter page, the write test and the start-up problems.
#include "support/fixture.h"

#include "app/disk_problem.h"
#include "app/problem_report.h"
#include "app/splash.h"

#include <QFileInfo>

using namespace kovima;
using namespace kovima::test;

namespace {

class StartupTest : public ProgramTest {};

TEST_F(StartupTest, FirstStartCreatesFoldersPageAndPictureCopy) {
    folder.addDefaultJpg();
    answerModal([](QWidget* w) { QTest::mouseClick(w->findChild<QPushButton*>("BtnOk"), Qt::LeftButton); });
    startProgram();
    for (const char* dir : {"setup", "setup/pictures", "subjects", "mediafiles", "browser"})
        EXPECT_TRUE(QFileInfo(folder.path() + "/" + dir).isDir()) << dir;
    EXPECT_EQ(folder.readBytes("setup/pictures/default.jpg"), folder.readBytes("default.jpg"));
    const QByteArray page = folder.readBytes("browser/index.htm");
    EXPECT_EQ(page.count("\r\n"), 23);
    EXPECT_TRUE(page.startsWith("<html>\r\n<title>Kovima</title>\r\n<body>\r\n"));
    EXPECT_TRUE(page.endsWith("</font></p>\r\n</body>\r\n</html>\r\n"));
    // The empty subjects folder is reported by the Refresh at activation.
    EXPECT_EQ(lastModalName(), "TForm10");
    EXPECT_FALSE(QFileInfo::exists(folder.path() + "/disktest"));
}

} // namespace
