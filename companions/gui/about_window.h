// The about window TForm4: build labels, introduction and version history.
#pragma once

#include "base/controls/widgets.h"

#include <QDialog>
#include <QStringList>

namespace kovima::about {
// The two texts of the about window, read once from the resources.
const QStringList& introductionLines();
const QStringList& historyLines();
// The decorative program excerpt under the introduction: the Next button's handler.
const QStringList& excerptLines();
} // namespace kovima::about

class TForm4 : public QDialog {
    Q_OBJECT
  public:
    TForm4();

    kovima::Label* LblAbout;
    kovima::Label* LblBuildKovima;
    kovima::Label* LblBuildQuillo;
    kovima::Panel* Panel1;
    kovima::Memo* Memo1;
    kovima::Label* Label4;
    kovima::Label* Label5;
    kovima::Label* Label6;
    kovima::Memo* Memo2;
    QPushButton* BtnVersion;
    QPushButton* BtnClose;

    void BtnVersionClick();
    void Label5Click();
    void Label6Click();

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void showIntroduction();
    void linkHovered(bool inside);
};
