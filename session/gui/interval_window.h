// The automatic advance interval window TForm9.
#pragma once

#include "base/controls/widgets.h"
#include "session/arrangement.h"

#include <QButtonGroup>
#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <array>

namespace kovima {

// The frame caption of the radio group for the mode text.
QString intervalGroupCaption(const QString& mode);

} // namespace kovima

class TForm9 : public QDialog {
    Q_OBJECT
  public:
    TForm9();

    // How the window closed: an interval set, automatic advance unset, or neither (Esc, the
    // close box).
    enum class Outcome { None, Set, Unset };
    kovima::Label* Label1;
    QGroupBox* RadioGroup1;
    std::array<QRadioButton*, kovima::IntervalChoices.size()> RadioItems{};
    QPushButton* BtnSet;
    QPushButton* BtnCancel;

    // The index of the selected item (kept from one opening to the next).
    int itemIndex() const;
    // Opens the window for the session's mode ("Learning", "Practice", "Test") and whether
    // automatic advance is armed; returns how it closed. After Set, chosenIndex() is the interval.
    Outcome ask(const QString& mode, bool armed);
    // The item Set chose (the default item when none is selected).
    int chosenIndex() const;

    void FormActivate();
    void BtnSetClick();
    void BtnCancelClick();

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    QButtonGroup* m_items;
    QString m_mode;
    bool m_armed = false;
    Outcome m_outcome = Outcome::None;
};
