// The customise window TForm7: a preview of the main window's look, applied and saved on request.
#pragma once

#include "app/widgets.h"

#include <QDialog>
#include <QCheckBox>

class TForm1;

class TForm7 : public QDialog {
    Q_OBJECT
public:
    explicit TForm7(TForm1& form1);

    TForm1& form1;
    QCheckBox* CheckBox1;         // "&Make Default"
    kovima::ComboBox* CbxPictureAspect;
};
