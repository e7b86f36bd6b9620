// The picture library's two confirmations: TForm15 (the picture exists) and TForm11 (delete),
// and showing a picture of the library in a picture box.
#pragma once

#include "app/controls/widgets.h"

#include <QDialog>
#include <QPushButton>

class TForm1;

namespace kovima::pictures {
// Decodes a picture for the box's size and shows it; false (the box unchanged) when the file
// cannot be read or decoded.
bool show(PictureBox* box, const QString& path);
} // namespace kovima::pictures

// Asked when a picture of the chosen name is already in setup/pictures.
class TForm15 : public QDialog {
    Q_OBJECT
  public:
    explicit TForm15(TForm1& form1);
    TForm1& form1;

    kovima::Panel* Panel1;
    kovima::Label* Label1;
    kovima::PictureBox* Image1;
    QPushButton* BtnReplace;
    QPushButton* BtnUseExisting;
    QPushButton* BtnCancel;

    void FormActivate();
    void BtnReplaceClick();
    void BtnUseExistingClick();
    void BtnCancelClick();

  protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
};

// Confirms the deletion of the picture chosen in the customise window's picture list.
class TForm11 : public QDialog {
    Q_OBJECT
  public:
    explicit TForm11(TForm1& form1);
    TForm1& form1;

    kovima::Label* Label1;
    kovima::Panel* Panel1;
    kovima::Label* Label2;
    QPushButton* BtnCancel;
    QPushButton* BtnOk;

    void FormActivate();
    void BtnOkClick(); // appearance/picture_library.cpp
    void BtnCancelClick();

  protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
};
