// The figures of Quillo's Review view read from setup/reviews.db: forecast, due cards and recall,
// measured retention by subject and topic, the card rows, the typed retention, and stores that
// are missing or cannot be read (never created or moved by looking).
#include "editor/review_overview.h"
#include "review_history.h"
#include "session/review_store.h"
#include "support/folder.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace quillo;
using kovima::Rating;
using kovima::test::WorkingFolder;
using quillo::test::importReviews;
using quillo::test::reviewCard;
using quillo::test::reviewTime;

namespace {

// Opens a new reader at each call, so a test sees whatever was written to the folder before it.
// ASSERT macros need a function returning void, so a failed open is recorded with EXPECT and an
// empty overview goes back; its rows are then empty too, and rowOf finds nothing in it.
ReviewOverview overviewOf(const QString& folder, const ReviewScope& scope, const QDate& today) {
    auto opening = ReviewReader::open(folder);
    EXPECT_TRUE(opening.reader) << opening.problem.toStdString();
    return opening.reader ? opening.reader->overview(scope, today) : ReviewOverview();
}

// The match is on the question as the row shows it, so a swopped card is found by its answer text.
// The pointer leads into o.rows: keep the overview in a named variable for as long as the row is
// used. Null when no row matches.
const ReviewCardRow* rowOf(const ReviewOverview& o, const QString& question) {
    for (const ReviewCardRow& r : o.rows) {
        if (r.question == question)
            return &r;
    }
    return nullptr;
}

TEST(ReviewOverview, ForecastCountsEachCardOnItsDueDayAndOverdueOnesToday) {
    WorkingFolder folder;
    // First reviews on 1 March give Again and Hard 1 day, Good 2 and Easy 8; the card reviewed
    // on 1 February has been due since 3 February.
    importReviews(folder.path(),
                  {{reviewCard("S", "T", "g"), Rating::Good, reviewTime(3, 1, 10)},
                   {reviewCard("S", "T", "a"), Rating::Again, reviewTime(3, 1, 10)},
                   {reviewCard("S", "T", "h"), Rating::Hard, reviewTime(3, 1, 10)},
                   {reviewCard("S", "T", "e"), Rating::Easy, reviewTime(3, 1, 10)},
                   {reviewCard("S", "T", "old"), Rating::Good, reviewTime(2, 1, 10)}});
    // An empty scope takes in all subjects and topics. The day is passed in rather than read from
    // the clock, so the expected counts hold whenever the test runs.
    const ReviewOverview o = overviewOf(folder.path(), {}, QDate(2024, 3, 2));
    EXPECT_EQ(o.cards, 5);
    EXPECT_EQ(o.dueToday, 3);
    std::array<int, ForecastDays> expected{};
    expected[0] = 3;
    expected[1] = 1; // g on 3 March
    expected[7] = 1; // e on 9 March
    EXPECT_EQ(o.forecast, expected);

    // Each card's recall one study day after its review (thirty for the old one), from its
    // first stability.
    const auto& w = kovima::ReviewWeights;
    // The first stability is the weight at the rating's place: Again w[0], Hard w[1], Good w[2],
    // Easy w[3]. The entries follow the import order g, a, h, e, old. From 1 February to 2 March
    // is 30 days because 2024 is a leap year.
    const double recall[] = {kovima::retrievability(1, w[2]), kovima::retrievability(1, w[0]),
                             kovima::retrievability(1, w[1]), kovima::retrievability(1, w[3]),
                             kovima::retrievability(30, w[2])};
    EXPECT_NEAR(o.averageRecall, (recall[0] + recall[1] + recall[2] + recall[3] + recall[4]) / 5,
                1e-9);
    EXPECT_NEAR(rowOf(o, "old")->recall, recall[4], 1e-9);
    // The row keeps the real due date, a month past, although the forecast counts the card under
    // today.
    EXPECT_EQ(rowOf(o, "old")->due, QDate(2024, 2, 3));

    // A week on, the forecast has moved with the days and everything but e is overdue.
    const ReviewOverview later = overviewOf(folder.path(), {}, QDate(2024, 3, 8));
    // By 8 March a, h and old have been joined by g, due on the 3rd, which makes four. The Easy
    // card, due on the 9th, has moved from place 7 to place 1.
    EXPECT_EQ(later.dueToday, 4);
    EXPECT_EQ(later.forecast[1], 1);
}

TEST(ReviewOverview, RecallFollowsTheLearnersOwnCurveOnceTrained) {
    WorkingFolder folder;
    importReviews(folder.path(),
                  {{reviewCard("S", "T", "old"), Rating::Good, reviewTime(2, 1, 10)}});
    {
        // The weights change after the import, and only in the decay, so the card keeps its
        // stability and the new recall comes from the curve alone. The block ends the store's life
        // before the reader opens the folder.
        auto opening = kovima::ReviewStore::open(folder.path());
        fsrs::Weights steeper = fsrs::defaultWeights();
        steeper[20] = 0.5;
        ASSERT_TRUE(opening.store->setParameters(steeper).isEmpty());
    }
    // Thirty days after a first Good (stability w2 = 2.3065): (1 + f 30 / 2.3065) ^ -0.5 with
    // f = 0.9 ^ (-1 / 0.5) - 1, instead of 0.668 on the default curve.
    const ReviewOverview o = overviewOf(folder.path(), {}, QDate(2024, 3, 2));
    EXPECT_NEAR(rowOf(o, "old")->recall, 0.49684517, 1e-6);
    // With a single card the average must equal that card's own recall.
    EXPECT_NEAR(o.averageRecall, 0.49684517, 1e-6);
}

TEST(ReviewOverview, MeasuredRetentionCountsOnlyReviewsMadeWhenTheCardWasDue) {
    WorkingFolder folder;
    quillo::test::writeMixedHistory(folder.path());
    struct Case {
        ReviewScope scope;
        int cards;
        qint64 due;
        qint64 remembered;
    };
    // Of the eleven reviews, six are first reviews, which had no due day to meet, and two of the
    // other five came early. That leaves three: Magma and Major remembered, Delta forgotten. Fifth
    // has only a first review, so it adds to cards but not to the due reviews.
    const Case cases[] = {
        {{}, 6, 3, 2},                       // Magma, Delta, Major
        {{"Science", {}}, 3, 2, 1},          // Magma remembered, Delta forgotten
        {{"Science", "Volcanoes"}, 2, 1, 1}, // Lava's early review is left out
        {{"Science", "Rivers"}, 1, 1, 0},    // Again at 02:00 belongs to the due study day
        {{"Music", {}}, 3, 1, 1},            // Hard remembers; Minor's 03:30 was early
        {{"Music", "Nowhere"}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scope.subject.toStdString() + "/" + c.scope.topic.toStdString());
        const ReviewOverview o = overviewOf(folder.path(), c.scope, QDate(2024, 3, 6));
        EXPECT_EQ(o.cards, c.cards);
        EXPECT_EQ(o.dueReviews, c.due);
        EXPECT_EQ(o.rememberedDueReviews, c.remembered);
        if (c.due > 0) {
            EXPECT_DOUBLE_EQ(*o.measuredRetention(), double(c.remembered) / double(c.due));
        } else {
            // With no due reviews there is no fraction to give, and the result is empty rather
            // than zero. The branch above may dereference it only because its count is positive.
            EXPECT_FALSE(o.measuredRetention().has_value());
        }
    }
}

TEST(ReviewOverview, RowsShowTheCardAsStudiedWithItsScheduleAndPlaceLists) {
    WorkingFolder folder;
    quillo::test::writeMixedHistory(folder.path());
    auto opening = ReviewReader::open(folder.path());
    ASSERT_TRUE(opening.reader);
    // Both lists come back in alphabetical order: the history imports Science before Music, and
    // Volcanoes before Rivers.
    EXPECT_EQ(opening.reader->subjects(), (QStringList{"Music", "Science"}));
    EXPECT_EQ(opening.reader->topics("Science"), (QStringList{"Rivers", "Volcanoes"}));
    EXPECT_EQ(opening.reader->topics("Nowhere"), QStringList());

    const ReviewOverview o = opening.reader->overview({"Music", "Scales"}, QDate(2024, 3, 6));
    ASSERT_EQ(o.rows.size(), 3u);
    const ReviewCardRow* fifth = rowOf(o, "Answer to Fifth");
    ASSERT_NE(fifth, nullptr) << "a swopped card shows its answer first";
    EXPECT_TRUE(fifth->swopped);
    EXPECT_EQ(fifth->answer, "Fifth");
    // A first Easy on 1 March gives 8 days, so the card is due on the 9th.
    EXPECT_EQ(fifth->due, QDate(2024, 3, 9));
    EXPECT_EQ(fifth->lastReview, "2024-03-01T10:00:00.000+01:00");
    EXPECT_DOUBLE_EQ(fifth->stability, kovima::ReviewWeights[3]);

    const auto delta = ReviewReader::open(folder.path())
                           .reader->overview({"Science", "Rivers"}, QDate(2024, 3, 6));
    ASSERT_EQ(delta.rows.size(), 1u);
    // In order of time Delta was Good on 1 March and then Again on the 4th, so the one lapse is
    // its second review.
    EXPECT_EQ(delta.rows[0].reps, 2);
    EXPECT_EQ(delta.rows[0].lapses, 1);
    EXPECT_EQ(delta.rows[0].lastReview, "2024-03-04T02:00:00.000+01:00")
        << "the latest review, though imported first";
    EXPECT_EQ(delta.rows[0].topic, "Rivers");
    EXPECT_EQ(o.desiredRetention, 0.9);
}

TEST(ReviewOverview, NoStoreIsNoReviewsYetAndLookingCreatesNothing) {
    WorkingFolder folder;
    const auto opening = ReviewReader::open(folder.path());
    EXPECT_FALSE(opening.reader);
    // A store that isn't there sets missing and leaves problem empty; one that is there but
    // unreadable does the reverse, as the next test checks.
    EXPECT_TRUE(opening.missing);
    EXPECT_TRUE(opening.problem.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder.path() + "/setup")) << "not even its folder";
}

TEST(ReviewOverview, AStoreThatCannotBeReadIsNamedAndLeftWhereItIs) {
    struct Case {
        const char* name;
        std::function<void(const WorkingFolder&)> make;
        const char* says;
    };
    const Case cases[] = {
        {"text", [](const WorkingFolder& f) { f.writeBytes("setup/reviews.db", "not a db\n"); },
         "it is not a review database"},
        {"pipe",
         [](const WorkingFolder& f) {
             f.mkdir("setup");
             // Opening a pipe for reading normally waits for a writer, so a reader that did not
             // check the kind of file first could hang here. A failed ASSERT leaves only this
             // lambda, not the test.
             ASSERT_EQ(::mkfifo(QFile::encodeName(f.path() + "/setup/reviews.db"), 0600), 0);
         },
         "it is not a regular file"},
        {"later",
         [](const WorkingFolder& f) {
             // A real store is written first, so that the version number is the only thing wrong
             // with it.
             importReviews(f.path(),
                           {{reviewCard("S", "T", "q"), Rating::Good, reviewTime(3, 1, 10)}});
             auto db = kovima::sqlite::Database::open(f.path() + "/setup/reviews.db");
             db.execute("UPDATE settings SET value = 2 WHERE name = 'schema_version'");
         },
         "it was written by a later Kovima"},
        {"other database",
         [](const WorkingFolder& f) {
             f.mkdir("setup");
             auto db = kovima::sqlite::Database::open(f.path() + "/setup/reviews.db");
             // SQLite writes nothing to a new file until something is stored, so the table is what
             // makes this a genuine database, though one without the review tables.
             db.execute("CREATE TABLE notes(text TEXT)");
         },
         "it is not a review database"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkingFolder folder;
        c.make(folder);
        // Listed after make has run, so that only changes caused by the reader can show up. The
        // comparison covers names, not contents.
        const QStringList before = QDir(folder.path() + "/setup").entryList(QDir::AllEntries);
        const auto opening = ReviewReader::open(folder.path());
        EXPECT_FALSE(opening.reader);
        EXPECT_FALSE(opening.missing);
        EXPECT_TRUE(opening.problem.startsWith("setup/reviews.db cannot be read: "))
            << opening.problem.toStdString();
        EXPECT_TRUE(opening.problem.contains(c.says)) << opening.problem.toStdString();
        EXPECT_EQ(QDir(folder.path() + "/setup").entryList(QDir::AllEntries), before);
    }
}

TEST(ReviewOverview, TypedRetentionIsAFractionOrAPercentInTheScheduleRange) {
    struct Case {
        const char* typed;
        std::optional<double> value;
    };
    // A comma serves as the decimal point, blanks around the number are ignored, and a percent
    // sign divides by 100. Without the sign the number is read as a fraction, so 90 is out of
    // range. Both ends, 0.70 and 0.97, are accepted in either form.
    const Case cases[] = {
        {"0.85", 0.85}, {"0,85", 0.85}, {" 0.7 ", 0.70}, {"0.97", 0.97},
        {"85 %", 0.85}, {"85%", 0.85},  {"97 %", 0.97},  {"70%", 0.70},
        {"0.69", {}},   {"0.98", {}},   {"1", {}},       {"90", {}},
        {"", {}},       {"ninety", {}}, {"%", {}},       {"0.9.1", {}},
    };
    for (const Case& c : cases) {
        const auto parsed = parseRetention(QString::fromUtf8(c.typed));
        EXPECT_EQ(parsed.has_value(), c.value.has_value()) << c.typed;
        // Compared only when both hold a value; a mismatch in presence has already been reported
        // by the line above.
        if (parsed && c.value) {
            EXPECT_NEAR(*parsed, *c.value, 1e-12) << c.typed;
        }
    }
}

} // namespace
