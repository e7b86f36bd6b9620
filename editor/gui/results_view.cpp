// Quillo's results window: a table and a chart of the recorded sessions, and "Study the missed
// questions".
#include "editor/gui/results_view.h"

#include "base/io_error.h"
#include "base/kovima_folder.h"
#include "editor/gui/controls.h"
#include "editor/gui/dialogs.h"
#include "editor/gui/review_view.h"
#include "editor/topic_store.h"

#include <QAbstractTableModel>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCursor>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>

namespace quillo {

using kovima::ResultsRecord;

namespace {

// Reads the recorded sessions once, when the window is built, and shows the part chosen by subject
// and topic as a table, a chart and the text of the missed questions. A change of subject refills
// the topics, and both choices end in showChoice, which rebuilds the table, then the chart, then
// what depends on the selection. The table's selection is the one record of which sessions are
// chosen: a click on the chart changes that selection, and showSelection carries it back to the
// chart's points. Sessions are passed around as indexes into m_history.records, which the table
// model and the chart lines both hold. studyMissed turns the selected sessions into a new topic.
const QString AllTopics = QStringLiteral("All topics");
// More points than this make a line of dots: the markers are left off.
constexpr int MaxMarkedPoints = 100;
// How many unreadable line numbers the note lists before it only counts the rest.
constexpr int ShownUnreadable = 10;

// The order here is the order of the table's columns. SessionsModel::show loops from Number to
// Missed, so these two must stay first and last, and data() right-aligns the range Correct to
// Achieved, so a column put between those two is aligned as a number.
enum class Column {
    Number,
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

// The switch has no default, so a compiler that checks enum switches can point out a new column
// without a title.
QString columnTitle(Column c) {
    switch (c) {
    case Column::Number:
        return QStringLiteral("Session");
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
    // Reached only by a value outside the enum; the header cell is then empty.
    return {};
}

// Hours appear only when there are some, and the part after a colon has two digits: 3725 seconds
// give 1:02:05, 125 give 2:05 and 45 give 0:45.
QString durationText(qint64 seconds) {
    const qint64 h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    return h > 0 ? QString::asprintf("%lld:%02lld:%02lld", h, m, s)
                 : QString::asprintf("%lld:%02lld", m, s);
}

// "1 session", "3 sessions".
QString counted(qsizetype n, const char* noun) {
    // The plural just adds an "s", so the noun must be one that forms it that way. Zero takes the
    // plural: "0 sessions".
    return QStringLiteral("%1 %2%3").arg(n).arg(QLatin1String(noun)).arg(n == 1 ? "" : "s");
}

} // namespace

// The rows of the table: sessions of the history, in the order the view chose.
class SessionsModel : public QAbstractTableModel {
  public:
    // Keeps a reference to the history, not a copy, so the history must stay in place and its
    // records must keep their indexes while the model is in use.
    explicit SessionsModel(const ResultsHistory& history, QObject* parent)
        : QAbstractTableModel(parent), m_history(history) {}

    // Gives the tooltip of a "Marked incorrect" cell.
    std::function<QString(const ResultsRecord&)> missedTip;

    // Replaces the rows, given as indexes into the history's records, and chooses the columns. The
    // reset tells the view that rows and columns have both changed; it also drops the selection
    // without a selectionChanged signal, so the caller has to refresh what depends on the
    // selection.
    void show(std::vector<int> rows, bool withTopic) {
        beginResetModel();
        // Must come before the move on the next line, which leaves `rows` without its contents.
        m_numbers = sessionNumbers(rows);
        m_rows = std::move(rows);
        m_columns.clear();
        for (int c = int(Column::Number); c <= int(Column::Missed); ++c) {
            // The Topic column is left out when one topic is shown, as it would say the same in
            // each row. Sections then shift: section 2 is Mode instead of Topic, which is why the
            // other methods look a column up in m_columns and do not cast the section number.
            if (withTopic || Column(c) != Column::Topic)
                m_columns.push_back(Column(c));
        }
        endResetModel();
    }
    // Goes from table row to record by way of m_rows: with m_rows {7, 3}, row 1 is record 3 of the
    // history. The row must be in range, as nothing is checked here.
    const ResultsRecord& recordAt(int row) const {
        return m_history.records[size_t(m_rows[size_t(row)])];
    }
    int recordIndexAt(int row) const { return m_rows[size_t(row)]; }
    // The table row of a record, or -1.
    int rowOf(int recordIndex) const {
        // A linear search, run once for a click on the chart. With m_rows {7, 3}, record 3 is in
        // row 1 and record 5 gives -1.
        const auto it = std::find(m_rows.begin(), m_rows.end(), recordIndex);
        return it == m_rows.end() ? -1 : int(it - m_rows.begin());
    }
    // Takes a record index, not a table row. Only records now shown have a number; for others at()
    // throws std::out_of_range.
    int numberOf(int recordIndex) const { return m_numbers.at(recordIndex); }

    int rowCount(const QModelIndex& parent = {}) const override {
        // A table has no rows below a cell, so a valid parent has none; columnCount follows the
        // same rule.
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
    QVariant data(const QModelIndex& index, int role) const override {
        const Column column = m_columns[size_t(index.column())];
        if (role == Qt::TextAlignmentRole) {
            // Relies on the order of the enum: Correct, Incorrect, Attempted and Achieved lie side
            // by side.
            const bool number = (column >= Column::Correct && column <= Column::Achieved) ||
                                column == Column::Number;
            // Cast to int because the role's value travels in a QVariant. Durations go to the
            // right as well, so that their seconds line up.
            return int((number || column == Column::Duration ? Qt::AlignRight : Qt::AlignLeft) |
                       Qt::AlignVCenter);
        }
        const ResultsRecord& r = recordAt(index.row());
        // The tooltip spells out the questions behind the labels by calling missedTip, which the
        // window sets and which may read topic files. It is therefore asked for only when the
        // tooltip is wanted, and without a missedTip the bare labels are shown.
        if (role == Qt::ToolTipRole && column == Column::Missed && !r.incorrectLabels.isEmpty())
            return missedTip ? missedTip(r) : r.incorrectLabels;
        if (role != Qt::DisplayRole)
            return {};
        switch (column) {
        case Column::Number:
            return numberOf(recordIndexAt(index.row()));
        case Column::Ended:
            // The time is turned into local time for display here, as it is in the chart's tooltip
            // and the detail pane, so the three agree.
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
    // Table row to index in m_history.records.
    std::vector<int> m_rows;
    // Index in m_history.records to the session number shown; filled from the same rows as m_rows,
    // so a record in the table has its entry here.
    std::map<int, int> m_numbers;
    // Column shown at each section, without Topic when a single topic is chosen.
    std::vector<Column> m_columns;
};

ResultsWindow::ResultsWindow(const QString& subject, const QString& topic, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("ResultsWindow"));
    setWindowTitle(QStringLiteral("Results - Quillo"));
    // The history is read here and nowhere else in this window, so a session recorded while it is
    // open does not appear until the window is opened again. A file that is not found is marked as
    // missing, which note() explains to the person.
    const auto file = kovima::KovimaFolder().find(kovima::KovimaFolder::ResultsFile);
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
    ChartResults->setMinimumHeight(270);
    // The chart's click signal gives a point but no keys. Watching the viewport lets eventFilter
    // note the modifiers of the press before the chart handles it.
    ChartResults->viewport()->installEventFilter(this);

    // The model refers to m_history, which has been filled above.
    m_model = new SessionsModel(m_history, this);
    TblSessions = named(new QTableView(this), "TblSessions");
    TblSessions->setModel(m_model);
    TblSessions->setSelectionBehavior(QAbstractItemView::SelectRows);
    TblSessions->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TblSessions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TblSessions->setAlternatingRowColors(true);
    TblSessions->verticalHeader()->hide();
    // Rows of one line of text, so that more sessions show at once.
    TblSessions->verticalHeader()->setDefaultSectionSize(TblSessions->fontMetrics().lineSpacing() +
                                                         8);
    TblSessions->horizontalHeader()->setStretchLastSection(true);

    // Uses the window's missedLines, so tooltips and the detail pane share the topics already read
    // and give the same text.
    m_model->missedTip = [this](const ResultsRecord& r) {
        return missedLines(r).join(QLatin1Char('\n'));
    };

    TxtMissedQuestions = named(new QPlainTextEdit(this), "TxtMissedQuestions");
    TxtMissedQuestions->setReadOnly(true);
    TxtMissedQuestions->setPlaceholderText(
        QStringLiteral("The questions marked incorrect in the sessions chosen in the table."));
    TxtMissedQuestions->setLineWrapMode(QPlainTextEdit::NoWrap);
    TxtMissedQuestions->setAccessibleName(QStringLiteral("Questions marked incorrect"));
    // Three lines show at once; more scroll, so that the chart and the table keep their room.
    TxtMissedQuestions->setFixedHeight(TxtMissedQuestions->fontMetrics().lineSpacing() * 3 +
                                       2 * TxtMissedQuestions->frameWidth() + 8);

    BtnStudyMissed = named(new QPushButton(QStringLiteral("Study the &missed questions..."), this),
                           "BtnStudyMissed");
    LblMissedHint = named(new QLabel(this), "LblMissedHint");
    LblMissedHint->setWordWrap(true);
    BtnResultsClose = named(new QPushButton(QStringLiteral("&Close"), this), "BtnResultsClose");

    auto* sessionsPage = new QWidget(this);
    auto* sessions = new QVBoxLayout(sessionsPage);
    sessions->addLayout(choices);
    sessions->addWidget(LblResultsNote);
    sessions->addWidget(ChartResults, 3);
    sessions->addWidget(TblSessions, 2);
    sessions->addWidget(TxtMissedQuestions);
    auto* missedRow = new QHBoxLayout;
    missedRow->addWidget(BtnStudyMissed);
    missedRow->addWidget(LblMissedHint, 1);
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
    // The Review tab holds two charts, the parameters and the cards.
    resize(1100, 820);

    using kovima::guarded;
    // Filling a combo box in the program also emits currentIndexChanged. The m_filling flag keeps
    // those signals from redrawing the window with half-filled choices; whoever sets it must then
    // refresh the window itself.
    connect(CbxResultsSubject, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            fillTopics(QString());
    });
    connect(CbxResultsTopic, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            showChoice();
    });
    // Has to follow setModel, which gives the table a new selection model. Later calls to
    // SessionsModel::show reset that same model, so the connection holds.
    connect(TblSessions->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            guarded([this] { showSelection(); }));
    connect(BtnStudyMissed, &QPushButton::clicked, this, guarded([this] { studyMissed(); }));
    connect(BtnResultsClose, &QPushButton::clicked, this, &QDialog::accept);

    // The editor's subject and topic when they have sessions, else the first subject as a whole.
    m_filling = true;
    const QStringList subjects = recordedSubjects(m_history);
    CbxResultsSubject->addItems(subjects);
    int chosen = 0;
    for (int i = 0; i < subjects.size(); ++i) {
        // Compared without regard to case; when nothing matches, `chosen` stays 0, the first
        // subject.
        if (subjects[i].compare(subject, Qt::CaseInsensitive) == 0)
            chosen = i;
    }
    // With no recorded subject the index is -1 and the current text is empty, which fillTopics and
    // showChoice take as nothing to show.
    CbxResultsSubject->setCurrentIndex(subjects.isEmpty() ? -1 : chosen);
    m_filling = false;
    // Runs after m_filling is cleared, fills the second combo box and draws the window for the
    // first time.
    fillTopics(topic);
}

ResultsWindow::~ResultsWindow() = default;

// Lists the chosen subject's topics and shows the result. An empty `select`, as given when the
// subject changes, chooses "All topics", and so does a topic that has no sessions. Without a
// subject the list stays empty.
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
            if (!select.isEmpty() && topics[i].compare(select, Qt::CaseInsensitive) == 0)
                chosen = i + 1;
        }
        CbxResultsTopic->setCurrentIndex(chosen);
    }
    m_filling = false;
    showChoice();
}

// Gathers the sessions of the choice and redraws everything from them. The order matters: the
// model must hold the new rows before the chart and the selection are drawn, since numbers and
// rows are looked up in it, and showSelection marks points on the lines that showChart has just
// made.
void ResultsWindow::showChoice() {
    const QString subject = CbxResultsSubject->currentText();
    // Tested by index, not by text, so a recorded topic that happens to be named "All topics"
    // still works. An empty `topic` means the subject as a whole.
    const QString topic =
        CbxResultsTopic->currentIndex() > 0 ? CbxResultsTopic->currentText() : QString();
    std::vector<int> rows;
    int topics = 1;
    if (!topic.isEmpty()) {
        rows = topicSessions(m_history, subject, topic);
    } else if (!subject.isEmpty()) {
        const auto groups = subjectSessions(m_history, subject);
        topics = int(groups.size());
        // The groups are joined in the order they come, so a topic's sessions stay together in the
        // table.
        for (const TopicSessions& group : groups)
            rows.insert(rows.end(), group.sessions.begin(), group.sessions.end());
    }
    // Counted before the rows are moved into the model, as the note needs the number afterwards.
    const int sessions = int(rows.size());
    m_topics.clear(); // a topic may have changed since the last showing
    m_model->show(std::move(rows), topic.isEmpty());
    TblSessions->resizeColumnsToContents();
    CbxResultsSubject->setEnabled(CbxResultsSubject->count() > 0);
    CbxResultsTopic->setEnabled(CbxResultsTopic->count() > 0);
    showChart(subject, topic);
    // Called directly because the model's reset clears the selection without a signal; otherwise
    // the detail pane and the button would still speak of the previous choice.
    showSelection();
    LblResultsNote->setText(note(sessions, topics));
}

// Builds a new chart for the choice and puts it in place of the old one, with one series for each
// line from chartLines. m_lines pairs a series with the record indexes of its points, and the
// tooltip, the click and the selection all depend on point i of the series belonging to entry i of
// that list.
void ResultsWindow::showChart(const QString& subject, const QString& topic) {
    auto* chart = new QChart;
    if (!topic.isEmpty())
        chart->setTitle(QStringLiteral("%1: per cent achieved").arg(topic));
    else if (!subject.isEmpty())
        chart->setTitle(QStringLiteral("%1: per cent achieved, by topic").arg(subject));
    // Sessions by their number, not their time: a day's sessions stand apart as much as those a
    // month apart, and the time of each is in its tooltip and the table.
    auto* x = new QValueAxis(chart);
    auto* y = new QValueAxis(chart);
    y->setRange(0, 100);
    y->setTickCount(6);
    y->setLabelFormat(QStringLiteral("%d"));
    y->setTitleText(QStringLiteral("Per cent achieved"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // Drops the pointers to the old chart's series, which are deleted with that chart at the end.
    m_lines.clear();
    int sessions = 0;
    for (ChartLine& line : chartLines(m_history, subject, topic)) {
        auto* series = new QLineSeries(chart);
        series->setName(line.name);
        series->replace(line.points);
        series->setPointsVisible(line.points.size() <= MaxMarkedPoints);
        chart->addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
        // After addSeries, when the chart's theme has given the series its colour; a colour taken
        // earlier would not be the one drawn.
        series->setSelectedColor(series->color().darker(150));
        sessions += int(line.points.size());
        // The signal gives the place in the axes' values, not in pixels. Which line was hit is not
        // passed on, because choosePointNear searches all of them.
        connect(series, &QXYSeries::clicked, this, [this](QPointF p) { choosePointNear(p); });
        connect(series, &QXYSeries::hovered, this, [this, series](QPointF p, bool on) {
            if (on)
                QToolTip::showText(QCursor::pos(), pointTip(series, p), ChartResults);
            else
                QToolTip::hideText();
        });
        // The session list is moved out of the line, so `line.sessions` is not to be used after
        // this.
        m_lines.emplace_back(series, std::move(line.sessions));
    }
    // Half a step of room either side, so the first and last points are not drawn on the frame.
    x->setRange(0.5, std::max(sessions, 1) + 0.5);
    // Ticks counted from the anchor at 0 fall on whole session numbers even though the axis starts
    // at 0.5: with a step of 5 they stand at 5, 10, 15.
    x->setTickType(QValueAxis::TicksDynamic);
    x->setTickAnchor(0);
    x->setTickInterval(sessionTickStep(sessions));
    x->setLabelFormat(QStringLiteral("%d"));
    x->setMinorTickCount(0);
    x->setTitleText(QStringLiteral("Session (oldest first)"));
    chart->legend()->setAlignment(Qt::AlignBottom);
    // The room around the plot goes to the plot.
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setMargins(QMargins(6, 4, 6, 4));
    chart->setBackgroundRoundness(0);
    // The view gives up the old chart when a new one is set, so it must be deleted here. Its
    // series and axes go with it.
    QChart* old = ChartResults->chart();
    ChartResults->setChart(chart);
    delete old;
}

// Brings the detail pane, the chart's marked points, the button and the hint into line with the
// table's selection. It runs for each change of the selection and after each redraw, so it sets
// everything anew and does not build on what was there.
void ResultsWindow::showSelection() {
    QModelIndexList rows = TblSessions->selectionModel()->selectedRows();
    // selectedRows follows the order in which rows were selected; sorted, the details read in the
    // order of the table.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    // Record indexes, not table rows, because the chart's lines know their points by record.
    QSet<int> chosen;
    QStringList details;
    int missed = 0;
    for (const QModelIndex& index : rows) {
        const int record = m_model->recordIndexAt(index.row());
        chosen.insert(record);
        const ResultsRecord& r = m_model->recordAt(index.row());
        // Adds the recorded counts: sessions with 3 and 2 wrong answers give 5. The number of
        // questions studyMissed can still find may differ.
        missed += r.incorrect;
        // Date and topic go in with a single arg call, so a percent sign and digit in a topic's
        // name are not taken for a placeholder.
        const QString heading =
            QStringLiteral("Session %1, %2, %3")
                .arg(m_model->numberOf(record))
                .arg(r.ended.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")), r.topic);
        const QStringList lines = missedLines(r);
        details << heading + (lines.isEmpty() ? QStringLiteral(": none marked incorrect")
                                              : QStringLiteral(":"));
        for (const QString& line : lines)
            details << QStringLiteral("    ") + line;
    }
    TxtMissedQuestions->setPlainText(details.join(QLatin1Char('\n')));

    for (auto& [series, records] : m_lines) {
        QList<int> points;
        // The position in `records` is also the position of the point: with records {4, 9, 2} and
        // record 9 chosen, point 1 is marked.
        for (size_t i = 0; i < records.size(); ++i) {
            if (chosen.contains(records[i]))
                points << int(i);
        }
        // A chosen session's point is drawn larger and darker, even where markers are left off.
        series->deselectAllPoints();
        series->clearPointsConfiguration();
        series->selectPoints(points);
        for (const int i : points) {
            series->setPointConfiguration(
                i, {{QXYSeries::PointConfiguration::Size, series->markerSize() * 1.8},
                    {QXYSeries::PointConfiguration::Visibility, true}});
        }
    }

    const bool any = !rows.isEmpty();
    BtnStudyMissed->setEnabled(any);
    if (any) {
        BtnStudyMissed->setToolTip(QStringLiteral("Write the questions marked incorrect in the "
                                                  "chosen sessions into a new topic of \"%1\"")
                                       .arg(CombinedSubject));
        LblMissedHint->setText(QStringLiteral("%1 chosen, %2 marked incorrect in all.")
                                   .arg(counted(rows.size(), "session"))
                                   .arg(missed));
    } else {
        const QString hint = QStringLiteral("Choose sessions in the table or on the chart first "
                                            "(Ctrl+click adds one more).");
        BtnStudyMissed->setToolTip(hint);
        // With an empty table there is nothing to choose, so the hint stays blank and the note
        // above the chart does the explaining.
        LblMissedHint->setText(m_model->rowCount() > 0 ? hint : QString());
    }
}

// Selects in the table the session nearest to a click on a line. Nothing is drawn here: the change
// of selection calls showSelection, which marks the point.
void ResultsWindow::choosePointNear(QPointF clicked) {
    // Every session has its own number, so the point nearest across the chart is the one meant,
    // whichever line took the click.
    QChart* chart = ChartResults->chart();
    int best = -1;
    qreal bestDistance = std::numeric_limits<qreal>::max();
    for (const auto& [series, records] : m_lines) {
        // Compared in the chart's pixels, because a step of one session and a step of one per cent
        // have different lengths on the screen.
        const QPointF at = chart->mapToPosition(clicked, series);
        for (qsizetype i = 0; i < series->count(); ++i) {
            const QPointF d = chart->mapToPosition(series->at(i), series) - at;
            // The squared distance is enough to find the nearest. At equal distances the point
            // found first is kept.
            const qreal distance = QPointF::dotProduct(d, d);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = records[size_t(i)];
            }
        }
    }
    // -1 when there are no points or the record is not in the table; the selection is then left as
    // it is.
    const int row = best < 0 ? -1 : m_model->rowOf(best);
    if (row < 0)
        return;
    // Ctrl adds the session or takes it out again, as in the table; a plain click chooses this
    // session alone.
    const auto flags = m_chartClickKeys & Qt::ControlModifier ? QItemSelectionModel::Toggle
                                                              : QItemSelectionModel::ClearAndSelect;
    TblSessions->selectionModel()->select(m_model->index(row, 0),
                                          flags | QItemSelectionModel::Rows);
    // Moves the current cell without touching the selection just made, so that the arrow keys go
    // on from this row.
    TblSessions->selectionModel()->setCurrentIndex(m_model->index(row, 0),
                                                   QItemSelectionModel::NoUpdate);
    TblSessions->scrollTo(m_model->index(row, 0));
}

// Only notes the keys held at the press, for choosePointNear to use; the event goes on to the base
// class, so the chart still gets its click.
bool ResultsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ChartResults->viewport() && event->type() == QEvent::MouseButtonPress)
        m_chartClickKeys = static_cast<QMouseEvent*>(event)->modifiers();
    return QDialog::eventFilter(watched, event);
}

// Describes the session next to the pointer on one line. The text is empty when the series is not
// in m_lines or has no points.
QString ResultsWindow::pointTip(QLineSeries* series, QPointF near) const {
    for (const auto& [line, records] : m_lines) {
        if (line != series)
            continue;
        // The point whose number is closest to where the pointer rests.
        qsizetype best = -1;
        // Only the distance along the session axis counts: with points at 3 and 4, a pointer at
        // 3.4 gives session 3. At equal distances the earlier point stays.
        for (qsizetype i = 0; i < series->count(); ++i) {
            if (best < 0 ||
                std::abs(series->at(i).x() - near.x()) < std::abs(series->at(best).x() - near.x()))
                best = i;
        }
        if (best < 0)
            return {};
        const ResultsRecord& r = m_history.records[size_t(records[size_t(best)])];
        return QStringLiteral("Session %1: %2, %3 %4, %5 %")
            .arg(m_model->numberOf(records[size_t(best)]))
            .arg(r.ended.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")), r.topic,
                 r.mode)
            .arg(r.percentage);
    }
    return {};
}

// Describes the questions a session marked incorrect, reading the topics it needs. Topics are kept
// in m_topics, so selecting many sessions of one topic reads it once; showChoice empties that
// store, and the files are read afresh after a new choice.
QStringList ResultsWindow::missedLines(const ResultsRecord& session) {
    const TopicReader read = [this](const QString& subject, const QString& topic) {
        const QString key = subject + QLatin1Char('/') + topic;
        auto it = m_topics.find(key);
        if (it == m_topics.end())
            it = m_topics.insert(key, topicExists(subject, topic)
                                          ? std::optional<Topic>(readTopic(subject, topic))
                                          : std::nullopt);
        return *it;
    };
    try {
        return describeMisses(session, sessionMisses(session, read));
    } catch (const kovima::IoError& e) {
        // Shown in a tooltip or the detail pane: said there rather than in a message box.
        return {QStringLiteral("The topic \"%1\" could not be read (%2); the labels are %3.")
                    .arg(session.topic, e.message(), session.incorrectLabels)};
    }
}

// Chooses the first sentence by what matters most: a problem with the results file, then no
// sessions at all, then the count for the topic or the subject. The sentence about unreadable
// lines may follow whichever was chosen.
QString ResultsWindow::note(int sessions, int topics) const {
    QStringList parts;
    if (!m_history.problem.isEmpty()) {
        parts << m_history.problem;
    } else if (m_history.missing || m_history.records.empty()) {
        parts << QStringLiteral("No Practice or Test has been recorded yet. Kovima writes one line "
                                "into %1 for each one that ends, or is stopped after a marking.")
                     .arg(kovima::KovimaFolder::relative(kovima::KovimaFolder::ResultsFile));
    } else if (CbxResultsTopic->currentIndex() > 0) {
        parts << counted(sessions, "session") + QStringLiteral(" of this topic.");
    } else {
        parts << counted(sessions, "session") + QStringLiteral(" in ") + counted(topics, "topic") +
                     QStringLiteral(" of this subject, the topic with the latest session first.");
    }
    const auto& bad = m_history.unreadableLines;
    if (!bad.empty()) {
        QStringList lines;
        // Lists at most ten line numbers: 13 unreadable lines give the first ten and "and 3 more".
        for (size_t i = 0; i < bad.size() && i < size_t(ShownUnreadable); ++i)
            lines << QString::number(bad[i]);
        QString which = lines.join(QStringLiteral(", "));
        if (bad.size() > size_t(ShownUnreadable))
            which += QStringLiteral(" and %1 more").arg(bad.size() - size_t(ShownUnreadable));
        // The numbered placeholders let the sentence put the count first: the list and the file
        // name fill %1 and %2, and the count then fills %3.
        parts << (bad.size() == 1
                      ? QStringLiteral("Line %1 of %2 could not be read and is left out.")
                      : QStringLiteral("%3 lines of %2 could not be read and are left out: %1."))
                     .arg(which, kovima::KovimaFolder::relative(kovima::KovimaFolder::ResultsFile))
                     .arg(bad.size());
    }
    return parts.join(QLatin1Char(' '));
}

// Collects the questions missed in the selected sessions, checks that they make a topic Kovima can
// study, asks for a name and saves them. The checks come before the question, so that nobody names
// a topic that cannot be made.
void ResultsWindow::studyMissed() {
    QModelIndexList rows = TblSessions->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    // Pointers into m_history.records, which does not change while this runs.
    std::vector<const ResultsRecord*> chosen;
    QStringList topics;
    for (const QModelIndex& index : rows) {
        const ResultsRecord& r = m_model->recordAt(index.row());
        chosen.push_back(&r);
        // A due session's questions are named by their own topics.
        QStringList own;
        for (const kovima::MissedSource& source : r.incorrectSources)
            own << source.topic;
        // A session that lists no sources belongs to its own topic. The names gathered here serve
        // only to suggest a name for the new topic.
        if (r.incorrectSources.empty())
            own << r.topic;
        for (const QString& topic : own) {
            if (!topics.contains(topic))
                topics << topic;
        }
    }
    const MissedQuestions missed =
        missedQuestions(chosen, [](const QString& subject, const QString& topic) {
            // Reads the topics from the files again and does not use m_topics, so the new topic
            // takes the questions as they are now. A read error is not caught here, unlike in
            // missedLines.
            return topicExists(subject, topic) ? std::optional<Topic>(readTopic(subject, topic))
                                               : std::nullopt;
        });
    // What could not be found is gathered once and added to whichever message ends the method, so
    // the person learns of it on success as well as when there are too few questions.
    QString lost;
    if (!missed.missingTopics.isEmpty())
        lost += QStringLiteral(" These topics no longer exist: %1.")
                    .arg(missed.missingTopics.join(QStringLiteral(", ")));
    if (!missed.notFound.isEmpty())
        lost += QStringLiteral(" These questions are no longer in their topics: %1.")
                    .arg(missed.notFound.join(QStringLiteral(", ")));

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
    if (count > kovima::MaxQuestions)
        return tell(this, QStringLiteral("The chosen sessions missed %1 questions; a topic holds "
                                         "at most %2. Please choose fewer sessions.")
                              .arg(count)
                              .arg(kovima::MaxQuestions));
    // Sessions of a single topic "Rivers" suggest "Rivers - missed"; several topics get the
    // general name.
    const QString initial = topics.size() == 1 ? topics.first() + QStringLiteral(" - missed")
                                               : QStringLiteral("Missed questions");
    const auto name = askName(
        this, QStringLiteral("Study the missed questions"),
        QStringLiteral("Name of the new topic (subject \"%1\"):").arg(CombinedSubject), initial);
    // No name means that nothing is written.
    if (!name)
        return;
    const CombinedSave result = saveCombinedTopic(*name, missed.topic);
    if (!result.saved)
        return tell(this, result.message);
    // Set only after a successful save, with the subject the save reports.
    m_made = std::make_pair(result.subject, *name);
    tell(this, QStringLiteral("\"%1\" is saved in \"%2\" with the %3 missed questions. %4")
                       .arg(*name, result.subject)
                       .arg(count)
                       .arg(result.message) +
                   lost);
}

} // namespace quillo
