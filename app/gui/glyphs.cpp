// The button glyphs, drawn once at the size the buttons use.
#include "app/gui/glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kovima::glyphs {
namespace {

// Paints each icon in code: a glyph function hands its strokes as a lambda to this helper, which
// runs them on a transparent, antialiased 32 by 32 pixmap and wraps that in a QIcon. Nothing is
// cached, so each call paints anew.
template <class Draw> QIcon draw(Draw d) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    d(p);
    return QIcon(pm);
}

} // namespace

QIcon magnifier() {
    return draw([](QPainter& p) {
        p.setPen(QPen(QColor(0x20, 0x20, 0x60), 3));
        p.setBrush(QColor(0xC0, 0xE0, 0xFF));
        p.drawEllipse(QRectF(4, 4, 16, 16));
        p.setPen(QPen(QColor(0x60, 0x40, 0x20), 5, Qt::SolidLine, Qt::RoundCap));
        // The lens has its centre at (12, 12) and radius 8; the round cap at (19, 19) reaches back
        // over its rim, leaving no gap.
        p.drawLine(QPointF(19, 19), QPointF(28, 28));
    });
}

QIcon tick() {
    return draw([](QPainter& p) {
        p.setPen(QPen(QColor(0x00, 0xA0, 0x00), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath path;
        path.moveTo(5, 17);
        path.lineTo(13, 25);
        path.lineTo(27, 7);
        // With no brush set, the open path is stroked and not filled.
        p.drawPath(path);
    });
}

QIcon cross() {
    return draw([](QPainter& p) {
        p.setPen(QPen(QColor(0xD0, 0x00, 0x00), 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(7, 7), QPointF(25, 25));
        p.drawLine(QPointF(25, 7), QPointF(7, 25));
    });
}

QIcon door() {
    return draw([](QPainter& p) {
        p.setPen(QPen(Qt::black, 1.5));
        p.setBrush(QColor(0x80, 0x50, 0x20));
        p.drawRect(QRectF(8, 3, 16, 26));
        p.setBrush(QColor(0xE0, 0xC0, 0x40));
        // Drawn after the door, whose brown fill would otherwise cover it.
        p.drawEllipse(QRectF(19, 15, 3, 3));
    });
}

} // namespace kovima::glyphs
