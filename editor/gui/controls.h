// What Quillo's windows share in building their controls: object names and the colours of good
// and bad news.
#pragma once

#include "base/controls/widgets.h"

#include <QColor>

namespace quillo {

inline const QColor GoodColour(0x00, 0x70, 0x00);
inline const QColor BadColour(0xB0, 0x00, 0x00);

using kovima::named;

} // namespace quillo
