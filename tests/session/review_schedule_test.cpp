// The review schedule: first reviews worked out by hand, every step of the reference table
// (ts-fsrs 5.4.2, tests/data/review_schedule), the rule that keeps ratings apart, recall and the
// study day.
#include "session/review_schedule.h"

#include <QFile>
#include <QTimeZone>
#include <cmath>
#include <gtest/gtest.h>
#include <ostream>
#include <set>
#include <string>
#include <vector>

using namespace kovima;

namespace {

const QDate Monday(2024, 5, 6);

// First reviews: S is w0..w3, D is w4 - e^((G-1) w5) + 1 within 1..10, and the interval is
// S x (R^(1/decay) - 1) / factor rounded, 1.0 at R 0.90 and 3.31596 at R 0.80.
struct FirstReview {
    Rating rating;
    double stability;
    double difficulty;
    int intervalAt90;
    int intervalAt80;
};

void PrintTo(const FirstReview& c, std::ostream* os) {
    static const char* const names[] = {"", "Again", "Hard", "Good", "Easy"};
    *os << names[static_cast<int>(c.rating)];
}
const FirstReview firstReviews[] = {
    {Rating::Again, 0.212, 6.4133, 1, 1},     // 0.21 and 0.70 days: at least one
    {Rating::Hard, 1.2931, 5.11217071, 1, 4}, // 4.29 days at 0.80
    {Rating::Good, 2.3065, 2.11810397, 2, 8}, // 7.65 days at 0.80
    {Rating::Easy, 8.2956, 1.0, 8, 28},       // D would be -4.77: held at 1
};

class FirstReviewOfANewCard : public ::testing::TestWithParam<FirstReview> {};

TEST_P(FirstReviewOfANewCard, TakesTheInitialStabilityAndDifficultyOfItsRating) {
    const FirstReview& c = GetParam();
    for (const auto& [retention, interval] :
         {std::pair{0.90, c.intervalAt90}, std::pair{0.80, c.intervalAt80}}) {
        const ReviewOutcome out = review(CardState{}, c.rating, Monday, retention);
        EXPECT_FALSE(out.state.isNew);
        EXPECT_DOUBLE_EQ(out.state.stability, c.stability);
        EXPECT_NEAR(out.state.difficulty, c.difficulty, 1e-8);
        EXPECT_EQ(out.interval, interval) << "retention " << retention;
        EXPECT_EQ(out.state.due, Monday.addDays(interval));
        EXPECT_EQ(out.state.lastReview, Monday);
        EXPECT_EQ(out.state.reps, 1);
        EXPECT_EQ(out.state.lapses, 0) << "a new card forgotten is no lapse";
        EXPECT_EQ(out.elapsedDays, 0);
    }
}

std::string ratingName(const ::testing::TestParamInfo<FirstReview>& info) {
    static const char* const names[] = {"", "Again", "Hard", "Good", "Easy"};
    return names[static_cast<int>(info.param.rating)];
}

INSTANTIATE_TEST_SUITE_P(EachRating, FirstReviewOfANewCard, ::testing::ValuesIn(firstReviews),
                         ratingName);

// One row of reference.csv: a review and the state ts-fsrs left.
struct ReferenceStep {
    int line = 0;
    int sequence = 0;
    double retention = 0;
    QDateTime reviewedAt;
    Rating rating = Rating::Good;
    double stability = 0;
    double difficulty = 0;
    int interval = 0;
    QDate due;
    int reps = 0;
    int lapses = 0;
};

std::vector<ReferenceStep> readReference() {
    QFile file(QStringLiteral(KOVIMA_TEST_DATA "/review_schedule/reference.csv"));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << file.fileName().toStdString();
        return {};
    }
    std::vector<ReferenceStep> steps;
    int line = 0;
    int sequence = 0;
    double retention = 0;
    while (!file.atEnd()) {
        const QByteArray text = file.readLine().trimmed();
        ++line;
        if (text.isEmpty() || text.startsWith('#')) {
            continue;
        }
        const QList<QByteArray> f = text.split(',');
        if (f[0] == "sequence" && f.size() == 3) {
            sequence = f[1].toInt();
            retention = f[2].toDouble();
            continue;
        }
        if (f.size() != 8 || sequence == 0) {
            ADD_FAILURE() << "reference.csv line " << line << " unreadable";
            continue;
        }
        ReferenceStep s;
        s.line = line;
        s.sequence = sequence;
        s.retention = retention;
        // The clock time written, in the local time zone, whatever it is.
        s.reviewedAt = QDateTime::fromString(QString::fromLatin1(f[0] + ":00"), Qt::ISODate);
        s.rating = Rating(f[1].toInt());
        s.stability = f[2].toDouble();
        s.difficulty = f[3].toDouble();
        s.interval = f[4].toInt();
        s.due = QDate::fromString(QString::fromLatin1(f[5]), Qt::ISODate);
        s.reps = f[6].toInt();
        s.lapses = f[7].toInt();
        EXPECT_TRUE(s.reviewedAt.isValid() && s.due.isValid() && isRating(f[1].toInt()))
            << "reference.csv line " << line;
        steps.push_back(s);
    }
    return steps;
}

bool closeRelative(double ours, double theirs) {
    return std::abs(ours - theirs) <= 1e-6 * std::abs(theirs);
}

// The reference counts UTC calendar days, and its reviews fall between 04:00 and 24:00 UTC: read
// as the same clock time here (readReference), in any time zone, a study day (from 04:00) and the
// reference's day agree.
TEST(ReviewScheduleReference, EveryStepOfEverySequenceAgreesWithTheReference) {
    const std::vector<ReferenceStep> steps = readReference();
    ASSERT_GE(steps.size(), 1000u);

    CardState state;
    int sequence = 0;
    int sequences = 0;
    int sameDay = 0;
    int longGaps = 0;
    int ratingsSeen[5] = {};
    std::set<double> retentions;
    for (const ReferenceStep& s : steps) {
        if (s.sequence != sequence) {
            sequence = s.sequence;
            state = CardState{};
            ++sequences;
        }
        retentions.insert(s.retention);
        ++ratingsSeen[static_cast<int>(s.rating)];
        const QDate day = studyDayOf(s.reviewedAt);
        const ReviewOutcome out = review(state, s.rating, day, s.retention);
        const std::string where = "reference.csv line " + std::to_string(s.line);
        if (!state.isNew) {
            sameDay += out.elapsedDays == 0;
            longGaps += out.elapsedDays >= 365;
        }
        EXPECT_PRED2(closeRelative, out.state.stability, s.stability) << where;
        EXPECT_PRED2(closeRelative, out.state.difficulty, s.difficulty) << where;
        // Where the reference pushes Good or Easy past the longest interval to keep them apart,
        // ours stays at the longest interval.
        const int interval = std::min(s.interval, MaximumInterval);
        EXPECT_EQ(out.interval, interval) << where;
        EXPECT_EQ(out.state.due, s.due.addDays(interval - s.interval)) << where;
        EXPECT_EQ(out.state.reps, s.reps) << where;
        EXPECT_EQ(out.state.lapses, s.lapses) << where;
        state = out.state;
    }
    // The table covers what it claims to cover.
    EXPECT_GE(sequences, 1000);
    EXPECT_EQ(retentions, (std::set<double>{0.80, 0.90}));
    for (int g = 1; g <= 4; ++g) {
        EXPECT_GT(ratingsSeen[g], 100) << "rating " << g;
    }
    EXPECT_GT(sameDay, 100);
    EXPECT_GT(longGaps, 100);
}

TEST(ReviewScheduleReference, HardGoodAndEasyIntervalsStayApartOnEveryReviewedState) {
    CardState state;
    int sequence = 0;
    int checked = 0;
    for (const ReferenceStep& s : readReference()) {
        if (s.sequence != sequence) {
            sequence = s.sequence;
            state = CardState{};
        }
        const QDate day = s.reviewedAt.date();
        if (!state.isNew) {
            const int hard = review(state, Rating::Hard, day, s.retention).interval;
            const int good = review(state, Rating::Good, day, s.retention).interval;
            const int easy = review(state, Rating::Easy, day, s.retention).interval;
            if (easy < MaximumInterval) {
                EXPECT_LT(hard, good) << "line " << s.line;
                EXPECT_LT(good, easy) << "line " << s.line;
                ++checked;
            }
            EXPECT_LE(easy, MaximumInterval);
        }
        state = review(state, s.rating, day, s.retention).state;
    }
    EXPECT_GT(checked, 1000);
}

TEST(ReviewSchedule, AReviewDatedBeforeTheLastCountsAsTheSameDay) {
    const CardState learnt = review(CardState{}, Rating::Good, Monday, 0.9).state;
    const ReviewOutcome earlier = review(learnt, Rating::Good, Monday.addDays(-3), 0.9);
    const ReviewOutcome sameDay = review(learnt, Rating::Good, Monday, 0.9);
    EXPECT_EQ(earlier.elapsedDays, 0);
    EXPECT_EQ(earlier.state.stability, sameDay.state.stability);
    EXPECT_EQ(earlier.interval, sameDay.interval);
}

TEST(Retrievability, IsNinetyPercentAfterStabilityDaysAndFallsWithTime) {
    EXPECT_NEAR(retrievability(0, 5.0), 1.0, 1e-12);
    EXPECT_NEAR(retrievability(5.0, 5.0), 0.9, 1e-8);
    EXPECT_NEAR(retrievability(40.0, 40.0), 0.9, 1e-8);
    EXPECT_GT(retrievability(3, 5.0), retrievability(4, 5.0));
    EXPECT_GT(retrievability(10, 50.0), retrievability(10, 5.0));

    // A card learnt with Good (S 2.3065) a week on: (1 + f 7 / 2.3065) ^ -0.1542 with
    // f = 0.9 ^ (-1 / 0.1542) - 1, worked out apart.
    CardState learnt = review(CardState{}, Rating::Good, Monday, 0.9).state;
    EXPECT_EQ(retrievabilityOn(CardState{}, Monday), 1.0);
    EXPECT_NEAR(retrievabilityOn(learnt, Monday), 1.0, 1e-12);
    EXPECT_NEAR(retrievabilityOn(learnt, Monday.addDays(7)), 0.8083099402375552, 1e-9);
    EXPECT_NEAR(retrievability(3, 5.0), 0.9311509409583194, 1e-9);
}

// A study day runs from 04:00 local time to 03:59:59 the next morning.
struct StudyDayCase {
    const char* name;
    QDateTime time;
    QDate day;
};

TEST(StudyDay, StartsAtFourInTheMorningLocalTime) {
    const QDate d(2024, 5, 6);
    const StudyDayCase cases[] = {
        {"midnight", QDateTime(d, QTime(0, 0)), d.addDays(-1)},
        {"03:59:59", QDateTime(d, QTime(3, 59, 59)), d.addDays(-1)},
        {"04:00", QDateTime(d, QTime(4, 0)), d},
        {"noon", QDateTime(d, QTime(12, 0)), d},
        {"23:59:59", QDateTime(d, QTime(23, 59, 59)), d},
        {"new year's night", QDateTime(QDate(2025, 1, 1), QTime(1, 30)), QDate(2024, 12, 31)},
    };
    for (const StudyDayCase& c : cases) {
        EXPECT_EQ(studyDayOf(c.time), c.day) << c.name;
    }
    // A time given with another offset is taken in local time first.
    const QDateTime elsewhere(d, QTime(4, 30), QTimeZone(10 * 3600));
    EXPECT_EQ(studyDayOf(elsewhere), studyDayOf(elsewhere.toLocalTime()));
}

} // namespace
