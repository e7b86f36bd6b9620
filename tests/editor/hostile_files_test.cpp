// Quillo meeting entries that are no ordinary file where it reads a topic, an import or the
// results: opening a topic, importing an export, combining topics, the results window. Each shows
// the error box with a clear text and changes nothing, never blocks (a guard fails the test at once
// if it does), and reads no more than the bound for its kind of file.
#include "base/text_codec.h"
#include "editor/gui/results_view.h"
#include "editor/results_history.h"
#include "editor_fixture.h"
#include "support/hostile.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

using namespace quillo;
using namespace kovima::test;
using quillo::test::itemTexts;

namespace {

QByteArray topicBytes(int records) {
    QByteArray bytes;
    for (const QString& line : WorkingFolder::topicLines(records))
        bytes += line.toLatin1() + "\r\n";
    return bytes;
}

class QuilloHostileFiles;
using QuilloPlace = Place<QuilloHostileFiles>;

class QuilloHostileFiles : public HostileTable<quillo::test::EditorTest, QuilloHostileFiles> {
  protected:
    // The one error box, saying what the entry is and naming it; the entry left as it was.
    void expectOneErrorBox(const QString& naming) {
        kovima::test::expectOneErrorBox(errorBoxes, kind(), naming);
        if (kind() != Hostile::Removed) {
            EXPECT_TRUE(entry->untouched());
        }
    }

  public:
    static void openTopic(QuilloHostileFiles& t);
    static void importExport(QuilloHostileFiles& t);
    static void combineTopics(QuilloHostileFiles& t);
    static void resultsWindow(QuilloHostileFiles& t);
};

void QuilloHostileFiles::openTopic(QuilloHostileFiles& t) {
    t.folder.writeLines("subjects/S/A.txt", WorkingFolder::topicLines(2));
    t.folder.writeLines("subjects/S/B.txt", WorkingFolder::topicLines(3));
    t.open();
    ASSERT_EQ(t.find<QLabel>("LblTopicName")->text(), "S / A");
    // Listed as a file; something else by the time it is chosen.
    t.makeHostile("subjects/S/B.txt", topicBytes(3));
    t.reading([&] { quillo::test::chooseRow(t.find<QListWidget>("LstTopics"), "B"); });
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

void QuilloHostileFiles::resultsWindow(QuilloHostileFiles& t) {
    t.folder.writeLines("subjects/Science/Volcanoes.txt", WorkingFolder::topicLines(4));
    t.makeHostile("setup/results.csv", "Ended,Subject,Topic\r\n");
    t.open();
    QString note;
    t.thenAnswer([&note](QWidget* w) {
        auto* results = qobject_cast<ResultsWindow*>(w);
        ASSERT_NE(results, nullptr) << w->objectName().toStdString();
        note = results->LblResultsNote->text();
        EXPECT_EQ(results->TblSessions->model()->rowCount(), 0);
        click(results->findChild<QPushButton*>("BtnResultsClose"));
    });
    t.reading([&] { click(t.find<QPushButton>("BtnResults")); });
    EXPECT_TRUE(t.allAnswered());
    // Said in the window, in place of the sessions: no error box.
    EXPECT_TRUE(t.errorBoxes.isEmpty());
    const QString expected = isNoFile(t.kind()) ? "is not a regular file"
                             : t.kind() == Hostile::Removed
                                 ? "No Practice or Test has been recorded"
                                 : "is too large to show";
    EXPECT_TRUE(note.contains(expected)) << note.toStdString();
    EXPECT_TRUE(t.entry->untouched());
}

const QuilloPlace Places[] = {
    {"OpenTopic", kovima::MaxTopicFileBytes, QuilloHostileFiles::openTopic},
    {"Import", kovima::MaxImportFileBytes, QuilloHostileFiles::importExport},
    {"Combine", kovima::MaxTopicFileBytes, QuilloHostileFiles::combineTopics},
    {"ResultsWindow", MaxResultsBytes, QuilloHostileFiles::resultsWindow},
};

TEST_P(QuilloHostileFiles, ShowTheErrorAndChangeNothingWithoutHangingOrSwallowingMemory) {
    runPlace(*this);
}

INSTANTIATE_TEST_SUITE_P(EveryReader, QuilloHostileFiles,
                         ::testing::Combine(::testing::ValuesIn(Places),
                                            ::testing::ValuesIn(everyHostile())),
                         QuilloHostileFiles::caseName);

} // namespace
