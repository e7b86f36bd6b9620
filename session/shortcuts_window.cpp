// The keyboard shortcuts window TForm16.
#include "session/shortcuts_window.h"

#include "app/main_window.h"

using namespace kovima;

TForm16::TForm16(TForm1& f) : form1(f) {
    setupFixedWindow(this, "TForm16", QStringLiteral("Kovima"), 533, 185, QColor(0xC0, 0xDC, 0xC0));
}
