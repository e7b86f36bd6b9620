// Faults from outside while the program runs: files that vanish, folders that turn read-only,
// a disk that fills up. Each ends in the behaviour the program gives it or the I/O error box,
// and no file that existed before is lost or half-written.
#include "appearance/gui/appearance_fixture.h"

#include <QFileInfo>

using namespace kovima;
using namespace kovima::test;

namespace {

class FaultTest : public AppearanceTest {
  protected:
    void SetUp() override {
        AppearanceTest::SetUp();
        // Two topics; the first has a picture on every question.
        folder.writeLines("subjects/English/Basics.txt",
                          WorkingFolder::topicLines(4, [](int i, TopicRecord& r) {
                              r.media = QStringLiteral("photo%1.bmp").arg(i);
                          }));
        folder.writeLines("subjects/English/More.txt", WorkingFolder::topicLines(5));
        for (int i = 1; i <= 4; ++i)
            writePicture(QStringLiteral("mediafiles/photo%1.bmp").arg(i),
                         QColor::fromHsv(i * 60, 200, 200));
        startProgram();
    }
    void startSession() {
        click(find<QPushButton>("BtnStartStop"));
        ASSERT_EQ(find<QPushButton>("BtnStartStop")->text(), "&Stop");
    }
    int questionOnShow() { return sessionOf(form()).counter(); }
};

TEST_F(FaultTest, TopicDeletedBetweenChoosingAndStartRefreshesInsteadOfStarting) {
    ASSERT_EQ(find<ComboBox>("CbxTopic")->currentText(), "Basics");
    QFile::remove(folder.path() + "/subjects/English/Basics.txt");
    click(find<QPushButton>("BtnStartStop"));
    EXPECT_EQ(find<QPushButton>("BtnStartStop")->text(), "&Start");
    EXPECT_EQ(find<ComboBox>("CbxTopic")->count(), 1);
    EXPECT_EQ(find<ComboBox>("CbxTopic")->currentText(), "More");
    EXPECT_EQ(find<Panel>("PnlQuestion")->text(), "KOVIMA");
    EXPECT_TRUE(log.errorBoxes.isEmpty());
}

TEST_F(FaultTest, TopicDeletedDuringASessionKeepsTheLoadedQuestionsUntilStop) {
    startSession();
    QFile::remove(folder.path() + "/subjects/English/Basics.txt");
    // Between two Next presses: the loaded topic is in memory.
    click(find<QPushButton>("BtnNext"));
    EXPECT_EQ(questionOnShow(), 2);
    click(find<QPushButton>("BtnNext"));
    EXPECT_EQ(questionOnShow(), 3);
    EXPECT_EQ(find<Memo>("MemoQuestion")->lines(), QStringList{"Question 3"});
    // Stop finds the file gone and re-reads the library instead.
    click(find<QPushButton>("BtnStartStop"));
    EXPECT_EQ(find<ComboBox>("CbxTopic")->currentText(), "More");
    EXPECT_TRUE(log.errorBoxes.isEmpty());
    EXPECT_FALSE(program().ended());
}

TEST_F(FaultTest, UnreadableTopicAtStartShowsTheErrorBoxAndTheProgramStaysOpen) {
    // A link to the process's own memory where the file was: it opens as a file, and its first
    // read fails with an input/output error, also for root.
    QFile::remove(folder.path() + "/subjects/English/Basics.txt");
    ASSERT_TRUE(QFile::link("/proc/self/mem", folder.path() + "/subjects/English/Basics.txt"));
    click(find<QPushButton>("BtnStartStop"));
    ASSERT_EQ(log.errorBoxes.size(), 1);
    EXPECT_TRUE(log.errorBoxes[0].startsWith("Input/output error"))
        << log.errorBoxes[0].toStdString();
    EXPECT_TRUE(log.errorBoxes[0].contains("Basics.txt"));
    EXPECT_FALSE(program().ended());
    EXPECT_TRUE(form().isVisible());
    // The start is undone: the window is idle and the learner can go on from there.
    EXPECT_EQ(find<QPushButton>("BtnStartStop")->text(), "&Start");
    EXPECT_TRUE(find<QPushButton>("BtnStartStop")->isEnabled());
    EXPECT_TRUE(find<ComboBox>("CbxTopic")->isEnabled());
    EXPECT_TRUE(find<QPushButton>("BtnRefresh")->isEnabled());
    EXPECT_EQ(find<Panel>("PnlQuestion")->text(), "KOVIMA");
}

TEST_F(FaultTest, MediaFolderRemovedDuringASessionShowsNotFound) {
    startSession();
    EXPECT_TRUE(find<PictureBox>("Image1")->isVisible());
    QDir(folder.path() + "/mediafiles").removeRecursively();
    click(find<QPushButton>("BtnNext"));
    EXPECT_EQ(questionOnShow(), 2);
    EXPECT_FALSE(find<PictureBox>("Image1")->isVisible());
    EXPECT_EQ(find<Panel>("PnlPicture")->text(), "< PHOTO2.BMP >  not found");
    EXPECT_TRUE(log.errorBoxes.isEmpty());
}

TEST_F(FaultTest, ReadOnlySettingsFileRefusesMakeDefaultAndStaysAsItWas) {
    const QByteArray before = folder.readBytes("setup/config.ini");
    ASSERT_FALSE(before.isEmpty());
    ReadOnly readOnly(folder.path() + "/setup/config.ini");
    if (!readOnly.effective())
        GTEST_SKIP() << "this machine cannot make a file unwritable";
    inCustomise([](TForm7& c) {
        c.CbxFormBackground->setCurrentIndex(c.CbxFormBackground->findText("Navy"));
        emit c.CbxFormBackground->activated(c.CbxFormBackground->currentIndex());
        click(c.CheckBox1);
        click(c.BtnApply);
    });
    ASSERT_EQ(log.errorBoxes.size(), 1);
    EXPECT_EQ(folder.readBytes("setup/config.ini"), before);
    EXPECT_FALSE(program().ended());
}

TEST_F(FaultTest, FullDiskWhileSavingSettingsKeepsTheOldFileWhole) {
    const QByteArray before = folder.readBytes("setup/config.ini");
    {
        DiskFull full(16);
        inCustomise([](TForm7& c) {
            click(c.CheckBox1);
            click(c.BtnApply);
        });
    }
    ASSERT_EQ(log.errorBoxes.size(), 1);
    EXPECT_EQ(folder.readBytes("setup/config.ini"), before);
    // No temporary file beside the settings and the review store.
    EXPECT_EQ(QDir(folder.path() + "/setup").entryList(QDir::Files),
              (QStringList{"config.ini", "reviews.db", "reviews.db-shm", "reviews.db-wal"}));
}

TEST_F(FaultTest, FullDiskWhileCopyingAPictureLeavesTheLibraryAsItWas) {
    writePicture("elsewhere/sunset.bmp", Qt::yellow, "BMP", {300, 200});
    writePicture("elsewhere/default.jpg", Qt::red, "JPEG", {300, 200});
    const QStringList before = QDir(folder.path() + "/setup/pictures").entryList(QDir::Files);
    const QByteArray oldDefault = folder.readBytes("setup/pictures/default.jpg");
    {
        DiskFull full(64);
        // A new picture, then a replace of default.jpg: both copies fail.
        for (const char* name : {"sunset.bmp", "default.jpg"}) {
            const QString chosen = folder.path() + "/elsewhere/" + name;
            answerModal([&, chosen](QWidget* w) {
                auto* c = qobject_cast<TForm7*>(w);
                ASSERT_NE(c, nullptr);
                // Each call answers anew: the capture is copied, never moved from.
                // NOLINTNEXTLINE(performance-no-automatic-move)
                c->OpenPictureDialog = [chosen](QWidget*) { return chosen; };
                // default.jpg is in the library already: the question is answered "replace".
                if (chosen.endsWith("default.jpg")) {
                    answerModal([](QWidget* box) {
                        if (auto* replace = box->findChild<QPushButton*>("BtnReplace"))
                            click(replace);
                    });
                }
                key(c->CbxPictureDefault, Qt::Key_Insert);
                c->reject();
            });
            click(find<QPushButton>("BtnSetup"));
        }
    }
    EXPECT_EQ(log.errorBoxes.size(), 2);
    EXPECT_EQ(QDir(folder.path() + "/setup/pictures").entryList(QDir::Files), before);
    EXPECT_EQ(folder.readBytes("setup/pictures/default.jpg"), oldDefault);
}

TEST_F(FaultTest, WorkingFolderTurnedReadOnlyAfterStartUpShowsTheErrorBoxOnSave) {
    const QByteArray before = folder.readBytes("setup/config.ini");
    ReadOnly rootReadOnly(folder.path());
    ReadOnly setupReadOnly(folder.path() + "/setup");
    if (!rootReadOnly.effective() || !setupReadOnly.effective())
        GTEST_SKIP() << "this machine cannot make a folder unwritable";
    // Studying still works.
    startSession();
    click(find<QPushButton>("BtnNext"));
    click(find<QPushButton>("BtnStartStop"));
    EXPECT_EQ(find<QPushButton>("BtnStartStop")->text(), "&Start");
    // Saving the look cannot.
    inCustomise([](TForm7& c) {
        click(c.CheckBox1);
        click(c.BtnApply);
    });
    ASSERT_EQ(log.errorBoxes.size(), 1);
    EXPECT_EQ(folder.readBytes("setup/config.ini"), before);
    EXPECT_FALSE(program().ended());
}

} // namespace
