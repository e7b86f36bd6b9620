// The problem report window TForm10: what the learner can fix, and the main window's state for it.
#pragma once

#include "app/widgets.h"

#include <QDialog>
#include <QListWidget>

class TForm1;

class TForm10 : public QDialog {
    Q_OBJECT
  public:
    explicit TForm10(TForm1& form1);

    TForm1& form1;
    kovima::Panel* Panel1;
    kovima::Label* Label1;
    kovima::Label* LblDescription;
    kovima::Label* Label2;
    kovima::Label* LblSeverity;
    QPushButton* BtnOk;
    QListWidget* ListBox;

    void FormActivate();
    void BtnOkClick();

    void done(int result) override;

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void setTexts(const QString& description, const QString& action);
    bool m_closing = false;
};
