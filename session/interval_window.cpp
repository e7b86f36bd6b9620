// The automatic advance interval window TForm9.
#include "session/interval_window.h"

#include "app/main_window.h"

using namespace kovima;

TForm9::TForm9(TForm1& f) : form1(f) {
    setupFixedWindow(this, "TForm9", QStringLiteral("Kovima"), 488, 189, QColor(0xC0, 0xDC, 0xC0));
}
