// The import dialog as a person meets it: the subject the file suggests, a preview table that
// keeps still, and the extra columns taken one by one.
#include "editor/imports/gui/import_dialog.h"
#include "editor/topic_store.h"
#include "editor_fixture.h"
#include "support/fixture.h"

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
