// The controls both import dialogs show.
#include "editor/imports/gui/import_controls.h"

#include "editor/gui/controls.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace quillo {

RecordPreview addRecordPreview(QDialog* dialog, QBoxLayout* layout) {
    auto* record =
        named(new QGroupBox(QStringLiteral("The first question as Kovima will show it"), dialog),
              "GrpImportRecord");
    auto* recordLayout = new QFormLayout(record);
    const RecordPreview preview{named(new QLabel(record), "LblImportRecordQuestion"),
                                named(new QLabel(record), "LblImportRecordAnswer")};
    for (QLabel* label : {preview.question, preview.answer}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
    }
    recordLayout->addRow(QStringLiteral("Question:"), preview.question);
    recordLayout->addRow(QStringLiteral("Answer:"), preview.answer);
    layout->addWidget(record);
    return preview;
}

ImportOutcome addImportOutcome(QDialog* dialog, QBoxLayout* layout) {
    ImportOutcome outcome{};
    outcome.summary = named(new QLabel(dialog), "LblImportSummary");
    outcome.summary->setWordWrap(true);
    layout->addWidget(outcome.summary);
    outcome.problem = named(new QLabel(dialog), "LblImportProblem");
    outcome.problem->setWordWrap(true);
    QPalette p = outcome.problem->palette();
    p.setColor(QPalette::WindowText, BadColour);
    outcome.problem->setPalette(p);
    layout->addWidget(outcome.problem);

    outcome.box = new QDialogButtonBox(dialog);
    outcome.ok =
        named(outcome.box->addButton(QStringLiteral("&Import"), QDialogButtonBox::AcceptRole),
              "BtnImportOk");
    outcome.cancel = named(outcome.box->addButton(QDialogButtonBox::Cancel), "BtnImportCancel");
    outcome.ok->setDefault(true);
    layout->addWidget(outcome.box);
    QObject::connect(outcome.box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return outcome;
}

} // namespace quillo
