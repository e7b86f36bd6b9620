// The review schedule: FSRS-6 memory states of one card, the next state after a rating, the
// probability of recall, and the study day a moment belongs to.
#pragma once

#include <QDate>
#include <QDateTime>
#include <array>

namespace kovima {

// How the learner rated a review; a mark in Practice or Test is Again (incorrect) or Good.
enum class Rating { Again = 1, Hard = 2, Good = 3, Easy = 4 };

// True for 1..4.
bool isRating(int value);

// FSRS-6's published default weights w0..w20.
inline constexpr std::array<double, 21> ReviewWeights = {
    0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001,  1.8722, 0.1666, 0.796,
    1.4835, 0.0614, 0.2629, 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};

inline constexpr double DefaultRetention = 0.90;
inline constexpr double MinimumRetention = 0.70;
inline constexpr double MaximumRetention = 0.97;
inline constexpr int MaximumInterval = 36500; // days
// The hour of local time at which a study day begins.
inline constexpr int StudyDayStartHour = 4;

// What the schedule knows of one card. A card never reviewed is new: its other fields mean
// nothing until its first review.
struct CardState {
    bool isNew = true;
    double stability = 0;  // days until the probability of recall falls to 90 %
    double difficulty = 0; // 1 (easy) to 10 (hard)
    QDate due;             // the study day it is due on
    QDate lastReview;      // the study day of its last review
    int reps = 0;          // reviews so far
    int lapses = 0;        // Again ratings of a card already learnt

    bool operator==(const CardState&) const = default;
};

struct ReviewOutcome {
    CardState state;
    int interval = 0;    // whole days from the review's study day to the due day
    int elapsedDays = 0; // whole study days since the previous review (0 for a new card)
};

// The state after rating `state` on `studyDay` with the desired retention (0 < retention < 1).
// A review dated before the last one counts as on the same day.
// `weights` are the learner's own when trained (21 numbers within their ranges).
ReviewOutcome review(const CardState& state, Rating rating, const QDate& studyDay, double retention,
                     const std::array<double, 21>& weights = ReviewWeights);

// The probability of recall `elapsedDays` after a review that left `stability`.
double retrievability(double elapsedDays, double stability,
                      const std::array<double, 21>& weights = ReviewWeights);

// The probability of recall of a reviewed card on `studyDay` (1 for a new card).
double retrievabilityOn(const CardState& state, const QDate& studyDay,
                        const std::array<double, 21>& weights = ReviewWeights);

// The study day `time` belongs to: its local date, the day before until 04:00.
QDate studyDayOf(const QDateTime& time);

} // namespace kovima
