// The cost of each desired retention against a simulation of a few cards through the real
// schedule; a card not due within the year; what the store's figures are taken from.
#include "editor/retention_cost.h"
#include "review_history.h"
#include "session/review_store.h"
#include "support/folder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

using namespace quillo;
using kovima::test::WorkingFolder;

namespace {

const QDate Today(2025, 6, 1);

// The expected reviews and knowledge of a card, by a seeded simulation through
// kovima::review, the schedule Kovima itself uses: many years of the card, each review
// remembered or not by the draw of its probability of recall, averaged.
struct Simulated {
    double retention;
    double reviews = 0;
    double knowledge = 0;
    std::mt19937_64 random{2024};
    static constexpr int Years = 4000;

    // The card's first review to come: on the day its interval at this retention ends, or today
    // when that day is past. The interval as the schedule rounds it, written out.
    void card(double stability, double difficulty, int elapsed) {
        const double w20 = kovima::ReviewWeights[20];
        const double factor = std::pow(0.9, -1 / w20) - 1;
        const double interval =
            std::max(1.0, std::round(stability * (std::pow(retention, -1 / w20) - 1) / factor));
        kovima::CardState first;
        first.isNew = false;
        first.stability = stability;
        first.difficulty = difficulty;
        first.lastReview = Today.addDays(-elapsed);
        std::uniform_real_distribution<double> draw(0, 1);
        const QDate end = Today.addDays(CostDays);
        for (int year = 0; year < Years; ++year) {
            kovima::CardState state = first;
            QDate on = Today.addDays(std::max(0, int(interval) - elapsed));
            while (on < end) {
                reviews += 1.0 / Years;
                const bool remembered = draw(random) < kovima::retrievabilityOn(state, on);
                state =
                    kovima::review(state, remembered ? kovima::Rating::Good : kovima::Rating::Again,
                                   on, retention)
                        .state;
                on = state.due;
            }
            knowledge += kovima::retrievabilityOn(state, end) / Years;
        }
    }
};

const std::vector<ReviewReader::Memory> Cards = {
    {4.5, 2.0, 0}, {15, 3.0, 20}, {60, 3.0, 10}, {8, 4.0, 3}, {300, 4.0, 100}};

TEST(RetentionCost, EachRetentionCostsWhatASimulationThroughTheScheduleFinds) {
    const auto points = retentionCost(Cards, fsrs::defaultWeights());
    ASSERT_EQ(points.size(), 28u) << "0.70 to 0.97 by 0.01";
    EXPECT_DOUBLE_EQ(points.front().retention, 0.70);
    EXPECT_DOUBLE_EQ(points.back().retention, 0.97);
    for (const double retention : {0.70, 0.75, 0.80, 0.85, 0.90, 0.94, 0.97}) {
        Simulated exact{retention};
        for (const auto& c : Cards)
            exact.card(c.stability, c.difficulty, c.elapsed);
        const auto* point = &points[size_t(std::lround((retention - 0.70) * 100))];
        ASSERT_DOUBLE_EQ(point->retention, retention);
        // The grid rounds stability to 10 % steps between the reviews, and the simulation
        // draws 4000 years a card: up to 3.3 % apart in reviews here, 0.8 % in knowledge. A
        // review a day early or late, or Hard for Good, moves them further.
        EXPECT_NEAR(point->reviewsPerDay * CostDays, exact.reviews, 0.04 * exact.reviews)
            << retention;
        EXPECT_NEAR(point->knowledge, exact.knowledge, 0.01 * exact.knowledge) << retention;
    }
}

TEST(RetentionCost, AHigherRetentionCostsMoreReviewsAndKeepsMoreKnown) {
    // Five hundred cards of every kind: stabilities of a day to a year, any difficulty, last
    // reviewed up to twice their stability ago.
    std::vector<ReviewReader::Memory> cards;
    for (int i = 0; i < 500; ++i) {
        const double stability = std::exp(i % 37 * std::log(365.0) / 36);
        cards.push_back({stability, 1.0 + i % 10, int(stability * (i % 7) / 3)});
    }
    const auto points = retentionCost(cards, fsrs::defaultWeights());
    ASSERT_EQ(points.size(), 28u);
    for (size_t i = 1; i < points.size(); ++i) {
        EXPECT_GT(points[i].reviewsPerDay, points[i - 1].reviewsPerDay) << i;
        EXPECT_GT(points[i].knowledge, points[i - 1].knowledge) << i;
    }
    EXPECT_GT(points.back().reviewsPerDay, 3 * points.front().reviewsPerDay);
    EXPECT_LT(points.back().knowledge, 500);
}

TEST(RetentionCost, ACardNotDueWithinTheYearCostsNothingAndIsKnownAsItsCurveSays) {
    // Stability 5000 days, last reviewed 40 days ago: due after 1114 days at 0.97.
    const auto points = retentionCost({{5000, 5.0, 40}}, fsrs::defaultWeights());
    ASSERT_FALSE(points.empty());
    for (const auto& p : points) {
        EXPECT_EQ(p.reviewsPerDay, 0) << p.retention;
        // (1 + f * 405 / 5000) ^ -0.1542, f = 0.9 ^ (-1 / 0.1542) - 1
        EXPECT_NEAR(p.knowledge, 0.98828629, 1e-8) << p.retention;
    }
}

TEST(RetentionCost, CancelledGivesNothing) {
    const std::atomic<bool> cancel{true};
    EXPECT_TRUE(retentionCost(Cards, fsrs::defaultWeights(), &cancel).empty());
}

TEST(RetentionCost, TheStoresCardsWeightsAndDesiredRetentionAreTheOnesUsed) {
    const WorkingFolder folder;
    EXPECT_TRUE(storeRetentionCost(folder.path(), Today).missing);
    EXPECT_FALSE(QFileInfo::exists(folder.path() + "/setup/reviews.db"));

    quillo::test::writeMixedHistory(folder.path());
    const QDate today(2024, 3, 6);
    const RetentionCost withDefaults = storeRetentionCost(folder.path(), today);
    EXPECT_EQ(withDefaults.cards, 6);
    EXPECT_EQ(withDefaults.unusable, 0);
    EXPECT_DOUBLE_EQ(withDefaults.desired, 0.90);
    ASSERT_EQ(withDefaults.points.size(), 28u);
    // Six cards reviewed in the first days of March, all due within the month: each is
    // reviewed at least once more in the year.
    EXPECT_GE(withDefaults.points.front().reviewsPerDay * CostDays, 6);
    EXPECT_LE(withDefaults.points.back().knowledge, 6);

    {
        auto opening = kovima::ReviewStore::open(folder.path());
        ASSERT_TRUE(opening.store->setDesiredRetention(0.85));
        // A learner who forgets faster (w20, the curve's decay, much higher): more reviews.
        fsrs::Weights quick = fsrs::defaultWeights();
        quick[20] = 0.6;
        ASSERT_TRUE(opening.store->setParameters(quick).isEmpty());
    }
    const RetentionCost trained = storeRetentionCost(folder.path(), today);
    EXPECT_DOUBLE_EQ(trained.desired, 0.85);
    ASSERT_EQ(trained.points.size(), 28u);
    EXPECT_NE(trained.points[15].reviewsPerDay, withDefaults.points[15].reviewsPerDay);

    // A card whose stored state cannot be used is left out and counted.
    {
        auto db = kovima::sqlite::Database::open(folder.path() + "/setup/reviews.db");
        db.execute("UPDATE cards SET last_review = 'never' WHERE id = 1");
    }
    const RetentionCost damaged = storeRetentionCost(folder.path(), today);
    EXPECT_EQ(damaged.cards, 5);
    EXPECT_EQ(damaged.unusable, 1);
}

} // namespace
