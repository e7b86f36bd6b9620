// The Review view: figures, forecast chart and card table of setup/reviews.db, the desired
// retention saved back through the review store beside its cost, and the parameters trained.
#include "editor/gui/review_view.h"

#include "base/io_error.h"
#include "base/kovima_folder.h"
#include "base/seams.h"
#include "editor/gui/controls.h"
#include "editor/gui/dialogs.h"
#include "editor/gui/retention_chart.h"
#include "session/review_store.h"

#include <QAbstractTableModel>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

namespace quillo {

namespace {

// Shows the review store for a chosen subject and topic, and changes its settings. The first
// showing calls reload(), which opens a new reader and passes through fillSubjects(), fillTopics()
// and showChoice() to the figures, forecast and table; then come the parameters and the cost of
// each retention. Two background runs do the slow work, one for training or resetting, one for the
// cost; each job hands back a function that updates the widgets. m_problem and m_missing, set on
// opening, decide which buttons work, and a successful save or training ends in another reload().
const QString AllSubjects = QStringLiteral("All subjects");
const QString AllTopics = QStringLiteral("All topics");
// The question column is cut here; the whole text is in its tooltip.
constexpr int QuestionWidth = 220;
// Column widths are measured on this many rows, not on every card.
constexpr int MeasuredRows = 200;

// The order here is the order on screen. ReviewCardsModel::show() walks from Question to Recall,
// so a new column belongs between those two and needs a case in columnTitle(), lessBy() and
// data().
enum class Column {
    Question,
    Subject,
    Topic,
    Stability,
    Difficulty,
    Due,
    Reps,
    Lapses,
    Last,
    Recall
};

QString columnTitle(Column c) {
    switch (c) {
    case Column::Question:
        return QStringLiteral("Question");
    case Column::Subject:
        return QStringLiteral("Subject");
    case Column::Topic:
        return QStringLiteral("Topic");
    case Column::Stability:
        return QStringLiteral("Stability");
    case Column::Difficulty:
        return QStringLiteral("Difficulty");
    case Column::Due:
        return QStringLiteral("Due");
    case Column::Reps:
        return QStringLiteral("Reps");
    case Column::Lapses:
        return QStringLiteral("Lapses");
    case Column::Last:
        return QStringLiteral("Last review");
    case Column::Recall:
        return QStringLiteral("Recall");
    }
    return {};
}

// What a column's header explains when pointed at.
QString columnHint(Column c) {
    switch (c) {
    case Column::Stability:
        return QStringLiteral("Days until the probability of recall falls to 90 %");
    case Column::Difficulty:
        return QStringLiteral("From 1 (easy) to 10 (hard)");
    case Column::Due:
        return QStringLiteral("The study day the card is due on (a study day begins at 04:00)");
    case Column::Lapses:
        return QStringLiteral("Times it was marked incorrect after it had been learnt");
    case Column::Recall:
        return QStringLiteral("The probability of recall today");
    default:
        return {};
    }
}

// Rounds to a whole percent: 0.876 gives "88 %".
QString percent(double share) {
    return QStringLiteral("%1 %").arg(qRound(share * 100));
}

// Groups the digits the English way whatever the system's locale: 100000 gives "100,000".
QString number(qint64 n) {
    return QLocale(QLocale::English).toString(n);
}

// Always two decimals, so 0.9 reads "0.90" in the box, the messages and the cost lines alike.
QString retentionText(double retention) {
    return QString::number(retention, 'f', 2);
}

// Orders two rows by one column; texts without regard to case, numbers and days as such.
bool lessBy(Column column, const ReviewCardRow& a, const ReviewCardRow& b) {
    auto text = [](const QString& x, const QString& y) {
        return x.compare(y, Qt::CaseInsensitive) < 0;
    };
    switch (column) {
    case Column::Question:
        return text(a.question, b.question);
    case Column::Subject:
        return text(a.subject, b.subject);
    case Column::Topic:
        return text(a.topic, b.topic);
    case Column::Stability:
        return a.stability < b.stability;
    case Column::Difficulty:
        return a.difficulty < b.difficulty;
    case Column::Due:
        return a.due < b.due;
    case Column::Reps:
        return a.reps < b.reps;
    case Column::Lapses:
        return a.lapses < b.lapses;
    case Column::Last:
        return a.lastReview < b.lastReview; // the stored times sort as they read
    case Column::Recall:
        return a.recall < b.recall;
    }
    return false;
}

} // namespace

// The card table: the rows of an overview in the order last sorted by.
class ReviewCardsModel : public QAbstractTableModel {
  public:
    explicit ReviewCardsModel(QObject* parent) : QAbstractTableModel(parent) {}

    // Replaces the rows and columns, then sorts by the column remembered from before, so a new
    // choice keeps the user's order. If that column is Subject and it is hidden now, the rows stay
    // as they were given, but the column is still remembered for when it returns.
    void show(std::vector<ReviewCardRow> rows, bool withSubject) {
        beginResetModel();
        m_rows = std::move(rows);
        m_order.resize(m_rows.size());
        for (size_t i = 0; i < m_order.size(); ++i)
            m_order[i] = i;
        // Subject is left out when one subject is chosen, as every row would say the same. The
        // sections after it then move one to the left.
        m_columns.clear();
        for (int c = int(Column::Question); c <= int(Column::Recall); ++c) {
            if (withSubject || Column(c) != Column::Subject)
                m_columns.push_back(Column(c));
        }
        // The reset must be over before sort() sends its own layout signals.
        endResetModel();
        if (columnOf(m_sorted) >= 0)
            sort(columnOf(m_sorted), m_sortOrder);
    }
    // The column sorted by last, as a section of the current columns (-1 when not shown).
    int sortedSection() const { return columnOf(m_sorted); }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    // Turns a column into its present section; sections are not fixed, because Subject comes and
    // goes.
    int columnOf(Column c) const {
        const auto at = std::find(m_columns.begin(), m_columns.end(), c);
        return at == m_columns.end() ? -1 : int(at - m_columns.begin());
    }

    // A table has no rows under a cell, so a valid parent has none; the same holds for the
    // columns.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_order.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_columns.size());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal)
            return {};
        if (role == Qt::DisplayRole)
            return columnTitle(m_columns[size_t(section)]);
        if (role == Qt::ToolTipRole)
            return columnHint(m_columns[size_t(section)]);
        return {};
    }
    // The view's row goes through m_order to reach the card. The index must be a valid one: column
    // and row are looked up before the role is tested.
    QVariant data(const QModelIndex& index, int role) const override {
        const Column column = m_columns[size_t(index.column())];
        const ReviewCardRow& r = m_rows[m_order[size_t(index.row())]];
        if (role == Qt::TextAlignmentRole) {
            const bool text =
                column == Column::Question || column == Column::Subject || column == Column::Topic;
            return int((text ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
        }
        if (role == Qt::ToolTipRole && column == Column::Question) {
            return r.swopped ? QStringLiteral("%1\nAnswer: %2\n(studied with Swop Q & A)")
                                   .arg(r.question, r.answer)
                             : QStringLiteral("%1\nAnswer: %2").arg(r.question, r.answer);
        }
        if (role != Qt::DisplayRole)
            return {};
        switch (column) {
        case Column::Question:
            return r.question;
        case Column::Subject:
            return r.subject;
        case Column::Topic:
            return r.topic;
        case Column::Stability:
            return QString::number(r.stability, 'f', 1) + QStringLiteral(" d");
        case Column::Difficulty:
            return QString::number(r.difficulty, 'f', 2);
        case Column::Due:
            return r.due.toString(Qt::ISODate);
        case Column::Reps:
            return r.reps;
        case Column::Lapses:
            return r.lapses;
        case Column::Last:
            // The clock as the review was written: "2024-05-06 14:03".
            return r.lastReview.left(16).replace(QLatin1Char('T'), QLatin1Char(' '));
        case Column::Recall:
            return percent(r.recall);
        }
        return {};
    }
    // Sorts the order of the rows, not the rows themselves. A section that is not there is ignored
    // and leaves the remembered column as it was, which also covers a call made before show() has
    // given the model any columns.
    void sort(int section, Qt::SortOrder order) override {
        if (section < 0 || section >= int(m_columns.size()))
            return;
        const Column column = m_columns[size_t(section)];
        m_sorted = column;
        m_sortOrder = order;
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        // Stable, so that a second sort keeps the first within equal values.
        std::stable_sort(m_order.begin(), m_order.end(), [&](size_t a, size_t b) {
            // Descending swaps the two rows instead of negating the answer: equal rows must
            // compare as not less both ways, or the sort would have no valid order to work by.
            return order == Qt::AscendingOrder ? lessBy(column, m_rows[a], m_rows[b])
                                               : lessBy(column, m_rows[b], m_rows[a]);
        });
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

  private:
    // The rows as they were delivered; sorting never moves them.
    std::vector<ReviewCardRow> m_rows;
    // For each row on screen, its index in m_rows; always a permutation of all of them.
    std::vector<size_t> m_order;
    std::vector<Column> m_columns;
    // Kept as a column and not as a section number: Due is section 5 with Subject shown and 4
    // without it. At first the cards due soonest come on top.
    Column m_sorted = Column::Due;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

// Builds the widgets and connections without reading the store. The subject and topic are only
// kept here, for the first reload() to choose.
ReviewView::ReviewView(const QString& subject, const QString& topic, QWidget* parent)
    : QWidget(parent), m_subject(subject), m_topic(topic) {
    setObjectName(QStringLiteral("ReviewView"));

    auto* choices = new QHBoxLayout;
    CbxReviewSubject = named(new QComboBox(this), "CbxReviewSubject");
    CbxReviewTopic = named(new QComboBox(this), "CbxReviewTopic");
    CbxReviewSubject->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    CbxReviewTopic->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The letter after & moves the focus to the buddy set below. Within this view b, p, v, D, O
    // and u are taken, so another caption needs a different letter.
    auto* subjectCaption = new QLabel(QStringLiteral("Su&bject:"), this);
    subjectCaption->setBuddy(CbxReviewSubject);
    auto* topicCaption = new QLabel(QStringLiteral("To&pic:"), this);
    topicCaption->setBuddy(CbxReviewTopic);
    choices->addWidget(subjectCaption);
    choices->addWidget(CbxReviewSubject);
    choices->addSpacing(16);
    choices->addWidget(topicCaption);
    choices->addWidget(CbxReviewTopic);
    choices->addStretch();

    LblReviewNote = named(new QLabel(this), "LblReviewNote");
    LblReviewNote->setWordWrap(true);

    LblReviewCards = named(new QLabel(this), "LblReviewCards");
    LblReviewDue = named(new QLabel(this), "LblReviewDue");
    LblReviewRecall = named(new QLabel(this), "LblReviewRecall");
    LblReviewRetention = named(new QLabel(this), "LblReviewRetention");
    LblReviewRetention->setWordWrap(true);
    EdtRetention = named(new QLineEdit(this), "EdtRetention");
    EdtRetention->setMaximumWidth(80);
    EdtRetention->setToolTip(
        QStringLiteral("The share of due cards you want to remember, from %1 to %2: a higher one "
                       "means shorter intervals and more reviews")
            .arg(retentionText(kovima::MinimumRetention), retentionText(kovima::MaximumRetention)));
    BtnSaveRetention = named(new QPushButton(QStringLiteral("Sa&ve"), this), "BtnSaveRetention");
    auto* retentionRow = new QHBoxLayout;
    retentionRow->addWidget(EdtRetention);
    retentionRow->addWidget(BtnSaveRetention);
    retentionRow->addStretch();
    auto* retentionCaption = new QLabel(QStringLiteral("&Desired retention:"), this);
    retentionCaption->setBuddy(EdtRetention);

    auto* figures = new QFormLayout;
    figures->addRow(QStringLiteral("Cards:"), LblReviewCards);
    figures->addRow(QStringLiteral("Due today:"), LblReviewDue);
    figures->addRow(QStringLiteral("Average probability of recall today:"), LblReviewRecall);
    figures->addRow(QStringLiteral("Measured retention:"), LblReviewRetention);

    // The desired retention beside what each choice would cost.
    ChartRetention = new RetentionChart(this);
    LblRetentionCost = named(new QLabel(this), "LblRetentionCost");
    LblRetentionCost->setWordWrap(true);
    auto* retentionBox = new QGroupBox(QStringLiteral("Desired retention, every subject"), this);
    retentionBox->setMinimumWidth(360);
    auto* retentionLayout = new QVBoxLayout(retentionBox);
    auto* retentionLine = new QHBoxLayout;
    retentionLine->addWidget(retentionCaption);
    retentionLine->addLayout(retentionRow, 1);
    retentionLayout->addLayout(retentionLine);
    retentionLayout->addWidget(ChartRetention, 1);
    retentionLayout->addWidget(LblRetentionCost);

    // The parameters, trained on every subject's reviews.
    BtnOptimize = named(new QPushButton(QStringLiteral("&Optimize"), this), "BtnOptimize");
    BtnOptimize->setToolTip(QStringLiteral(
        "Train the scheduling parameters on every review and keep them when they predict your "
        "reviews no worse than the parameters in use"));
    BtnCancelOptimize = named(new QPushButton(QStringLiteral("Cancel"), this), "BtnCancelOptimize");
    BtnResetParameters =
        named(new QPushButton(QStringLiteral("Reset to defa&ults"), this), "BtnResetParameters");
    PrgOptimize = named(new QProgressBar(this), "PrgOptimize");
    LblOptimizeStep = named(new QLabel(this), "LblOptimizeStep");
    LblCurrentFigures = named(new QLabel(QStringLiteral("-"), this), "LblCurrentFigures");
    LblNewFigures = named(new QLabel(QStringLiteral("-"), this), "LblNewFigures");
    LblOptimizeVerdict = named(new QLabel(this), "LblOptimizeVerdict");
    LblOptimizeVerdict->setWordWrap(true);
    LblHealth = named(new QLabel(this), "LblHealth");
    LblHealth->setWordWrap(true);
    LblParametersSource = named(new QLabel(this), "LblParametersSource");
    LblParametersSource->setWordWrap(true);
    LblParameters = named(new QLabel(this), "LblParameters");
    // Letters of one width keep the numbers of the lines under one another.
    LblParameters->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    LblParameters->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnOptimize);
    buttons->addWidget(BtnCancelOptimize);
    buttons->addWidget(BtnResetParameters);
    buttons->addWidget(PrgOptimize, 1);
    buttons->addStretch();
    auto* trainedFigures = new QFormLayout;
    trainedFigures->addRow(QStringLiteral("Current:"), LblCurrentFigures);
    trainedFigures->addRow(QStringLiteral("New:"), LblNewFigures);
    auto* parametersBox = new QGroupBox(QStringLiteral("Parameters, every subject"), this);
    // What Optimize did on the left, the parameters in use on the right.
    auto* runLayout = new QVBoxLayout;
    runLayout->addLayout(buttons);
    runLayout->addWidget(LblOptimizeStep);
    runLayout->addLayout(trainedFigures);
    runLayout->addWidget(LblOptimizeVerdict);
    runLayout->addWidget(LblHealth);
    runLayout->addStretch();
    auto* inUseLayout = new QVBoxLayout;
    inUseLayout->addWidget(LblParametersSource);
    inUseLayout->addWidget(LblParameters);
    inUseLayout->addStretch();
    auto* parametersLayout = new QHBoxLayout(parametersBox);
    parametersLayout->addLayout(runLayout, 1);
    parametersLayout->addSpacing(12);
    parametersLayout->addLayout(inUseLayout);
    // Made before the connections below, which need them, and before setWorking() and
    // showChoice(), which ask whether a run is going.
    m_optimizeRun = new BackgroundRun(this);
    m_costRun = new BackgroundRun(this);

    ChartForecast = named(new QChartView(this), "ChartForecast");
    ChartForecast->setRenderHint(QPainter::Antialiasing);
    ChartForecast->setMinimumHeight(200);
    ChartForecast->setMinimumWidth(400);

    m_model = new ReviewCardsModel(this);
    TblCards = named(new QTableView(this), "TblCards");
    TblCards->setModel(m_model);
    TblCards->setSelectionBehavior(QAbstractItemView::SelectRows);
    TblCards->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TblCards->setAlternatingRowColors(true);
    TblCards->setWordWrap(false);
    TblCards->verticalHeader()->hide();
    // A hundred thousand cards: every row of one height, never measured one by one.
    TblCards->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    TblCards->horizontalHeader()->setResizeContentsPrecision(MeasuredRows);
    TblCards->horizontalHeader()->setStretchLastSection(true);
    // Turning sorting on makes the view sort at once by the header's section. The model has no
    // columns yet, so its sort() returns and the first order by due day survives.
    TblCards->setSortingEnabled(true);

    auto* top = new QHBoxLayout;
    top->addLayout(figures);
    top->addWidget(ChartForecast, 3);
    top->addWidget(retentionBox, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(LblReviewNote);
    layout->addLayout(top, 3);
    layout->addWidget(parametersBox);
    layout->addWidget(TblCards, 3);

    using kovima::guarded;
    // Another subject drops the chosen topic: the empty name selects "All topics". While the boxes
    // are being filled their signals are ignored, and the filling method goes on to the next step
    // itself.
    connect(CbxReviewSubject, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            fillTopics(QString());
    });
    connect(CbxReviewTopic, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            showChoice();
    });
    connect(BtnSaveRetention, &QPushButton::clicked, this, guarded([this] { saveRetention(); }));
    connect(EdtRetention, &QLineEdit::returnPressed, this, guarded([this] { saveRetention(); }));
    connect(BtnOptimize, &QPushButton::clicked, this, guarded([this] { optimize(); }));
    connect(BtnResetParameters, &QPushButton::clicked, this,
            guarded([this] { resetToDefaults(); }));
    // Cancelling only asks. The buttons come back when the run hands over its report and
    // setWorking(false) is called; until then the button is off, so it is not pressed twice.
    connect(BtnCancelOptimize, &QPushButton::clicked, this, [this] {
        m_optimizeRun->cancel();
        LblOptimizeStep->setText(QStringLiteral("Cancelling..."));
        BtnCancelOptimize->setEnabled(false);
    });
    connect(m_optimizeRun, &BackgroundRun::progressed, this, [this](const OptimizeProgress& p) {
        if (!m_optimizeRun->isRunning())
            return; // a late report of a run already ended
        LblOptimizeStep->setText(p.step + QStringLiteral("..."));
        PrgOptimize->setRange(0, p.total); // 0 to 0: busy, no measure
        PrgOptimize->setValue(p.done);
    });
    // Starts the run that computeCost() put off. It waits for the end of the old one because
    // m_costRun takes one job at a time.
    connect(m_costRun, &BackgroundRun::finished, this, [this] {
        if (m_costAgain) {
            m_costAgain = false;
            computeCost();
        }
    });
    // Puts the clicked value in the box, on the chart and in the cost lines, but not in the store;
    // only saveRetention() writes it.
    connect(ChartRetention, &RetentionChart::retentionClicked, this, [this](double retention) {
        m_offered = retention;
        EdtRetention->setText(retentionText(retention));
        ChartRetention->offer(retention);
        showCost();
    });
    // Starts with the progress bar, the step and the Cancel button hidden; reload() settles the
    // other buttons once the store has been looked at.
    setWorking(false);
}

// Left to QObject, the children would be deleted only after the members of this class were gone,
// while a job might still be reporting to them.
ReviewView::~ReviewView() {
    // The runs end (cancelled, and waited for) while what they report to is still whole.
    delete m_optimizeRun;
    delete m_costRun;
}

// Nothing is read until the view is first seen; later showings keep what is there.
void ReviewView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_loaded)
        reload();
}

// Reads everything again from the store; called on the first showing and after the store has been
// written. The parameters come after the subjects, because fillSubjects() can still find a problem
// that setWorking() must know of.
void ReviewView::reload() {
    m_loaded = true;
    // The choice on show stays; the first time, the editor's subject and topic.
    QString subject = m_subject;
    QString topic = m_topic;
    // Items in the box mean it was filled before, so what is chosen there wins over the names from
    // the constructor. Entry 0 stands for all and becomes an empty name.
    if (CbxReviewSubject->count() > 0) {
        subject =
            CbxReviewSubject->currentIndex() > 0 ? CbxReviewSubject->currentText() : QString();
        topic = CbxReviewTopic->currentIndex() > 0 ? CbxReviewTopic->currentText() : QString();
    }
    // The old reader is let go before the file is opened again, so the two are never open
    // together.
    m_reader.reset();
    auto opening = ReviewReader::open(QDir::currentPath());
    m_reader = std::move(opening.reader);
    m_missing = opening.missing;
    // Overwritten even when empty: this is how a problem met earlier is cleared.
    m_problem = opening.problem;
    fillSubjects(subject, topic);
    showParameters();
    computeCost();
}

// Fills the subject box and selects the given name without regard to case, or "All subjects" if it
// is not found. Without a reader the box stays empty, and the calls still go on to showChoice(),
// which then shows dashes and the note.
void ReviewView::fillSubjects(const QString& subject, const QString& topic) {
    // clear(), addItem() and setCurrentIndex() each can send currentIndexChanged; without this
    // flag one filling would run the steps below several times on half-filled boxes.
    m_filling = true;
    CbxReviewSubject->clear();
    QStringList subjects;
    if (m_reader) {
        try {
            subjects = m_reader->subjects();
        } catch (const kovima::sqlite::Error& e) {
            m_problem = QStringLiteral("%1 cannot be read: %2.")
                            .arg(kovima::KovimaFolder::relative(kovima::KovimaFolder::ReviewsFile),
                                 e.message());
            // A reader that failed here is not tried again; the view goes on as with no store
            // open, and the problem becomes the note.
            m_reader.reset();
        }
    }
    if (m_reader) {
        CbxReviewSubject->addItem(AllSubjects);
        CbxReviewSubject->addItems(subjects);
        // The names start after "All subjects": with French and History, "history" is found at 1
        // and selects entry 2.
        int chosen = 0;
        for (int i = 0; i < subjects.size(); ++i) {
            if (subjects[i].compare(subject, Qt::CaseInsensitive) == 0)
                chosen = i + 1;
        }
        CbxReviewSubject->setCurrentIndex(chosen);
    }
    m_filling = false;
    fillTopics(topic);
}

// Fills the topics of the chosen subject and goes on to showChoice(). With "All subjects" the box
// stays empty, since a topic is chosen only within a subject.
void ReviewView::fillTopics(const QString& select) {
    m_filling = true;
    CbxReviewTopic->clear();
    if (m_reader && CbxReviewSubject->currentIndex() > 0) {
        QStringList topics;
        try {
            topics = m_reader->topics(CbxReviewSubject->currentText());
        } catch (const kovima::sqlite::Error&) {
            topics.clear(); // the figures below say what went wrong
        }
        CbxReviewTopic->addItem(AllTopics);
        CbxReviewTopic->addItems(topics);
        int chosen = 0;
        for (int i = 0; i < topics.size(); ++i) {
            // An empty name asks for "All topics", so it is never compared with the topics
            // themselves.
            if (!select.isEmpty() && topics[i].compare(select, Qt::CaseInsensitive) == 0)
                chosen = i + 1;
        }
        CbxReviewTopic->setCurrentIndex(chosen);
    }
    m_filling = false;
    showChoice();
}

// Shows the chosen scope in every part that depends on it: figures, forecast, table and note. An
// empty subject or topic in the scope means all of them. The parameters and the cost cover every
// subject and are left alone.
void ReviewView::showChoice() {
    ReviewScope scope;
    if (CbxReviewSubject->currentIndex() > 0)
        scope.subject = CbxReviewSubject->currentText();
    if (CbxReviewTopic->currentIndex() > 0)
        scope.topic = CbxReviewTopic->currentText();
    // One entry, or none, leaves nothing to choose.
    CbxReviewSubject->setEnabled(CbxReviewSubject->count() > 1);
    CbxReviewTopic->setEnabled(CbxReviewTopic->count() > 1);
    std::optional<ReviewOverview> overview;
    if (m_reader) {
        try {
            overview = m_reader->overview(scope, kovima::studyDayOf(kovima::seams::now()));
        } catch (const kovima::sqlite::Error& e) {
            // The problem stays until the next reload(), even if another choice is made, and keeps
            // the saving and training buttons off.
            m_problem = QStringLiteral("%1 cannot be read: %2.")
                            .arg(kovima::KovimaFolder::relative(kovima::KovimaFolder::ReviewsFile),
                                 e.message());
        }
    }
    // A damaged file is left to Kovima, which moves it aside when it next starts.
    EdtRetention->setEnabled(m_problem.isEmpty());
    BtnSaveRetention->setEnabled(m_problem.isEmpty());
    // Called again because m_problem may just have changed; it is given the state of the run so
    // that choosing a topic during training does not bring the buttons back.
    setWorking(m_optimizeRun->isRunning());
    if (overview) {
        // Without an overview the last value known stays, for the box and for the message on a bad
        // entry.
        m_desired = overview->desiredRetention;
        showFigures(*overview);
        showForecast(&*overview);
        // The rows are moved out, so nothing after this may read them. The number of cards, used
        // for the note below, is a field of its own.
        m_model->show(std::move(overview->rows), scope.subject.isEmpty());
    } else {
        for (QLabel* figure : {LblReviewCards, LblReviewDue, LblReviewRecall, LblReviewRetention})
            figure->setText(QStringLiteral("-"));
        showForecast(nullptr);
        m_model->show({}, true);
    }
    {
        // The model sorted itself again; the header is told without sorting a second time.
        QHeaderView* header = TblCards->horizontalHeader();
        // Setting the indicator would otherwise send the signal that makes the view sort.
        const QSignalBlocker quiet(header);
        header->setSortIndicator(m_model->sortedSection(), m_model->sortOrder());
        header->viewport()->update();
    }
    TblCards->resizeColumnsToContents();
    // Section 0 is the question with or without the Subject column. Only a wider column is cut; a
    // narrower one keeps its measured width.
    TblCards->setColumnWidth(0, std::min(TblCards->columnWidth(0), QuestionWidth));
    // A value being typed is not overwritten when another choice is shown.
    if (!EdtRetention->hasFocus())
        EdtRetention->setText(retentionText(m_desired));

    // A problem goes before everything else. "No reviews yet" needs a missing store or no cards in
    // the whole of it; a chosen subject or topic without cards gets the ordinary note.
    if (!m_problem.isEmpty()) {
        LblReviewNote->setText(m_problem);
    } else if (m_missing || (overview && overview->cards == 0 && scope.subject.isEmpty())) {
        LblReviewNote->setText(
            QStringLiteral("No reviews yet. Every question marked Correct or Incorrect in "
                           "Practice or Test is a review; Kovima keeps them in %1 and schedules "
                           "each card from them.")
                .arg(kovima::KovimaFolder::relative(kovima::KovimaFolder::ReviewsFile)));
    } else {
        LblReviewNote->setText(
            QStringLiteral("The cards last studied in %1, due first at the top. A card due "
                           "before today is counted as due today.")
                .arg(!scope.topic.isEmpty()     ? QStringLiteral("this topic")
                     : !scope.subject.isEmpty() ? QStringLiteral("this subject")
                                                : QStringLiteral("every subject")));
    }
}

// An average over no cards, or a measured share without a single review of a due card, would be a
// figure of nothing, so a dash or a sentence takes its place.
void ReviewView::showFigures(const ReviewOverview& overview) {
    LblReviewCards->setText(number(overview.cards));
    LblReviewDue->setText(number(overview.dueToday));
    LblReviewRecall->setText(overview.cards > 0 ? percent(overview.averageRecall)
                                                : QStringLiteral("-"));
    const auto measured = overview.measuredRetention();
    const QString desired = QStringLiteral("desired %1").arg(percent(overview.desiredRetention));
    LblReviewRetention->setText(
        measured ? QStringLiteral("%1 of %2 review%3 of due cards remembered, %4")
                       .arg(percent(*measured), number(overview.dueReviews),
                            overview.dueReviews == 1 ? QString() : QStringLiteral("s"), desired)
                 : QStringLiteral("no card reviewed when due yet, %1").arg(desired));
}

// Builds a whole new chart each time. Without an overview all the bars are 0 and the axes stay,
// counted from the present study day.
void ReviewView::showForecast(const ReviewOverview* overview) {
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("Reviews due per day, the next %1 days").arg(ForecastDays));
    auto* set = new QBarSet(QStringLiteral("Cards due"), chart);
    int highest = 0;
    for (int i = 0; i < ForecastDays; ++i) {
        const int count = overview ? overview->forecast[size_t(i)] : 0;
        *set << count;
        highest = std::max(highest, count);
    }
    auto* series = new QBarSeries(chart);
    series->append(set);
    series->setBarWidth(0.7);
    chart->addSeries(series);
    // Bar i stands at i; thirty day names would not fit under the bars, so only today and every
    // seventh day after it are named.
    const QDate today = overview ? overview->today : kovima::studyDayOf(kovima::seams::now());
    auto* x = new QCategoryAxis(chart);
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Half a place is left at either end, so that the first and last bars, centred on their
    // numbers, are not cut.
    x->setRange(-0.5, ForecastDays - 0.5);
    x->setStartValue(-0.5);
    x->append(QStringLiteral("Today"), 0);
    // On 6 May the bar at 7 is named "13 May" and the one at 14 "20 May".
    for (int i = 7; i < ForecastDays; i += 7)
        x->append(today.addDays(i).toString(QStringLiteral("d MMM")), i);
    x->setGridLineVisible(false);
    auto* y = new QValueAxis(chart);
    // The scale goes up to at least 4: on a shorter one the steps could be fractions, which the
    // whole-number format would print as repeated labels.
    y->setRange(0, std::max(highest, 4));
    y->setLabelFormat(QStringLiteral("%d"));
    y->applyNiceNumbers();
    // The axes must belong to the chart before the series can be attached to them.
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    chart->legend()->hide();
    // setChart() gives the view the new chart and leaves the old one to the caller, so it is
    // deleted here, and only after it has been replaced.
    QChart* old = ChartForecast->chart();
    ChartForecast->setChart(chart);
    delete old;
}

// Checks the entry, writes it and reads the store again. Each failure returns before the box, the
// offer or the figures are touched, so the entry can be corrected and m_desired still holds.
void ReviewView::saveRetention() {
    const auto retention = parseRetention(EdtRetention->text());
    if (!retention) {
        return tell(this,
                    QStringLiteral("The desired retention must be a number from %1 to %2 "
                                   "(or %3 to %4); \"%5\" is not saved, and %6 stays.")
                        .arg(retentionText(kovima::MinimumRetention),
                             retentionText(kovima::MaximumRetention),
                             percent(kovima::MinimumRetention), percent(kovima::MaximumRetention),
                             EdtRetention->text().trimmed(), retentionText(m_desired)));
    }
    // Saving is the one thing here that writes: it makes the store when there is none yet.
    auto opening = kovima::ReviewStore::open(QDir::currentPath());
    if (!opening.store)
        return tell(this, opening.message);
    if (!opening.store->setDesiredRetention(*retention))
        return tell(this,
                    QStringLiteral("The desired retention could not be saved in %1.")
                        .arg(kovima::KovimaFolder::relative(kovima::KovimaFolder::ReviewsFile)));
    // The store is closed before reload() opens the same file for reading.
    opening.store.reset();
    // Set here because showChoice() leaves the box alone while it has the focus, as it does after
    // Enter; an entry of 0.9 now reads 0.90.
    EdtRetention->setText(retentionText(*retention));
    // The click has been saved or given up for another value, so its dashed mark and its line go.
    m_offered.reset();
    ChartRetention->offer(std::nullopt);
    reload();
    // A store can open and still have something to say; it is told once the new figures are on
    // show.
    if (!opening.message.isEmpty())
        tell(this, opening.message);
}

// Sets the buttons and the progress widgets for a run going or not. It reads m_problem, m_missing
// and m_defaultsInUse, so it is called again whenever one of them may have changed.
void ReviewView::setWorking(bool working) {
    // Training and saving take the store for a while: one at a time, and not on a damaged file.
    const bool usable = m_problem.isEmpty() && !m_missing;
    BtnOptimize->setEnabled(!working && usable);
    BtnResetParameters->setEnabled(!working && usable && !m_defaultsInUse);
    BtnCancelOptimize->setEnabled(working);
    BtnCancelOptimize->setVisible(working);
    PrgOptimize->setVisible(working);
    LblOptimizeStep->setVisible(working);
}

// Shows the weights in use and where they come from. It also settles m_defaultsInUse, on which the
// Reset button depends, and so ends with setWorking().
void ReviewView::showParameters() {
    QString problem;
    bool defaults = true;
    const fsrs::Weights w = storeParameters(QDir::currentPath(), &defaults, &problem);
    // A bad setting is mended by Reset, which writes the defaults it stands for.
    m_defaultsInUse = defaults && problem.isEmpty();
    LblParametersSource->setText(
        !problem.isEmpty()
            ? QStringLiteral("The parameters setting is not used (%1); the defaults are:")
                  .arg(problem)
        : defaults ? QStringLiteral("In use, the defaults (an average learner's memory):")
                   : QStringLiteral("In use, trained on your reviews:"));
    LblParameters->setText(weightLines(w, 7).join(u'\n'));
    LblParameters->setToolTip(fsrs::weightsText(w));
    setWorking(m_optimizeRun->isRunning());
}

// Starts working out the cost of each retention. However many calls come during a run, they set
// one flag and lead to one further run, started from the finished signal.
void ReviewView::computeCost() {
    if (m_costRun->isRunning()) {
        // The store changed under the run: its figures are stale, a new one follows it.
        m_costAgain = true;
        m_costRun->cancel();
        return;
    }
    ChartRetention->showMessage(QStringLiteral("Working out what each retention costs..."));
    LblRetentionCost->clear();
    // Folder and day are taken here and copied into the job, so the whole run works with the
    // values of its start.
    const QString folder = QDir::currentPath();
    const QDate today = kovima::studyDayOf(kovima::seams::now());
    m_costRun->start([this, folder, today](const std::atomic<bool>& cancel,
                                           const ProgressCallback&) -> std::function<void()> {
        // Held by a shared pointer because the function handed back must be copyable; copying it
        // then does not copy the points.
        auto cost = std::make_shared<RetentionCost>(storeRetentionCost(folder, today, &cancel));
        // A cancelled run hands back an empty function, so its stale figures never reach m_cost.
        if (cancel)
            return {};
        return [this, cost] {
            m_cost = std::move(*cost);
            showCost();
        };
    });
}

// Shows the last cost worked out: a problem, the lack of cards, or the curves with a line for the
// saved retention and one for a clicked one. A click calls it again without a new run.
void ReviewView::showCost() {
    if (!m_cost.problem.isEmpty())
        return ChartRetention->showMessage(m_cost.problem);
    if (m_cost.points.empty()) {
        LblRetentionCost->clear();
        return ChartRetention->showMessage(
            QStringLiteral("No cards yet: the cost of each retention is shown once cards have "
                           "been reviewed."));
    }
    ChartRetention->showCost(m_cost.points, m_cost.cards, m_cost.desired);
    const auto line = [this](double retention, const QString& which) {
        // The line gives the retention of the point found, not the one asked for. There are points
        // to find, as an empty list has returned above. Fewer than ten reviews get one decimal,
        // more get none: 7.46 reads "7.5" and 42.3 reads "42".
        const RetentionPoint* p = m_cost.at(retention);
        return QStringLiteral("At %1 (%2): %3 reviews a day, %4 of %5 cards remembered after a "
                              "year (%6).")
            .arg(retentionText(p->retention), which,
                 QString::number(p->reviewsPerDay, 'f', p->reviewsPerDay < 10 ? 1 : 0),
                 number(qRound64(p->knowledge)), number(m_cost.cards),
                 percent(p->knowledge / std::max(m_cost.cards, 1)));
    };
    QStringList lines{line(m_cost.desired, QStringLiteral("saved"))};
    // The same half step as in RetentionChart::paintEvent(), so the second line and the dashed
    // mark come and go together.
    if (m_offered && std::abs(*m_offered - m_cost.desired) > CostStep / 2)
        lines << line(*m_offered, QStringLiteral("clicked, not saved"));
    LblRetentionCost->setText(lines.join(u'\n'));
}

// Clears what the last run left and starts the training. No second run can be started from the
// buttons, as setWorking(true) turns off both Optimize and Reset.
void ReviewView::optimize() {
    setWorking(true);
    LblOptimizeStep->setText(QStringLiteral("Starting..."));
    // A range of 0 to 0 shows a busy bar until the first progress report brings a total.
    PrgOptimize->setRange(0, 0);
    LblNewFigures->setText(QStringLiteral("-"));
    LblOptimizeVerdict->clear();
    LblHealth->clear();
    OptimizeOptions options;
    options.now = kovima::seams::now().toMSecsSinceEpoch();
    const QString folder = QDir::currentPath();
    m_optimizeRun->start(
        [this, folder, options](const std::atomic<bool>& cancel, const ProgressCallback& progress) {
            auto report =
                std::make_shared<OptimizeReport>(optimizeStore(folder, options, &cancel, progress));
            // Handed back after a cancel as well, unlike in computeCost(): showReport() must run
            // to give the buttons back and say how it ended.
            return std::function<void()>([this, report] { showReport(*report); });
        });
}

// Shows how a training ended. Kept, NotKept and SaveFailed have figures for both sets of
// parameters; TooLittle has them only for the current ones; any other outcome leaves dashes in
// both places.
void ReviewView::showReport(const OptimizeReport& report) {
    setWorking(false);
    using Outcome = OptimizeReport::Outcome;
    const bool judged = report.outcome == Outcome::Kept || report.outcome == Outcome::NotKept ||
                        report.outcome == Outcome::SaveFailed ||
                        report.outcome == Outcome::TooLittle;
    LblCurrentFigures->setText(
        judged ? figuresText(report.currentFigures) +
                     (report.usedDefaults ? QStringLiteral(" (the defaults)") : QString())
               : QStringLiteral("-"));
    LblNewFigures->setText(report.outcome == Outcome::Kept || report.outcome == Outcome::NotKept ||
                                   report.outcome == Outcome::SaveFailed
                               ? figuresText(report.trainedFigures)
                               : QStringLiteral("-"));
    LblOptimizeVerdict->setText(verdictText(report));
    // The colour is set for every outcome, so that of an earlier verdict does not stay on the next
    // one.
    QPalette palette = LblOptimizeVerdict->palette();
    palette.setColor(QPalette::WindowText, report.outcome == Outcome::Kept ? GoodColour
                                           : report.outcome == Outcome::SaveFailed
                                               ? BadColour
                                               : this->palette().color(QPalette::WindowText));
    LblOptimizeVerdict->setPalette(palette);
    // The line about too few reviews is only for runs that trained; after TooLittle the verdict
    // stands alone.
    if (report.health)
        LblHealth->setText(QStringLiteral("Health: ") + healthText(*report.health));
    else if (judged && report.outcome != Outcome::TooLittle)
        LblHealth->setText(QStringLiteral("No health line: it needs %1 reviews to learn from, "
                                          "and there are %2.")
                               .arg(HealthItems)
                               .arg(report.items));
    // New parameters in the store call for a full reload(), with the cost worked out again.
    // Otherwise showParameters() is enough to bring text and buttons up to date.
    if (report.saved)
        reload();
    else
        showParameters();
}

// Uses the same run as optimize(), so a training and a reset never work on the store together.
void ReviewView::resetToDefaults() {
    setWorking(true);
    LblOptimizeStep->setText(QStringLiteral("Scheduling every card again..."));
    // The job passes on no progress, so the bar stays busy until the end.
    PrgOptimize->setRange(0, 0);
    const QString folder = QDir::currentPath();
    m_optimizeRun->start([this, folder](const std::atomic<bool>&, const ProgressCallback&) {
        auto report = std::make_shared<ResetReport>(resetParameters(folder));
        return std::function<void()>([this, report] {
            setWorking(false);
            // The figures and the health line belong to an earlier training and say nothing about
            // the defaults.
            LblCurrentFigures->setText(QStringLiteral("-"));
            LblNewFigures->setText(QStringLiteral("-"));
            LblHealth->clear();
            // Takes the view's own palette again, dropping the colour a verdict of showReport()
            // may have left.
            LblOptimizeVerdict->setPalette(palette());
            LblOptimizeVerdict->setText(
                report->saved ? QStringLiteral("The default parameters are in use again; every "
                                               "card was scheduled again with them.")
                              : QStringLiteral("The default parameters could not be saved: %1.")
                                    .arg(report->problem));
            // Done after a failure too: it reads what the store really holds now and sets the
            // Reset button by it.
            reload();
        });
    });
}

} // namespace quillo
