// The disk access problem window TForm8: the working folder cannot be written; the program ends.
#pragma once

#include "app/controls/widgets.h"

#include <QDialog>

class TForm1;

class TForm8 : public QDialog {
    Q_OBJECT
  public:
    explicit TForm8(TForm1& form1);

    TForm1& form1;
    kovima::Panel* Panel1;
    kovima::Memo* Memo1;
    QPushButton* Button1;

    void FormActivate();
    void done(int result) override;

  protected:
    void showEvent(QShowEvent* e) override;
};
