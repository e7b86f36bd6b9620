// The disk access problem window TForm8: the working folder cannot be written; the program ends.
#pragma once

#include "base/controls/widgets.h"

#include <QDialog>
#include <functional>

class TForm8 : public QDialog {
    Q_OBJECT
  public:
    // `endProgram` runs however the window closes: the program cannot go on.
    explicit TForm8(std::function<void()> endProgram);

    const std::function<void()> endProgram;
    kovima::Panel* Panel1;
    kovima::Memo* Memo1;
    QPushButton* Button1;

    void done(int result) override;

  protected:
    void showEvent(QShowEvent* e) override;
};
