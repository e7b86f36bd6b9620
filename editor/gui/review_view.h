// The Review view of Quillo's results window: the review schedule of a subject or topic, its
// 30-day forecast, the cards in a sortable table, and the desired retention.
#pragma once

#include "editor/review_overview.h"

#include <QWidget>
#include <memory>

class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace quillo {

class ReviewCardsModel;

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

    QString m_subject;
    QString m_topic;
    bool m_loaded = false;
    bool m_filling = false;
    std::unique_ptr<ReviewReader> m_reader;
    bool m_missing = false;
    QString m_problem;
    double m_desired = kovima::DefaultRetention;
    ReviewCardsModel* m_model;
};

} // namespace quillo
