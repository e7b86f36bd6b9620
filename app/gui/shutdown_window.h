// The shut-down confirmation window TForm12.
#pragma once

#include "base/controls/widgets.h"

#include <QDialog>
#include <functional>

class TForm12 : public QDialog {
    Q_OBJECT
  public:
    // `endProgram` runs when the learner confirms with "&Ok".
    explicit TForm12(std::function<void()> endProgram);

    const std::function<void()> endProgram;
    kovima::Panel* Panel1;
    QPushButton* Button2; // "&Cancel"
    QPushButton* Button1; // "&Ok"

  protected:
    void showEvent(QShowEvent* e) override;
};
