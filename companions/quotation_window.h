// The quotation window TForm13: a random quotation, typed onto the window one character at a time.
#pragma once

#include "app/widgets.h"

#include <QDialog>

class TForm1;

class TForm13 : public QDialog {
    Q_OBJECT
public:
    explicit TForm13(TForm1& form1);

    TForm1& form1;
};
