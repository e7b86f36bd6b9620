// Question order and score: random draws, once-only and Eliminator choices, percentage, colours.
#include "session/sequencing.h"

#include <gtest/gtest.h>
#include <random>
#include <set>

using namespace kovima;

namespace {

// A seeded uniform draw standing in for the program's generator.
Draw seeded(unsigned seed) {
    // The lambda is not mutable and can be copied, so the engine sits behind a shared pointer:
    // each call can advance it, and copies go on with one sequence instead of replaying it from
    // the seed.
    auto engine = std::make_shared<std::mt19937>(seed);
    return [engine](int n) { return std::uniform_int_distribution<int>(1, n)(*engine); };
}

// Answers a fixed list of draws, then fails the test if asked again.
Draw scripted(std::vector<int> answers) {
    auto queue = std::make_shared<std::vector<int>>(std::move(answers));
    auto next = std::make_shared<size_t>(0);
    return [queue, next](int) {
        if (*next >= queue->size()) {
            // ADD_FAILURE records the failure and carries on; FAIL returns from a void function
            // and would not compile here. The 1 only gives the caller a value to go on with.
            ADD_FAILURE() << "drew more often than expected";
            return 1;
        }
        return (*queue)[(*next)++];
    };
}

TEST(Percentage, RoundsExactHalvesToEven) {
    struct Case {
        int correct, attempted, expected;
    };
    // Exact halves go to the even neighbour: 1 of 8 is 12.5 and gives 12, 3 of 8 is 37.5 and gives
    // 38. 0 of 0 must give 0, and 65535 is the largest count sixteen bits hold.
    const Case cases[] = {{2, 3, 67},  {1, 8, 12},          {3, 8, 38},    {4, 5, 80},
                          {5, 8, 62},  {1, 40, 2},          {3, 40, 8},    {1, 200, 0},
                          {3, 200, 2}, {1, 3, 33},          {0, 7, 0},     {7, 7, 100},
                          {0, 0, 0},   {65535, 65535, 100}, {1, 65535, 0}, {32768, 65535, 50}};
    for (const Case& c : cases)
        EXPECT_EQ(roundedPercentage(c.correct, c.attempted), c.expected)
            << c.correct << " of " << c.attempted;
}

TEST(Percentage, BarColourByBand) {
    const QColor red(0xFF, 0, 0), yellow(0xFF, 0xFF, 0), green(0, 0x80, 0), money(0xC0, 0xDC, 0xC0),
        lime(0, 0xFF, 0);
    // Both edges of each band are checked: 19 is still red and 20 already yellow.
    const std::pair<int, QColor> cases[] = {{0, red},    {19, red},   {20, yellow}, {39, yellow},
                                            {40, green}, {59, green}, {60, money},  {79, money},
                                            {80, lime},  {100, lime}};
    for (const auto& [value, colour] : cases)
        EXPECT_EQ(barColourFor(value), colour) << value;
}

TEST(RandomDraw, NeverRepeatsThePreviousQuestion) {
    const Draw draw = seeded(7);
    int previous = 3;
    for (int i = 0; i < 500; ++i) {
        const int next = drawOther(5, previous, draw);
        ASSERT_NE(next, previous);
        ASSERT_GE(next, 1);
        ASSERT_LE(next, 5);
        previous = next;
    }
    // With two questions the draw alternates.
    previous = 1;
    for (int i = 0; i < 20; ++i) {
        previous = drawOther(2, previous, draw);
        EXPECT_EQ(previous, i % 2 == 0 ? 2 : 1);
    }
}

TEST(RandomDraw, ASingleQuestionDoesNotDrawForEver) {
    // The empty script turns any draw into a failure. With one question or none there is no other
    // number to draw, so redrawing until the result differs would never finish.
    EXPECT_EQ(drawOther(1, 1, scripted({})), 1);
    EXPECT_EQ(drawOther(0, 1, scripted({})), 1);
}

struct OnceOnly {
    std::uint16_t counter = 1;
    std::uint16_t shownCount = 1;
    // Index 0 stays unused: questions run from 1 to 1000, hence 1001 entries.
    std::vector<std::uint16_t> list = std::vector<std::uint16_t>(1001);
    std::vector<bool> flags = std::vector<bool>(1001);
    // The tests read the fields after each call, so the state handed out has to refer to them
    // rather than hold copies.
    OnceOnlyState state() { return {counter, shownCount, list, flags}; }

    void start(int first) {
        counter = static_cast<std::uint16_t>(first);
        flags[static_cast<size_t>(first)] = true;
    }
};

TEST(OnceOnlyChoice, ShowsEveryQuestionOnceAndEndsOnTheLast) {
    for (unsigned seed = 1; seed <= 30; ++seed) {
        // Sizes run from 2 to 10: seed 9 gives 2 and seed 8 gives 10.
        const int n = 2 + static_cast<int>(seed % 9);
        OnceOnly o;
        const Draw draw = seeded(seed);
        o.start(draw(n));
        std::set<int> seen = {o.counter};
        for (int step = 2; step <= n; ++step) {
            const bool ended = chooseOnceOnly(n, o.state(), draw);
            EXPECT_EQ(ended, step == n) << "seed " << seed << " step " << step;
            EXPECT_TRUE(seen.insert(o.counter).second) << "repeated " << o.counter;
            EXPECT_EQ(o.shownCount, step);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), n);
    }
}

TEST(OnceOnlyChoice, RedrawsQuestionsAlreadyLeftAndTakesTheLowestLast) {
    OnceOnly o;
    o.start(2);
    // N = 4: the draws 2 (on show) and then 3 stand after one repeat.
    EXPECT_FALSE(chooseOnceOnly(4, o.state(), scripted({2, 3})));
    EXPECT_EQ(o.counter, 3);
    // Left so far: 2, 3. A draw of 3 or 2 is repeated; 4 stands.
    EXPECT_FALSE(chooseOnceOnly(4, o.state(), scripted({3, 2, 4})));
    EXPECT_EQ(o.counter, 4);
    // One left: no draw, the lowest open question.
    EXPECT_TRUE(chooseOnceOnly(4, o.state(), scripted({})));
    EXPECT_EQ(o.counter, 1);
    // Nothing left: the question stays and nothing ends again.
    EXPECT_FALSE(chooseOnceOnly(4, o.state(), scripted({})));
    EXPECT_EQ(o.counter, 1);
    // The count grows on every call, even the last one, which left the question as it was: 1 at
    // the start plus four calls gives 5.
    EXPECT_EQ(o.shownCount, 5);
}

TEST(OnceOnlyChoice, StaysInsideTheTablesAtTheLimit) {
    OnceOnly o;
    o.shownCount = 1000;
    o.counter = 5;
    std::fill(o.flags.begin() + 1, o.flags.end(), true);
    EXPECT_FALSE(chooseOnceOnly(1000, o.state(), scripted({})));
    // The question being left is stored at the old count, 1000, the last index of the table. The
    // next call starts from 1001, for which there is no entry, so it must store nothing.
    EXPECT_EQ(o.list[1000], 5);
    EXPECT_EQ(o.shownCount, 1001);
    EXPECT_FALSE(chooseOnceOnly(1000, o.state(), scripted({})));
}

std::vector<EliminatorMark> marks(std::initializer_list<const char*> rows) {
    // The first entry is a filler, so that the mark of question r sits at index r. Any word other
    // than "correct" counts as Nothing.
    std::vector<EliminatorMark> m = {EliminatorMark::Nothing};
    for (const char* r : rows)
        m.push_back(QLatin1String(r) == QLatin1String("correct") ? EliminatorMark::Correct
                                                                 : EliminatorMark::Nothing);
    return m;
}

TEST(EliminatorChoice, DrawsOnlyOpenQuestionsOtherThanTheLast) {
    const auto m = marks({"correct", "nothing", "nothing", "correct", "nothing"});
    const Draw draw = seeded(3);
    std::set<int> drawn;
    for (int i = 0; i < 300; ++i) {
        // Questions 1 and 4 are correct and 2 was the last one shown, which leaves 3 and 5. With
        // 300 draws both are practically certain to turn up.
        const EliminatorResult r = chooseEliminator(5, 2, m, draw);
        EXPECT_FALSE(r.complete);
        EXPECT_TRUE(r.counter == 3 || r.counter == 5) << r.counter;
        drawn.insert(r.counter);
    }
    EXPECT_EQ(drawn, (std::set<int>{3, 5}));
}

TEST(EliminatorChoice, TheLastOpenQuestionComesBackWithoutADraw) {
    const auto m = marks({"correct", "nothing", "correct"});
    EXPECT_EQ(chooseEliminator(3, 2, m, scripted({})).counter, 2);
    EXPECT_EQ(chooseEliminator(3, 1, m, scripted({})).counter, 2);
    const EliminatorResult done =
        chooseEliminator(3, 2, marks({"correct", "correct", "correct"}), scripted({}));
    EXPECT_TRUE(done.complete);
}

} // namespace
