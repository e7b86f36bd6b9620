// The import dialog's controls and handlers; the plan itself is import_plan's.
#include "editor/imports/gui/import_dialog.h"

#include "editor/gui/controls.h"
#include "editor/imports/gui/import_controls.h"
#include "editor/topic_store.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quillo {

// Lets a person adjust an import plan while seeing what it would give. The constructor builds the
// controls and puts the plan into them; from then on a changed choice runs readControls, which
// takes the controls back into m_plan, refills the column lists where their content depends on the
// change, and ends in showOutcome. The preview, summary and problem are drawn from build(), which
// caches the parsed topics. While the program itself sets controls, m_filling keeps their signals
// from being read as choices.
ImportDialog::ImportDialog(const ExportFile& file, const QString& filePath, const ImportPlan& plan,
                           const QStringList& subjects, QWidget* parent)
    : QDialog(parent), m_file(file), m_plan(plan), m_baseName(topicBaseName(filePath)) {
    setObjectName(QStringLiteral("DlgImportPlan"));
    setWindowTitle(QStringLiteral("Import %1").arg(QFileInfo(filePath).fileName()));
    buildControls(subjects);
    // A plan may arrive with a topic of its own. If it differs from what would be suggested for
    // this subject and number of parts, it counts as typed, and readControls will not replace it.
    m_topicEdited =
        m_plan.topic != freeTopicName(m_baseName, m_plan.subject, int(build().topics.size()));
    showPlan();
}

// The signals are connected at the end, once every control exists: filling the subject list
// already changes its edit text, and readControls would then use pointers that are not set yet.
void ImportDialog::buildControls(const QStringList& subjects) {
    auto* layout = new QVBoxLayout(this);
    auto* names = new QFormLayout;
    CbxImportSubject = named(new QComboBox(this), "CbxImportSubject");
    CbxImportSubject->setEditable(true);
    CbxImportSubject->setInsertPolicy(QComboBox::NoInsert);
    CbxImportSubject->addItems(subjects);
    names->addRow(QStringLiteral("&Subject:"), CbxImportSubject);
    EdtImportTopic = named(new QLineEdit(this), "EdtImportTopic");
    names->addRow(QStringLiteral("&Topic:"), EdtImportTopic);
    layout->addLayout(names);

    ChkImportHeader =
        named(new QCheckBox(QStringLiteral("The &first row holds column names"), this),
              "ChkImportHeader");
    LblImportHeaderNote = named(new QLabel(this), "LblImportHeaderNote");
    // Describes the plan the dialog was opened with, and so stays the same when the box below it
    // is ticked or cleared.
    LblImportHeaderNote->setText(
        m_plan.headerRow ? QStringLiteral("(it looks like column names, not like a question)")
                         : QStringLiteral("(it looks like a question)"));
    auto* headerRow = new QHBoxLayout;
    headerRow->addWidget(ChkImportHeader);
    headerRow->addWidget(LblImportHeaderNote, 1);
    layout->addLayout(headerRow);
    ChkImportHtml = named(
        new QCheckBox(QStringLiteral("Fields hold &HTML: keep the text and its line breaks"), this),
        "ChkImportHtml");
    layout->addWidget(ChkImportHtml);

    TblImportPreview = named(new QTableWidget(this), "TblImportPreview");
    TblImportPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TblImportPreview->setSelectionMode(QAbstractItemView::NoSelection);
    TblImportPreview->setWordWrap(false);
    // Widths are set once for the file and then kept: a long column is cut short (its whole
    // text in a tooltip), the others stay in view, and the table scrolls sideways.
    TblImportPreview->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    TblImportPreview->horizontalHeader()->setStretchLastSection(false);
    TblImportPreview->setTextElideMode(Qt::ElideRight);
    TblImportPreview->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    TblImportPreview->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    layout->addWidget(TblImportPreview, 1);

    auto* columns = new QFormLayout;
    CbxImportQuestion = named(new QComboBox(this), "CbxImportQuestion");
    columns->addRow(QStringLiteral("&Question column:"), CbxImportQuestion);
    CbxImportAnswer = named(new QComboBox(this), "CbxImportAnswer");
    columns->addRow(QStringLiteral("&Answer column:"), CbxImportAnswer);
    layout->addLayout(columns);
    auto* extraCaption =
        new QLabel(QStringLiteral("Add &other columns to the answer, each on a line:"), this);
    layout->addWidget(extraCaption);
    LstImportExtra = named(new QListWidget(this), "LstImportExtra");
    // Room for about four lines, the frame on both sides and 4 pixels to spare: with a line
    // spacing of 16 and a frame of 1 that is 64 + 2 + 4 = 70. Further columns are reached by
    // scrolling.
    LstImportExtra->setMaximumHeight(4 * LstImportExtra->fontMetrics().lineSpacing() +
                                     2 * LstImportExtra->frameWidth() + 4);
    extraCaption->setBuddy(LstImportExtra);
    layout->addWidget(LstImportExtra);

    const RecordPreview preview = addRecordPreview(this, layout);
    LblImportRecordQuestion = preview.question;
    LblImportRecordAnswer = preview.answer;

    GrpImportLarge = named(
        new QGroupBox(
            QStringLiteral("A topic holds at most %1 questions").arg(kovima::MaxQuestions), this),
        "GrpImportLarge");
    auto* large = new QVBoxLayout(GrpImportLarge);
    // Both buttons have the group box as parent, which makes them exclude each other. That is why
    // listening to this one alone is enough to notice a change of either.
    RbnImportSplit = named(
        new QRadioButton(QStringLiteral("S&plit the deck into topics \"Name 1\", \"Name 2\" ..."),
                         GrpImportLarge),
        "RbnImportSplit");
    RbnImportKeep =
        named(new QRadioButton(
                  QStringLiteral("&Keep only the first %1 questions").arg(kovima::MaxQuestions),
                  GrpImportLarge),
              "RbnImportKeep");
    large->addWidget(RbnImportSplit);
    large->addWidget(RbnImportKeep);
    layout->addWidget(GrpImportLarge);

    const ImportOutcome outcome = addImportOutcome(this, layout);
    m_outcome = outcome;
    LblImportSummary = outcome.summary;
    LblImportSmall = outcome.tooSmall;
    ChkImportSmall = outcome.keepSmall;
    LblImportProblem = outcome.problem;
    BtnImportOk = outcome.ok;
    BtnImportCancel = outcome.cancel;
    // Accepting does no check of its own; showImportOutcome has already disabled the button when
    // something keeps the import from being done.
    connect(outcome.box, &QDialogButtonBox::accepted, this, &QDialog::accept);

    // The edit text changes both when a subject is picked from the list and when one is typed, so
    // this one signal covers both.
    connect(CbxImportSubject, &QComboBox::editTextChanged, this, [this] { readControls(); });
    // textEdited comes only from the person's typing, not from setText, so writing a suggestion
    // into the field does not mark the topic as typed.
    connect(EdtImportTopic, &QLineEdit::textEdited, this, [this] {
        m_topicEdited = true;
        readControls();
    });
    for (QCheckBox* box : {ChkImportHeader, ChkImportHtml})
        connect(box, &QCheckBox::toggled, this, [this] { readControls(); });
    connect(LstImportExtra, &QListWidget::itemChanged, this, [this] { readControls(); });
    for (QComboBox* box : {CbxImportQuestion, CbxImportAnswer})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { readControls(); });
    connect(RbnImportSplit, &QRadioButton::toggled, this, [this] { readControls(); });
    // This tick is not copied into m_plan; it only decides whether Import is enabled, so the
    // controls need not be read again.
    connect(ChkImportSmall, &QCheckBox::toggled, this, [this] { showOutcome(); });
    resize(720, 620);
}

// Puts the plan into the controls and shows what it gives.
void ImportDialog::showPlan() {
    // Without the flag, setting the subject would run readControls while the other controls are
    // still empty, and m_plan would lose its topic and get -1 for both columns.
    m_filling = true;
    CbxImportSubject->setEditText(m_plan.subject);
    EdtImportTopic->setText(m_plan.topic);
    ChkImportHeader->setChecked(m_plan.headerRow);
    ChkImportHtml->setChecked(m_plan.html);
    RbnImportSplit->setChecked(m_plan.splitLargeDeck);
    RbnImportKeep->setChecked(!m_plan.splitLargeDeck);
    m_filling = false;
    // Called after the flag is cleared, because it sets and clears the same flag itself; the flag
    // does not count nested uses.
    fillColumnChoices();
    showOutcome();
}

// Takes the person's choices into the plan.
void ImportDialog::readControls() {
    if (m_filling)
        return;
    // Compared before the plan is overwritten below, as the old values are gone afterwards. Either
    // box can change the column titles, so both lead to a refill of the lists.
    const bool headerChanged = m_plan.headerRow != ChkImportHeader->isChecked() ||
                               m_plan.html != ChkImportHtml->isChecked();
    m_plan.subject = CbxImportSubject->currentText();
    m_plan.topic = EdtImportTopic->text();
    m_plan.headerRow = ChkImportHeader->isChecked();
    m_plan.html = ChkImportHtml->isChecked();
    const bool columnsChanged = m_plan.questionColumn != CbxImportQuestion->currentIndex() ||
                                m_plan.answerColumn != CbxImportAnswer->currentIndex();
    m_plan.questionColumn = CbxImportQuestion->currentIndex();
    m_plan.answerColumn = CbxImportAnswer->currentIndex();
    m_plan.extraColumns.clear();
    for (int i = 0; i < LstImportExtra->count(); ++i) {
        const QListWidgetItem* item = LstImportExtra->item(i);
        // The column comes from the item's data, since its place in the list is a different
        // number: with question 0 and answer 1, the first item may stand for column 2.
        if (item->checkState() == Qt::Checked)
            m_plan.extraColumns << item->data(Qt::UserRole).toInt();
    }
    m_plan.splitLargeDeck = RbnImportSplit->isChecked();
    // Must follow the assignments above, because build() counts the parts from the new choices. It
    // still names them by the old topic; the build() call in showOutcome renames them.
    if (!m_topicEdited) {
        // The suggestion follows the subject and the number of parts until the person types one.
        m_plan.topic = freeTopicName(m_baseName, m_plan.subject, int(build().topics.size()));
        m_filling = true;
        EdtImportTopic->setText(m_plan.topic);
        m_filling = false;
    }
    // fillColumnChoices ends by filling the extra columns too, so the second branch is needed only
    // when the titles stay the same.
    if (headerChanged)
        fillColumnChoices();
    else if (columnsChanged)
        fillExtraChoices();
    showOutcome();
}

void ImportDialog::fillColumnChoices() {
    const QStringList titles = columnTitles(m_file, m_plan);
    m_filling = true;
    // Clearing a box moves its index to -1 and the first added item moves it to 0. Under m_filling
    // these moves do not reach m_plan, whose columns are put back as the selection afterwards.
    for (QComboBox* box : {CbxImportQuestion, CbxImportAnswer}) {
        box->clear();
        for (int c = 0; c < titles.size(); ++c)
            box->addItem(QStringLiteral("%1: %2").arg(c + 1).arg(titles[c]));
    }
    CbxImportQuestion->setCurrentIndex(m_plan.questionColumn);
    CbxImportAnswer->setCurrentIndex(m_plan.answerColumn);
    m_filling = false;
    fillExtraChoices();
}

// The columns that may go under the answer, ticked as the plan says; the question's and the
// answer's own columns are not among them.
void ImportDialog::fillExtraChoices() {
    const QStringList titles = columnTitles(m_file, m_plan);
    const QList<int> choices = extraChoices(m_file, m_plan);
    // A column that has just become the question or answer loses its tick for good: with extras 2
    // and 3, choosing 2 as the answer leaves 3, and choosing another answer later shows 2
    // unticked.
    m_plan.extraColumns.removeIf([&](int c) { return !choices.contains(c); });
    // Creating the items and setting their check state emits itemChanged, which would make
    // readControls rebuild extraColumns from a half-filled list.
    m_filling = true;
    LstImportExtra->clear();
    for (const int c : choices) {
        auto* item =
            new QListWidgetItem(QStringLiteral("%1: %2").arg(c + 1).arg(titles[c]), LstImportExtra);
        item->setData(Qt::UserRole, c);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(m_plan.extraColumns.contains(c) ? Qt::Checked : Qt::Unchecked);
    }
    LstImportExtra->setEnabled(!choices.isEmpty());
    m_filling = false;
}

void ImportDialog::fillPreview() {
    const QStringList titles = columnTitles(m_file, m_plan);
    const QList<int> text = textColumns(m_file);
    QStringList headers;
    for (int c = 0; c < titles.size(); ++c) {
        QString role;
        // The order decides when one column has two roles: a column chosen as both question and
        // answer is headed as the question.
        if (c == m_plan.questionColumn)
            role = QStringLiteral("question");
        else if (c == m_plan.answerColumn)
            role = QStringLiteral("answer");
        else if (m_plan.extraColumns.contains(c) && text.contains(c))
            role = QStringLiteral("added to the answer");
        headers << (role.isEmpty() ? titles[c] : QStringLiteral("%1\n(%2)").arg(titles[c], role));
    }
    const QList<QStringList> rows = previewRows(m_file, m_plan, PreviewRows);
    // A new table has no columns, so the count differs on the first fill. Later fills with the
    // same count return before the widths are set, which keeps those the person has dragged;
    // clear() leaves the column count alone.
    const bool firstFill = TblImportPreview->columnCount() != titles.size();
    TblImportPreview->clear();
    TblImportPreview->setColumnCount(int(titles.size()));
    TblImportPreview->setRowCount(int(rows.size()));
    TblImportPreview->setHorizontalHeaderLabels(headers);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            // A field of several lines shows its lines side by side.
            const QString shown = rows[r][c].split(QLatin1Char('\n')).join(QStringLiteral(" / "));
            auto* item = new QTableWidgetItem(shown);
            item->setToolTip(rows[r][c]);
            TblImportPreview->setItem(r, c, item);
        }
    }
    if (!firstFill)
        return;
    // With an average character of 7 pixels the limit is 24 * 7 = 168: a column that needs 300 is
    // cut to 168, one that needs 60 keeps 60.
    const int widest = PreviewColumnChars * TblImportPreview->fontMetrics().averageCharWidth();
    TblImportPreview->resizeColumnsToContents();
    for (int c = 0; c < TblImportPreview->columnCount(); ++c)
        TblImportPreview->setColumnWidth(c, std::min(TblImportPreview->columnWidth(c), widest));
}

void ImportDialog::showRecordPreview() {
    const ImportBuild& build = this->build();
    // front() may not be called on an empty container, so both levels are checked first; with no
    // record, an empty one is shown and the texts of the previous plan do not linger.
    const bool any = !build.topics.empty() && !build.topics.front().topic.records.empty();
    const Record first = any ? build.topics.front().topic.records.front() : Record{};
    LblImportRecordQuestion->setText(shownText(first.question));
    LblImportRecordAnswer->setText(shownText(first.answer));
}

// The names are blanked in the key, so typing a topic or subject only renames the parts already
// built. m_builtFor starts empty and equals no plan, which forces the first read. The reference
// returned is to m_build itself, and a later call changes what it shows.
const ImportBuild& ImportDialog::build() {
    ImportPlan rows = m_plan;
    rows.subject.clear();
    rows.topic.clear();
    if (m_builtFor != rows) {
        m_build = buildImport(m_file, m_plan);
        m_builtFor = rows;
    } else {
        renameParts(m_build, m_plan.topic);
    }
    return m_build;
}

void ImportDialog::showOutcome() {
    // Typing a name changes neither the rows nor their roles: the table stays as it is.
    ImportPlan shown = m_plan;
    shown.subject.clear();
    shown.topic.clear();
    // An empty m_shownFor differs from every plan, so the first call fills the table. Ticks pruned
    // by fillExtraChoices are already gone from m_plan here, as callers refill the lists first.
    if (m_shownFor != shown) {
        fillPreview();
        m_shownFor = shown;
    }
    showRecordPreview();
    const ImportBuild& build = this->build();
    // The choice matters only above the limit; a deck of exactly MaxQuestions fits one topic and
    // keeps the group hidden.
    GrpImportLarge->setVisible(build.questions > kovima::MaxQuestions);
    LblImportSummary->setText(planSummary(m_plan, build));
    showImportOutcome(m_outcome, planProblem(m_plan, build), tooSmallToStudy(build));
}

} // namespace quillo
