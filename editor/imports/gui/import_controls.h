// The controls both import dialogs show: the first question as Kovima will show it, what the
// import will do and what keeps it from being done, and the buttons.
#pragma once

#include <QString>
#include <optional>

class QBoxLayout;
class QCheckBox;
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
    QLabel* tooSmall;      // LblImportSmall: the topics too small to study, in the bad colour
    QCheckBox* keepSmall;  // ChkImportSmall: write them all the same (shown with the line above)
    QLabel* problem;       // LblImportProblem, in the colour of bad news
    QPushButton* ok;       // BtnImportOk, "&Import", the default button
    QPushButton* cancel;   // BtnImportCancel, which rejects the dialog
    QDialogButtonBox* box; // its accepted() is the dialog's own to handle
};

// Adds the summary, the line on topics too small to study with its box, the problem and the
// buttons to `layout`.
ImportOutcome addImportOutcome(QDialog* dialog, QBoxLayout* layout);

// Shows what keeps the import from being done, and the topics too small to study (nullopt: none):
// Import is enabled when nothing keeps it and any small topic is asked for.
void showImportOutcome(const ImportOutcome& outcome, const std::optional<QString>& problem,
                       const std::optional<QString>& tooSmall);

} // namespace quillo
