// Quillo's results window: a table and a chart of the recorded sessions, and "Study the missed
// questions".
#include "editor/results_view.h"

#include "app/io_error.h"
#include "app/kovima_folder.h"
#include "editor/controls.h"
#include "editor/dialogs.h"
#include "editor/review_view.h"
#include "editor/topic_store.h"

#include <QAbstractTableModel>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

namespace quillo {

using kovima::ResultsRecord;

namespace {

// The first entry of the topic list. The window recognises it by its index, 0, and not by this
// text, so a recorded topic with the same name still works as a topic.
const QString AllTopics = QStringLiteral("All topics");
// More points than this make a line of dots: the markers are left off.
constexpr int MaxMarkedPoints = 100;
constexpr qint64 Day = 24LL * 3600 * 1000;
constexpr int ShownUnreadable = 10;

// The order of the values matters. The model shows the columns from Ended to Missed in this order,
// and it aligns those from Correct to Achieved as numbers. A value added before Ended or after
// Missed would not be shown until show() is changed too.
enum class Column {
    Ended,
    Topic,
    Mode,
    Sequence,
    Eliminator,
    Correct,
    Incorrect,
    Attempted,
    Achieved,
    Outcome,
    Duration,
    Missed
};

// There is no default label, so a compiler that checks switches over enums can point out a new
// column without a title.
QString columnTitle(Column c) {
    switch (c) {
    case Column::Ended:
        return QStringLiteral("Ended");
    case Column::Topic:
        return QStringLiteral("Topic");
    case Column::Mode:
        return QStringLiteral("Mode");
    case Column::Sequence:
        return QStringLiteral("Sequence");
    case Column::Eliminator:
        return QStringLiteral("Eliminator");
    case Column::Correct:
        return QStringLiteral("Correct");
    case Column::Incorrect:
        return QStringLiteral("Incorrect");
    case Column::Attempted:
        return QStringLiteral("Attempted");
    case Column::Achieved:
        return QStringLiteral("Achieved");
    case Column::Outcome:
        return QStringLiteral("Outcome");
    case Column::Duration:
        return QStringLiteral("Time taken");
    case Column::Missed:
        return QStringLiteral("Marked incorrect");
    }
    return {};
}

// Hours appear when there are any: 3725 seconds give "1:02:05", 65 give "1:05" and 45 give "0:45".
// The minutes are taken modulo 60 because the hours stand on their own.
QString durationText(qint64 seconds) {
    const qint64 h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    return h > 0 ? QString::asprintf("%lld:%02lld:%02lld", h, m, s)
                 : QString::asprintf("%lld:%02lld", m, s);
}

// "1 session", "3 sessions".
QString counted(qsizetype n, const char* noun) {
    // Adds a plain "s" for any number but 1, so 0 gives "0 sessions". The noun must form its
    // plural that way.
    return QStringLiteral("%1 %2%3").arg(n).arg(QLatin1String(noun)).arg(n == 1 ? "" : "s");
}

} // namespace

// The rows of the table: sessions of the history, in the order the view chose.
class SessionsModel : public QAbstractTableModel {
  public:
    // Keeps a reference, not a copy. The rows are indices into this history, so its records must
    // not be reordered or removed while the table shows them.
    explicit SessionsModel(const ResultsHistory& history, QObject* parent)
        : QAbstractTableModel(parent), m_history(history) {}

    // Replaces rows and columns together between beginResetModel and endResetModel, so that the
    // table does not ask for a cell while the two are half changed. The Topic column is left out
    // for a single topic, where each row would repeat the same name.
    void show(std::vector<int> rows, bool withTopic) {
        beginResetModel();
        m_rows = std::move(rows);
        m_columns.clear();
        for (int c = int(Column::Ended); c <= int(Column::Missed); ++c) {
            if (withTopic || Column(c) != Column::Topic)
                m_columns.push_back(Column(c));
        }
        endResetModel();
    }
    // Takes a row of the table, not an index into the history; m_rows translates one into the
    // other. The row must be below rowCount(). The result refers into the history itself, so it
    // lasts as long as the record stays there.
    const ResultsRecord& recordAt(int row) const {
        return m_history.records[size_t(m_rows[size_t(row)])];
    }

    // The table is flat: a valid parent is a cell, and cells have no rows or columns below them.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_columns.size());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return columnTitle(m_columns[size_t(section)]);
        return {};
    }
    // Expects a valid index, as its row and column are used as positions without a check. The
    // column goes through m_columns, because its number shifts by one when Topic is left out.
    QVariant data(const QModelIndex& index, int role) const override {
        const Column column = m_columns[size_t(index.column())];
        // Handled before the record is looked up, since the alignment depends on the column alone.
        // The flags are returned as an int, a form in which the role's value can be stored in a
        // QVariant.
        if (role == Qt::TextAlignmentRole) {
            const bool number = column >= Column::Correct && column <= Column::Achieved;
            return int((number || column == Column::Duration ? Qt::AlignRight : Qt::AlignLeft) |
                       Qt::AlignVCenter);
        }
        const ResultsRecord& r = recordAt(index.row());
        if (role == Qt::ToolTipRole && column == Column::Missed && !r.incorrectLabels.isEmpty())
            return r.incorrectLabels; // a long list is cut short in its cell
        // Must come after the tooltip, which is the other role that uses the record. Roles not
        // handled above get an empty value, which leaves the view at its defaults.
        if (role != Qt::DisplayRole)
            return {};
        switch (column) {
        case Column::Ended:
            return r.ended.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        case Column::Topic:
            return r.topic;
        case Column::Mode:
            return r.mode;
        case Column::Sequence:
            return r.sequence;
        case Column::Eliminator:
            return r.eliminator ? QStringLiteral("yes") : QStringLiteral("no");
        case Column::Correct:
            return r.correct;
        case Column::Incorrect:
            return r.incorrect;
        case Column::Attempted:
            return r.attempted;
        case Column::Achieved:
            return QString::number(r.percentage) + QStringLiteral(" %");
        case Column::Outcome:
            // Any outcome other than Finished is shown as stopped.
            return r.outcome == kovima::SessionOutcome::Finished ? QStringLiteral("finished")
                                                                 : QStringLiteral("stopped");
        case Column::Duration:
            return durationText(r.durationSeconds);
        case Column::Missed:
            return r.incorrectLabels;
        }
        return {};
    }

  private:
    const ResultsHistory& m_history;
    std::vector<int> m_rows;
    std::vector<Column> m_columns;
};

// The steps build on each other: the history is read first, then the widgets and the model over it
// are made, then the signals are connected, and the lists are filled last. The final fillTopics()
// brings the first table, chart and note onto the page.
ResultsWindow::ResultsWindow(const QString& subject, const QString& topic, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("ResultsWindow"));
    setWindowTitle(QStringLiteral("Results - Quillo"));
    const auto file = kovima::KovimaFolder().find(kovima::KovimaFolder::ResultsFile);
    // When no file is found the history is marked the same way as readResultsFile() marks a
    // missing one, so the note needs one case for both.
    if (file) {
        m_history = readResultsFile(*file);
    } else {
        m_history.missing = true;
    }

    auto* choices = new QHBoxLayout;
    CbxResultsSubject = named(new QComboBox(this), "CbxResultsSubject");
    CbxResultsTopic = named(new QComboBox(this), "CbxResultsTopic");
    CbxResultsSubject->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    CbxResultsTopic->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* subjectCaption = new QLabel(QStringLiteral("&Subject:"), this);
    subjectCaption->setBuddy(CbxResultsSubject);
    auto* topicCaption = new QLabel(QStringLiteral("&Topic:"), this);
    topicCaption->setBuddy(CbxResultsTopic);
    choices->addWidget(subjectCaption);
    choices->addWidget(CbxResultsSubject);
    choices->addSpacing(16);
    choices->addWidget(topicCaption);
    choices->addWidget(CbxResultsTopic);
    choices->addStretch();

    LblResultsNote = named(new QLabel(this), "LblResultsNote");
    LblResultsNote->setWordWrap(true);

    ChartResults = named(new QChartView(this), "ChartResults");
    ChartResults->setRenderHint(QPainter::Antialiasing);
    ChartResults->setMinimumHeight(260);

    m_model = new SessionsModel(m_history, this);
    // The model is still empty when the table gets it; rows and columns arrive with the first
    // showChoice().
    TblSessions = named(new QTableView(this), "TblSessions");
    TblSessions->setModel(m_model);
    TblSessions->setSelectionBehavior(QAbstractItemView::SelectRows);
    TblSessions->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TblSessions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TblSessions->setAlternatingRowColors(true);
    TblSessions->verticalHeader()->hide();
    TblSessions->horizontalHeader()->setStretchLastSection(true);

    BtnStudyMissed = named(new QPushButton(QStringLiteral("Study the &missed questions..."), this),
                           "BtnStudyMissed");
    BtnStudyMissed->setToolTip(QStringLiteral("Write the questions marked incorrect in the chosen "
                                              "sessions into a new topic of \"%1\"")
                                   .arg(CombinedSubject));
    BtnResultsClose = named(new QPushButton(QStringLiteral("&Close"), this), "BtnResultsClose");

    auto* sessionsPage = new QWidget(this);
    auto* sessions = new QVBoxLayout(sessionsPage);
    sessions->addLayout(choices);
    sessions->addWidget(LblResultsNote);
    sessions->addWidget(ChartResults, 3);
    sessions->addWidget(TblSessions, 2);
    auto* missedRow = new QHBoxLayout;
    missedRow->addWidget(BtnStudyMissed);
    missedRow->addStretch();
    sessions->addLayout(missedRow);

    // The review schedule is read only when its tab is first shown.
    Review = new ReviewView(subject, topic, this);
    TabResults = named(new QTabWidget(this), "TabResults");
    TabResults->addTab(sessionsPage, QStringLiteral("Sess&ions"));
    TabResults->addTab(Review, QStringLiteral("&Review"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnResultsClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TabResults);
    layout->addLayout(buttons);
    resize(960, 680);

    using kovima::guarded;
    // A subject picked by the person starts with its topics as a whole, hence the empty string.
    // While m_filling is set the lists are being changed by the code itself and the signal is
    // ignored.
    connect(CbxResultsSubject, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            fillTopics(QString());
    });
    connect(CbxResultsTopic, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            showChoice();
    });
    // Connected after setModel(), because the view makes a new selection model there. If the table
    // were ever given another model, this connection would have to be made again.
    connect(TblSessions->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { BtnStudyMissed->setEnabled(TblSessions->selectionModel()->hasSelection()); });
    connect(BtnStudyMissed, &QPushButton::clicked, this, guarded([this] { studyMissed(); }));
    connect(BtnResultsClose, &QPushButton::clicked, this, &QDialog::accept);

    // The editor's subject and topic when they have sessions, else the first subject as a whole.
    m_filling = true;
    const QStringList subjects = recordedSubjects(m_history);
    CbxResultsSubject->addItems(subjects);
    int chosen = 0;
    for (int i = 0; i < subjects.size(); ++i) {
        if (subjects[i].compare(subject, Qt::CaseInsensitive) == 0)
            chosen = i;
    }
    // An index of -1 leaves the box without a choice when nothing is recorded; currentText() is
    // then empty, and the functions below take that as no subject.
    CbxResultsSubject->setCurrentIndex(subjects.isEmpty() ? -1 : chosen);
    m_filling = false;
    // Called directly because the signals were held back, and because the handler would pass an
    // empty string instead of the wanted topic.
    fillTopics(topic);
}

ResultsWindow::~ResultsWindow() = default;

// Rebuilds the topic list for the current subject and then shows the choice once. `select` is
// matched without regard to case; when it is empty or not found, the entry for the whole subject
// is chosen. Without a subject the list stays empty.
void ResultsWindow::fillTopics(const QString& select) {
    m_filling = true;
    CbxResultsTopic->clear();
    const QString subject = CbxResultsSubject->currentText();
    if (!subject.isEmpty()) {
        const QStringList topics = recordedTopics(m_history, subject);
        CbxResultsTopic->addItem(AllTopics);
        CbxResultsTopic->addItems(topics);
        int chosen = 0;
        for (int i = 0; i < topics.size(); ++i) {
            // The list has "All topics" in front, so topic i stands at i + 1: the first recorded
            // topic is entry 1.
            if (!select.isEmpty() && topics[i].compare(select, Qt::CaseInsensitive) == 0)
                chosen = i + 1;
        }
        CbxResultsTopic->setCurrentIndex(chosen);
    }
    // Cleared before showChoice(), which is called by hand since clear(), addItem() and
    // setCurrentIndex() had their signals ignored. The page is therefore drawn once and not after
    // each of those steps.
    m_filling = false;
    showChoice();
}

// Brings the table, the chart, the button and the note in line with the two lists. It is the
// common end of each change of choice: a new subject comes here through fillTopics(), a new topic
// directly.
void ResultsWindow::showChoice() {
    const QString subject = CbxResultsSubject->currentText();
    // Index 0 is the whole subject and -1 an empty list; both give an empty topic, which the
    // functions called below take to mean no single topic.
    const QString topic =
        CbxResultsTopic->currentIndex() > 0 ? CbxResultsTopic->currentText() : QString();
    std::vector<int> rows;
    int topics = 1;
    if (!topic.isEmpty()) {
        rows = topicSessions(m_history, subject, topic);
    } else if (!subject.isEmpty()) {
        const auto groups = subjectSessions(m_history, subject);
        topics = int(groups.size());
        // The groups are joined as they come, so the table keeps each topic's sessions together,
        // with the most recently used topic on top.
        for (const TopicSessions& group : groups)
            rows.insert(rows.end(), group.sessions.begin(), group.sessions.end());
    }
    // Counted before the rows are moved into the model, as the vector should not be relied on
    // afterwards.
    const int sessions = int(rows.size());
    m_model->show(std::move(rows), topic.isEmpty());
    TblSessions->resizeColumnsToContents();
    // The model's reset clears the selection without a selectionChanged signal, so the button
    // would otherwise stay enabled with no row chosen.
    BtnStudyMissed->setEnabled(false);
    CbxResultsSubject->setEnabled(CbxResultsSubject->count() > 0);
    CbxResultsTopic->setEnabled(CbxResultsTopic->count() > 0);
    showChart(subject, topic);
    LblResultsNote->setText(note(sessions, topics));
}

// Builds a new chart for each choice instead of changing the old one, so no series, axis or title
// of the previous choice can remain. With neither a topic nor a subject the chart has no title.
void ResultsWindow::showChart(const QString& subject, const QString& topic) {
    auto* chart = new QChart;
    if (!topic.isEmpty())
        chart->setTitle(QStringLiteral("%1: per cent achieved").arg(topic));
    else if (!subject.isEmpty())
        chart->setTitle(QStringLiteral("%1: per cent achieved, by topic").arg(subject));
    auto* x = new QDateTimeAxis(chart);
    auto* y = new QValueAxis(chart);
    // The scale is fixed and does not follow the data, so charts of different topics can be
    // compared by eye. Six ticks over 0 to 100 give 0, 20, 40, 60, 80 and 100.
    y->setRange(0, 100);
    y->setTickCount(6);
    y->setLabelFormat(QStringLiteral("%d"));
    y->setTitleText(QStringLiteral("Per cent achieved"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    qint64 first = std::numeric_limits<qint64>::max();
    qint64 last = std::numeric_limits<qint64>::min();
    for (const ChartLine& line : chartLines(m_history, subject, topic)) {
        auto* series = new QLineSeries(chart);
        series->setName(line.name);
        series->replace(line.points);
        // Decided for each line by itself: one with 100 points still has its markers, one with 101
        // does not.
        series->setPointsVisible(line.points.size() <= MaxMarkedPoints);
        // The series must be in the chart before it is attached to an axis, and the axes were
        // added above for the same reason; Qt refuses to attach them otherwise.
        chart->addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
        if (!line.points.isEmpty()) {
            first = std::min(first, qint64(line.points.first().x()));
            last = std::max(last, qint64(line.points.last().x()));
        }
    }
    if (first > last)
        first = last = QDateTime::currentMSecsSinceEpoch();
    // A little room either side, so the first and last sessions are not drawn on the frame.
    const qint64 pad = std::max<qint64>((last - first) / 40, Day / 2);
    x->setRange(QDateTime::fromMSecsSinceEpoch(first - pad),
                QDateTime::fromMSecsSinceEpoch(last + pad));
    x->setFormat(last - first <= 2 * Day ? QStringLiteral("d MMM HH:mm")
                                         : QStringLiteral("d MMM yyyy"));
    x->setTickCount(5);
    chart->legend()->setAlignment(Qt::AlignBottom);
    // setChart() hands ownership of the previous chart back to the caller, so it has to be deleted
    // here or each change of choice would leak one. It is deleted after the exchange, when the
    // view no longer uses it.
    QChart* old = ChartResults->chart();
    ChartResults->setChart(chart);
    delete old;
}

// Puts together one sentence about the history or the choice and, where needed, one about
// unreadable lines. The order of the cases matters: a file that could not be read also has no
// records, so its problem must be tested before the message that nothing is recorded.
QString ResultsWindow::note(int sessions, int topics) const {
    QStringList parts;
    if (!m_history.problem.isEmpty()) {
        parts << m_history.problem;
    } else if (m_history.missing || m_history.records.empty()) {
        parts << QStringLiteral("No Practice or Test has been recorded yet. Kovima writes one line "
                                "into %1 for each one that ends, or is stopped after a marking.")
                     .arg(kovima::KovimaFolder::relative(kovima::KovimaFolder::ResultsFile));
    } else if (CbxResultsTopic->currentIndex() > 0) {
        // The number of topics matters in the last case alone; for a single topic it is not used.
        parts << counted(sessions, "session") + QStringLiteral(" of this topic.");
    } else {
        parts << counted(sessions, "session") + QStringLiteral(" in ") + counted(topics, "topic") +
                     QStringLiteral(" of this subject, the topic with the latest session first.");
    }
    const auto& bad = m_history.unreadableLines;
    // Added after whichever sentence came first, so a file whose lines are partly readable shows
    // both its sessions and what was left out.
    if (!bad.empty()) {
        QStringList lines;
        for (size_t i = 0; i < bad.size() && i < size_t(ShownUnreadable); ++i)
            lines << QString::number(bad[i]);
        QString which = lines.join(QStringLiteral(", "));
        // With 13 unreadable lines the first ten numbers are listed, followed by "and 3 more".
        if (bad.size() > size_t(ShownUnreadable))
            which += QStringLiteral(" and %1 more").arg(bad.size() - size_t(ShownUnreadable));
        parts << (bad.size() == 1
                      ? QStringLiteral("Line %1 of %2 could not be read and is left out.")
                      : QStringLiteral("%3 lines of %2 could not be read and are left out: %1."))
                     .arg(which, kovima::KovimaFolder::relative(kovima::KovimaFolder::ResultsFile))
                     .arg(bad.size());
    }
    return parts.join(QLatin1Char(' '));
}

// Gathers the chosen sessions, lets missedQuestions() build one topic from them, checks its size,
// asks for a name and saves. Each way out before the save leaves nothing written; apart from a
// cancelled name, each tells the person why.
void ResultsWindow::studyMissed() {
    QModelIndexList rows = TblSessions->selectionModel()->selectedRows();
    // selectedRows() promises no particular order, and missedQuestions() arranges the topics in
    // the order the sessions come. Sorting by row makes the new topic follow the table, however
    // the rows were clicked.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<const ResultsRecord*> chosen;
    QStringList topics;
    for (const QModelIndex& index : rows) {
        // These point into the records of m_history, so the history must not change until
        // missedQuestions() has returned.
        chosen.push_back(&m_model->recordAt(index.row()));
        if (!topics.contains(chosen.back()->topic))
            topics << chosen.back()->topic;
    }
    const MissedQuestions missed =
        missedQuestions(chosen, [](const QString& subject, const QString& topic) {
            // Checks that the topic exists before reading it, so that a deleted topic becomes
            // nullopt and is listed as missing while the others are still used.
            return topicExists(subject, topic) ? std::optional<Topic>(readTopic(subject, topic))
                                               : std::nullopt;
        });
    // Starts with a space because it is appended to other sentences. It is joined on after the arg
    // calls, so a percent sign in a topic's name is not taken for a place to fill in.
    QString lost;
    if (!missed.missingTopics.isEmpty())
        lost += QStringLiteral(" These topics no longer exist: %1.")
                    .arg(missed.missingTopics.join(QStringLiteral(", ")));
    if (!missed.notFound.isEmpty())
        lost += QStringLiteral(" These questions are no longer in their topics: %1.")
                    .arg(missed.notFound.join(QStringLiteral(", ")));

    // The size is checked before the name is asked for, so the person does not type a name for a
    // topic that cannot be made. None and one have separate messages, as choosing more sessions
    // helps in the second case.
    const int count = int(missed.topic.records.size());
    if (count == 0)
        return tell(this, QStringLiteral("The chosen sessions have no question marked incorrect "
                                         "that could be found.") +
                              lost);
    if (count < 2)
        return tell(this, QStringLiteral("The chosen sessions have only one question marked "
                                         "incorrect, and Kovima studies topics of at least 2 "
                                         "questions. Please choose more sessions.") +
                              lost);
    // A count equal to MaxQuestions is still accepted.
    if (count > kovima::MaxQuestions)
        return tell(this, QStringLiteral("The chosen sessions missed %1 questions; a topic holds "
                                         "at most %2. Please choose fewer sessions.")
                              .arg(count)
                              .arg(kovima::MaxQuestions));
    // Missed sessions of one topic "Rivers" suggest "Rivers - missed"; sessions of several topics
    // get the general name. The person can change it.
    const QString initial = topics.size() == 1 ? topics.first() + QStringLiteral(" - missed")
                                               : QStringLiteral("Missed questions");
    const auto name = askName(
        this, QStringLiteral("Study the missed questions"),
        QStringLiteral("Name of the new topic (subject \"%1\"):").arg(CombinedSubject), initial);
    // Without a name there is nothing to save, and the window stays as it was.
    if (!name)
        return;
    const CombinedSave result = saveCombinedTopic(*name, missed.topic);
    // The reason comes from the save itself. m_made is left alone here, so it is set after a
    // successful save and not by a failed one.
    if (!result.saved)
        return tell(this, result.message);
    // The subject is the one the save reports, which the message below names as well.
    m_made = std::make_pair(result.subject, *name);
    tell(this, QStringLiteral("\"%1\" is saved in \"%2\" with the %3 missed questions. %4")
                       .arg(*name, result.subject)
                       .arg(count)
                       .arg(result.message) +
                   lost);
}

} // namespace quillo
