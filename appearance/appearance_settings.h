// Helpers shared by the settings reader and the customise window: sizes, contrast, the file.
#pragma once

#include "appearance/settings_store.h"

class QWidget;
class TForm1;

namespace kovima::appearance {

// Sets a control's font size in points, keeping its family and weight.
void setPointSize(QWidget* w, int points);

// The main-window half of the contrast rule: statistics values and scale marks white on a dark
// window colour, otherwise black.
void applyMainContrast(TForm1& form1);

} // namespace kovima::appearance
