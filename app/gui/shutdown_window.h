// The shut-down confirmation window TForm12.
#pragma once

#include "app/controls/widgets.h"

#include <QDialog>

class TForm1;

class TForm12 : public QDialog {
    Q_OBJECT
  public:
    explicit TForm12(TForm1& form1);

    TForm1& form1;
    kovima::Panel* Panel1;
    QPushButton* Button2; // "&Cancel"
    QPushButton* Button1; // "&Ok"

  protected:
    void showEvent(QShowEvent* e) override;
};
