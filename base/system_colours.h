// The desktop's own colours the program is drawn in before any look is chosen.
#pragma once

#include <QColor>

namespace kovima {
// The desktop's "Button Face" and tooltip background ("Cream") colours.
QColor buttonFace();
QColor cream();
} // namespace kovima
