// Marks become reviews: Practice and Test record each mark in setup/reviews.db, Learning nothing;
// Swop Q & A is the other card, a copy in COMBINED TOPICS the same one; a store that cannot be
// used is told once.
#include "session/review_keeper.h"
#include "session_fixture.h"

using namespace kovima;
using namespace kovima::test;

namespace {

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
        ReviewStore* s = form().study.reviews().store();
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
    EXPECT_EQ(store().reviewCount(), 1);
    const auto marked = store().find(card(shown));
    ASSERT_TRUE(marked);
    EXPECT_EQ(marked->state.lapses, 0);
    EXPECT_EQ(marked->state.reps, 1);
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
    ASSERT_EQ(log.errorBoxes.size(), 1);
    EXPECT_TRUE(log.errorBoxes.first().startsWith(QStringLiteral("Kovima cannot record reviews")))
        << log.errorBoxes.first().toStdString();
    reveal();
    markCorrect();
    QTest::qWait(50);
    EXPECT_EQ(log.errorBoxes.size(), 1);
    EXPECT_EQ(panel("PnlQuestion")->text(), QStringLiteral("End of Test"));
    EXPECT_EQ(figures(), (QStringList{"3", "0", "3", "100 %"}));
    EXPECT_EQ(store().reviewCount(), 1);
}

} // namespace
