// The search window TForm14: find a word or phrase in the loaded topic and step through the matches.
#pragma once

#include "app/widgets.h"

#include <QDialog>

class TForm1;

class TForm14 : public QDialog {
    Q_OBJECT
public:
    explicit TForm14(TForm1& form1);

    TForm1& form1;
};
