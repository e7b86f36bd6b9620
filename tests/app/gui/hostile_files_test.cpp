// Entries no program should trust in its working folder (named pipes, endless devices, folders,
// links to nothing or to themselves, files too large or still growing, files that vanish) met by
// every place that reads or writes a file. Each gives the outcome the program defines for that
// place, never blocks (a guard fails the test at once if it does), and reads no more than the
// bound for its kind of file.
#include "appearance/colour_table.h"
#include "appearance/gui/appearance_fixture.h"
#include "appearance/gui/picture_windows.h"
#include "support/hostile.h"

#include <QDir>
#include <QTest>

using namespace kovima;
using namespace kovima::test;
namespace S = kovima::settings;

namespace {

const QString Corrupt =
    QStringLiteral("Corrupt or invalid Topic file. This Topic cannot be loaded.");
const QString NoTopicsText = QStringLiteral("No Topics have been created for this Subject.");
const QString DefaultMissing = QStringLiteral("The default picture file DEFAULT.JPG is missing.");
const QColor Yellow(0xFF, 0xFF, 0x00);

QByteArray crlf(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toLatin1() + "\r\n";
    return bytes;
}

class HostileFiles;
using Place = kovima::test::Place<HostileFiles>;

// Each place: how the working folder is laid out, when the entry turns hostile, what makes the
// program read it, and what the person then sees.
class HostileFiles : public HostileTable<AppearanceTest, HostileFiles> {
  protected:
    void expectOneErrorBox(const QString& naming) {
        kovima::test::expectOneErrorBox(log.errorBoxes, kind(), naming);
    }
    // Adds the chosen picture with the Insert key; the list stays as it was.
    void addRefused() {
        inCustomise([](TForm7& c) {
            const int count = c.CbxPictureDefault->count();
            key(c.CbxPictureDefault, Qt::Key_Insert);
            EXPECT_EQ(c.CbxPictureDefault->count(), count);
            EXPECT_EQ(c.CbxPictureDefault->currentText(), "default.jpg");
        });
    }
    void pickInDialog(const QString& relative) {
        const QString full = folder.path() + QLatin1Char('/') + relative;
        // Each call answers anew: the capture is copied, never moved from.
        // NOLINTNEXTLINE(performance-no-automatic-move)
        customise().OpenPictureDialog = [full](QWidget*) { return full; };
    }
    QStringList libraryEntries() const {
        return QDir(folder.path() + QStringLiteral("/setup/pictures"))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
    }

  public:
    // The places, each run with the fixture of its case.
    static void topicChoice(HostileFiles& t);
    static void refresh(HostileFiles& t);
    static void loadAtStart(HostileFiles& t);
    static void settingsAtStartUp(HostileFiles& t);
    static void defaultPictureCopy(HostileFiles& t);
    static void pictureAdd(HostileFiles& t);
    static void pictureReplace(HostileFiles& t);
    static void pictureDelete(HostileFiles& t);
    static void mediaText(HostileFiles& t);
    static void mediaPicture(HostileFiles& t);

    // Writers, met by an entry that is no regular file where they write.
    static void settingsSave(HostileFiles& t);
    static void browserPage(HostileFiles& t);
    static void pictureCopyTarget(HostileFiles& t);
    static void defaultCopyTarget(HostileFiles& t);
    static void writeTest(HostileFiles& t);
    static void resultsLine(HostileFiles& t);

  private:
    static void expectCorruptTopicReport(HostileFiles& t, const ModalWatch& watch);
    static void startOnMedia(HostileFiles& t, const QString& media);
    static void expectMediaCaption(HostileFiles& t, const QString& upperName);
};

// ---- The topic readers: the check on a choice, Refresh, the load at Start

// The problem report the learner sees for a topic entry that turned hostile after the lists were
// filled, and the state it leaves.
void HostileFiles::expectCorruptTopicReport(HostileFiles& t, const ModalWatch& watch) {
    EXPECT_EQ(watch.descriptions, QStringList{Corrupt});
    EXPECT_EQ(t.find<Label>("LblTopic")->text(), "TOPIC");
    EXPECT_FALSE(t.find<QPushButton>("BtnStartStop")->isEnabled());
    EXPECT_TRUE(t.find<ComboBox>("CbxTopic")->isEnabled());
    EXPECT_EQ(background(t.find<ComboBox>("CbxTopic")), Yellow);
    EXPECT_TRUE(t.log.errorBoxes.isEmpty());
}

void HostileFiles::topicChoice(HostileFiles& t) {
    t.folder.writeLines("subjects/Alpha/Good.txt", WorkingFolder::topicLines(3));
    t.folder.writeLines("subjects/Alpha/Topic.txt", WorkingFolder::topicLines(4));
    t.startProgram();
    ASSERT_EQ(t.find<ComboBox>("CbxTopic")->currentText(), "Good");
    ModalWatch watch;
    t.makeHostile("subjects/Alpha/Topic.txt", crlf(WorkingFolder::topicLines(4)));
    t.reading([&] { choose(t.find<ComboBox>("CbxTopic"), "Topic"); });
    if (t.kind() == Hostile::Removed) {
        // A vanished topic: the lists are read again, without it.
        EXPECT_TRUE(watch.windows.isEmpty());
        EXPECT_EQ(t.find<ComboBox>("CbxTopic")->findText("Topic"), -1);
        EXPECT_EQ(t.find<ComboBox>("CbxTopic")->currentText(), "Good");
        EXPECT_TRUE(t.find<QPushButton>("BtnStartStop")->isEnabled());
    } else {
        expectCorruptTopicReport(t, watch);
    }
    EXPECT_TRUE(t.entry->untouched());
}

void HostileFiles::refresh(HostileFiles& t) {
    t.folder.writeLines("subjects/Alpha/Topic.txt", WorkingFolder::topicLines(4));
    t.startProgram();
    ModalWatch watch;
    t.makeHostile("subjects/Alpha/Topic.txt", crlf(WorkingFolder::topicLines(4)));
    t.reading([&] { click(t.find<QPushButton>("BtnRefresh")); });
    if (t.kind() == Hostile::Removed)
        EXPECT_EQ(watch.descriptions, QStringList{NoTopicsText});
    else
        expectCorruptTopicReport(t, watch);
    EXPECT_TRUE(t.entry->untouched());
}

void HostileFiles::loadAtStart(HostileFiles& t) {
    t.folder.writeLines("subjects/Alpha/Topic.txt", WorkingFolder::topicLines(4));
    t.startProgram();
    ASSERT_TRUE(t.find<QPushButton>("BtnStartStop")->isEnabled());
    ModalWatch watch;
    t.makeHostile("subjects/Alpha/Topic.txt", crlf(WorkingFolder::topicLines(4)));
    t.reading([&] { click(t.find<QPushButton>("BtnStartStop")); });
    // No session starts either way: the window stays idle.
    EXPECT_EQ(t.find<QPushButton>("BtnStartStop")->text(), "&Start");
    EXPECT_EQ(t.find<Panel>("PnlQuestion")->text(), "KOVIMA");
    EXPECT_TRUE(t.find<Panel>("PnlQuestion")->isVisible());
    if (t.kind() == Hostile::Removed)
        EXPECT_EQ(watch.descriptions, QStringList{NoTopicsText}); // Refresh found it gone
    else
        expectCorruptTopicReport(t, watch);
    EXPECT_TRUE(t.entry->untouched());
}

// ---- Start-up: the settings file and the copy of default.jpg

void HostileFiles::settingsAtStartUp(HostileFiles& t) {
    const QStringList navy = t.with(t.defaults(), S::FormBackground, "Navy");
    t.makeHostile("setup/config.ini", crlf(navy));
    t.reading([&] { t.startProgram(); });
    EXPECT_FALSE(t.program().ended());
    EXPECT_TRUE(t.form().isVisible());
    if (t.kind() == Hostile::Removed) {
        EXPECT_TRUE(t.log.errorBoxes.isEmpty());
        EXPECT_EQ(t.settingsLines(), t.defaults());
        return;
    }
    EXPECT_TRUE(t.entry->untouched()); // never replaced by the default file
    if (isNoFile(t.kind())) {
        t.expectOneErrorBox("config.ini");
        EXPECT_EQ(background(&t.form()), buttonFace());
    } else {
        // Read as far as its 19 lines: the start of the file holds them.
        EXPECT_TRUE(t.log.errorBoxes.isEmpty());
        EXPECT_EQ(background(&t.form()), colours::Navy);
    }
}

void HostileFiles::defaultPictureCopy(HostileFiles& t) {
    const QByteArray jpeg = t.folder.readBytes("default.jpg");
    t.makeHostile("default.jpg", jpeg);
    ModalWatch watch;
    t.reading([&] { t.startProgram(); });
    EXPECT_TRUE(t.entry->untouched());
    EXPECT_FALSE(QFileInfo::exists(t.folder.path() + "/setup/pictures/default.jpg"));
    EXPECT_TRUE(t.log.errorBoxes.isEmpty()); // a failed copy is not reported
    if (isNoFile(t.kind()) || t.kind() == Hostile::Removed) {
        EXPECT_EQ(watch.descriptions, QStringList{DefaultMissing});
        EXPECT_TRUE(t.program().ended());
    } else {
        // There, but too large to be a picture: start-up goes on without the copy.
        EXPECT_TRUE(watch.windows.isEmpty()) << watch.descriptions.join(" | ").toStdString();
        EXPECT_FALSE(t.program().ended());
        EXPECT_TRUE(t.find<QPushButton>("BtnStartStop")->isEnabled());
    }
}

// ---- The picture library: add, replace, and the rewrite of line 9 after a deletion

void HostileFiles::pictureAdd(HostileFiles& t) {
    t.startProgram();
    const QStringList before = t.libraryEntries();
    t.makeHostile("elsewhere/new.jpg", t.folder.readBytes("default.jpg"));
    t.pickInDialog("elsewhere/new.jpg");
    t.reading([&] { t.addRefused(); });
    t.expectOneErrorBox("new.jpg");
    EXPECT_EQ(t.libraryEntries(), before);
    EXPECT_TRUE(t.entry->untouched());
}

void HostileFiles::pictureReplace(HostileFiles& t) {
    t.writePicture("setup/pictures/sunset.bmp", Qt::red);
    const QByteArray old = t.folder.readBytes("setup/pictures/sunset.bmp");
    t.startProgram();
    const QStringList before = t.libraryEntries();
    t.makeHostile("elsewhere/sunset.bmp", old);
    t.pickInDialog("elsewhere/sunset.bmp");
    t.reading([&] {
        t.inCustomise([&](TForm7& c) {
            t.answer([](QWidget* w) {
                auto* asked = qobject_cast<TForm15*>(w);
                ASSERT_NE(asked, nullptr) << w->objectName().toStdString();
                EXPECT_TRUE(asked->Image1->image().isNull()); // nothing to preview
                click(asked->BtnReplace);
            });
            key(c.CbxPictureDefault, Qt::Key_Insert);
            EXPECT_EQ(t.lastModalName(), "TForm15");
        });
    });
    t.expectOneErrorBox("sunset.bmp");
    EXPECT_EQ(t.folder.readBytes("setup/pictures/sunset.bmp"), old);
    EXPECT_EQ(t.libraryEntries(), before);
    EXPECT_TRUE(t.entry->untouched());
}

void HostileFiles::pictureDelete(HostileFiles& t) {
    t.writePicture("setup/pictures/sunset.bmp", Qt::red);
    const QStringList lines =
        t.with(t.with(t.defaults(), S::PictureDefault, "sunset.bmp"), S::FormBackground, "Navy");
    t.writeSettings(lines);
    t.startProgram();
    ASSERT_EQ(defaultPictureOf(t.form()), "sunset.bmp");
    t.makeHostile("setup/config.ini", crlf(lines));
    t.reading([&] {
        t.inCustomise([&](TForm7& c) {
            ASSERT_EQ(c.CbxPictureDefault->currentText(), "sunset.bmp");
            t.answer([](QWidget* w) { click(w->findChild<QPushButton*>("BtnOk")); });
            key(c.CbxPictureDefault, Qt::Key_Delete);
            EXPECT_EQ(t.lastModalName(), "TForm11");
        });
    });
    EXPECT_FALSE(QFileInfo::exists(t.folder.path() + "/setup/pictures/sunset.bmp"));
    EXPECT_EQ(defaultPictureOf(t.form()), "default.jpg");
    if (t.kind() == Hostile::TooLarge || t.kind() == Hostile::Growing) {
        // Its 19 lines are read from its start and written back with line 9 changed.
        EXPECT_TRUE(t.log.errorBoxes.isEmpty());
        EXPECT_EQ(t.settingsLines(), t.with(lines, S::PictureDefault, "default.jpg"));
    } else {
        t.expectOneErrorBox("config.ini");
        EXPECT_TRUE(t.entry->untouched());
    }
}

// ---- The media panel: a text and a picture met by Next

// A topic whose second question shows `media`, in a session that has started.
void HostileFiles::startOnMedia(HostileFiles& t, const QString& media) {
    t.folder.writeLines("subjects/Alpha/Topic.txt",
                        WorkingFolder::topicLines(3, [&media](int i, TopicRecord& r) {
                            if (i == 2)
                                r.media = media;
                        }));
    t.startProgram();
    click(t.find<QPushButton>("BtnStartStop"));
    ASSERT_EQ(t.find<QPushButton>("BtnStartStop")->text(), "&Stop");
    ASSERT_TRUE(problemsOf(t.form()).MediaFilesOk);
}

void HostileFiles::expectMediaCaption(HostileFiles& t, const QString& upperName) {
    QWidget& f = t.form();
    ASSERT_EQ(sessionOf(f).counter(), 2);
    const bool tooLarge = t.kind() == Hostile::TooLarge || t.kind() == Hostile::Growing;
    EXPECT_EQ(t.find<Panel>("PnlPicture")->text(),
              "< " + upperName + (tooLarge ? " >  invalid" : " >  not found"));
    EXPECT_FALSE(t.find<PictureBox>("Image1")->isVisible());
    EXPECT_FALSE(t.find<Memo>("MemoMedia")->isVisible());
    EXPECT_TRUE(t.log.errorBoxes.isEmpty());
    EXPECT_TRUE(t.entry->untouched());
}

void HostileFiles::mediaText(HostileFiles& t) {
    t.folder.writeLines("mediafiles/notes.txt", {"Some notes"});
    startOnMedia(t, "notes.txt");
    t.makeHostile("mediafiles/notes.txt", "Some notes\r\n");
    t.reading([&] { click(t.find<QPushButton>("BtnNext")); });
    expectMediaCaption(t, "NOTES.TXT");
}

void HostileFiles::mediaPicture(HostileFiles& t) {
    t.writePicture("mediafiles/photo.bmp", Qt::blue);
    const QByteArray bmp = t.folder.readBytes("mediafiles/photo.bmp");
    startOnMedia(t, "photo.bmp");
    t.makeHostile("mediafiles/photo.bmp", bmp);
    t.reading([&] { click(t.find<QPushButton>("BtnNext")); });
    expectMediaCaption(t, "PHOTO.BMP");
}

// ---- The writers: nothing is ever written through a named pipe, a device or a dead link

void HostileFiles::settingsSave(HostileFiles& t) {
    t.startProgram();
    t.makeHostile("setup/config.ini");
    t.reading([&] {
        t.inCustomise([](TForm7& c) {
            choose(c.CbxFormBackground, "Navy");
            click(c.CheckBox1);
            click(c.BtnApply);
        });
    });
    t.expectOneErrorBox("config.ini");
    EXPECT_EQ(background(&t.form()), colours::Navy); // applied all the same
    EXPECT_TRUE(t.entry->untouched());
    EXPECT_EQ(QDir(t.folder.path() + "/setup")
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{"config.ini", "pictures", "reviews.db", "reviews.db-shm",
                           "reviews.db-wal"})); // no temporary file left
}

void HostileFiles::browserPage(HostileFiles& t) {
    t.makeHostile("browser/index.htm");
    t.reading([&] { t.startProgram(); });
    t.expectOneErrorBox("index.htm");
    EXPECT_FALSE(t.program().ended());
    EXPECT_TRUE(t.form().isVisible());
    EXPECT_TRUE(t.entry->untouched());
}

void HostileFiles::pictureCopyTarget(HostileFiles& t) {
    t.writePicture("elsewhere/new.bmp", Qt::blue);
    t.startProgram();
    t.makeHostile("setup/pictures/new.bmp");
    t.pickInDialog("elsewhere/new.bmp");
    t.reading([&] { t.addRefused(); });
    t.expectOneErrorBox("new.bmp");
    EXPECT_TRUE(t.entry->untouched());
    EXPECT_EQ(t.libraryEntries(), (QStringList{"default.jpg", "new.bmp"}));
}

void HostileFiles::defaultCopyTarget(HostileFiles& t) {
    t.makeHostile("setup/pictures/default.jpg");
    t.reading([&] { t.startProgram(); });
    // A copy that fails is not reported; start-up goes on.
    EXPECT_TRUE(t.log.errorBoxes.isEmpty()) << t.log.errorBoxes.join(" | ").toStdString();
    EXPECT_FALSE(t.program().ended());
    EXPECT_TRUE(t.find<QPushButton>("BtnStartStop")->isEnabled());
    EXPECT_TRUE(t.entry->untouched());
}

void HostileFiles::writeTest(HostileFiles& t) {
    t.makeHostile("disktest");
    ModalWatch watch;
    t.reading([&] { t.startProgram(); });
    // The folder is writable, whatever holds the test folder's name: no disk access problem.
    EXPECT_TRUE(watch.windows.isEmpty()) << watch.windows.join(" | ").toStdString();
    EXPECT_FALSE(t.program().ended());
    EXPECT_TRUE(t.find<QPushButton>("BtnStartStop")->isEnabled());
    EXPECT_TRUE(t.log.errorBoxes.isEmpty());
    if (t.kind() == Hostile::Folder) // an empty folder left behind is the test's own: removed
        EXPECT_FALSE(QFileInfo::exists(t.folder.path() + "/disktest"));
    else
        EXPECT_TRUE(t.entry->untouched());
    EXPECT_TRUE(QDir(t.folder.path()).entryList({"disktest?*"}, QDir::AllEntries).isEmpty());
}

void HostileFiles::resultsLine(HostileFiles& t) {
    t.folder.writeLines("subjects/Alpha/Topic.txt", WorkingFolder::topicLines(4));
    t.startProgram();
    t.makeHostile("setup/results.csv");
    choose(t.find<ComboBox>("CbxMode"), "Practice");
    click(t.find<QPushButton>("BtnStartStop"));
    click(t.find<Panel>("PnlAnswer"));
    click(t.find<QPushButton>("BmbCorrect"));
    ASSERT_EQ(t.find<Label>("LblAttempted")->text(), "1");
    // The stop after a marking writes the session's line; what failed is told from the event
    // loop, over the idle window.
    t.reading([&] { click(t.find<QPushButton>("BtnStartStop")); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !t.log.errorBoxes.isEmpty(); }, 2000));
    t.expectOneErrorBox("results.csv");
    EXPECT_EQ(t.find<QPushButton>("BtnStartStop")->text(), "&Start");
    EXPECT_TRUE(t.entry->untouched());
}

const Place Places[] = {
    {"TopicChoice", MaxTopicFileBytes, HostileFiles::topicChoice},
    {"Refresh", MaxTopicFileBytes, HostileFiles::refresh},
    {"LoadAtStart", MaxTopicFileBytes, HostileFiles::loadAtStart},
    {"SettingsAtStartUp", MaxSettingsFileBytes, HostileFiles::settingsAtStartUp},
    {"DefaultPictureCopy", MaxPictureFileBytes, HostileFiles::defaultPictureCopy},
    {"PictureAdd", MaxPictureFileBytes, HostileFiles::pictureAdd},
    {"PictureReplace", MaxPictureFileBytes, HostileFiles::pictureReplace},
    {"PictureDeleteRewritesSettings", MaxSettingsFileBytes, HostileFiles::pictureDelete},
    {"MediaText", MaxMediaTextBytes, HostileFiles::mediaText},
    {"MediaPicture", MaxPictureFileBytes, HostileFiles::mediaPicture},
};

TEST_P(HostileFiles, GiveTheDefinedOutcomeWithoutHangingOrSwallowingMemory) {
    runPlace(*this);
}

INSTANTIATE_TEST_SUITE_P(EveryReader, HostileFiles,
                         ::testing::Combine(::testing::ValuesIn(Places),
                                            ::testing::ValuesIn(everyHostile())),
                         HostileFiles::caseName);

// Writers meet only the entries that are no regular file: anything else they may replace.
const Place Writers[] = {
    {"SettingsSave", 0, HostileFiles::settingsSave},
    {"BrowserPage", 0, HostileFiles::browserPage},
    {"PictureCopyTarget", 0, HostileFiles::pictureCopyTarget},
    {"DefaultPictureCopyTarget", 0, HostileFiles::defaultCopyTarget},
    {"WriteTest", 0, HostileFiles::writeTest},
    {"ResultsLine", 0, HostileFiles::resultsLine},
};

INSTANTIATE_TEST_SUITE_P(
    EveryWriter, HostileFiles,
    ::testing::Combine(::testing::ValuesIn(Writers),
                       ::testing::Values(Hostile::NamedPipe, Hostile::Device, Hostile::Folder,
                                         Hostile::DanglingLink, Hostile::LinkLoop)),
    HostileFiles::caseName);

} // namespace
