// The automatic advance interval window TForm9.
#pragma once

#include "app/controls/widgets.h"

#include <QButtonGroup>
#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <array>

namespace kovima {

// One choice of the interval window: the item's text and its interval.
struct IntervalChoice {
    const char* item;
    int milliseconds;
};
inline constexpr std::array<IntervalChoice, 14> IntervalChoices = {{
    {"1", 1000},
    {"2", 2000},
    {"3", 3000},
    {"4", 4000},
    {"5", 5000},
    {"6", 6000},
    {"7", 7000},
    {"8", 8000},
    {"9", 9000},
    {"10", 10000},
    {"12", 12000},
    {"15", 15000},
    {"20", 20000},
    {"30", 30000},
}};
// The item chosen when the program starts (5 seconds).
inline constexpr int DefaultIntervalIndex = 4;

// The caption of BtnClock while armed: short in Practice, long in every other mode.
QString armedClockCaption(int index, bool practice);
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
