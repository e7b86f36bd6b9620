// The retention chart drawn with QPainter: two curves on one horizontal scale of retention, the
// reviews a day read on the left, the share of cards remembered on the right.
#include "editor/gui/retention_chart.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace quillo {

namespace {

// Draws two curves over one retention axis and turns clicks on it into retentions. showCost() and
// showMessage() replace each other's state: points clear the message, a message clears the points,
// and paintEvent() picks what to draw by whether there are points. plot() is worked out afresh
// from the font and the widget's size on each use, so painting, xOf() and clicks agree after a
// resize. A click only emits retentionClicked(); the dashed mark appears when the receiver calls
// offer().
const QColor ReviewsColour(0x1f, 0x5f, 0xbf);
const QColor KnowledgeColour(0x2e, 0x8b, 0x3e);
const QColor DesiredColour(0xb0, 0x40, 0x00);

// Both vertical scales take this many steps, so one set of grid lines serves the two of them.
constexpr int Ticks = 4; // steps up each axis

// A round step for an axis of Ticks steps reaching `value`: 1, 2, 2.5 or 5 times a power of ten.
double niceStep(double value) {
    // For 42 the least step is 10.5 and the power 10; 1 x 10 is too small, so the step is 20 and
    // the axis ends at 80. The floor of 1e-9 keeps the logarithm defined when the value is 0.
    const double least = std::max(value, 1e-9) / Ticks;
    const double power = std::pow(10.0, std::floor(std::log10(least)));
    for (const double step : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (step * power >= least)
            return step * power;
    }
    // Reached only if rounding in the logarithm leaves even ten times the power just under the
    // least step.
    return 10 * power;
}

// Whole numbers are written without decimals, others with three significant digits: 20 as "20",
// 7.5 as "7.5".
QString axisNumber(double value) {
    return value == std::floor(value) ? QString::number(value, 'f', 0)
                                      : QString::number(value, 'g', 3);
}

} // namespace

RetentionChart::RetentionChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ChartRetention"));
    setToolTip(QStringLiteral("Click a retention to put it in the box; Save keeps it"));
}

// An offered retention outlives new points; only offer() changes it.
void RetentionChart::showCost(const std::vector<RetentionPoint>& points, int cards,
                              double desired) {
    m_points = points;
    m_cards = cards;
    m_desired = desired;
    m_message.clear();
    update();
}

// Clearing the points is what makes paintEvent() show the message and mousePressEvent() ignore
// clicks.
void RetentionChart::showMessage(const QString& message) {
    m_points.clear();
    m_message = message;
    update();
}

void RetentionChart::offer(std::optional<double> retention) {
    m_offered = retention;
    update();
}

QSize RetentionChart::sizeHint() const {
    return {460, 220};
}

QSize RetentionChart::minimumSizeHint() const {
    return {320, 170};
}

// The margins follow the font. In a very small widget the width or height can come out negative,
// so callers test them before dividing or drawing.
QRect RetentionChart::plot() const {
    const QFontMetrics fm(font());
    const int left = fm.horizontalAdvance(QStringLiteral("0000")) + 14;
    const int right = fm.horizontalAdvance(QStringLiteral("100 %")) + 14;
    // The title and the legend above, and half a line for the top labels of the scales.
    const int top = fm.height() * 5 / 2 + 10;
    const int bottom = fm.height() + 10;
    return QRect(left, top, width() - left - right, height() - top - bottom);
}

// The inverse of the sum in mousePressEvent(); change both together. Nothing is clamped: a
// retention outside the limits lands outside the plot.
int RetentionChart::xOf(double retention) const {
    const QRect p = plot();
    const double share = (retention - kovima::MinimumRetention) /
                         (kovima::MaximumRetention - kovima::MinimumRetention);
    return p.left() + int(std::lround(share * p.width()));
}

// Only the horizontal position counts, so a click on the labels above or below the plot works too,
// and one beside it is taken as the nearer end. The result is rounded to a multiple of CostStep.
void RetentionChart::mousePressEvent(QMouseEvent* event) {
    const QRect p = plot();
    if (event->button() != Qt::LeftButton || m_points.empty() || p.width() <= 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    const double share = std::clamp((event->position().x() - p.left()) / p.width(), 0.0, 1.0);
    const double retention =
        kovima::MinimumRetention + share * (kovima::MaximumRetention - kovima::MinimumRetention);
    emit retentionClicked(std::round(retention / CostStep) * CostStep);
}

void RetentionChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().base());
    const QFontMetrics fm(font());
    const QRect p = plot();
    const QColor text = palette().text().color();
    if (m_points.empty() || p.width() < 20 || p.height() < 20) {
        painter.setPen(text);
        painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                         m_message);
        return;
    }
    double highest = 0;
    double leastKnown = 1;
    // The knowledge of a point is a number of cards; it is divided by this to give a share, so it
    // must not be 0.
    const int cards = std::max(m_cards, 1);
    for (const auto& point : m_points) {
        highest = std::max(highest, point.reviewsPerDay);
        leastKnown = std::min(leastKnown, point.knowledge / cards);
    }
    // The 5 % of headroom keeps the highest point off the top edge: 38 reviews become 39.9, which
    // gives steps of 10 and a top of 40.
    const double reviewStep = niceStep(highest * 1.05);
    const double top = reviewStep * Ticks;
    // The share remembered changes by a few hundredths: its scale ends at 100 % and goes down
    // only as far as it needs, in steps of 5, 10 or 25 %.
    double knownStep = 0.25;
    // With a least share of 0.83, steps of 5 % reach down to 0.80, below 0.82, and are taken. With
    // 0.75 they do not reach, and 10 % gives a floor of 0.60. At 0.50 neither does, and the scale
    // runs from 0.
    for (const double step : {0.05, 0.10}) {
        if (1 - Ticks * step <= leastKnown - 0.01) {
            knownStep = step;
            break;
        }
    }
    const double knownFloor = 1 - Ticks * knownStep;
    const auto yReviews = [&](double v) { return p.bottom() - v / top * p.height(); };
    const auto yKnown = [&](double v) {
        return p.bottom() - (v / cards - knownFloor) / (1 - knownFloor) * p.height();
    };

    // The frame, the grid and the three scales.
    QColor grid = text;
    grid.setAlpha(40);
    painter.setPen(grid);
    for (int i = 0; i <= Ticks; ++i) {
        const double y = p.bottom() - i * p.height() / double(Ticks);
        painter.drawLine(QPointF(p.left(), y), QPointF(p.right(), y));
    }
    painter.setPen(text);
    painter.drawRect(p);
    for (int i = 0; i <= Ticks; ++i) {
        const double y = p.bottom() - i * p.height() / double(Ticks);
        painter.setPen(ReviewsColour);
        painter.drawText(QRectF(0, y - fm.height() / 2.0, p.left() - 6, fm.height()),
                         Qt::AlignRight | Qt::AlignVCenter, axisNumber(reviewStep * i));
        painter.setPen(KnowledgeColour);
        painter.drawText(QRectF(p.right() + 6, y - fm.height() / 2.0, 60, fm.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("%1 %").arg(qRound((knownFloor + i * knownStep) * 100)));
    }
    painter.setPen(text);
    for (int percent = 70; percent <= 95; percent += 5) {
        const int x = xOf(percent / 100.0);
        painter.drawLine(x, p.bottom(), x, p.bottom() + 4);
        painter.drawText(QRect(x - 30, p.bottom() + 5, 60, fm.height()), Qt::AlignHCenter,
                         QString::number(percent / 100.0, 'f', 2));
    }
    painter.drawText(QRect(0, 0, width(), fm.height() + 4), Qt::AlignHCenter | Qt::AlignVCenter,
                     QStringLiteral("Desired retention by its cost, over the next year"));
    // The legend, under the title.
    const int legendY = fm.height() + 6;
    const QString reviewsName = QStringLiteral("reviews a day");
    const QString knownName = QStringLiteral("remembered after a year");
    int x = p.left();
    for (const auto& [colour, name] :
         {std::pair{ReviewsColour, reviewsName}, std::pair{KnowledgeColour, knownName}}) {
        painter.setPen(QPen(colour, 2));
        painter.drawLine(x, legendY + fm.height() / 2, x + 16, legendY + fm.height() / 2);
        painter.setPen(text);
        painter.drawText(x + 20, legendY + fm.ascent(), name);
        x += 20 + fm.horizontalAdvance(name) + 16;
    }

    // The marks: the saved choice solid, one offered by a click dashed.
    const auto mark = [&](double retention, Qt::PenStyle style) {
        // The line stands at the exact retention, but the dots take their heights from the nearest
        // computed point. There is one, as paintEvent() has already returned when there are no
        // points.
        const RetentionPoint* at = nullptr;
        for (const auto& point : m_points) {
            if (at == nullptr ||
                std::abs(point.retention - retention) < std::abs(at->retention - retention))
                at = &point;
        }
        const int mx = xOf(retention);
        painter.setPen(QPen(DesiredColour, 1.5, style));
        painter.drawLine(mx, p.top(), mx, p.bottom());
        painter.setBrush(DesiredColour);
        painter.drawEllipse(QPointF(mx, yReviews(at->reviewsPerDay)), 3.5, 3.5);
        painter.drawEllipse(QPointF(mx, yKnown(at->knowledge)), 3.5, 3.5);
        // A brush left set would fill the area of the curves drawn later with drawPath().
        painter.setBrush(Qt::NoBrush);
    };
    // Within half a step the offer and the saved choice are the same point, and the solid mark is
    // enough.
    if (m_offered && std::abs(*m_offered - m_desired) > CostStep / 2)
        mark(*m_offered, Qt::DashLine);
    mark(m_desired, Qt::SolidLine);

    // The curves over them.
    QPainterPath reviews;
    QPainterPath known;
    for (size_t i = 0; i < m_points.size(); ++i) {
        const double px = xOf(m_points[i].retention);
        const QPointF r(px, yReviews(m_points[i].reviewsPerDay));
        const QPointF k(px, yKnown(m_points[i].knowledge));
        if (i == 0) {
            reviews.moveTo(r);
            known.moveTo(k);
        } else {
            reviews.lineTo(r);
            known.lineTo(k);
        }
    }
    painter.setPen(QPen(ReviewsColour, 2));
    painter.drawPath(reviews);
    painter.setPen(QPen(KnowledgeColour, 2));
    painter.drawPath(known);
}

} // namespace quillo
