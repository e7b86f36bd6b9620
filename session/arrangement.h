// Where the session's movable controls sit: the automatic advance frame and button by mode, and
// the heights of Next, with the button's unarmed captions.
#pragma once

#include <QRect>
#include <QString>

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

} // namespace kovima
