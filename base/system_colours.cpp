// The desktop's own colours, from the application's palette.
#include "base/system_colours.h"

#include <QGuiApplication>
#include <QPalette>

namespace kovima {

QColor buttonFace() {
    return QGuiApplication::palette().color(QPalette::Button);
}

QColor cream() {
    return QGuiApplication::palette().color(QPalette::ToolTipBase);
}

} // namespace kovima
