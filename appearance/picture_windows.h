// The picture library's two confirmations: TForm15 (the picture exists) and TForm11 (delete).
#pragma once

#include "app/widgets.h"

#include <QDialog>

class TForm1;

class TForm15 : public QDialog {
    Q_OBJECT
public:
    explicit TForm15(TForm1& form1);
    TForm1& form1;
};

class TForm11 : public QDialog {
    Q_OBJECT
public:
    explicit TForm11(TForm1& form1);
    TForm1& form1;
};
