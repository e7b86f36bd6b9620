// The cost of each desired retention, drawn: reviews a day over the next year and the cards
// remembered at its end, the saved choice marked and a clicked one offered.
#pragma once

#include "editor/retention_cost.h"

#include <QWidget>
#include <optional>
#include <vector>

namespace quillo {

class RetentionChart : public QWidget {
    Q_OBJECT
  public:
    explicit RetentionChart(QWidget* parent = nullptr);

    // The curves for `cards` cards, `desired` marked; empty points show `message` instead.
    void showCost(const std::vector<RetentionPoint>& points, int cards, double desired);
    void showMessage(const QString& message);
    // A retention offered by a click, drawn dashed; nothing takes it away.
    void offer(std::optional<double> retention);

    const std::vector<RetentionPoint>& points() const { return m_points; }
    QString message() const { return m_message; }
    double desired() const { return m_desired; }
    std::optional<double> offered() const { return m_offered; }
    // Where a retention is drawn across the widget; the plot's left and right edges.
    int xOf(double retention) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  signals:
    void retentionClicked(double retention);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    QRect plot() const;

    std::vector<RetentionPoint> m_points;
    int m_cards = 0;
    double m_desired = kovima::DefaultRetention;
    std::optional<double> m_offered;
    QString m_message;
};

} // namespace quillo
