// Painting controls with a look: a line's entry on the controls that show it, and text sizes.
#include "appearance/gui/appearance_settings.h"

#include "appearance/colour_table.h"
#include "base/controls/widgets.h"

namespace S = kovima::settings;

namespace kovima::appearance {

void setPointSize(QWidget* w, int points) {
    QFont font = w->font();
    font.setPointSize(points);
    w->setFont(font);
}

// The entry is looked up first, so false means that no control was touched. A known entry gives
// true even when `controls` is empty.
bool paintLine(S::Paint paint, const QString& entry, const std::vector<QWidget*>& controls) {
    if (paint == S::Paint::TextSize) {
        const auto size = colours::sizeNamed(entry);
        if (!size)
            return false;
        for (QWidget* w : controls)
            setPointSize(w, *size);
        return true;
    }
    const auto colour = colours::colourNamed(entry);
    if (!colour || paint == S::Paint::Nothing)
        return false;
    for (QWidget* w : controls) {
        if (paint == S::Paint::Background)
            setBackground(w, *colour);
        else
            setTextColour(w, *colour);
    }
    return true;
}

// Takes each line's kind of paint from S::info and asks `controls` for the widgets, so the same
// look can be painted on different windows. paintLine's answer is not needed, as an unknown entry
// has left its controls alone.
void paintLook(const S::Look& look, const LineControls& controls) {
    for (int line = 1; line <= S::LineCount; ++line) {
        const S::Paint paint = S::info(line).paint;
        if (paint != S::Paint::Nothing)
            paintLine(paint, S::lineText(look, line), controls(line));
    }
}

} // namespace kovima::appearance
