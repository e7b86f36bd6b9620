// Quillo's results window: the recorded sessions of a topic or subject, their chart, and a topic
// made of the questions they missed; beside them, the Review view of the review schedule.
#pragma once

#include "editor/results_history.h"

#include <QDialog>
#include <QHash>
#include <QPointF>
#include <optional>
#include <utility>
#include <vector>

class QChartView;
class QComboBox;
class QLabel;
class QLineSeries;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTabWidget;

namespace quillo {

class ReviewView;
class SessionsModel;

class ResultsWindow : public QDialog {
    Q_OBJECT
  public:
    // Shows the results of `subject` and `topic` when they have any; the file is read now.
    ResultsWindow(const QString& subject, const QString& topic, QWidget* parent = nullptr);
    ~ResultsWindow() override;

    QTabWidget* TabResults; // "Sessions" and "Review"
    QComboBox* CbxResultsSubject;
    QComboBox* CbxResultsTopic; // its first entry stands for the whole subject
    QLabel* LblResultsNote;
    QChartView* ChartResults;
    QTableView* TblSessions;
    QPlainTextEdit* TxtMissedQuestions; // the questions the chosen sessions missed
    QPushButton* BtnStudyMissed;
    QLabel* LblMissedHint; // what to do before studying, or what was chosen
    QPushButton* BtnResultsClose;
    ReviewView* Review;

    // The subject and name of the topic of missed questions written last, if any.
    std::optional<std::pair<QString, QString>> madeTopic() const { return m_made; }

  protected:
    // Notes the keys held with a click on the chart (Ctrl adds a session to those chosen).
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void fillTopics(const QString& select);
    void showChoice();
    void showChart(const QString& subject, const QString& topic);
    void showSelection();
    void choosePointNear(QPointF clicked);
    QString pointTip(QLineSeries* series, QPointF near) const;
    // The questions a session missed, each with its text as its topic says today.
    QStringList missedLines(const kovima::ResultsRecord& session);
    void studyMissed();
    QString note(int sessions, int topics) const;

    ResultsHistory m_history;
    SessionsModel* m_model;
    // The chart's lines and, point by point, the index into m_history.records.
    std::vector<std::pair<QLineSeries*, std::vector<int>>> m_lines;
    QHash<QString, std::optional<Topic>> m_topics;
    Qt::KeyboardModifiers m_chartClickKeys; // read once per showing, by subject/topic
    bool m_filling = false;
    std::optional<std::pair<QString, QString>> m_made;
};

} // namespace quillo
