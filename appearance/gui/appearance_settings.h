// Painting controls with a look: a line's entry on the controls that show it, and text sizes.
#pragma once

#include "appearance/settings_store.h"

#include <functional>
#include <vector>

class QWidget;

namespace kovima::appearance {

// Sets a control's font size in points, keeping its family and weight.
void setPointSize(QWidget* w, int points);

// Paints `controls` with a list entry naming a colour or a size; false when it names neither
// (nothing is painted then).
bool paintLine(settings::Paint paint, const QString& entry, const std::vector<QWidget*>& controls);

// The controls a window shows a settings line on (none for the lines that paint nothing).
using LineControls = std::function<std::vector<QWidget*>(int line)>;
// Paints every colour and size line the look names on the controls of that line; a line naming
// nothing leaves its controls as they are.
void paintLook(const settings::Look& look, const LineControls& controls);

} // namespace kovima::appearance
