// The controls both import dialogs show: the first question as Kovima will show it, what the
// import will do and what keeps it from being done, and the buttons.
#pragma once

class QBoxLayout;
class QDialog;
class QDialogButtonBox;
class QLabel;
class QPushButton;

namespace quillo {

struct RecordPreview {
    QLabel* question; // LblImportRecordQuestion
    QLabel* answer;   // LblImportRecordAnswer
};

// Adds the group "The first question as Kovima will show it" (GrpImportRecord) to `layout`.
RecordPreview addRecordPreview(QDialog* dialog, QBoxLayout* layout);

struct ImportOutcome {
    QLabel* summary;       // LblImportSummary
    QLabel* problem;       // LblImportProblem, in the colour of bad news
    QPushButton* ok;       // BtnImportOk, "&Import", the default button
    QPushButton* cancel;   // BtnImportCancel, which rejects the dialog
    QDialogButtonBox* box; // its accepted() is the dialog's own to handle
};

// Adds the summary, the problem and the buttons to `layout`.
ImportOutcome addImportOutcome(QDialog* dialog, QBoxLayout* layout);

} // namespace quillo
