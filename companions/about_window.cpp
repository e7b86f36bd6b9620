// The about window TForm4: build labels, introduction and version history.
#include "companions/about_window.h"

#include "app/main_window.h"

using namespace kovima;

// Builds a fixed-size 646 by 436 window with two captioned labels, which Qt deletes with their
// parent, and keeps a reference to the main window, which must therefore outlive its use here.
TForm4::TForm4(TForm1& f) : form1(f) {
    setupFixedWindow(this, "TForm4", QStringLiteral("Kovima"), 646, 436, QColor(0xC0, 0xDC, 0xC0));
    LblBuildKovima = new Label(this);
    LblBuildKovima->setObjectName(QStringLiteral("LblBuildKovima"));
    LblBuildKovima->setCaption(QStringLiteral("Kovima Build:"));
    LblBuildQuillo = new Label(this);
    LblBuildQuillo->setObjectName(QStringLiteral("LblBuildQuillo"));
    LblBuildQuillo->setCaption(QStringLiteral("Quillo Build:"));
}
