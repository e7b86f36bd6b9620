// The learner's own weights in the review store: the `parameters` setting read (a bad value named
// and the defaults used), new weights scheduling every card again from its own history in one
// transaction, the store's history read for the trainer, and the trained weights round.
#include "base/sqlite.h"
#include "session/fsrs_trainer.h"
#include "session/review_store.h"
#include "support/folder.h"

#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <string>

using namespace kovima;
using kovima::test::WorkingFolder;

namespace {

QDateTime at(const char* iso) {
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs);
}

CardText card(int n) {
    return {QStringLiteral("Question %1").arg(n),
            QStringLiteral("Answer %1").arg(n),
            false,
            QStringLiteral("Science"),
            QStringLiteral("Volcanoes"),
            QString::number(n)};
}

// Other weights within their ranges: much longer first stabilities, a flatter curve.
fsrs::Weights longMemory() {
    fsrs::Weights w = fsrs::defaultWeights();
    w[0] = 2.0;
    w[1] = 5.0;
    w[2] = 20.0;
    w[3] = 60.0;
    w[20] = 0.5;
    return w;
}

class ReviewParametersTest : public ::testing::Test {
  protected:
    std::unique_ptr<ReviewStore> open() { return ReviewStore::open(folder.path()).store; }
    QString path() const { return folder.path() + QStringLiteral("/setup/reviews.db"); }
    void write(const char* sql) {
        sqlite::Database db = sqlite::Database::open(path());
        db.execute(sql);
    }
    QString cardColumns() {
        sqlite::Database db = sqlite::Database::open(path(), sqlite::Database::Mode::ReadOnly);
        sqlite::Statement s = db.prepare(
            "SELECT group_concat(id || ':' || question || ':' || stability || ':' || difficulty "
            "|| ':' || due || ':' || reps || ':' || lapses || ':' || last_review, ';') FROM cards");
        return s.step() ? s.text(0) : QString();
    }
    // Two cards with histories: one reviewed in order, one whose history came in out of order.
    void record(ReviewStore& store) {
        store.record(card(1), Rating::Good, at("2024-03-01T10:00:00.000+00:00"), "Practice");
        store.record(card(1), Rating::Good, at("2024-03-04T10:00:00.000+00:00"), "Practice");
        store.record(card(1), Rating::Again, at("2024-03-20T10:00:00.000+00:00"), "Test");
        store.importReview(card(2), Rating::Easy, at("2024-03-10T10:00:00.000+00:00"), "Test");
        store.importReview(card(2), Rating::Hard, at("2024-03-02T10:00:00.000+00:00"), "Test");
    }
    WorkingFolder folder;
};

TEST_F(ReviewParametersTest, BadSettingIsNamedAndTheDefaultsUsed) {
    open();
    struct Case {
        const char* value;
        const char* named;
    };
    const Case cases[] = {
        {"'0.2,1.3'", "2 numbers, not 21"},
        {"'0.212,1.2931,2.3065,8.2956,6.4133,0.8334,3.0194,0.001,1.8722,0.1666,0.796,1.4835,"
         "0.0614,0.2629,1.6483,0.6014,1.8729,0.5425,0.0912,0.0658,nan'",
         "w20 \"nan\" is not a finite number"},
        {"'0.212,1.2931,2.3065,8.2956,6.4133,0.8334,3.0194,0.001,1.8722,0.1666,0.796,1.4835,"
         "0.0614,0.2629,1.6483,0.6014,1.8729,0.5425,0.0912,0.0658,0.9'",
         "w20 = 0.9 is outside 0.1 .. 0.8"},
        {"'0.212,1.2931,2.3065,8.2956,6.4133,0.8334,3.0194,0.001,1.8722,0.1666,0.796,1.4835,"
         "0.0614,0.2629,1.6483,0.6014,1.8729,0.5425,0.0912,0.0658,inf'",
         "w20 \"inf\" is not a finite number"},
        {"x'00ff'", "not 21"},
    };
    for (const auto& c : cases) {
        write(qPrintable(
            QStringLiteral("INSERT OR REPLACE INTO settings(name, value) VALUES ('parameters', %1)")
                .arg(QString::fromLatin1(c.value))));
        auto store = open();
        QString problem;
        EXPECT_EQ(store->parameters(&problem), fsrs::defaultWeights()) << c.value;
        EXPECT_TRUE(problem.contains(QString::fromLatin1(c.named))) << problem.toStdString();
        // Reviews recorded meanwhile follow the defaults.
        store->record(card(9), Rating::Good, at("2024-05-01T10:00:00.000+00:00"), "Practice");
        EXPECT_NEAR(store->find(card(9))->state.stability, fsrs::defaultWeights()[2], 1e-9);
        write("DELETE FROM reviews; DELETE FROM cards");
    }
}

TEST_F(ReviewParametersTest, NewWeightsScheduleEveryCardAgainFromItsHistory) {
    auto store = open();
    record(*store);
    const auto w = longMemory();
    ASSERT_EQ(store->setParameters(w), QString());
    EXPECT_EQ(store->parameters(), w);

    // The same histories recorded into a fresh store that had the weights from the start give
    // the same cards, to the last column.
    const QString changed = cardColumns();
    WorkingFolder other;
    {
        auto fresh = ReviewStore::open(other.path()).store;
        ASSERT_EQ(fresh->setParameters(w), QString());
        record(*fresh);
    }
    sqlite::Database db = sqlite::Database::open(other.path() + QStringLiteral("/setup/reviews.db"),
                                                 sqlite::Database::Mode::ReadOnly);
    sqlite::Statement s = db.prepare(
        "SELECT group_concat(id || ':' || question || ':' || stability || ':' || difficulty || "
        "':' || due || ':' || reps || ':' || lapses || ':' || last_review, ';') FROM cards");
    ASSERT_TRUE(s.step());
    EXPECT_EQ(changed, s.text(0));
    auto reopened = open();
    EXPECT_EQ(reopened->parameters(), w);

    // Back to the defaults: the cards are as they were first recorded.
    ASSERT_EQ(store->setParameters(fsrs::defaultWeights()), QString());
    WorkingFolder plain;
    {
        auto fresh = ReviewStore::open(plain.path()).store;
        record(*fresh);
    }
    sqlite::Database pdb = sqlite::Database::open(
        plain.path() + QStringLiteral("/setup/reviews.db"), sqlite::Database::Mode::ReadOnly);
    sqlite::Statement ps = pdb.prepare(
        "SELECT group_concat(id || ':' || question || ':' || stability || ':' || difficulty || "
        "':' || due || ':' || reps || ':' || lapses || ':' || last_review, ';') FROM cards");
    ASSERT_TRUE(ps.step());
    EXPECT_EQ(cardColumns(), ps.text(0));
    EXPECT_NE(changed, ps.text(0));
}

TEST_F(ReviewParametersTest, RefusedWeightsChangeNothing) {
    auto store = open();
    record(*store);
    const QString before = cardColumns();
    auto w = longMemory();
    w[7] = 0.9; // beyond 0.75
    EXPECT_TRUE(store->setParameters(w).contains(QStringLiteral("w7")));
    w = longMemory();
    w[3] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(store->setParameters(w).contains(QStringLiteral("w3")));
    EXPECT_EQ(cardColumns(), before);
    EXPECT_EQ(store->parameters(), fsrs::defaultWeights());
}

// A failure half way (the cards table made read-only by a trigger) leaves the store as it was.
TEST_F(ReviewParametersTest, FailureHalfWayLeavesTheStoreAsItWas) {
    {
        auto store = open();
        record(*store);
    }
    write("CREATE TRIGGER refuse BEFORE UPDATE ON cards WHEN NEW.id = 2 "
          "BEGIN SELECT RAISE(ABORT, 'card 2 is locked'); END");
    auto store = open();
    const QString before = cardColumns();
    const QString failure = store->setParameters(longMemory());
    EXPECT_TRUE(failure.contains(QStringLiteral("locked"))) << failure.toStdString();
    EXPECT_EQ(cardColumns(), before);
    EXPECT_EQ(store->parameters(), fsrs::defaultWeights());
    // Reviews recorded after the failure still follow the defaults.
    store->record(card(5), Rating::Good, at("2024-05-01T10:00:00.000+00:00"), "Practice");
    EXPECT_NEAR(store->find(card(5))->state.stability, fsrs::defaultWeights()[2], 1e-9);
}

// The history the trainer reads: every review, its study day by the clock as written.
TEST_F(ReviewParametersTest, HistoryForTheTrainer) {
    auto store = open();
    store->record(card(1), Rating::Good, at("2024-03-01T03:30:00.000+02:00"), "Practice");
    store->record(card(1), Rating::Again, at("2024-03-02T10:00:00.000-05:00"), "Practice");
    auto history = store->reviewHistory();
    ASSERT_EQ(history.size(), 2u);
    std::sort(history.begin(), history.end(),
              [](const auto& a, const auto& b) { return a.time < b.time; });
    EXPECT_EQ(history[0].time, at("2024-03-01T03:30:00.000+02:00").toMSecsSinceEpoch());
    EXPECT_EQ(history[0].studyDay, QDate(1970, 1, 1).daysTo(QDate(2024, 2, 29)));
    EXPECT_EQ(history[1].studyDay, QDate(1970, 1, 1).daysTo(QDate(2024, 3, 2)));
    EXPECT_EQ(history[1].rating, 1);
    const auto items = fsrs::itemsFromHistory(history, history[1].time + 1).items;
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].reviews[1].days, 2);
}

} // namespace
