// Helpers shared by the settings reader and the customise window: sizes, contrast, the file.
#pragma once

#include "appearance/settings_store.h"

#include <vector>

class QWidget;
class TForm1;
class TForm7;

namespace kovima {
struct DisplayState;
}

namespace kovima::appearance {

// Sets a control's font size in points, keeping its family and weight.
void setPointSize(QWidget* w, int points);

// What a colour or size line of the settings paints, in the main window and in the customise
// window's preview. The picture lines paint nothing here: they have their own handling.
enum class Paint { Nothing, Background, TextColour, TextSize };
struct LineControls {
    Paint paint = Paint::Nothing;
    std::vector<QWidget*> main;
    std::vector<QWidget*> preview;
    // A size line's setting, read by the font code for questions without their own sizes.
    QString DisplayState::*sizeSetting = nullptr;
};
LineControls lineControls(int line, TForm1& main, TForm7& preview);
// Paints `controls` with a list entry naming a colour or a size; false when it names neither
// (nothing is painted then).
bool paintLine(Paint paint, const QString& entry, const std::vector<QWidget*>& controls);
// Gives the main window's controls of `line` the look of their stand-ins in the preview.
void copyPreviewToMain(int line, TForm1& main, TForm7& preview);

// The main-window half of the contrast rule: statistics values and scale marks white on a dark
// window colour, otherwise black.
void applyMainContrast(TForm1& form1);

} // namespace kovima::appearance
