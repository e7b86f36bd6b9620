// Quillo meeting entries that are no ordinary file where it reads a topic or an import: opening
// a topic, importing an export, combining topics. Each shows the error box with a clear text and
// changes nothing, never blocks (a guard fails the test at once if it does), and reads no more
// than the bound for its kind of file.
#include "app/seams.h"
#include "app/text_codec.h"
#include "editor/editor_window.h"
#include "support/fixture.h"
#include "support/hostile.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace quillo;
using namespace kovima::test;

namespace {

constexpr qint64 MemorySlack = 96LL << 20;

QByteArray topicBytes(int records) {
    QByteArray bytes;
    for (const QString& line : WorkingFolder::topicLines(records))
        bytes += line.toLatin1() + "\r\n";
    return bytes;
}

QStringList itemTexts(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

class QuilloHostileFiles;

struct QuilloPlace {
    const char* name;
    qint64 bound;
    std::function<void(QuilloHostileFiles&)> run;
};

void PrintTo(const QuilloPlace& place, std::ostream* os) { *os << place.name; }

class QuilloHostileFiles : public ::testing::TestWithParam<std::tuple<QuilloPlace, Hostile>> {
  protected:
    void SetUp() override {
        kovima::seams::resetAll();
        kovima::seams::setErrorBox([this](const QString& text) { errorBoxes << text; });
    }
    void TearDown() override {
        window.reset();
        kovima::seams::resetAll();
    }
    const QuilloPlace& place() const { return std::get<0>(GetParam()); }
    Hostile kind() const { return std::get<1>(GetParam()); }

    QuilloWindow& open() {
        window = std::make_unique<QuilloWindow>();
        window->show();
        return *window;
    }
    template <class T> T* find(const char* name) {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void makeHostile(const QString& relative, const QByteArray& start = {}) {
        entry = std::make_unique<HostileEntry>(kind(), folder.path() + QLatin1Char('/') + relative,
                                               place().bound, start);
    }
    void reading(const std::function<void()>& act) {
        PeakMemory peak;
        act();
        EXPECT_LE(peak.growth(), place().bound + MemorySlack)
            << "peak memory grew by " << peak.growth() / 1024 << " KiB";
    }
    // The one error box, saying what the entry is and naming it.
    void expectOneErrorBox(const QString& naming) {
        ASSERT_EQ(errorBoxes.size(), 1) << errorBoxes.join(" | ").toStdString();
        const QString reason = isNoFile(kind())             ? QStringLiteral("Not a regular file")
                               : kind() == Hostile::Removed ? QStringLiteral("No such file")
                                                            : QStringLiteral("File too large");
        EXPECT_TRUE(errorBoxes[0].startsWith(reason)) << errorBoxes[0].toStdString();
        EXPECT_TRUE(errorBoxes[0].contains(naming)) << errorBoxes[0].toStdString();
        if (kind() != Hostile::Removed) {
            EXPECT_TRUE(entry->untouched());
        }
    }

  public:
    static void openTopic(QuilloHostileFiles& t);
    static void importExport(QuilloHostileFiles& t);
    static void combineTopics(QuilloHostileFiles& t);

  protected:
    std::unique_ptr<QuilloWindow> window;
    std::unique_ptr<HostileEntry> entry;
    QStringList errorBoxes;
    WorkingFolder folder;
};

void QuilloHostileFiles::openTopic(QuilloHostileFiles& t) {
    t.folder.writeLines("subjects/S/A.txt", WorkingFolder::topicLines(2));
    t.folder.writeLines("subjects/S/B.txt", WorkingFolder::topicLines(3));
    t.open();
    ASSERT_EQ(t.find<QLabel>("LblTopicName")->text(), "S / A");
    // Listed as a file; something else by the time it is chosen.
    t.makeHostile("subjects/S/B.txt", topicBytes(3));
    auto* topics = t.find<QListWidget>("LstTopics");
    const auto items = topics->findItems("B", Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    t.reading([&] {
        QTest::mouseClick(topics->viewport(), Qt::LeftButton, Qt::NoModifier,
                          topics->visualItemRect(items.first()).center());
    });
    t.expectOneErrorBox("B.txt");
    // The open topic stays open, whole.
    EXPECT_EQ(t.find<QLabel>("LblTopicName")->text(), "S / A");
    EXPECT_EQ(t.find<QListWidget>("LstRecords")->count(), 2);
}

void QuilloHostileFiles::importExport(QuilloHostileFiles& t) {
    t.folder.mkdir("subjects/Geography");
    const QByteArray csv = "France,Paris\r\nItaly,Rome\r\n";
    t.folder.writeBytes("exports/capitals.csv", csv);
    t.open();
    const QString path = t.folder.path() + "/exports/capitals.csv";
    ModalWatch watch;
    watch.then([&t, path, csv](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr) << w->objectName().toStdString();
        // Chosen as a file; something else by the time it is read.
        QObject::connect(dialog, &QDialog::accepted,
                         [&t, csv] { t.makeHostile("exports/capitals.csv", csv); });
        // The file's name typed into the dialog, and Enter.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        QTest::keyClicks(name, path);
        QTest::keyClick(name, Qt::Key_Return);
    });
    t.reading([&] { click(t.find<QPushButton>("BtnImport")); });
    EXPECT_EQ(watch.windows, QStringList{"DlgImport"}); // nothing asked after the error
    t.expectOneErrorBox("capitals.csv");
    EXPECT_TRUE(itemTexts(t.find<QListWidget>("LstTopics")).isEmpty());
    EXPECT_TRUE(QDir(t.folder.path() + "/subjects/Geography").isEmpty());
}

void QuilloHostileFiles::combineTopics(QuilloHostileFiles& t) {
    t.folder.writeLines("subjects/Maths/Sums.txt", WorkingFolder::topicLines(2));
    t.folder.writeLines("subjects/Physics/Units.txt", WorkingFolder::topicLines(3));
    t.open();
    ModalWatch watch;
    watch.then([&t](QWidget* dialog) {
        auto* list = dialog->findChild<QListWidget*>("LstChoose");
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(itemTexts(list), (QStringList{"Maths / Sums", "Physics / Units"}));
        list->item(0)->setCheckState(Qt::Checked);
        list->item(1)->setCheckState(Qt::Checked);
        // Listed as a file; something else by the time the topics are read.
        t.makeHostile("subjects/Physics/Units.txt", topicBytes(3));
        QTest::keyClicks(dialog->findChild<QLineEdit*>("EdtCombinedName"), "Revision");
        click(dialog->findChild<QPushButton*>("BtnCombineOk"));
    });
    t.reading([&] { click(t.find<QPushButton>("BtnCombine")); });
    EXPECT_EQ(watch.windows, QStringList{"DlgCombine"});
    t.expectOneErrorBox("Units.txt");
    EXPECT_EQ(itemTexts(t.find<QListWidget>("LstSubjects")), (QStringList{"Maths", "Physics"}));
    EXPECT_FALSE(QFileInfo::exists(t.folder.path() + "/subjects/COMBINED TOPICS"));
}

const QuilloPlace Places[] = {
    {"OpenTopic", kovima::MaxTopicFileBytes, QuilloHostileFiles::openTopic},
    {"Import", kovima::MaxImportFileBytes, QuilloHostileFiles::importExport},
    {"Combine", kovima::MaxTopicFileBytes, QuilloHostileFiles::combineTopics},
};

TEST_P(QuilloHostileFiles, ShowTheErrorAndChangeNothingWithoutHangingOrSwallowingMemory) {
    HangGuard guard(std::string(place().name) + "/" + hostileName(kind()),
                    std::chrono::seconds(60));
    place().run(*this);
}

INSTANTIATE_TEST_SUITE_P(EveryReader, QuilloHostileFiles,
                         ::testing::Combine(::testing::ValuesIn(Places),
                                            ::testing::ValuesIn(everyHostile())),
                         [](const ::testing::TestParamInfo<QuilloHostileFiles::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    hostileName(std::get<1>(info.param));
                         });

} // namespace
