// The about window TForm4: build labels, introduction and version history.
#pragma once

#include "app/widgets.h"

#include <QDialog>

class TForm1;

class TForm4 : public QDialog {
    Q_OBJECT
public:
    explicit TForm4(TForm1& form1);

    TForm1& form1;
    kovima::Label* LblBuildKovima;
    kovima::Label* LblBuildQuillo;
};
