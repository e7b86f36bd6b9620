// The package import dialog's controls and handlers; the topics themselves are package_import's.
#include "editor/imports/gui/package_import_dialog.h"

#include "editor/gui/controls.h"
#include "editor/imports/gui/import_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace quillo {

// Builds the import dialog for one package and keeps its preview in step with what is typed. The
// constructor guesses a subject, makes the controls and runs rebuild once, so plan() and build()
// hold values before the dialog is shown. Later edits to the names start a timer that leads to
// rebuild, which makes m_build and m_plan afresh and ends in showOutcome; the two tick boxes go
// straight to showOutcome, since they change no topic. The subject must be set before
// buildControls, which copies it into the box, and the controls must exist before rebuild, which
// reads them.
PackageImportDialog::PackageImportDialog(const anki::Package& package, const QString& filePath,
                                         const QStringList& subjects, QWidget* parent)
    : QDialog(parent), m_package(package), m_typing(new QTimer(this)) {
    setObjectName(QStringLiteral("DlgImportPackage"));
    setWindowTitle(QStringLiteral("Import %1").arg(QFileInfo(filePath).fileName()));
    m_plan.subject = packageSubject(filePath);
    buildControls(subjects);
    m_typing->setSingleShot(true);
    m_typing->setInterval(300);
    connect(m_typing, &QTimer::timeout, this, [this] { rebuild(); });
    rebuild();
}

// The box can be greyed out while still ticked, so both states are asked; a package without
// reviews gives false.
bool PackageImportDialog::history() const {
    return ChkImportHistory->isEnabled() && ChkImportHistory->isChecked();
}

void PackageImportDialog::buildControls(const QStringList& subjects) {
    auto* layout = new QVBoxLayout(this);
    auto* names = new QFormLayout;
    CbxImportSubject = named(new QComboBox(this), "CbxImportSubject");
    CbxImportSubject->setEditable(true);
    // A name typed here is read from the edit text and is not added to the list of choices.
    CbxImportSubject->setInsertPolicy(QComboBox::NoInsert);
    CbxImportSubject->addItems(subjects);
    CbxImportSubject->setEditText(m_plan.subject);
    names->addRow(QStringLiteral("&Subject:"), CbxImportSubject);
    EdtImportTopic = named(new QLineEdit(this), "EdtImportTopic");
    EdtImportTopic->setPlaceholderText(QStringLiteral("each deck's own name"));
    names->addRow(QStringLiteral("&Topic:"), EdtImportTopic);
    layout->addLayout(names);

    auto* topicsCaption = new QLabel(QStringLiteral("The &decks become these topics:"), this);
    layout->addWidget(topicsCaption);
    LstImportTopics = named(new QListWidget(this), "LstImportTopics");
    topicsCaption->setBuddy(LstImportTopics);
    layout->addWidget(LstImportTopics, 1);

    const RecordPreview preview = addRecordPreview(this, layout);
    LblImportRecordQuestion = preview.question;
    LblImportRecordAnswer = preview.answer;

    ChkImportHistory =
        named(new QCheckBox(QStringLiteral("Add the cards' &review history to the review schedule"),
                            this),
              "ChkImportHistory");
    ChkImportHistory->setChecked(true);
    layout->addWidget(ChkImportHistory);

    const ImportOutcome outcome = addImportOutcome(this, layout);
    m_outcome = outcome;
    LblImportSummary = outcome.summary;
    LblImportSmall = outcome.tooSmall;
    ChkImportSmall = outcome.keepSmall;
    LblImportProblem = outcome.problem;
    BtnImportOk = outcome.ok;
    BtnImportCancel = outcome.cancel;
    // The button is asked after the rebuild, not before it: the name typed last may have brought a
    // problem that must keep the dialog open.
    connect(outcome.box, &QDialogButtonBox::accepted, this, [this] {
        // A name typed just now counts, even before the pause that rebuilds.
        if (m_typing->isActive()) {
            m_typing->stop();
            rebuild();
        }
        if (BtnImportOk->isEnabled())
            accept();
    });

    // Connected after the controls were filled, so filling them starts no timer. Each start begins
    // the 300 ms anew: keys at 0, 100 and 200 ms give one rebuild, at 500 ms.
    connect(CbxImportSubject, &QComboBox::editTextChanged, this, [this] { m_typing->start(); });
    connect(EdtImportTopic, &QLineEdit::textEdited, this, [this] { m_typing->start(); });
    connect(ChkImportHistory, &QCheckBox::toggled, this, [this] { showOutcome(); });
    connect(ChkImportSmall, &QCheckBox::toggled, this, [this] { showOutcome(); });
    resize(640, 520);
}

void PackageImportDialog::rebuild() {
    m_plan.subject = CbxImportSubject->currentText();
    // A topic of spaces alone counts as none given.
    const QString topic = EdtImportTopic->text().trimmed();
    m_build = buildPackageImport(m_package, m_plan.subject, topic);
    m_plan = packagePlan(m_build, m_plan.subject);
    // packagePlan has just replaced the whole plan, so a typed topic is laid over it; planProblem
    // then checks that name.
    if (!topic.isEmpty())
        m_plan.topic = topic;
    LstImportTopics->clear();
    for (const PlannedTopic& part : m_build.build.topics)
        LstImportTopics->addItem(
            QStringLiteral("%1 (%2)").arg(part.name).arg(part.topic.records.size()));
    // The order of the tests matters: front() may not be called on an empty list. With no record,
    // an empty one blanks both labels.
    const bool any =
        !m_build.build.topics.empty() && !m_build.build.topics.front().topic.records.empty();
    const Record first = any ? m_build.build.topics.front().topic.records.front() : Record{};
    LblImportRecordQuestion->setText(shownText(first.question));
    LblImportRecordAnswer->setText(shownText(first.answer));
    // A package without reviews has no history to bring: the box is neither offered nor ticked.
    ChkImportHistory->setEnabled(m_build.reviews > 0);
    if (m_build.reviews == 0)
        ChkImportHistory->setChecked(false);
    showOutcome();
}

void PackageImportDialog::showOutcome() {
    LblImportSummary->setText(packageSummary(m_plan, m_build, history()));
    // For an empty package the problem is replaced, because planProblem's text would speak of
    // columns, which a package does not have.
    std::optional<QString> problem = planProblem(m_plan, m_build.build);
    if (m_build.build.topics.empty())
        problem = QStringLiteral("The package holds no card with a question or an answer.");
    showImportOutcome(m_outcome, problem, tooSmallToStudy(m_build.build));
}

} // namespace quillo
