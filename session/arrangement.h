// Where the session's movable controls sit: the automatic advance frame and button by mode, and
// the heights of Next, with the button's unarmed captions.
#pragma once

#include <QRect>
#include <QString>
#include <array>
#include <cstddef>

namespace kovima {

struct ClockPlace {
    QRect frame;  // PnlTimer, a little larger than the button so its colour shows as a frame
    QRect button; // BtnClock
};
inline constexpr ClockPlace LearningClock{{476, 199, 239, 30}, {480, 202, 232, 25}};
inline constexpr ClockPlace PracticeClock{{613, 157, 89, 28}, {617, 160, 81, 23}};
// In Test the armed caption ("Automatic  Advance  =  30 sec") needs the lists' full width.
inline constexpr ClockPlace TestClock{{487, 157, 219, 28}, {491, 160, 211, 23}};

// The caption at start-up and after Refresh (two blanks), and after any other disarming.
inline const QString FirstClockCaption = QStringLiteral("Au&tomatic  Advance");
inline QString unarmedClockCaption(bool practice) {
    return practice ? QStringLiteral("Au&to") : QStringLiteral("Au&tomatic   Advance");
}

inline constexpr int NextHeightPaired = 48; // Next above Back
inline constexpr int NextHeightAlone = 111; // Next takes the place of Next and Back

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
inline QString armedClockCaption(int index, bool practice) {
    const QString seconds = QString::fromLatin1(IntervalChoices[std::size_t(index)].item);
    return practice ? seconds + QStringLiteral(" sec")
                    : QStringLiteral("Automatic  Advance  =  ") + seconds + QStringLiteral(" sec");
}

} // namespace kovima
