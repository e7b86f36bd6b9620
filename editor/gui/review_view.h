// The Review view of Quillo's results window: the review schedule of a subject or topic, its
// 30-day forecast, the cards in a sortable table, the desired retention with its cost, and the
// learner's own parameters trained on the store.
#pragma once

#include "editor/parameter_optimizer.h"
#include "editor/retention_cost.h"
#include "editor/review_overview.h"

#include <QWidget>
#include <memory>
#include <optional>

class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

namespace quillo {

class ReviewCardsModel;
class RetentionChart;

class ReviewView : public QWidget {
    Q_OBJECT
  public:
    // Chooses `subject` and `topic` when they have cards. The store is read when the view is
    // first shown.
    ReviewView(const QString& subject, const QString& topic, QWidget* parent = nullptr);
    ~ReviewView() override;

    QComboBox* CbxReviewSubject;
    QComboBox* CbxReviewTopic; // its first entry stands for the whole subject
    QLabel* LblReviewNote;
    QLabel* LblReviewCards;
    QLabel* LblReviewDue;
    QLabel* LblReviewRecall;
    QLabel* LblReviewRetention;
    QLineEdit* EdtRetention;
    QPushButton* BtnSaveRetention;
    QChartView* ChartForecast;
    QTableView* TblCards;
    RetentionChart* ChartRetention;
    QLabel* LblRetentionCost; // the figures of the saved (and a clicked) retention

    // The parameters: trained on every subject's reviews on a thread of their own.
    QPushButton* BtnOptimize;
    QPushButton* BtnCancelOptimize;
    QPushButton* BtnResetParameters;
    QProgressBar* PrgOptimize;
    QLabel* LblOptimizeStep;
    QLabel* LblCurrentFigures;
    QLabel* LblNewFigures;
    QLabel* LblOptimizeVerdict;
    QLabel* LblHealth;
    QLabel* LblParametersSource;
    QLabel* LblParameters; // the 21 in use, read-only

    // Reads the store again and shows the current choice.
    void reload();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void fillSubjects(const QString& subject, const QString& topic);
    void fillTopics(const QString& select);
    void showChoice();
    void showFigures(const ReviewOverview& overview);
    void showForecast(const ReviewOverview* overview);
    void saveRetention();
    void showParameters();
    void computeCost();
    void showCost();
    void optimize();
    void resetToDefaults();
    void showReport(const OptimizeReport& report);
    void setWorking(bool working);

    QString m_subject;
    QString m_topic;
    bool m_loaded = false;
    bool m_filling = false;
    std::unique_ptr<ReviewReader> m_reader;
    bool m_missing = false;
    QString m_problem;
    double m_desired = kovima::DefaultRetention;
    ReviewCardsModel* m_model;
    BackgroundRun* m_optimizeRun;
    BackgroundRun* m_costRun;
    bool m_costAgain = false;
    bool m_defaultsInUse = true;
    RetentionCost m_cost;
    std::optional<double> m_offered;
};

} // namespace quillo
