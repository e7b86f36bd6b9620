// The session rules: where a session stands, Next and Back, the last question, the captions.
#include "session/session_rules.h"

#include <cstddef>
#include <gtest/gtest.h>

using namespace kovima;

namespace {

constexpr RunState Idle = RunState::Idle;
constexpr RunState Running = RunState::Running;
constexpr RunState Ended = RunState::Ended;
constexpr Order Regular = Order::Regular;
constexpr Order Random = Order::Random;

const char* name(RunState run) {
    return run == Idle ? "idle" : run == Running ? "running" : "ended";
}

TEST(SessionRules, NextAndBackByPlaceInTheSequence) {
    struct Case {
        RunState run;
        bool learning;
        Order order;
        std::uint16_t counter, count;
        bool next, back;
    };
    const Case cases[] = {
        // A Regular Learning session: Back off on the first question, Next off on the last.
        {Running, true, Regular, 1, 12, true, false},
        {Running, true, Regular, 2, 12, true, true},
        {Running, true, Regular, 11, 12, true, true},
        {Running, true, Regular, 12, 12, false, true},
        {Running, true, Regular, 1, 2, true, false},
        {Running, true, Regular, 2, 2, false, true},
        {Running, true, Regular, 1000, 1000, false, true},
        // One question: it is the first, so Next stays as the session started and Back off.
        {Running, true, Regular, 1, 1, true, false},
        // Random moves only forward, wherever the counter stands, also once it reads "&End".
        {Running, true, Random, 1, 12, true, false},
        {Running, true, Random, 12, 12, true, false},
        {Running, true, Random, 5, 12, true, false},
        {Ended, true, Random, 7, 12, true, false},
        // No session, or a marked session: neither button moves anything.
        {Idle, true, Regular, 5, 12, false, false},
        {Idle, true, Random, 5, 12, false, false},
        {Running, false, Regular, 5, 12, false, false},
        {Running, false, Random, 1, 12, false, false},
        {Ended, false, Regular, 12, 12, false, false},
    };
    for (const Case& c : cases) {
        const NextBack got = nextBackFor(c.run, c.learning, c.order, c.counter, c.count);
        EXPECT_EQ(got.next, c.next) << name(c.run) << " learning " << c.learning << " random "
                                    << (c.order == Random) << " " << c.counter << "/" << c.count;
        EXPECT_EQ(got.back, c.back) << name(c.run) << " learning " << c.learning << " random "
                                    << (c.order == Random) << " " << c.counter << "/" << c.count;
    }
}

TEST(SessionRules, LastQuestionByCounterOrByQuestionsShown) {
    struct Case {
        Order order;
        std::uint16_t counter, shownCount, count;
        bool last;
    };
    const Case cases[] = {
        {Regular, 12, 1, 12, true}, // shown count plays no part in file order
        {Regular, 11, 12, 12, false}, {Regular, 1, 1, 1, true},
        {Random, 12, 11, 12, false}, // the highest question is not the last one shown
        {Random, 3, 12, 12, true},    {Random, 1, 1, 1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lastQuestionReached(c.order, c.counter, c.shownCount, c.count), c.last)
            << (c.order == Random ? "random " : "regular ") << c.counter << " shown "
            << c.shownCount << " of " << c.count;
}

TEST(SessionRules, WhatEachStateAllows) {
    struct Case {
        RunState run;
        bool learning;
        const char* startStop;
        const char* next;
        bool nextEnds, reveal, endScreen;
    };
    const Case cases[] = {
        {Idle, true, "&Start", "&Next", false, false, false},
        {Idle, false, "&Start", "&Next", false, false, false},
        {Running, true, "&Stop", "&Next", false, false, false},
        {Running, false, "&Stop", "&Next", false, true, false},
        {Ended, true, "&Reset", "&End", true, false, false},
        {Ended, false, "&Reset", "&Next", false, false, true},
    };
    for (const Case& c : cases) {
        const RunCaptions captions = runCaptions(c.run, c.learning);
        EXPECT_EQ(captions.startStop, QString::fromLatin1(c.startStop)) << name(c.run);
        EXPECT_EQ(captions.next, QString::fromLatin1(c.next)) << name(c.run) << c.learning;
        EXPECT_EQ(nextEndsSession(c.run, c.learning), c.nextEnds) << name(c.run) << c.learning;
        EXPECT_EQ(answerCanBeRevealed(c.run, c.learning), c.reveal) << name(c.run) << c.learning;
        EXPECT_EQ(endScreenShown(c.run, c.learning), c.endScreen) << name(c.run) << c.learning;
    }
}

TEST(SessionRules, StudyKeysByKeyAndModifiers) {
    constexpr Qt::KeyboardModifiers None = Qt::NoModifier;
    constexpr Qt::KeyboardModifiers Pad = Qt::KeypadModifier;
    constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
    constexpr Qt::KeyboardModifiers Alt = Qt::AltModifier;
    constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
    constexpr Qt::KeyboardModifiers Meta = Qt::MetaModifier;
    constexpr StudyKey R = StudyKey::Reveal;
    constexpr StudyKey C = StudyKey::MarkCorrect;
    constexpr StudyKey I = StudyKey::MarkIncorrect;
    constexpr StudyKey N = StudyKey::None;
    // Every study key under every modifier. The digits mark with Shift held too (keyboards whose
    // digits need Shift, AZERTY); with any other modifier a key keeps whatever meaning it has
    // elsewhere (Alt+1, Ctrl+Enter), and Shift+Space is no reveal.
    constexpr std::size_t Columns = 9;
    const Qt::KeyboardModifiers modifiers[Columns] = {
        None, Pad, Shift, Shift | Pad, Shift | Alt, Alt, Ctrl, Shift | Ctrl, Meta};
    const char* const modifierNames[Columns] = {"none",         "keypad",     "Shift",
                                                "Shift+keypad", "Shift+Alt",  "Alt",
                                                "Ctrl",         "Shift+Ctrl", "Meta"};
    struct Row {
        int key;
        const char* name;
        StudyKey expected[Columns];
    };
    const Row rows[] = {
        // One column for each of the modifiers above, in their order.
        {Qt::Key_Space, "Space", {R, R, N, N, N, N, N, N, N}},
        {Qt::Key_Return, "Return", {R, R, N, N, N, N, N, N, N}},
        {Qt::Key_Enter, "Enter", {R, R, N, N, N, N, N, N, N}},
        {Qt::Key_1, "1", {C, C, C, C, N, N, N, N, N}},
        {Qt::Key_2, "2", {I, I, I, I, N, N, N, N, N}},
        // Neighbours of the marking keys and the other keys of the window mean nothing here.
        {Qt::Key_0, "0", {N, N, N, N, N, N, N, N, N}},
        {Qt::Key_3, "3", {N, N, N, N, N, N, N, N, N}},
        // Shift+1 on a US keyboard is "!": no mark.
        {Qt::Key_Exclam, "!", {N, N, N, N, N, N, N, N, N}},
        {Qt::Key_At, "@", {N, N, N, N, N, N, N, N, N}},
        {Qt::Key_Escape, "Escape", {N, N, N, N, N, N, N, N, N}},
        {Qt::Key_F1, "F1", {N, N, N, N, N, N, N, N, N}},
        {Qt::Key_Tab, "Tab", {N, N, N, N, N, N, N, N, N}},
        {Qt::Key_C, "C", {N, N, N, N, N, N, N, N, N}},
    };
    for (const Row& row : rows) {
        for (std::size_t m = 0; m < Columns; ++m) {
            EXPECT_EQ(studyKeyFor(row.key, modifiers[m], false), row.expected[m])
                << row.name << " with " << modifierNames[m];
            // A key held down counts once: its repeats ask nothing.
            EXPECT_EQ(studyKeyFor(row.key, modifiers[m], true), N)
                << row.name << " with " << modifierNames[m] << ", repeated";
        }
    }
}

TEST(SessionRules, NumberPanelCaptions) {
    EXPECT_EQ(numberCaption(QStringLiteral("Q7"), 12), QStringLiteral("Q7  of  12"));
    EXPECT_EQ(numberCaption(QString(), 3), QStringLiteral("  of  3"));
    EXPECT_EQ(restingNumberCaption(0), QStringLiteral("0  of  0"));
    EXPECT_EQ(restingNumberCaption(1000), QStringLiteral("0  of  1000"));
}

} // namespace
