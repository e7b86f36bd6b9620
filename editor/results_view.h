// Quillo's results window: the recorded sessions of a topic or subject, their chart, and a topic
// made of the questions they missed; beside them, the Review view of the review schedule.
#pragma once

#include "editor/results_history.h"

#include <QDialog>
#include <optional>
#include <utility>

class QChartView;
class QComboBox;
class QLabel;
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
    QPushButton* BtnStudyMissed;
    QPushButton* BtnResultsClose;
    ReviewView* Review;

    // The subject and name of the topic of missed questions written last, if any.
    std::optional<std::pair<QString, QString>> madeTopic() const { return m_made; }

  private:
    void fillTopics(const QString& select);
    void showChoice();
    void showChart(const QString& subject, const QString& topic);
    void studyMissed();
    QString note(int sessions, int topics) const;

    ResultsHistory m_history;
    SessionsModel* m_model;
    bool m_filling = false;
    std::optional<std::pair<QString, QString>> m_made;
};

} // namespace quillo
