// The fit check of a window: captions measured against their controls, neighbours against each
// other.
#include "support/fit_check.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace kovima::test {
namespace {

bool isCaptioned(const QWidget* w) {
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w);
}

QString captionText(const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    return {};
}

// What a push button's caption and icon need, with the style's own margins around them.
QSize pushButtonNeed(const QPushButton* b) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    if (b->autoDefault())
        opt.features |= QStyleOptionButton::AutoDefaultButton;
    QSize content = b->fontMetrics().size(Qt::TextShowMnemonic, b->text());
    if (!b->icon().isNull()) {
        content.rwidth() += b->iconSize().width() + 4;
        content.setHeight(std::max(content.height(), b->iconSize().height()));
    }
    // The style widens short buttons to a minimum; measured on a wide content, what is left is
    // its margin.
    constexpr int Wide = 1000;
    const int margin =
        b->style()
            ->sizeFromContents(QStyle::CT_PushButton, &opt, {Wide, content.height()}, b)
            .width() -
        Wide;
    return {content.width() + margin, content.height()};
}

// The room a push button gives its caption: across, the whole button (the need carries the
// margins); down, the part inside its frame.
QSize pushButtonRoom(const QPushButton* b) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    if (b->autoDefault())
        opt.features |= QStyleOptionButton::AutoDefaultButton;
    const QRect inner = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
    return {b->width(), inner.height()};
}

// Where a caption is painted, in its control's coordinates.
QRect paintedRect(const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        const QRect inner = l->contentsRect();
        if (l->wordWrap())
            return {inner.topLeft(), QSize(inner.width(), l->heightForWidth(l->width()))};
        // A label with a buddy underlines its access key instead of showing the '&'.
        const QSize text = l->fontMetrics().size(l->buddy() ? Qt::TextShowMnemonic : 0, l->text());
        return QStyle::alignedRect(l->layoutDirection(), l->alignment(), text, inner);
    }
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))
        return {0, 0, std::min(w->sizeHint().width(), w->width()), w->height()};
    return w->rect();
}

// Why a control's caption does not fit it ("" when it does).
QString misfit(const QWidget* w) {
    QSize need;
    QSize room = w->size();
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->wordWrap())
            need = {l->width(), l->heightForWidth(l->width())};
        else
            need = l->sizeHint();
    } else if (auto* b = qobject_cast<const QPushButton*>(w)) {
        need = pushButtonNeed(b);
        room = pushButtonRoom(b);
    } else {
        // Check boxes and radio buttons: indicator, spacing and text side by side; the style's
        // focus margin above and below is not part of the caption.
        const int indicator = w->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, w);
        need = {w->sizeHint().width(), std::max(indicator, w->fontMetrics().height())};
    }
    if (need.width() <= room.width() && need.height() <= room.height())
        return {};
    return QStringLiteral("needs %1 x %2 px, has %3 x %4")
        .arg(need.width())
        .arg(need.height())
        .arg(room.width())
        .arg(room.height());
}

bool related(const QWidget* a, const QWidget* b) {
    return a->isAncestorOf(b) || b->isAncestorOf(a);
}

// Whether a sibling painted after `w` (above it) covers the whole of w's caption.
bool coveredFromAbove(const QWidget* w, const QRect& caption) {
    const QWidget* parent = w->parentWidget();
    if (!parent)
        return false;
    const QObjectList& siblings = parent->children();
    for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i) {
        auto* above = qobject_cast<QWidget*>(siblings[i]);
        if (above && above->isVisible() && above->geometry().contains(caption.translated(w->pos())))
            return true;
    }
    return false;
}

// Whether `w` is placed by its parent's layout (at any depth of nested layouts).
bool inLayout(QLayout* layout, const QWidget* w) {
    for (int i = 0; layout && i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w || inLayout(item->layout(), w))
            return true;
    }
    return false;
}

// A control by its name, or by its class and caption when it has none.
QString nameOf(const QWidget* w) {
    if (!w->objectName().isEmpty())
        return w->objectName();
    const QString caption = captionText(w);
    return QString::fromLatin1(w->metaObject()->className()) +
           (caption.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(caption));
}

// A caption as seen in its window.
struct Seen {
    QWidget* control;
    QRect inWindow;
};

} // namespace

void FitCheck::inspect(QWidget* window, const QString& state) {
    ASSERT_TRUE(window->isVisible()) << window->objectName().toStdString();
    QCoreApplication::processEvents();
    const QString where =
        window->objectName() + QStringLiteral(" (") + state + QStringLiteral(") ");
    std::vector<Seen> captions;
    std::vector<QWidget*> others;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->isWindow())
            continue;
        const QRect painted = paintedRect(w);
        if (!isCaptioned(w) || captionText(w).trimmed().isEmpty() || coveredFromAbove(w, painted)) {
            others.push_back(w);
            continue;
        }
        const QString name = where + nameOf(w) + QStringLiteral(": ");
        if (const QString why = misfit(w); !why.isEmpty())
            m_problems << name + why;
        const QRect inParent = painted.translated(w->pos());
        if (!w->parentWidget()->rect().contains(inParent))
            m_problems << name +
                              QStringLiteral("runs out of %1").arg(w->parentWidget()->objectName());
        captions.push_back({w, QRect(w->mapTo(window, painted.topLeft()), painted.size())});
    }
    for (size_t i = 0; i < captions.size(); ++i) {
        const Seen& a = captions[i];
        for (size_t j = i + 1; j < captions.size(); ++j) {
            const Seen& b = captions[j];
            if (!related(a.control, b.control) && a.inWindow.intersects(b.inWindow))
                m_problems << where + nameOf(a.control) + QStringLiteral(" and ") +
                                  nameOf(b.control) + QStringLiteral(" overlap");
        }
        // A caption drawn on the window's own background must not run under another control.
        if (a.control->autoFillBackground() || !qobject_cast<QLabel*>(a.control))
            continue;
        for (QWidget* other : others) {
            const QRect rect(other->mapTo(window, QPoint(0, 0)), other->size());
            if (!related(a.control, other) && a.inWindow.intersects(rect))
                m_problems << where + nameOf(a.control) + QStringLiteral(" runs into ") +
                                  nameOf(other);
        }
    }

    // Controls a layout placed never overlap or leave their parent: when they do, the window is
    // too small for what its layout holds.
    std::vector<QWidget*> placed;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->isVisible() && !w->isWindow() && inLayout(w->parentWidget()->layout(), w))
            placed.push_back(w);
    }
    for (size_t i = 0; i < placed.size(); ++i) {
        const QWidget* a = placed[i];
        if (!a->parentWidget()->rect().contains(a->geometry()))
            m_problems << where + nameOf(a) + QStringLiteral(" leaves ") +
                              nameOf(a->parentWidget());
        for (size_t j = i + 1; j < placed.size(); ++j) {
            const QWidget* b = placed[j];
            if (a->parentWidget() == b->parentWidget() && a->geometry().intersects(b->geometry()))
                m_problems << where + nameOf(a) + QStringLiteral(" and ") + nameOf(b) +
                                  QStringLiteral(" overlap");
        }
    }
}

void FitCheck::inspectLines(QTextEdit* box, const QString& state, bool wholeInView) {
    const QString where = box->window()->objectName() + QStringLiteral(" (") + state +
                          QStringLiteral(") ") + box->objectName();
    QTextDocument* doc = box->document();
    doc->setTextWidth(box->viewport()->width());
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (b.layout() && b.layout()->lineCount() > 1)
            m_problems << where + QStringLiteral(": the line \"") + b.text() +
                              QStringLiteral("\" wraps");
    }
    if (wholeInView && doc->size().height() > box->viewport()->height())
        m_problems << where + QStringLiteral(": %1 px of text in a view of %2")
                                  .arg(doc->size().height())
                                  .arg(box->viewport()->height());
}

} // namespace kovima::test
