// The trainer of the learner's own FSRS-6 weights: items from the review history, the outlier
// filter, the first stabilities fitted directly, then Adam over the whole model, and the
// evaluation (log loss and RMSE by bins) of any weights on the same items.
#pragma once

#include "session/fsrs_model.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <vector>

namespace kovima::fsrs {

// One review of a history as the store keeps it.
struct HistoryReview {
    qint64 card = 0;
    qint64 time = 0;     // milliseconds since 1970, orders a card's reviews
    qint64 studyDay = 0; // days since 1970 of its study day (from 04:00)
    int rating = 0;
    double stability = 0; // as stored with the review; NaN or infinite marks a damaged row
    double difficulty = 5;
};

struct ItemReview {
    int rating = 0;
    int days = 0; // whole study days since the card's previous review (0 for the first)
};

// A review with an earlier review a day or more before it: the card's reviews up to it, the last
// being the one predicted (recalled unless Again).
struct TrainingItem {
    std::vector<ItemReview> reviews;
    qint64 card = 0; // items of one card (not 0) are prefixes of each other
    int longTermReviews() const;
    bool recalled() const { return reviews.back().rating > 1; }
};

// What a history gives: the items in the time order of their last review, and the reviews left
// out and why.
struct ItemSet {
    std::vector<TrainingItem> items;
    int badRating = 0;    // outside 1..4
    int futureTime = 0;   // after `now`
    int hugeGap = 0;      // more than MaximumGapDays after the previous review, or before 1900
    int damagedState = 0; // NaN or infinite stored state
    int duplicate = 0;    // the same card, moment and rating twice
    int leftOut() const { return badRating + futureTime + hugeGap + damagedState + duplicate; }
};

inline constexpr int MaximumGapDays = 36500 * 3;
// The study day of a review whose time cannot be read: left out as a damaged time.
inline constexpr qint64 UnreadableDay = std::numeric_limits<qint64>::min();

// The weights as the settings keep them: 21 numbers, comma-separated, shortest exact form.
QString weightsText(const Weights& w);
// The weights of a settings value; nothing, and `problem` naming what is wrong, unless it is 21
// finite numbers within their ranges (WeightRanges).
std::optional<Weights> weightsFromText(const QString& text, QString* problem = nullptr);

// The items of `reviews` (any order); reviews after `now` (milliseconds) are left out.
ItemSet itemsFromHistory(const std::vector<HistoryReview>& reviews, qint64 now);

// The items without the outliers: those the first stabilities are fitted on (one review a day
// or more after the first), those trained on (in their order) and those evaluated (the first
// ones first, by first rating and group, then the rest), as the reference orders them; the
// order sets the recency weights.
struct PreparedItems {
    std::vector<TrainingItem> initial;
    std::vector<TrainingItem> training;
    std::vector<TrainingItem> evaluated;
};
PreparedItems prepareItems(const std::vector<TrainingItem>& items);

// The first stabilities w0..w3 fitted on the first long-term reviews; none without such
// reviews. `counts` is how many items each first rating has.
struct InitialStability {
    std::array<double, 4> stability{};
    std::map<int, int> counts;
};
std::optional<InitialStability> fitInitialStability(const std::vector<TrainingItem>& initial,
                                                    double averageRecall);
// Stabilities per first rating made increasing with the rating and the missing ones filled in
// from the others; nothing when `stability` is empty.
std::optional<std::array<double, 4>> orderAndFill(std::map<int, double> stability,
                                                  const std::map<int, int>& counts);

// 0.25 for the oldest item up to 1 for the latest: recent reviews count more.
double recencyWeight(std::size_t index, std::size_t count);

struct Evaluation {
    double logLoss = 0;
    double rmseBins = 0;
};
// Recency-weighted log loss and the calibration error by bins of interval, review count and
// lapses; nothing for no items.
std::optional<Evaluation> evaluate(const std::vector<TrainingItem>& items, const Weights& w);

// The cross-entropy of one item's prediction, its gradient by the weights added to `gradient`
// (derivatives written out per step; training's inner loop).
double itemLossGradient(const Weights& w, const TrainingItem& item, Weights& gradient);

struct TrainingOptions {
    int epochs = 5;
    int batchSize = 512;
    double learningRate = 0.04;
    double gamma = 1.0;        // the pull toward the starting weights
    int longestHistory = 256;  // items of more reviews are not trained on
    std::uint64_t seed = 2023; // the batch order of each epoch
    // Batch orders tried (seed, seed + 1, ...), side by side on the cores there are; the one
    // whose weights fit the items best (the lowest loss of its best epoch) is kept. One order
    // is a single run as the reference trains; two already make the result depend far less on
    // the luck of one order (on the tables' learners, over 41 seeds, at most 0.0007 above the
    // reference's median log loss; one order: up to 0.0010).
    int orders = 2;
};

struct TrainingProgress {
    int done = 0;
    int total = 0;
};

struct TrainingResult {
    enum class Outcome {
        Trained,     // all weights trained
        InitialOnly, // fewer than 64 items: w0..w3 fitted, the rest default
        TooFewItems, // fewer than 8 items (or no first long-term reviews): the defaults
        Cancelled,
    };
    Outcome outcome = Outcome::TooFewItems;
    Weights weights = defaultWeights();
    int items = 0; // items trained on, after the filter
};

// Trains on `items` (in time order). `cancel` is read between batches; `progress` is called
// after each batch of every order, one call at a time but from the training threads.
TrainingResult train(const std::vector<TrainingItem>& items, const TrainingOptions& options = {},
                     const std::atomic<bool>* cancel = nullptr,
                     const std::function<void(TrainingProgress)>& progress = {});

} // namespace kovima::fsrs
