// The customise window TForm7: a preview of the main window's look, applied and saved on request.
#include "appearance/customise_window.h"

#include "app/main_window.h"

using namespace kovima;

TForm7::TForm7(TForm1& f) : form1(f) {
    setupFixedWindow(this, "TForm7", QStringLiteral("Kovima"), 727, 560, buttonFace());
    CheckBox1 = new QCheckBox(QStringLiteral("&Make Default"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(602, 337, 110, 17);
    CbxPictureAspect = new ComboBox(this);
    CbxPictureAspect->setObjectName(QStringLiteral("CbxPictureAspect"));
    CbxPictureAspect->addItems({QStringLiteral("Normal"), QStringLiteral("Stretched")});
}
