// The keyboard shortcuts window TForm16.
#pragma once

#include "app/widgets.h"

#include <QDialog>

class TForm1;

class TForm16 : public QDialog {
    Q_OBJECT
public:
    explicit TForm16(TForm1& form1);

    TForm1& form1;
};
