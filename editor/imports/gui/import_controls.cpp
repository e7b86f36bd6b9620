// The controls both import dialogs show.
#include "editor/imports/gui/import_controls.h"

#include "editor/gui/controls.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace quillo {

// Builds the widgets an import dialog ends with and keeps them in step with the plan's state. The
// two add functions create their widgets under the dialog, append them to the caller's layout in
// the order of the calls, and hand back plain pointers, so the dialog keeps the ownership. The
// struct from the second call is then passed to showImportOutcome, which may run after every
// change and works out each text, visibility and the state of the Import button afresh.
RecordPreview addRecordPreview(QDialog* dialog, QBoxLayout* layout) {
    auto* record =
        named(new QGroupBox(QStringLiteral("The first question as Kovima will show it"), dialog),
              "GrpImportRecord");
    auto* recordLayout = new QFormLayout(record);
    const RecordPreview preview{named(new QLabel(record), "LblImportRecordQuestion"),
                                named(new QLabel(record), "LblImportRecordAnswer")};
    for (QLabel* label : {preview.question, preview.answer}) {
        // A QLabel guesses the format by default; a question with tags in its text would then be
        // rendered instead of shown as written.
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
    outcome.tooSmall = named(new QLabel(dialog), "LblImportSmall");
    outcome.problem = named(new QLabel(dialog), "LblImportProblem");
    for (QLabel* bad : {outcome.tooSmall, outcome.problem}) {
        bad->setWordWrap(true);
        QPalette p = bad->palette();
        p.setColor(QPalette::WindowText, BadColour);
        bad->setPalette(p);
    }
    layout->addWidget(outcome.tooSmall);
    // Written only when asked: such a topic waits for more questions before it can be studied.
    outcome.keepSmall =
        named(new QCheckBox(QStringLiteral("&Write it all the same, to add questions to it later"),
                            dialog),
              "ChkImportSmall");
    layout->addWidget(outcome.keepSmall);
    // Hidden from the start, as both belong only to an import with topics that are too small;
    // showImportOutcome brings them up together.
    outcome.tooSmall->hide();
    outcome.keepSmall->hide();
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

void showImportOutcome(const ImportOutcome& outcome, const std::optional<QString>& problem,
                       const std::optional<QString>& tooSmall) {
    outcome.problem->setText(problem.value_or(QString()));
    outcome.problem->setVisible(problem.has_value());
    outcome.tooSmall->setText(tooSmall.value_or(QString()));
    outcome.tooSmall->setVisible(tooSmall.has_value());
    outcome.keepSmall->setVisible(tooSmall.has_value());
    // The tick is read here, not watched, so the caller must call again when it changes. With no
    // problem but a small topic, an unticked box gives true && (false || false) and Import is
    // disabled; ticking it gives true. A problem disables Import whatever the tick.
    outcome.ok->setEnabled(!problem && (!tooSmall || outcome.keepSmall->isChecked()));
}

} // namespace quillo
