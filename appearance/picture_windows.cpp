// The picture library's two confirmations: TForm15 (the picture exists) and TForm11 (delete).
#include "appearance/picture_windows.h"

#include "app/main_window.h"

using namespace kovima;

TForm15::TForm15(TForm1& f) : form1(f) {
    setupFixedWindow(this, "TForm15", QStringLiteral("Kovima"), 469, 253, QColor(0xFF, 0xFF, 0x00));
}

TForm11::TForm11(TForm1& f) : form1(f) {
    setupFixedWindow(this, "TForm11", QStringLiteral("Kovima"), 444, 207, QColor(0xFF, 0xFF, 0x00));
}
