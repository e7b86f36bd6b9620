// What Quillo's windows share in building their controls: object names and the colours of good
// and bad news.
#pragma once

#include <QColor>
#include <QObject>

namespace quillo {

inline const QColor GoodColour(0x00, 0x70, 0x00);
inline const QColor BadColour(0xB0, 0x00, 0x00);

// Gives a new control its objectName (tests and the person's tools find it by that name).
template <class T> T* named(T* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace quillo
