// The import dialog: shows a flashcard export's first rows and lets the person edit the plan
// (subject, topic name, header row, columns, how a large deck is cut) before anything is written.
#pragma once

#include "editor/imports/import_plan.h"

#include "editor/imports/gui/import_controls.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace quillo {

class ImportDialog : public QDialog {
    Q_OBJECT
  public:
    // `file` must outlive the dialog. `subjects` are offered for choice; a new name may be typed.
    ImportDialog(const ExportFile& file, const QString& filePath, const ImportPlan& plan,
                 const QStringList& subjects, QWidget* parent = nullptr);

    const ImportPlan& plan() const { return m_plan; }

    // Rows of the file shown in the preview table.
    static constexpr int PreviewRows = 8;
    // No column of the preview table starts wider than this many average characters.
    static constexpr int PreviewColumnChars = 24;

    // Controls, named as their objectNames.
    QComboBox* CbxImportSubject;
    QLineEdit* EdtImportTopic;
    QCheckBox* ChkImportHeader;
    QLabel* LblImportHeaderNote;
    QCheckBox* ChkImportHtml;
    QTableWidget* TblImportPreview;
    QComboBox* CbxImportQuestion;
    QComboBox* CbxImportAnswer;
    QListWidget* LstImportExtra;     // the other text columns, each ticked to go under the answer
    QLabel* LblImportRecordQuestion; // the first question and answer as Kovima will show them
    QLabel* LblImportRecordAnswer;
    QGroupBox* GrpImportLarge;
    QRadioButton* RbnImportSplit;
    QRadioButton* RbnImportKeep;
    QLabel* LblImportSummary;
    QLabel* LblImportSmall;    // the topics too small to study, when there are any
    QCheckBox* ChkImportSmall; // ... written only when this is ticked
    QLabel* LblImportProblem;
    QPushButton* BtnImportOk;
    QPushButton* BtnImportCancel;

  private:
    void buildControls(const QStringList& subjects);
    void showPlan();
    void readControls();
    void fillColumnChoices();
    void fillExtraChoices();
    void fillPreview();
    void showRecordPreview();
    void showOutcome();
    // The topics the plan gives; read again only when a choice about the rows changed.
    const ImportBuild& build();

    ImportOutcome m_outcome;
    const ExportFile& m_file;
    ImportPlan m_plan;
    ImportBuild m_build;
    std::optional<ImportPlan> m_builtFor; // the plan m_build was read with (names aside)
    std::optional<ImportPlan> m_shownFor; // the plan the preview table shows (names aside)
    QString m_baseName;                   // the topic name suggested before it was made unique
    bool m_topicEdited = false;           // the person typed a topic name: keep it as it is
    bool m_filling = false;               // controls are being set by the program
};

} // namespace quillo
