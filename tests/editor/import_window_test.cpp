// The import dialog as a person meets it: the subject the file suggests, a preview table that
// keeps still, and the extra columns taken one by one.
#include "editor/imports/gui/import_dialog.h"
#include "editor/topic_store.h"
#include "editor_fixture.h"
#include "support/fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace quillo;
using kovima::test::click;
using kovima::test::WorkingFolder;
using quillo::test::EditorTest;

namespace {

ImportDialog* importDialog(QWidget* w) {
    auto* dialog = qobject_cast<ImportDialog*>(w);
    EXPECT_NE(dialog, nullptr) << w->objectName().toStdString();
    return dialog;
}

} // namespace

// A Korean deck is not offered as French because French is highlighted: the deck names itself.
TEST_F(EditorTest, TheImportOffersTheDecksNameNotTheHighlightedSubject) {
    folder.writeLines(QStringLiteral("subjects/French/Verbs.txt"), WorkingFolder::topicLines(2));
    folder.writeBytes(QStringLiteral("exports/vocab.txt"),
                      "#separator:tab\n#html:false\n#deck:Korean::Verbs\n"
                      "\xEA\xB0\x80\xEB\x8B\xA4\tto go\n\xEC\x98\xA4\xEB\x8B\xA4\tto come\n");
    open();
    ASSERT_EQ(find<QListWidget>("LstSubjects")->currentItem()->text(), QStringLiteral("French"));
    thenOpenFile(folder.path() + QStringLiteral("/exports/vocab.txt"), {});
    thenAnswer([](QWidget* w) {
        ImportDialog* dialog = importDialog(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->CbxImportSubject->currentText(), QStringLiteral("Korean"));
        EXPECT_EQ(dialog->EdtImportTopic->text(), QStringLiteral("vocab"));
        EXPECT_EQ(dialog->LblImportRecordQuestion->text(), QStringLiteral("\uAC00\uB2E4"));
        EXPECT_EQ(dialog->LblImportRecordAnswer->text(), QStringLiteral("to go"));
        click(dialog->BtnImportOk);
    });
    thenPress(QMessageBox::Ok);
    click(find<QPushButton>("BtnImport"));
    ASSERT_TRUE(allAnswered());
    const Topic written = readTopic(QStringLiteral("Korean"), QStringLiteral("vocab"));
    ASSERT_EQ(written.records.size(), 2u);
    EXPECT_EQ(written.records[1].question, QStringLiteral("\uC624\uB2E4"));
    EXPECT_EQ(find<QListWidget>("LstSubjects")->currentItem()->text(), QStringLiteral("Korean"));
    EXPECT_TRUE(readTopic(QStringLiteral("French"), QStringLiteral("Verbs")).records.size() == 2);
}

// A file of one row gives a topic Kovima cannot study: the dialog names it and writes it only
// once the learner asks; the count says "1 question"; the preview shows the question as Kovima
// does, without its sound mark.
TEST_F(EditorTest, AnExportTooSmallToStudyIsNamedAndWrittenWhenAsked) {
    folder.writeBytes(QStringLiteral("greeting.csv"), "Bonjour [sound:bonjour.mp3],Hello\n");
    open();
    thenOpenFile(folder.path() + QStringLiteral("/greeting.csv"), {});
    thenAnswer([](QWidget* w) {
        ImportDialog* dialog = importDialog(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->LblImportRecordQuestion->text(), QStringLiteral("Bonjour"));
        EXPECT_EQ(dialog->LblImportSummary->text(),
                  QStringLiteral("1 question goes into the topic \"greeting\" of the new subject "
                                 "\"greeting\"."));
        auto* tooSmall = dialog->findChild<QLabel*>(QStringLiteral("LblImportSmall"));
        auto* keep = dialog->findChild<QCheckBox*>(QStringLiteral("ChkImportSmall"));
        ASSERT_NE(tooSmall, nullptr);
        ASSERT_NE(keep, nullptr);
        EXPECT_TRUE(tooSmall->isVisible());
        EXPECT_TRUE(tooSmall->text().startsWith(
            QStringLiteral("Too small to study: \"greeting\" (1 question).")))
            << tooSmall->text().toStdString();
        EXPECT_FALSE(dialog->BtnImportOk->isEnabled());
        QTest::mouseClick(keep, Qt::LeftButton, {}, QPoint(8, keep->height() / 2));
        EXPECT_TRUE(keep->isChecked());
        EXPECT_TRUE(dialog->BtnImportOk->isEnabled());
        click(dialog->BtnImportOk);
    });
    thenPress(QMessageBox::Ok);
    click(find<QPushButton>("BtnImport"));
    ASSERT_TRUE(allAnswered());
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.back(), QStringLiteral("MsgInfo: subjects/greeting/greeting.txt: 1 question"));
    const Topic written = readTopic(QStringLiteral("greeting"), QStringLiteral("greeting"));
    ASSERT_EQ(written.records.size(), 1u);
    EXPECT_EQ(written.records[0].question, QStringLiteral("Bonjour [sound:bonjour.mp3]"));
}

// Names typed leave the table as it is; a long column is cut short rather than pushing the
// question and answer columns out of view.
TEST_F(EditorTest, ThePreviewTableKeepsStillAndALongColumnLeavesTheOthersInView) {
    const QByteArray note(400, 'x');
    folder.writeBytes(QStringLiteral("notes.csv"),
                      "Note,Word,Meaning\n" + note + ",Hund,dog\n" + note + ",Katze,cat\n");
    open();
    thenOpenFile(folder.path() + QStringLiteral("/notes.csv"), {});
    thenAnswer([&note](QWidget* w) {
        ImportDialog* dialog = importDialog(w);
        ASSERT_NE(dialog, nullptr);
        QTableWidget* table = dialog->TblImportPreview;
        ASSERT_EQ(table->columnCount(), 3);
        ASSERT_EQ(table->rowCount(), 2);
        const int viewport = table->viewport()->width();
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE(c);
            EXPECT_LE(table->columnWidth(c),
                      ImportDialog::PreviewColumnChars * table->fontMetrics().averageCharWidth());
            EXPECT_LE(table->horizontalHeader()->sectionViewportPosition(c) + table->columnWidth(c),
                      viewport);
        }
        // Cut short on screen, whole in its tooltip.
        EXPECT_EQ(table->item(0, 0)->toolTip(), QString::fromLatin1(note));

        // The person widens a column, then types names: nothing moves.
        table->setColumnWidth(2, 150);
        QList<int> widths;
        for (int c = 0; c < 3; ++c)
            widths << table->columnWidth(c);
        const QTableWidgetItem* first = table->item(0, 1);
        QLineEdit* subject = dialog->CbxImportSubject->lineEdit();
        subject->selectAll();
        QTest::keyClicks(subject, QStringLiteral("German"));
        dialog->EdtImportTopic->selectAll();
        QTest::keyClicks(dialog->EdtImportTopic, QStringLiteral("Animals"));
        EXPECT_EQ(dialog->LblImportSummary->text(),
                  QStringLiteral("2 questions go into the topic \"Animals\" of the new subject "
                                 "\"German\"."));
        EXPECT_EQ(table->item(0, 1), first);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(table->columnWidth(c), widths[c]) << c;
        click(dialog->BtnImportCancel);
    });
    click(find<QPushButton>("BtnImport"));
    ASSERT_TRUE(allAnswered());
    EXPECT_TRUE(subjects().isEmpty());
}
