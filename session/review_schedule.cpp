// FSRS-6 written out from its published formulas, with default weights, no learning steps and no
// fuzz: every rating gives whole days.
#include "session/review_schedule.h"

#include <QTime>
#include <algorithm>
#include <cmath>

namespace kovima {

namespace {

using W = std::array<double, 21>;
constexpr double MinimumStability = 0.001;
constexpr double MaximumStability = 36500.0;

// Intermediate values are kept to 8 decimals, as the reference implementation keeps them, so
// that an interval on the edge of a rounding lands on the same day. Half rounds up.
double keep8(double x) {
    return std::floor(x * 1e8 + 0.5) / 1e8;
}

double decay(const W& w) {
    return -w[20];
}

// Chosen so that R(S, S) = 0.9: stability is the time to 90 % recall.
double curveFactor(const W& w) {
    if (&w == &ReviewWeights) {
        static const double factor = keep8(std::pow(0.9, 1.0 / decay(w)) - 1.0);
        return factor;
    }
    return keep8(std::pow(0.9, 1.0 / decay(w)) - 1.0);
}

int grade(Rating rating) {
    return static_cast<int>(rating);
}

double initialStability(const W& w, Rating rating) {
    return std::max(w[grade(rating) - 1], 0.1);
}

double initialDifficultyUnclamped(const W& w, Rating rating) {
    return keep8(w[4] - std::exp((grade(rating) - 1) * w[5]) + 1.0);
}

// Difficulty moves by w6 per grade away from Good, less the closer it is to 10, then drifts a
// little (w7) back towards the difficulty of a first Easy.
double nextDifficulty(const W& w, double d, Rating rating) {
    const double delta = -w[6] * (grade(rating) - 3);
    const double damped = d + keep8(delta * (10.0 - d) / 9.0);
    const double reverted =
        keep8(w[7] * initialDifficultyUnclamped(w, Rating::Easy) + (1.0 - w[7]) * damped);
    return std::clamp(reverted, 1.0, 10.0);
}

// Recalled after a day or more: the lower R was, the more stability grows.
double stabilityAfterRecall(const W& w, double d, double s, double r, Rating rating) {
    const double hardPenalty = rating == Rating::Hard ? w[15] : 1.0;
    const double easyBonus = rating == Rating::Easy ? w[16] : 1.0;
    const double growth = std::exp(w[8]) * (11.0 - d) * std::pow(s, -w[9]) *
                          (std::exp((1.0 - r) * w[10]) - 1.0) * hardPenalty * easyBonus;
    return keep8(std::clamp(s * (1.0 + growth), MinimumStability, MaximumStability));
}

// Forgotten after a day or more; never above what a same-day Again would leave.
double stabilityAfterLapse(const W& w, double d, double s, double r) {
    const double forgotten =
        keep8(std::clamp(w[11] * std::pow(d, -w[12]) * (std::pow(s + 1.0, w[13]) - 1.0) *
                             std::exp((1.0 - r) * w[14]),
                         MinimumStability, MaximumStability));
    const double ceiling = keep8(s / std::exp(w[17] * w[18]));
    return std::min(std::max(ceiling, MinimumStability), forgotten);
}

// Reviewed again on the same study day: a short-term change, never a loss unless Again.
double stabilityOnTheSameDay(const W& w, double s, Rating rating) {
    double change = std::pow(s, -w[19]) * std::exp(w[17] * (grade(rating) - 3 + w[18]));
    if (rating != Rating::Again) {
        change = std::max(change, 1.0);
    }
    return keep8(std::clamp(s * change, MinimumStability, MaximumStability));
}

// The days until R falls to the desired retention, rounded, within 1..MaximumInterval.
int intervalFor(const W& w, double stability, double retention) {
    const double perStability = keep8((std::pow(retention, 1.0 / decay(w)) - 1.0) / curveFactor(w));
    const double days = std::round(stability * perStability);
    return static_cast<int>(std::clamp(days, 1.0, double(MaximumInterval)));
}

} // namespace

bool isRating(int value) {
    return value >= grade(Rating::Again) && value <= grade(Rating::Easy);
}

double retrievability(double elapsedDays, double stability, const W& w) {
    return keep8(std::pow(1.0 + curveFactor(w) * elapsedDays / stability, decay(w)));
}

double retrievabilityOn(const CardState& state, const QDate& studyDay, const W& w) {
    if (state.isNew) {
        return 1.0;
    }
    const auto elapsed = std::max<qint64>(0, state.lastReview.daysTo(studyDay));
    return retrievability(double(elapsed), state.stability, w);
}

ReviewOutcome review(const CardState& state, Rating rating, const QDate& studyDay, double retention,
                     const W& w) {
    ReviewOutcome out;
    CardState& next = out.state;
    next = state;
    next.isNew = false;
    next.reps = state.reps + 1;
    next.lastReview = studyDay;

    if (state.isNew) {
        next.stability = initialStability(w, rating);
        next.difficulty = std::clamp(initialDifficultyUnclamped(w, rating), 1.0, 10.0);
        out.interval = intervalFor(w, next.stability, retention);
    } else {
        const int t = int(std::max<qint64>(0, state.lastReview.daysTo(studyDay)));
        out.elapsedDays = t;
        const double s = state.stability;
        const double d = state.difficulty;
        const double r = retrievability(t, s, w);
        // The stability each rating would give: Hard, Good and Easy are compared below.
        auto stabilityFor = [&](Rating g) {
            if (t == 0) {
                return stabilityOnTheSameDay(w, s, g);
            }
            return g == Rating::Again ? stabilityAfterLapse(w, d, s, r)
                                      : stabilityAfterRecall(w, d, s, r, g);
        };
        next.stability = stabilityFor(rating);
        next.difficulty = nextDifficulty(w, d, rating);
        if (rating == Rating::Again) {
            ++next.lapses;
            out.interval = intervalFor(w, next.stability, retention);
        } else {
            // A better rating never waits less: Hard <= Good - 1, Easy >= Good + 1.
            const int good = intervalFor(w, stabilityFor(Rating::Good), retention);
            const int hard = std::min(intervalFor(w, stabilityFor(Rating::Hard), retention), good);
            const int goodApart = std::max(good, hard + 1);
            const int easy =
                std::max(intervalFor(w, stabilityFor(Rating::Easy), retention), goodApart + 1);
            const int chosen = rating == Rating::Hard   ? hard
                               : rating == Rating::Good ? goodApart
                                                        : easy;
            // Pushing apart may pass the longest interval; the cap holds.
            out.interval = std::min(chosen, MaximumInterval);
        }
    }
    next.due = studyDay.addDays(out.interval);
    return out;
}

QDate studyDayOf(const QDateTime& time) {
    const QDateTime local = time.toLocalTime();
    const QDate date = local.date();
    return local.time() < QTime(StudyDayStartHour, 0) ? date.addDays(-1) : date;
}

} // namespace kovima
