// The colour names of the appearance settings, their colours, the dark ones, and the size lists.
#pragma once

#include "base/system_colours.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

namespace kovima::colours {

// The 20 colour names in list order ("Aqua" .. "Yellow"), with "Button Face" at index 4.
const QStringList& allNames();
// The same names without "Button Face" (the 19-entry lists).
const QStringList& namesWithoutButtonFace();
// The text sizes offered by the size lists, in points: "8", "10", "12", "14", "18".
const QStringList& sizeNames();

// The colour a name paints, matched without regard to case; "Button Face" and "Cream" follow the
// desktop theme. nullopt for a name that is not in the table.
std::optional<QColor> colourNamed(const QString& name);
// The point size a size name stands for; nullopt for anything else.
std::optional<int> sizeNamed(const QString& name);

// True for the nine colours on which text is drawn white, compared by exact RGB value.
bool isDark(const QColor& colour);
// The contrast rule: text standing on `background` is white when it is dark, else `onLight`.
QColor textOn(const QColor& background, const QColor& onLight);

// The table's fixed colours by name, for every control painted in a fixed colour (the contrast
// rule chooses between White, Black and Navy).
inline const QColor Aqua{0x00, 0xFF, 0xFF};
inline const QColor Black{0x00, 0x00, 0x00};
inline const QColor Blue{0x00, 0x00, 0xFF};
inline const QColor BlueLight{0xA6, 0xCA, 0xF0};
inline const QColor Fuchsia{0xFF, 0x00, 0xFF};
inline const QColor Gray{0x80, 0x80, 0x80};
inline const QColor Green{0x00, 0x80, 0x00};
inline const QColor GreenLight{0xC0, 0xDC, 0xC0};
inline const QColor Lime{0x00, 0xFF, 0x00};
inline const QColor Maroon{0x80, 0x00, 0x00};
inline const QColor Navy{0x00, 0x00, 0x80};
inline const QColor Olive{0x80, 0x80, 0x00};
inline const QColor Purple{0x80, 0x00, 0x80};
inline const QColor Red{0xFF, 0x00, 0x00};
inline const QColor Silver{0xC0, 0xC0, 0xC0};
inline const QColor Teal{0x00, 0x80, 0x80};
inline const QColor White{0xFF, 0xFF, 0xFF};
inline const QColor Yellow{0xFF, 0xFF, 0x00};

} // namespace kovima::colours
