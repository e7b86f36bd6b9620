// Marks become reviews: Practice and Test record each mark in setup/reviews.db, Learning nothing;
// Swop Q & A is the other card, a copy in COMBINED TOPICS the same one; a store that cannot be
// used is told once.
#include "base/sqlite.h"
#include "session/review_keeper.h"
#include "session_fixture.h"

#include <cmath>
#include <ostream>

using namespace kovima;
using namespace kovima::test;

namespace {

// A review as another program reads it from setup/reviews.db: the review row and the card's
// counts after all marks.
struct ReviewRow {
    QString question;
    int rating = 0;
    QString mode;
    int elapsedDays = 0;
    double stability = 0;
    double difficulty = 0;
    QString due;
    int reps = 0;   // the card's, after all marks
    int lapses = 0; // the card's, after all marks
};

void PrintTo(const ReviewRow& r, std::ostream* os) {
    *os << r.question.toStdString() << " rating " << r.rating << " " << r.mode.toStdString()
        << " elapsed " << r.elapsedDays << " S " << r.stability << " D " << r.difficulty << " due "
        << r.due.toStdString() << " reps " << r.reps << " lapses " << r.lapses;
}

bool operator==(const ReviewRow& a, const ReviewRow& b) {
    const auto close = [](double x, double y) { return std::abs(x - y) <= 1e-6 * std::abs(y); };
    return a.question == b.question && a.rating == b.rating && a.mode == b.mode &&
           a.elapsedDays == b.elapsedDays && close(a.stability, b.stability) &&
           close(a.difficulty, b.difficulty) && a.due == b.due && a.reps == b.reps &&
           a.lapses == b.lapses;
}

// Every review in the working folder's store, oldest first.
std::vector<ReviewRow> storedReviews() {
    sqlite::Database db = sqlite::Database::open(QStringLiteral("setup/reviews.db"),
                                                 sqlite::Database::Mode::ReadOnly);
    sqlite::Statement s = db.prepare(
        "SELECT c.question, r.rating, r.mode, r.elapsed_days, r.stability, r.difficulty, r.due, "
        "c.reps, c.lapses FROM reviews r JOIN cards c ON c.id = r.card ORDER BY r.id");
    std::vector<ReviewRow> rows;
    while (s.step())
        rows.push_back({s.text(0), int(s.integer(1)), s.text(2), int(s.integer(3)), s.real(4),
                        s.real(5), s.text(6), int(s.integer(7)), int(s.integer(8))});
    return rows;
}

class ReviewRecordingTest : public SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        // A minute passes at each look at the clock: no two marks at one moment.
        seams::setClock([this] { return start.addSecs(60LL * ++ticks); });
    }
    static CardText card(int n, bool swopped = false) {
        return {QStringLiteral("Question %1").arg(n),
                QStringLiteral("Answer %1").arg(n),
                swopped,
                QStringLiteral("Sub"),
                QStringLiteral("Topic"),
                QString::number(n)};
    }
    QDateTime start{QDate(2026, 3, 2), QTime(10, 0)};
    int ticks = 0;
    ReviewStore& store() {
        ReviewStore* s = reviewStoreOf(form());
        EXPECT_NE(s, nullptr);
        return *s;
    }
    // A Regular Test of the topic, question i marked correct when right(i).
    void runTest(const std::function<bool(int)>& right, int questions = 3, bool swopped = false) {
        setMode("Test");
        pressStartStop();
        for (int i = 1; i <= questions; ++i) {
            if (swopped)
                ASSERT_EQ(memo("MemoQuestion")->lines(),
                          QStringList{QStringLiteral("Answer %1").arg(i)});
            else
                ASSERT_EQ(questionOnShow(), i);
            reveal();
            right(i) ? markCorrect() : markIncorrect();
        }
    }
};

TEST_F(ReviewRecordingTest, TestMarksAreReviewsRatedGoodOrAgain) {
    startOnTopic(3);
    runTest([](int i) { return i != 2; });
    EXPECT_EQ(store().reviewCount(), 3);
    const auto right = store().find(card(1));
    const auto wrong = store().find(card(2));
    ASSERT_TRUE(right && wrong);
    EXPECT_EQ(right->state.reps, 1);
    EXPECT_EQ(right->text.subject, QStringLiteral("Sub"));
    EXPECT_EQ(right->text.label, QStringLiteral("1"));
    // Again brings a card back sooner than Good.
    EXPECT_LT(wrong->state.due, right->state.due);
    EXPECT_FALSE(store().find(card(1, true)));
    EXPECT_TRUE(log.errorBoxes.isEmpty()) << log.errorBoxes.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ReviewRecordingTest, PracticeMarksByKeyAreRecordedLearningRecordsNothing) {
    startOnTopic(3);
    pressStartStop(); // Learning
    for (int i = 0; i < 2; ++i)
        click(button("BtnNext"));
    pressStartStop();
    EXPECT_EQ(store().reviewCount(), 0);

    setMode("Practice");
    pressStartStop();
    const int shown = questionOnShow();
    key(panel("PnlAnswer"), Qt::Key_Space);
    key(memo("MemoAnswer"), Qt::Key_2);
    // Key 2 is Again: the new card's state after Again (reference.csv at 0.90, sequence 141's
    // first review), due the next study day.
    const std::vector<ReviewRow> expected = {{QStringLiteral("Question %1").arg(shown), 1,
                                              "Practice", 0, 0.212, 6.4133, "2026-03-03", 1, 0}};
    EXPECT_EQ(storedReviews(), expected);
}

// Each way of marking stores its rating and the state the reference table gives (reference.csv
// at 0.90: Good then Again the same day, sequence 7; Again then Good the same day, sequence 141).
TEST_F(ReviewRecordingTest, EachMarkStoresItsRatingAndTheStateItLeaves) {
    startOnTopic(4);
    setMode("Test");
    pressStartStop();
    const auto byKey = [this](Qt::Key k) {
        keyToFocused(&form(), Qt::Key_Space);
        keyToFocused(&form(), k);
    };
    const auto byButton = [this](const char* name) {
        reveal();
        click(button(name));
    };
    byKey(Qt::Key_1);
    byKey(Qt::Key_2);
    byButton("BmbCorrect");
    byButton("BmbIncorrect");
    ASSERT_EQ(panel("PnlQuestion")->text(), QStringLiteral("End of Test"));
    pressStartStop(); // Reset
    pressStartStop(); // a second Test the same study day
    ASSERT_EQ(questionOnShow(), 1);
    byKey(Qt::Key_2);
    byButton("BmbCorrect");

    // The card's reps and lapses are those after every mark.
    const std::vector<ReviewRow> expected = {
        {"Question 1", 3, "Test", 0, 2.3065, 2.11810397, "2026-03-04", 2, 1},
        {"Question 2", 1, "Test", 0, 0.212, 6.4133, "2026-03-03", 2, 0},
        {"Question 3", 3, "Test", 0, 2.3065, 2.11810397, "2026-03-04", 1, 0},
        {"Question 4", 1, "Test", 0, 0.212, 6.4133, "2026-03-03", 1, 0},
        {"Question 1", 1, "Test", 0, 0.77508398, 7.39450274, "2026-03-03", 2, 1},
        {"Question 2", 3, "Test", 0, 0.24668919, 6.40211507, "2026-03-04", 2, 0},
    };
    EXPECT_EQ(storedReviews(), expected);
    EXPECT_TRUE(log.errorBoxes.isEmpty()) << log.errorBoxes.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ReviewRecordingTest, SwopRecordsTheOtherDirection) {
    startOnTopic(2);
    click(find<QCheckBox>("ChkSwopQA"));
    runTest([](int) { return true; }, 2, true);
    const auto swopped = store().find(card(1, true));
    ASSERT_TRUE(swopped);
    EXPECT_EQ(swopped->text.question, QStringLiteral("Question 1"));
    EXPECT_FALSE(store().find(card(1)));
}

TEST_F(ReviewRecordingTest, ACopyInCombinedTopicsIsTheSameCard) {
    folder.writeLines(QStringLiteral("subjects/COMBINED TOPICS/Copy.txt"),
                      WorkingFolder::topicLines(2));
    startOnTopic(2);
    ASSERT_TRUE(choose(find<QComboBox>("CbxSubject"), QStringLiteral("Sub")));
    runTest([](int) { return true; }, 2);
    pressStartStop();
    ASSERT_TRUE(choose(find<QComboBox>("CbxSubject"), QStringLiteral("COMBINED TOPICS")));
    runTest([](int) { return true; }, 2);
    EXPECT_EQ(store().reviewCount(), 4);
    const auto first = store().find(card(1));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->state.reps, 2);
    EXPECT_EQ(first->text.subject, QStringLiteral("COMBINED TOPICS"));
}

TEST_F(ReviewRecordingTest, ADamagedStoreIsToldOnceAndANewOneRecords) {
    folder.writeBytes(QStringLiteral("setup/reviews.db"), QByteArray("not a database at all"));
    startOnTopic(3);
    ASSERT_EQ(log.errorBoxes.size(), 1);
    EXPECT_TRUE(log.errorBoxes.first().contains(QStringLiteral("reviews.db.broken-")))
        << log.errorBoxes.first().toStdString();
    runTest([](int) { return true; });
    EXPECT_EQ(store().reviewCount(), 3);
    EXPECT_EQ(log.errorBoxes.size(), 1);
}

TEST_F(ReviewRecordingTest, AFailedRecordingIsToldOnceAndTheSessionGoesOn) {
    startOnTopic(3);
    setMode("Test");
    pressStartStop();
    reveal();
    markCorrect();
    {
        const DiskFull full(4096);
        reveal();
        markCorrect();
        QTest::qWait(50);
    }
    // Told beside the running session, never in a box that would take its next key.
    ASSERT_EQ(log.notices.size(), 1);
    EXPECT_TRUE(log.notices.first().startsWith(QStringLiteral("Kovima cannot record reviews")))
        << log.notices.first().toStdString();
    EXPECT_TRUE(log.errorBoxes.isEmpty());
    reveal();
    markCorrect();
    QTest::qWait(50);
    EXPECT_EQ(log.notices.size(), 1);
    EXPECT_TRUE(log.errorBoxes.isEmpty());
    EXPECT_EQ(panel("PnlQuestion")->text(), QStringLiteral("End of Test"));
    EXPECT_EQ(figures(), (QStringList{"3", "0", "3", "100 %"}));
    EXPECT_EQ(store().reviewCount(), 1);
}

} // namespace
