// The search window TForm14: find a word or phrase in the loaded topic and step through the matches.
#include "companions/search_window.h"

#include "app/main_window.h"

using namespace kovima;

TForm14::TForm14(TForm1& f) : form1(f) {
    setupFixedWindow(this, "TForm14", QStringLiteral("Kovima"), 233, 89, QColor(0xC0, 0xDC, 0xC0));
}
