// The automatic advance interval window TForm9.
#pragma once

#include "app/widgets.h"

#include <QDialog>

class TForm1;

class TForm9 : public QDialog {
    Q_OBJECT
public:
    explicit TForm9(TForm1& form1);

    TForm1& form1;
};
