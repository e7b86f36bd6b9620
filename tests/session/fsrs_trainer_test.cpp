// The trainer of the learner's own weights against the reference trainer's tables
// (tests/data/fsrs_trainer, written by generate.mjs with fsrs-rs 6.5.0 as the oracle): items,
// the minimum data, the fitted first stabilities with the outlier filter, one batch per epoch,
// the evaluation, the spread over batch orders; and histories with damaged reviews.
#include "session/fsrs_trainer.h"
#include "session/review_store.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <QTimeZone>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

using namespace kovima;
using namespace kovima::fsrs;

namespace {

const QString Data = QStringLiteral(KOVIMA_TEST_DATA "/fsrs_trainer/");
// After every review of the tables.
const qint64 Now = QDateTime(QDate(2400, 1, 1), QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch();

qint64 daysSinceEpoch(const QDate& day) {
    return QDate(1970, 1, 1).daysTo(day);
}

HistoryReview reviewAt(qint64 card, const QString& time, int rating) {
    const QDateTime at = QDateTime::fromString(time, Qt::ISODateWithMs);
    return {card, at.toMSecsSinceEpoch(), daysSinceEpoch(storedStudyDay(time)), rating};
}

std::vector<HistoryReview> history(const QString& name) {
    QFile file(Data + "histories/" + name + ".csv");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    QTextStream in(&file);
    in.readLine(); // the heading
    std::vector<HistoryReview> out;
    while (!in.atEnd()) {
        const QStringList f = in.readLine().split(u',');
        if (f.size() == 3) {
            out.push_back(reviewAt(f[0].toLongLong(), f[1], f[2].toInt()));
        }
    }
    return out;
}

QJsonObject reference() {
    QFile file(Data + "reference.json");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).object();
}

std::vector<QJsonObject> histories() {
    std::vector<QJsonObject> out;
    for (const auto& h : reference()["histories"].toArray()) {
        out.push_back(h.toObject());
    }
    return out;
}

Weights weightsOf(const QJsonValue& value) {
    Weights w{};
    const auto a = value.toArray();
    EXPECT_EQ(a.size(), WeightCount);
    for (int i = 0; i < WeightCount && i < a.size(); ++i) {
        w[i] = a[i].toDouble();
    }
    return w;
}

std::vector<TrainingItem> itemsOf(const QString& name) {
    return itemsFromHistory(history(name), Now).items;
}

TrainingOptions oneBatch(std::size_t items) {
    TrainingOptions o;
    o.batchSize = int(std::max<std::size_t>(512, items + 1));
    return o;
}

// The reference keeps its weights in single precision.
void expectWeights(const Weights& ours, const Weights& theirs, double tolerance,
                   const std::string& name) {
    for (int i = 0; i < WeightCount; ++i) {
        EXPECT_NEAR(ours[i], theirs[i], tolerance * std::max(1.0, std::abs(theirs[i])))
            << name << " w" << i;
    }
}

TEST(FsrsTrainerItems, AsManyAsTheReferenceBuiltFromTheSameHistories) {
    for (const auto& h : histories()) {
        const auto name = h["name"].toString();
        const auto items = itemsOf(name);
        EXPECT_EQ(int(items.size()), h["items"].toInt()) << name.toStdString();
        long lengths = 0;
        for (const auto& item : items) {
            lengths += long(item.reviews.size());
            EXPECT_GT(item.reviews.back().days, 0);
            EXPECT_EQ(item.reviews.front().days, 0);
        }
        EXPECT_EQ(lengths, h["item_lengths"].toInteger()) << name.toStdString();
    }
}

// Same-day repeats stay in the histories and are never predicted; a card of one review gives
// nothing; the gap counts study days, which begin at 04:00.
TEST(FsrsTrainerItems, SameDayRepeatsAndTheFourOClockDay) {
    const std::vector<HistoryReview> reviews = {
        reviewAt(1, "2024-03-01T10:00:00.000+00:00", 3),
        reviewAt(1, "2024-03-01T22:00:00.000+00:00", 1), // same day
        reviewAt(1, "2024-03-02T03:30:00.000+00:00", 3), // still 1 March's study day
        reviewAt(1, "2024-03-02T04:30:00.000+00:00", 2), // the next study day
        reviewAt(2, "2024-03-01T09:00:00.000+00:00", 4), // one review only
        reviewAt(3, "2024-02-20T12:00:00.000+00:00", 3),
        reviewAt(3, "2024-03-01T12:00:00.000+00:00", 1),
    };
    const auto set = itemsFromHistory(reviews, Now);
    ASSERT_EQ(set.items.size(), 2u);
    EXPECT_EQ(set.leftOut(), 0);
    // Ordered by the time of the predicted review: card 3's on 1 March, then card 1's.
    ASSERT_EQ(set.items[0].reviews.size(), 2u);
    EXPECT_EQ(set.items[0].reviews[1].days, 10);
    EXPECT_FALSE(set.items[0].recalled());
    const auto& card1 = set.items[1].reviews;
    ASSERT_EQ(card1.size(), 4u);
    EXPECT_EQ(card1[1].days, 0);
    EXPECT_EQ(card1[2].days, 0);
    EXPECT_EQ(card1[3].days, 1);
    EXPECT_EQ(card1[3].rating, 2);
    EXPECT_TRUE(set.items[1].recalled());
}

// With one batch per epoch the batch order does not matter: the weights are the reference's.
// The small histories reach the minimum data (fewer than 8 items: the defaults; fewer than 64:
// only the fitted w0..w3) and the outlier filter.
TEST(FsrsTrainerReference, OneBatchPerEpochGivesTheReferenceWeights) {
    for (const auto& h : histories()) {
        const auto name = h["name"].toString().toStdString();
        const auto items = itemsOf(h["name"].toString());
        const auto result = train(items, oneBatch(items.size()));
        expectWeights(result.weights, weightsOf(h["one_batch"]), 1e-4, name);
    }
}

TEST(FsrsTrainerReference, MinimumDataAndFittedFirstStabilities) {
    const auto few = train(itemsOf("few"));
    EXPECT_EQ(few.outcome, TrainingResult::Outcome::TooFewItems);
    expectWeights(few.weights, defaultWeights(), 0, "few");
    EXPECT_EQ(train(itemsOf("initial_only")).outcome, TrainingResult::Outcome::InitialOnly);

    // A learning rate of 0 keeps the start: w0..w3 fitted on the first long-term reviews that
    // the outlier filter kept, w4..w20 the defaults. The reference keeps them in single
    // precision: 1e-6 of the value.
    for (const auto& h : histories()) {
        const auto name = h["name"].toString().toStdString();
        const auto items = itemsOf(h["name"].toString());
        auto options = oneBatch(items.size());
        options.learningRate = 0;
        expectWeights(train(items, options).weights, weightsOf(h["initial"]), 1e-6, name);
    }
}

TEST(FsrsTrainerReference, EvaluationOfTheDefaultAndTheReferenceWeights) {
    for (const auto& h : histories()) {
        const auto name = h["name"].toString().toStdString();
        const auto items = itemsOf(h["name"].toString());
        for (const auto& [weights, figures] :
             {std::pair{h["defaults"], h["defaults_evaluation"]},
              std::pair{h["one_batch"], h["one_batch_evaluation"]}}) {
            if (!figures.isObject()) {
                continue; // the reference had too little to evaluate
            }
            const auto w = weights.isArray() ? weightsOf(weights) : defaultWeights();
            const auto e = evaluate(items, w);
            ASSERT_TRUE(e.has_value()) << name;
            EXPECT_NEAR(e->logLoss, figures["log_loss"].toDouble(), 1e-6) << name;
            EXPECT_NEAR(e->rmseBins, figures["rmse_bins"].toDouble(), 1e-6) << name;
        }
    }
}

// With batches of 512 the reference's result moves with the batch order; ours must be no worse
// than the reference's median over 41 orders (+0.001) and better than the defaults.
TEST(FsrsTrainerReference, DefaultBatchesAreAsGoodAsTheReferencesMedianOrder) {
    int learners = 0;
    for (const auto& h : histories()) {
        if (!h.contains("seed_median_log_loss")) {
            continue;
        }
        ++learners;
        const auto name = h["name"].toString().toStdString();
        const auto items = itemsOf(h["name"].toString());
        const auto result = train(items);
        ASSERT_EQ(result.outcome, TrainingResult::Outcome::Trained) << name;
        const auto ours = evaluate(items, result.weights);
        const auto defaults = evaluate(items, defaultWeights());
        ASSERT_TRUE(ours && defaults);
        EXPECT_LE(ours->logLoss, h["seed_median_log_loss"].toDouble() + 0.001) << name;
        EXPECT_LT(ours->logLoss, defaults->logLoss) << name;
        std::cout << name << ": ours " << ours->logLoss << ", reference median "
                  << h["seed_median_log_loss"].toDouble() << " ("
                  << h["seed_min_log_loss"].toDouble() << " .. "
                  << h["seed_max_log_loss"].toDouble() << "), defaults " << defaults->logLoss
                  << "\n";
    }
    EXPECT_EQ(learners, 2);
}

// The derivatives written out per step against the same model with derivatives carried by
// every operation (fsrs_model.h), on every item of a learner and at weights on the edges of
// their ranges, where clamps and the same-day floor switch branches.
TEST(FsrsTrainerRun, WrittenOutGradientEqualsTheCarriedOne) {
    auto items = itemsOf("learner_a");
    const auto more = itemsOf("outliers");
    items.insert(items.end(), more.begin(), more.end());
    Weights edgy = defaultWeights();
    edgy[17] = 1.9;
    edgy[19] = 0.7;
    edgy[9] = 0.75;
    edgy[20] = 0.1;
    Weights trained = weightsOf(histories()[3]["one_batch"]);
    for (const auto& weights : {defaultWeights(), edgy, trained}) {
        const ModelWeights<Dual> carried(weights);
        for (const auto& item : items) {
            Memory<Dual> m = firstMemory(carried, item.reviews.front().rating);
            for (std::size_t i = 1; i + 1 < item.reviews.size(); ++i) {
                m = nextMemory(carried, m, item.reviews[i].days, item.reviews[i].rating);
            }
            const Dual p = recallProbability(carried, item.reviews.back().days, m.stability);
            Weights written{};
            const double loss = itemLossGradient(weights, item, written);
            const double y = item.recalled();
            ASSERT_NEAR(loss, -(y * std::log(p.v) + (1 - y) * std::log(1 - p.v)), 1e-9);
            const double byP = y ? -1.0 / p.v : 1.0 / (1.0 - p.v);
            for (int i = 0; i < WeightCount; ++i) {
                ASSERT_NEAR(written[i], byP * p.d[i], 1e-7 * std::max(1.0, std::abs(written[i])))
                    << "w" << i << " of an item of " << item.reviews.size() << " reviews";
            }
        }
    }
}

TEST(FsrsTrainerRun, CancelledBetweenBatchesKeepsTheDefaults) {
    const auto items = itemsOf("learner_a");
    std::atomic<bool> cancel{false};
    int calls = 0;
    TrainingProgress last;
    TrainingOptions one;
    one.orders = 1;
    const auto result = train(items, one, &cancel, [&](TrainingProgress p) {
        last = p;
        if (++calls == 3) {
            cancel = true;
        }
    });
    EXPECT_EQ(result.outcome, TrainingResult::Outcome::Cancelled);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(last.done, 3);
    EXPECT_GT(last.total, 3);
    expectWeights(result.weights, defaultWeights(), 0, "cancelled");

    // Orders side by side: every thread stops; the count goes on only until each has seen it.
    cancel = false;
    calls = 0;
    const auto several = train(items, {}, &cancel, [&](TrainingProgress p) {
        last = p;
        if (++calls == 3) {
            cancel = true;
        }
    });
    EXPECT_EQ(several.outcome, TrainingResult::Outcome::Cancelled);
    EXPECT_LE(calls, 3 + 8);
    expectWeights(several.weights, defaultWeights(), 0, "cancelled");
}

// Damaged reviews are left out and counted; what remains trains without a NaN.
struct BadStore {
    const char* name;
    std::vector<HistoryReview> extra;
    int badRating, futureTime, hugeGap, damagedState, duplicate;
};

TEST(FsrsTrainerBadInput, DamagedReviewsAreLeftOutAndCounted) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    auto at = [](qint64 card, const char* time, int rating) {
        return reviewAt(card, QString::fromLatin1(time), rating);
    };
    auto damaged = [&](qint64 card, const char* time, double s, double d) {
        auto r = at(card, time, 3);
        r.stability = s;
        r.difficulty = d;
        return r;
    };
    const std::vector<BadStore> stores = {
        {"ratings outside 1..4",
         {at(9001, "2024-01-01T10:00:00.000+00:00", 0),
          at(9001, "2024-01-05T10:00:00.000+00:00", 5),
          at(9001, "2024-01-09T10:00:00.000+00:00", -3)},
         3,
         0,
         0,
         0,
         0},
        {"times in the future",
         {at(9002, "2501-01-01T10:00:00.000+00:00", 3),
          at(9002, "2999-06-01T10:00:00.000+00:00", 1)},
         0,
         2,
         0,
         0,
         0},
        {"gaps of thousands of years",
         {at(9003, "2024-01-01T10:00:00.000+00:00", 3),
          at(9003, "0200-01-01T10:00:00.000+00:00", 3),
          at(9004, "2020-01-01T10:00:00.000+00:00", 3)},
         0,
         0,
         1,
         0,
         0},
        {"NaN and infinite states",
         {damaged(9005, "2024-01-01T10:00:00.000+00:00", nan, 5),
          damaged(9005, "2024-01-04T10:00:00.000+00:00", 3, inf),
          damaged(9005, "2024-01-09T10:00:00.000+00:00", -inf, nan)},
         0,
         0,
         0,
         3,
         0},
        {"out of order and twice",
         {at(9006, "2024-02-10T10:00:00.000+00:00", 3),
          at(9006, "2024-01-10T10:00:00.000+00:00", 1),
          at(9006, "2024-02-10T10:00:00.000+00:00", 3)},
         0,
         0,
         0,
         0,
         1},
    };
    const auto clean = history("learner_b");
    const auto cleanItems = itemsFromHistory(clean, Now).items.size();
    for (const auto& store : stores) {
        auto reviews = clean;
        reviews.insert(reviews.begin() + long(reviews.size() / 2), store.extra.begin(),
                       store.extra.end());
        const auto set = itemsFromHistory(reviews, Now);
        EXPECT_EQ(set.badRating, store.badRating) << store.name;
        EXPECT_EQ(set.futureTime, store.futureTime) << store.name;
        EXPECT_EQ(set.hugeGap, store.hugeGap) << store.name;
        EXPECT_EQ(set.damagedState, store.damagedState) << store.name;
        EXPECT_EQ(set.duplicate, store.duplicate) << store.name;
        EXPECT_GE(set.items.size(), cleanItems) << store.name;
        EXPECT_LE(set.items.size(), cleanItems + 2) << store.name;
        const auto result = train(set.items, oneBatch(set.items.size()));
        EXPECT_EQ(result.outcome, TrainingResult::Outcome::Trained) << store.name;
        for (const double w : result.weights) {
            EXPECT_TRUE(std::isfinite(w)) << store.name;
        }
        const auto e = evaluate(set.items, result.weights);
        ASSERT_TRUE(e.has_value()) << store.name;
        EXPECT_TRUE(std::isfinite(e->logLoss) && std::isfinite(e->rmseBins)) << store.name;
    }
}

// A history of nothing but damage trains nothing and says so.
TEST(FsrsTrainerBadInput, NothingToTrainOnKeepsTheDefaults) {
    for (const auto& reviews :
         {std::vector<HistoryReview>{},
          std::vector<HistoryReview>{reviewAt(1, "2024-01-01T10:00:00.000+00:00", 9),
                                     reviewAt(1, "2999-01-01T10:00:00.000+00:00", 3)}}) {
        const auto set = itemsFromHistory(reviews, Now);
        EXPECT_TRUE(set.items.empty());
        const auto result = train(set.items);
        EXPECT_EQ(result.outcome, TrainingResult::Outcome::TooFewItems);
        expectWeights(result.weights, defaultWeights(), 0, "empty");
        EXPECT_FALSE(evaluate(set.items, result.weights).has_value());
    }
}

} // namespace
