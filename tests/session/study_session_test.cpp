// The study session without a window: sequences of the learner's operations, several sessions in a
// row, and what is written down when a session ends.
#include "session/study_session.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTimeZone>
#include <ostream>
#include <random>
#include <set>

using namespace kovima;

namespace {

// A fixed moment two hours east of UTC (7200 seconds), so that mark times and durations can be
// compared exactly, whatever the clock and zone of the machine.
const QDateTime T0 = QDateTime(QDate(2024, 5, 6), QTime(14, 0), QTimeZone(7200));

// A session with a seeded generator, whose topic the reader would have filled: rows 1..n labelled
// "L1".."Ln", and every record it writes down.
struct Bench {
    // The generator and the listeners capture this, so a Bench has to stay where it was built: the
    // session of a copy would still draw from and write to the original.
    explicit Bench(unsigned seed = 7)
        : rng(seed),
          session([this](int n) { return std::uniform_int_distribution<int>(1, n)(rng); }) {
        session.setListener({[this](const MarkEvent& e) { marks.push_back(e); },
                             [this](const ResultsRecord& r) { records.push_back(r); },
                             {}});
    }
    // What the reader leaves before every start.
    void load(int n) {
        // Only the labels and the count are filled in, with rows counted from 1. Marks left by an
        // earlier session are not cleared here, so a fresh start depends on the session doing that
        // itself.
        LoadedTopic& t = session.topic();
        for (int r = 1; r <= n; ++r)
            t.QuestionArray[static_cast<size_t>(r)].label = QStringLiteral("L%1").arg(r);
        t.NumberOfQuestions = static_cast<std::uint16_t>(n);
    }
    // stop() leaves the question count at 0, so the topic is loaded again before each start. The
    // result is false when there is nothing to ask, as with n = 0.
    bool start(int n) {
        load(n);
        return session.start(QStringLiteral("Sub"), QStringLiteral("Topic"), T0);
    }
    void choose(Mode mode, Order order, bool option = false) {
        session.setMode(mode);
        session.setOrder(order);
        session.setOptionTicked(option);
    }
    // Reveal and mark the question on show; returns the row marked.
    int answer(bool correct) {
        // Read before the mark, because marking moves the session on and counter() then names the
        // next question; leftRow has to report this earlier one.
        const int row = session.counter();
        EXPECT_TRUE(session.reveal()) << "row " << row;
        const MarkOutcome m = correct ? session.markCorrect(T0) : session.markIncorrect(T0);
        EXPECT_TRUE(m.marked);
        EXPECT_EQ(m.leftRow, row);
        return row;
    }

    std::mt19937 rng;
    StudySession session;
    std::vector<MarkEvent> marks;
    std::vector<ResultsRecord> records;
};

// One operation of a Learning session and where it leaves the counter.
enum class Op { Next, Back, First, Last };

struct LearningCase {
    const char* name;
    int n;
    std::vector<Op> ops;
    std::vector<int> counters; // after each op
    NextBack atEnd;            // Next/Back allowed after the last op
};

// GoogleTest finds this overload by the type of the argument and prints the case name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const LearningCase& c, std::ostream* os) {
    *os << c.name;
}

class LearningRegular : public ::testing::TestWithParam<LearningCase> {};

TEST_P(LearningRegular, MovesThroughTheTopicAndStopsAtItsEnds) {
    const LearningCase& c = GetParam();
    Bench b;
    b.choose(Mode::Learning, Order::Regular);
    ASSERT_TRUE(b.start(c.n));
    EXPECT_EQ(b.session.counter(), 1);
    std::vector<int> seen;
    for (Op op : c.ops) {
        switch (op) {
        case Op::Next:
            b.session.next();
            break;
        case Op::Back:
            b.session.back();
            break;
        case Op::First:
            b.session.first();
            break;
        case Op::Last:
            b.session.last();
            break;
        }
        seen.push_back(b.session.counter());
    }
    EXPECT_EQ(seen, c.counters);
    // A topic of one question is the odd case: Next stays allowed there, although pressing it
    // leaves the counter at 1.
    EXPECT_EQ(b.session.nextBack().next, c.atEnd.next);
    EXPECT_EQ(b.session.nextBack().back, c.atEnd.back);
    EXPECT_EQ(b.session.run(), RunState::Running) << "a Regular Learning session never ends itself";
    b.session.stop(T0);
    EXPECT_TRUE(b.records.empty()) << "Learning is never written down";
    EXPECT_TRUE(b.marks.empty());
}

// The last argument names each test after its case. GoogleTest accepts just letters, digits and
// underscores there, so these case names must not hold spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, LearningRegular,
    ::testing::Values(
        LearningCase{
            "forward_past_the_end", 3, {Op::Next, Op::Next, Op::Next}, {2, 3, 3}, {false, true}},
        LearningCase{"back_past_the_start",
                     3,
                     {Op::Back, Op::Next, Op::Back, Op::Back},
                     {1, 2, 1, 1},
                     {true, false}},
        LearningCase{
            "last_then_first", 5, {Op::Last, Op::Back, Op::First}, {5, 4, 1}, {true, false}},
        LearningCase{"middle", 5, {Op::Next, Op::Next}, {2, 3}, {true, true}},
        LearningCase{"one_question", 1, {Op::Next, Op::Last}, {1, 1}, {true, false}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each question exactly once, then the end: over three sessions in a row on one session object,
// with a Stop between them or not, and of several sizes. What a session leaves behind (the shown
// list, its count, the flags) must not leak into the next one.
struct OnceCase {
    const char* name;
    Mode mode;
    int n;
    bool stopMidway; // the second session is stopped after one question, then a third runs whole
};

void PrintTo(const OnceCase& c, std::ostream* os) {
    *os << c.name;
}

class OnceOnlySessions : public ::testing::TestWithParam<OnceCase> {};

TEST_P(OnceOnlySessions, ShowEveryQuestionOnceInEachSessionInARow) {
    const OnceCase& c = GetParam();
    for (unsigned seed : {1u, 2u, 3u, 99u}) {
        SCOPED_TRACE(seed);
        // One Bench serves all three rounds, so anything a session leaves behind would show up in
        // the next one. Each seed gets a new Bench.
        Bench b(seed);
        // For Learning the ticked option is what makes the questions come once only; a Random Test
        // does so without it.
        b.choose(c.mode, Order::Random, /*option=*/true);
        for (int round = 1; round <= 3; ++round) {
            SCOPED_TRACE(round);
            ASSERT_TRUE(b.start(c.n));
            // A multiset keeps duplicates, so a question shown twice makes the comparison with
            // 1..n fail; a set would hide it.
            std::multiset<int> shown{b.session.counter()};
            // The cut round takes no step at all: it shows its first question and is stopped. In
            // Test mode nothing has been marked by then, so it writes no record.
            const bool cutShort = c.stopMidway && round == 2;
            // The first question is already on show, so n questions take n - 1 steps. Before each
            // of them the session must still be going, since it may end only at its last question.
            for (int step = 1; step < c.n && !cutShort; ++step) {
                ASSERT_NE(b.session.run(), RunState::Ended) << "ended after " << step;
                if (c.mode == Mode::Test)
                    b.answer(true);
                else
                    b.session.next();
                shown.insert(b.session.counter());
            }
            if (!cutShort) {
                EXPECT_EQ(shown, (std::multiset<int>([&] {
                              std::multiset<int> all;
                              for (int q = 1; q <= c.n; ++q)
                                  all.insert(q);
                              return all;
                          }())));
                // A Learning session has ended by the time its last question comes up, whereas a
                // Test still waits for the mark on that question. The Test therefore gives one
                // more answer before the check both modes share.
                if (c.mode == Mode::Test) {
                    EXPECT_NE(b.session.run(), RunState::Ended)
                        << "the last answer is still to come";
                    b.answer(false);
                }
                EXPECT_EQ(b.session.run(), RunState::Ended);
            }
            b.session.stop(T0);
            EXPECT_EQ(b.session.run(), RunState::Idle);
        }
        if (c.mode == Mode::Test) {
            // One record stands for each full round: the stop after an ended Test adds none, and
            // neither does the round stopped before its first mark. That leaves two of three when
            // a round is cut short.
            ASSERT_EQ(b.records.size(), c.stopMidway ? 2u : 3u);
            for (const ResultsRecord& r : b.records)
                EXPECT_EQ(r.outcome, SessionOutcome::Finished);
            EXPECT_EQ(b.records.back().attempted, c.n);
        } else {
            EXPECT_TRUE(b.records.empty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OnceOnlySessions,
    ::testing::Values(OnceCase{"test_of_2", Mode::Test, 2, false},
                      OnceCase{"test_of_3", Mode::Test, 3, false},
                      OnceCase{"test_of_7_stopped_between", Mode::Test, 7, true},
                      OnceCase{"learning_of_3", Mode::Learning, 3, false},
                      OnceCase{"learning_of_7_stopped_between", Mode::Learning, 7, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TestRegular, AsksInOrderEndsAfterTheLastMarkAndWritesTheScore) {
    Bench b;
    b.choose(Mode::Test, Order::Regular);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(b.start(4));
        std::vector<int> asked;
        for (bool correct : {true, false, true, false})
            asked.push_back(b.answer(correct));
        EXPECT_EQ(asked, (std::vector<int>{1, 2, 3, 4}));
        EXPECT_EQ(b.session.run(), RunState::Ended);
        EXPECT_TRUE(b.session.endScreenShown());
        EXPECT_FALSE(b.session.reveal()) << "nothing waits for its answer on the end screen";
        EXPECT_EQ(b.session.score().attempted, 4);
        // The record was written at the last mark, so clearing the score here does not affect it.
        b.session.stop(T0); // Reset
        EXPECT_EQ(b.session.score().attempted, 0);
    }
    ASSERT_EQ(b.records.size(), 2u);
    for (const ResultsRecord& r : b.records) {
        EXPECT_EQ(r.outcome, SessionOutcome::Finished);
        EXPECT_EQ(r.mode, "Test");
        EXPECT_EQ(r.sequence, "Regular");
        // Questions 2 and 4 were missed: 2 right of 4 gives 50 percent, and the labels of the
        // misses are joined by a space in the order asked.
        EXPECT_EQ(r.correct, 2);
        EXPECT_EQ(r.incorrect, 2);
        EXPECT_EQ(r.percentage, 50);
        EXPECT_EQ(r.incorrectLabels, "L2 L4");
    }
    ASSERT_EQ(b.marks.size(), 8u);
    EXPECT_EQ(b.marks[1].row, 2);
    EXPECT_FALSE(b.marks[1].correct);
    EXPECT_EQ(b.marks[1].at, T0);
}

TEST(TestRegular, AClickOnTheLastQuestionBeforeTheRevealEndsTheTestAsCorrect) {
    Bench b;
    b.choose(Mode::Test, Order::Regular);
    ASSERT_TRUE(b.start(2));
    b.answer(false);
    // No reveal comes first: this call marks the question correct while its answer is still
    // hidden, where markCorrect would refuse. It is the second question of two, so the same call
    // ends the test and writes the record.
    const MarkOutcome m = b.session.markCorrectUnrevealed(T0);
    EXPECT_TRUE(m.marked);
    EXPECT_TRUE(m.ended);
    EXPECT_EQ(b.session.score().correct, 1);
    ASSERT_EQ(b.records.size(), 1u);
    EXPECT_EQ(b.records[0].attempted, 2);
}

TEST(TestRegular, AClickAfterTheRevealIsNoMark) {
    Bench b;
    b.choose(Mode::Practice, Order::Random);
    ASSERT_TRUE(b.start(3));
    ASSERT_TRUE(b.session.reveal());
    // The two ways of marking exclude each other: once the answer is shown, only markCorrect and
    // markIncorrect count, and this call leaves the score alone.
    EXPECT_FALSE(b.session.markCorrectUnrevealed(T0).marked);
    EXPECT_EQ(b.session.score().attempted, 0);
}

// A reflex second press of a marking key finds the next question's answer hidden and marks nothing:
// one reveal, one mark, whichever of the two marks comes second.
TEST(Marking, OnlyAShownAnswerIsMarked) {
    for (Mode mode : {Mode::Practice, Mode::Test}) {
        SCOPED_TRACE(modeName(mode).toStdString());
        Bench b;
        b.choose(mode, Order::Regular);
        ASSERT_TRUE(b.start(3));
        EXPECT_FALSE(b.session.markCorrect(T0).marked) << "nothing revealed yet";
        EXPECT_FALSE(b.session.markIncorrect(T0).marked);
        ASSERT_TRUE(b.session.reveal());
        EXPECT_TRUE(b.session.markIncorrect(T0).marked);
        // Taken after the accepted mark has moved the session on. The two refused marks that
        // follow must leave the counter, the score and the listener's list as they are.
        const int next = b.session.counter();
        EXPECT_FALSE(b.session.markIncorrect(T0).marked);
        EXPECT_FALSE(b.session.markCorrect(T0).marked);
        EXPECT_EQ(b.session.counter(), next);
        EXPECT_EQ(b.session.score().attempted, 1);
        EXPECT_EQ(b.session.score().incorrect, 1);
        EXPECT_EQ(b.marks.size(), 1u);
    }
}

// Practice with Eliminator: a question marked correct leaves the draw, one marked incorrect comes
// back, and the practice ends when none is left. Each new session puts every question back.
TEST(PracticeEliminator, EndsWhenEveryQuestionIsCorrectAndStartsWholeAgain) {
    for (unsigned seed : {4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        Bench b(seed);
        b.choose(Mode::Practice, Order::Random, true);
        for (int round = 1; round <= 3; ++round) {
            SCOPED_TRACE(round);
            ASSERT_TRUE(b.start(4));
            std::set<int> correct;
            int marks = 0;
            while (b.session.run() == RunState::Running) {
                // Guards against a session that never ends: ASSERT_LT leaves the test at the
                // hundredth pass instead of looping on.
                ASSERT_LT(++marks, 100) << "never ended";
                const int row = b.session.counter();
                EXPECT_FALSE(correct.count(row)) << "an eliminated question came back: " << row;
                // Every other question is first missed once.
                const bool right = (marks % 3 != 1);
                // The count runs from 1, so answers 1, 4, 7 and so on are misses and the others
                // are right. With four questions the fourth right answer is the sixth one given,
                // and the practice ends there.
                b.answer(right);
                if (right)
                    correct.insert(row);
            }
            EXPECT_EQ(correct.size(), 4u);
            EXPECT_EQ(b.session.run(), RunState::Ended);
            EXPECT_EQ(b.session.score().correct, 4);
            b.session.stop(T0);
        }
        ASSERT_EQ(b.records.size(), 3u);
        for (const ResultsRecord& r : b.records) {
            EXPECT_TRUE(r.eliminator);
            EXPECT_EQ(r.outcome, SessionOutcome::Finished);
        }
    }
}

TEST(PracticePlain, NeverEndsNorAsksTheSameQuestionTwiceInARowAndStopWritesIt) {
    Bench b;
    b.choose(Mode::Practice, Order::Random);
    ASSERT_TRUE(b.start(3));
    int previous = b.session.counter();
    for (int i = 0; i < 30; ++i) {
        b.answer(i % 2 == 0);
        EXPECT_EQ(b.session.run(), RunState::Running);
        // Without Eliminator a right answer takes nothing out of the draw. The one question barred
        // is the one just answered, so with three questions two remain possible each time.
        EXPECT_NE(b.session.counter(), previous);
        previous = b.session.counter();
    }
    // The session started at T0 and every mark was given at T0, so this stop alone sets the
    // duration of 61 seconds.
    b.session.stop(T0.addSecs(61));
    ASSERT_EQ(b.records.size(), 1u);
    EXPECT_EQ(b.records[0].outcome, SessionOutcome::Stopped);
    EXPECT_EQ(b.records[0].attempted, 30);
    EXPECT_EQ(b.records[0].durationSeconds, 61);
    EXPECT_FALSE(b.records[0].eliminator);
}

// After Stop every mode is back at rest the same way: idle, no question, a score of 0, and the
// choices kept for the next session.
TEST(Stop, LeavesEveryModeIdleWithItsChoicesKept) {
    struct Case {
        Mode mode;
        Order order;
        bool option;
    };
    for (const Case& c :
         {Case{Mode::Learning, Order::Regular, false}, Case{Mode::Learning, Order::Random, true},
          Case{Mode::Practice, Order::Random, true}, Case{Mode::Practice, Order::Random, false},
          Case{Mode::Test, Order::Regular, false}, Case{Mode::Test, Order::Random, false}}) {
        SCOPED_TRACE(modeName(c.mode).toStdString() + " " + orderName(c.order).toStdString());
        Bench b;
        b.choose(c.mode, c.order, c.option);
        ASSERT_TRUE(b.start(5));
        // Learning has nothing to mark, so it moves on with next(). The other modes need one mark,
        // since a session without any writes no record.
        if (c.mode == Mode::Learning)
            b.session.next();
        else
            b.answer(false);
        // In Practice and Test this puts an answer on show, so that the stop has one to hide. The
        // result is ignored because a Learning session allows no reveal.
        b.session.reveal();
        b.session.stop(T0);
        EXPECT_EQ(b.session.run(), RunState::Idle);
        EXPECT_EQ(b.session.counter(), 1);
        EXPECT_EQ(b.session.questionCount(), 0);
        EXPECT_FALSE(b.session.answerShown());
        EXPECT_FALSE(b.session.complete());
        EXPECT_EQ(b.session.score().attempted, 0);
        EXPECT_EQ(b.session.nextBack().next, false);
        EXPECT_EQ(b.session.mode(), c.mode);
        EXPECT_EQ(b.session.order(), c.order);
        EXPECT_EQ(b.session.optionTicked(), c.option);
        EXPECT_EQ(b.records.size(), c.mode == Mode::Learning ? 0u : 1u);
        b.session.stop(T0);
        EXPECT_EQ(b.records.size(), c.mode == Mode::Learning ? 0u : 1u) << "written once";
    }
}

TEST(Close, WritesARunningPracticeOrTestOnceAndNothingElse) {
    Bench b;
    b.choose(Mode::Test, Order::Random);
    ASSERT_TRUE(b.start(5));
    // Closing before any mark writes nothing, yet it settles the results of this session: the
    // answer below is still accepted, but the later closes do not write it down.
    b.session.close(T0);
    EXPECT_TRUE(b.records.empty()) << "nothing marked yet";
    b.answer(true);
    b.session.close(T0);
    b.session.close(T0);
    EXPECT_TRUE(b.records.empty()) << "the session was already over for the results";

    Bench c;
    c.choose(Mode::Practice, Order::Random);
    ASSERT_TRUE(c.start(5));
    c.answer(true);
    c.session.close(T0);
    ASSERT_EQ(c.records.size(), 1u);
    EXPECT_EQ(c.records[0].outcome, SessionOutcome::Stopped);
    c.session.stop(T0);
    EXPECT_EQ(c.records.size(), 1u);
}

TEST(Start, AnEmptyTopicStaysIdle) {
    Bench b;
    b.choose(Mode::Test, Order::Random);
    EXPECT_FALSE(b.start(0));
    EXPECT_EQ(b.session.run(), RunState::Idle);
    EXPECT_FALSE(b.session.markCorrect(T0).marked);
    EXPECT_FALSE(b.session.next());
}

TEST(Options, TheOneBoxMeansOnceOnlyInRandomLearningAndEliminatorInPractice) {
    // No session is started here. Both results follow from mode, order and tick alone, so a
    // constant generator will do, and the tick is set once and has to survive each change of mode.
    StudySession s([](int) { return 1; });
    s.setOptionTicked(true);
    struct Case {
        Mode mode;
        Order order;
        bool onceOnly;
        bool eliminator;
    };
    for (const Case& c : {Case{Mode::Learning, Order::Regular, false, false},
                          Case{Mode::Learning, Order::Random, true, false},
                          Case{Mode::Practice, Order::Random, false, true},
                          Case{Mode::Test, Order::Random, false, false}}) {
        s.setMode(c.mode);
        s.setOrder(c.order);
        EXPECT_EQ(s.onceOnly(), c.onceOnly) << modeName(c.mode).toStdString();
        EXPECT_EQ(s.eliminator(), c.eliminator) << modeName(c.mode).toStdString();
    }
}

// A mark taken back: the session stands where it stood before the mark, so that the marks that
// follow give what they would have given (the same generator draws, as a learner would mark anew).
struct UndoCase {
    const char* name;
    Mode mode;
    Order order;
    bool option;
};
void PrintTo(const UndoCase& c, std::ostream* os) {
    *os << c.name;
}

// Where a session stands, as far as the learner can tell.
struct Standing {
    int counter, correct, incorrect, attempted;
    bool answerShown;
    // The marks decide which questions Eliminator may still draw, so an undo that restored the
    // score alone would show up here.
    std::vector<EliminatorMark> marks;
    bool operator==(const Standing&) const = default;
};
Standing standing(const StudySession& s, int n) {
    Standing st{s.counter(),         s.score().correct, s.score().incorrect,
                s.score().attempted, s.answerShown(),   {}};
    for (int r = 1; r <= n; ++r)
        st.marks.push_back(s.topic().QuestionArray[static_cast<size_t>(r)].mark);
    return st;
}

class UndoMark : public ::testing::TestWithParam<UndoCase> {};

TEST_P(UndoMark, PutsTheSessionBackAsItStoodBeforeTheMark) {
    const UndoCase& c = GetParam();
    Bench b;
    b.choose(c.mode, c.order, c.option);
    ASSERT_TRUE(b.start(6));
    EXPECT_FALSE(b.session.canUndoMark());
    b.answer(false);
    ASSERT_TRUE(b.session.reveal());
    // Taken after the reveal, so the comparison also demands that undoing the mark brings the
    // second question back with its answer showing.
    const Standing beforeSecond = standing(b.session, 6);
    b.session.markCorrect(T0);
    b.answer(true);

    // Undo goes back one mark at a time, newest first: this call takes back the mark on the third
    // question, the next one the mark on the second.
    ASSERT_TRUE(b.session.undoMark());
    ASSERT_TRUE(b.session.undoMark());
    EXPECT_EQ(standing(b.session, 6), beforeSecond);
    // Marked again the other way, the score follows the new mark.
    b.session.markIncorrect(T0);
    EXPECT_EQ(b.session.score().incorrect, 2);
    EXPECT_EQ(b.session.score().attempted, 2);
    // Back to the start and no further.
    ASSERT_TRUE(b.session.undoMark());
    ASSERT_TRUE(b.session.undoMark());
    EXPECT_FALSE(b.session.undoMark());
    EXPECT_EQ(b.session.score().attempted, 0);
    EXPECT_TRUE(b.session.answerShown());

    // A whole session after the undos still asks what it should and writes its own score.
    std::vector<int> asked{b.session.counter()};
    b.session.markCorrect(T0); // its answer is on show again
    // Plain Practice has no end of its own, so the cap of 40 passes stops it; the checks on the
    // ending further down leave that case out.
    for (int i = 0; i < 40 && b.session.run() == RunState::Running; ++i)
        asked.push_back(b.answer(true));
    if (c.mode == Mode::Test) {
        // The question marked before the loop and five more make six. That all six differ shows
        // that the questions asked before the undos can be asked again.
        EXPECT_EQ(asked.size(), 6u);
        EXPECT_EQ(std::set<int>(asked.begin(), asked.end()), (std::set<int>{1, 2, 3, 4, 5, 6}));
    }
    if (c.mode == Mode::Test || b.session.eliminator()) {
        EXPECT_EQ(b.session.run(), RunState::Ended);
        ASSERT_EQ(b.records.size(), 1u);
        EXPECT_EQ(b.records[0].incorrect, 0) << "the marks taken back are not written";
        EXPECT_FALSE(b.session.canUndoMark()) << "nothing is taken back past the end";
    }
}

// No naming function is passed, so the tests are numbered. These names hold spaces, which a test
// name may not, and they appear through PrintTo instead.
INSTANTIATE_TEST_SUITE_P(
    Sessions, UndoMark,
    ::testing::Values(UndoCase{"Test regular", Mode::Test, Order::Regular, false},
                      UndoCase{"Test random", Mode::Test, Order::Random, false},
                      UndoCase{"Practice eliminator", Mode::Practice, Order::Random, true},
                      UndoCase{"Practice plain", Mode::Practice, Order::Random, false}));

TEST(UndoMark, AQuestionClickedBeforeItsRevealComesBackUnrevealed) {
    Bench b;
    b.choose(Mode::Test, Order::Regular);
    ASSERT_TRUE(b.start(3));
    ASSERT_TRUE(b.session.markCorrectUnrevealed(T0).marked);
    ASSERT_TRUE(b.session.undoMark());
    EXPECT_EQ(b.session.counter(), 1);
    // Undo restores the state before the click, when the answer was hidden. A mark given after a
    // reveal comes back with its answer shown instead.
    EXPECT_FALSE(b.session.answerShown());
    EXPECT_EQ(b.session.score().correct, 0);
}

TEST(Review, APracticeOverADueListEndsAsWithEliminatorTickedOrNot) {
    Bench b;
    b.choose(Mode::Practice, Order::Random, false);
    // The review setting alone brings in the Eliminator rule: the option is unticked, yet the
    // practice ends by itself and its record says eliminator.
    b.session.setReview(true);
    ASSERT_TRUE(b.start(4));
    std::set<int> correct;
    // A miss multiplies the row by 0, so the set collects the rows answered right plus a 0 that is
    // removed afterwards. The misses fall at i = 0 and i = 3, so the sixth answer ends the
    // practice.
    for (int i = 0; i < 30 && b.session.run() == RunState::Running; ++i)
        correct.insert(b.answer(i % 3 != 0) * (i % 3 != 0 ? 1 : 0));
    correct.erase(0);
    EXPECT_EQ(b.session.run(), RunState::Ended);
    EXPECT_EQ(correct, (std::set<int>{1, 2, 3, 4}));
    ASSERT_EQ(b.records.size(), 1u);
    EXPECT_TRUE(b.records[0].eliminator);
}

TEST(Names, ModesAndOrdersReadBackFromTheirListNames) {
    for (Mode m : {Mode::Learning, Mode::Practice, Mode::Test})
        EXPECT_EQ(modeFromName(modeName(m)), m);
    for (Order o : {Order::Regular, Order::Random})
        EXPECT_EQ(orderFromName(orderName(o)), o);
    // Neither the empty name nor "learning" in small letters is a mode name. Both give an empty
    // optional rather than some default mode.
    EXPECT_FALSE(modeFromName(QString()).has_value());
    EXPECT_FALSE(modeFromName(QStringLiteral("learning")).has_value());
}

// Once 65535 answers have been marked the score stands still rather than wrapping to 0; marks
// still move the practice on.
TEST(Score, StopsAtItsLimitInsteadOfWrapping) {
    Bench b;
    b.choose(Mode::Practice, Order::Random);
    ASSERT_TRUE(b.start(3));
    // These 65534 right answers and the one miss after them bring the count to 65535, the largest
    // value sixteen bits hold.
    for (int i = 0; i < 65534; ++i)
        b.answer(true);
    b.answer(false);
    EXPECT_EQ(b.session.score().correct, 65534);
    EXPECT_EQ(b.session.score().incorrect, 1);
    EXPECT_EQ(b.session.score().attempted, 65535);
    const int before = b.session.counter();
    b.answer(true);
    EXPECT_EQ(b.session.score().correct, 65534);
    EXPECT_EQ(b.session.score().attempted, 65535);
    // 65534 of 65535 is about 99.998 percent, which rounds to 100 in spite of the miss.
    EXPECT_EQ(b.session.score().percentage(), 100);
    EXPECT_NE(b.session.counter(), before);
}

} // namespace
