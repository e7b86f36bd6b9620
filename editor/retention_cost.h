// What a desired retention costs: for each choice from 0.70 to 0.97, the reviews a day the cards
// of the store are expected to need over the next year and how many of them are expected to be
// remembered at its end, with the learner's weights. Widget-free; the Review view draws it.
#pragma once

#include "editor/review_overview.h"

#include <QString>
#include <atomic>
#include <vector>

namespace quillo {

// The days looked ahead.
inline constexpr int CostDays = 365;
inline constexpr double CostStep = 0.01;

struct RetentionPoint {
    double retention = 0;
    double reviewsPerDay = 0; // expected reviews over CostDays, divided by CostDays
    double knowledge = 0;     // the sum of the cards' probabilities of recall on the last day
};

struct RetentionCost {
    std::vector<RetentionPoint> points; // MinimumRetention to MaximumRetention by CostStep
    int cards = 0;
    int unusable = 0; // cards left out: their stored state cannot be used
    double desired = kovima::DefaultRetention;
    bool missing = false; // no store: no cards
    QString problem;      // why the store could not be read

    // The point nearest to `retention`; nullptr without points.
    const RetentionPoint* at(double retention) const;
};

// The expected cost of each desired retention for `cards` (as they are on day 0), every card
// reviewed on its due day, rated Good when remembered and Again when not (Kovima's two marks).
// Empty when cancelled.
std::vector<RetentionPoint> retentionCost(const std::vector<ReviewReader::Memory>& cards,
                                          const kovima::fsrs::Weights& weights,
                                          const std::atomic<bool>* cancel = nullptr);

// The same for every card of the working folder's store on the study day `today`, with its
// weights and desired retention.
RetentionCost storeRetentionCost(const QString& workingFolder, const QDate& today,
                                 const std::atomic<bool>* cancel = nullptr);

} // namespace quillo
