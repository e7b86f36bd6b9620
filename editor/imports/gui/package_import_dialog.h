// The package import dialog: the topics a flashcard package gives, the subject they go into, and
// whether its review history comes along, before anything is written.
#pragma once

#include "editor/imports/package_import.h"

#include "editor/imports/gui/import_controls.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

namespace quillo {

class PackageImportDialog : public QDialog {
    Q_OBJECT
  public:
    // `package` must outlive the dialog. `subjects` are offered for choice; a new name may be
    // typed.
    PackageImportDialog(const anki::Package& package, const QString& filePath,
                        const QStringList& subjects, QWidget* parent = nullptr);

    const ImportPlan& plan() const { return m_plan; }
    const PackageBuild& build() const { return m_build; }
    bool history() const;

    // Controls, named as their objectNames.
    QComboBox* CbxImportSubject;
    QLineEdit* EdtImportTopic; // empty: each deck's own name
    QListWidget* LstImportTopics;
    QLabel* LblImportRecordQuestion; // the first question and answer as Kovima will show them
    QLabel* LblImportRecordAnswer;
    QCheckBox* ChkImportHistory;
    QLabel* LblImportSummary;
    QLabel* LblImportSmall;    // the topics too small to study, when there are any
    QCheckBox* ChkImportSmall; // ... written only when this is ticked
    QLabel* LblImportProblem;
    QPushButton* BtnImportOk;
    QPushButton* BtnImportCancel;

  private:
    void buildControls(const QStringList& subjects);
    // Reads the names typed and builds the topics again for them.
    void rebuild();
    void showOutcome();

    ImportOutcome m_outcome;
    const anki::Package& m_package;
    ImportPlan m_plan;
    PackageBuild m_build;
    QTimer* m_typing; // rebuilds once the person pauses, not at every key
};

} // namespace quillo
