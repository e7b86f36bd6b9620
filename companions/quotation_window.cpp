// The quotation window TForm13: a random quotation, typed onto the window one character at a time.
#include "companions/quotation_window.h"

#include "app/main_window.h"

using namespace kovima;

TForm13::TForm13(TForm1& f) : form1(f) {
    setupFixedWindow(this, "TForm13", QStringLiteral("Kovima"), 455, 265, QColor(0xC0, 0xDC, 0xC0));
}
