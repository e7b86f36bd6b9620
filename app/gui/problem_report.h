// The problem report window TForm10: what the learner can fix.
#pragma once

#include "base/controls/widgets.h"
#include "session/problem_verdict.h"

#include <QDialog>
#include <QListWidget>

class TForm10 : public QDialog {
    Q_OBJECT
  public:
    TForm10();

    kovima::Panel* Panel1;
    kovima::Label* Label1;
    kovima::Label* LblDescription;
    kovima::Label* Label2;
    kovima::Label* LblSeverity;
    QPushButton* BtnOk;
    QListWidget* ListBox;

    // Shows the verdict's texts, with the file list or without.
    void report(const kovima::ProblemVerdict& verdict);
    void BtnOkClick();

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void setTexts(const QString& description, const QString& action);
};
