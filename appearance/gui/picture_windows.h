// The picture library's two confirmations: TForm15 (the picture exists) and TForm11 (delete),
// and showing a picture of the library in a picture box.
#pragma once

#include "base/controls/widgets.h"

#include <QDialog>
#include <QPushButton>

namespace kovima::pictures {
// Decodes a picture for the box's size and shows it; false (the box unchanged) when the file
// cannot be read or decoded.
bool show(PictureBox* box, const QString& path);
} // namespace kovima::pictures

// Asked when a picture of the chosen name is already in setup/pictures.
class TForm15 : public QDialog {
    Q_OBJECT
  public:
    TForm15();

    enum class Answer { Cancel, Replace, UseExisting };
    // Shows the picture at `path` under `name` and returns the learner's answer.
    Answer ask(const QString& path, const QString& name);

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

  private:
    QString m_path;
    QString m_name;
    Answer m_answer = Answer::Cancel;
};

// Confirms the deletion of the picture chosen in the customise window's picture list.
class TForm11 : public QDialog {
    Q_OBJECT
  public:
    TForm11();

    // Asks whether the picture `name` is to be deleted; true when the learner confirms.
    bool confirm(const QString& name);

    kovima::Label* Label1;
    kovima::Panel* Panel1;
    kovima::Label* Label2;
    QPushButton* BtnCancel;
    QPushButton* BtnOk;

    void FormActivate();
    void BtnOkClick();
    void BtnCancelClick();

  protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    QString m_name;
};
