// The keyboard shortcuts window TForm16.
#pragma once

#include "base/controls/widgets.h"
#include "session/study_session.h"

#include <QDialog>

class TForm16 : public QDialog {
    Q_OBJECT
  public:
    TForm16();

    kovima::Label* Label1;
    kovima::Label* Label2;
    kovima::Label* Label3;
    kovima::Label* Label4;
    kovima::Label* Label5;
    kovima::Label* Label6;
    kovima::Label* Label7;
    kovima::Label* Label8;
    kovima::Label* Label9;
    kovima::Label* Label10;
    kovima::Label* Label11; // the replay key and its meaning, in every mode
    kovima::Label* Label12;
    kovima::Label* Label13; // the key that takes a mark back, in Practice and Test
    kovima::Label* Label14;
    QPushButton* BtnOk;

    void BtnOkClick();
    // Shows the keys of a mode: the Ctrl moves of Learning, the reveal and marking keys of
    // Practice and Test.
    void showKeysOf(kovima::Mode mode);

  protected:
    void showEvent(QShowEvent* e) override;
};
