// Finding in a topic: which records hold a text, the way round them, and the find bar over the
// editor as a person uses it from the keyboard.
#include "editor/gui/editor_window.h"
#include "editor/topic_find.h"
#include "editor_fixture.h"
#include "support/fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using namespace quillo;
using kovima::test::keyToFocused;
using kovima::test::TopicRecord;
using kovima::test::WorkingFolder;
using quillo::test::EditorTest;

namespace {

Topic sample() {
    Topic t;
    t.records = {
        {QStringLiteral("1"), DefaultMedia, DefaultFont, QStringLiteral("Capital of France?"),
         QStringLiteral("Paris")},
        {QStringLiteral("2"), DefaultMedia, DefaultFont, QStringLiteral("Un caf\u00E9, s'il vous"),
         QStringLiteral("A coffee, please")},
        {QStringLiteral("France-3"), DefaultMedia, DefaultFont, QStringLiteral("Largest river?"),
         QStringLiteral("Loire")},
        {QStringLiteral("4"), DefaultMedia, DefaultFont, QStringLiteral("cafe\u0301 au lait"),
         QStringLiteral("white coffee\nwith milk")},
    };
    return t;
}

} // namespace

TEST(TopicFind, MatchesLabelsQuestionsAndAnswersWhateverTheCaseAndAccentForm) {
    const struct {
        const char* text;
        std::vector<int> rows;
    } cases[] = {
        {"france", {0, 2}},          // a question, and a label
        {"COFFEE", {1, 3}},          // answers, case ignored
        {"caf\u00E9", {1, 3}},       // composed é typed, found composed and decomposed
        {"cafe\u0301", {1, 3}},      // decomposed typed
        {"cafe", {}},                // the accent is part of the letter
        {"coffee with", {}},         // a line break is not a blank
        {"white coffee\nwith", {3}}, // across the break when it is typed
        {"", {}},
        {"zebra", {}},
    };
    const Topic topic = sample();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(matchingRecords(topic, QString::fromUtf8(c.text)), c.rows);
    }
}

TEST(TopicFind, NextAndPreviousGoRoundTheEnds) {
    const std::vector<int> matches = {2, 5, 9};
    const struct {
        int row;
        bool forward;
        int expected;
    } cases[] = {
        {-1, true, 2}, {2, true, 5},  {3, true, 5},  {9, true, 2},  {12, true, 2},
        {5, false, 2}, {2, false, 9}, {0, false, 9}, {6, false, 5}, {9, false, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nextMatch(matches, c.row, c.forward), c.expected)
            << c.row << (c.forward ? " forward" : " back");
    }
    EXPECT_EQ(nextMatch({}, 3, true), -1);
}

namespace {

// A topic of 6 questions where questions 2, 4 and 6 (rows 1, 3, 5) hold "river".
void writeRivers(const WorkingFolder& folder) {
    folder.writeLines(QStringLiteral("subjects/S/T.txt"),
                      WorkingFolder::topicLines(6, [](int i, TopicRecord& r) {
                          r.question = {i % 2 == 0 ? QStringLiteral("The River %1").arg(i)
                                                   : QStringLiteral("Mountain %1").arg(i)};
                      }));
}

} // namespace

TEST_F(EditorTest, CtrlFFindsAsYouTypeAndEnterGoesRound) {
    writeRivers(folder);
    open();
    auto* records = find<QListWidget>("LstRecords");
    auto* edit = find<QLineEdit>("EdtFind");
    auto* count = find<QLabel>("LblFind");
    ASSERT_FALSE(find<QWidget>("FindBar")->isVisible());

    keyToFocused(window.get(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(edit->isVisible());
    ASSERT_EQ(window->focusWidget(), edit);
    QTest::keyClicks(edit, QStringLiteral("river"));
    EXPECT_EQ(records->currentRow(), 1);
    EXPECT_EQ(count->text(), QStringLiteral("1 of 3"));
    EXPECT_EQ(find<QPlainTextEdit>("MemoQuestion")->toPlainText(), QStringLiteral("The River 2"));

    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int row;
        const char* count;
    } steps[] = {
        {Qt::Key_Return, Qt::NoModifier, 3, "2 of 3"},
        {Qt::Key_Return, Qt::NoModifier, 5, "3 of 3"},
        {Qt::Key_Return, Qt::NoModifier, 1, "1 of 3"}, // round to the first
        {Qt::Key_Return, Qt::ShiftModifier, 5, "3 of 3"},
        {Qt::Key_F3, Qt::NoModifier, 1, "1 of 3"},
        {Qt::Key_F3, Qt::ShiftModifier, 5, "3 of 3"},
    };
    for (const auto& s : steps) {
        keyToFocused(window.get(), s.key, s.modifiers);
        EXPECT_EQ(records->currentRow(), s.row);
        EXPECT_EQ(count->text(), QString::fromLatin1(s.count));
        EXPECT_EQ(window->focusWidget(), edit); // typing the next search goes on in the bar
    }
    EXPECT_FALSE(window->isModified());
}

TEST_F(EditorTest, TheFindBarSaysWhenNothingMatchesAndEscapeClosesIt) {
    writeRivers(folder);
    open();
    auto* records = find<QListWidget>("LstRecords");
    keyToFocused(window.get(), Qt::Key_F, Qt::ControlModifier);
    auto* edit = find<QLineEdit>("EdtFind");
    QTest::keyClicks(edit, QStringLiteral("lake"));
    EXPECT_EQ(find<QLabel>("LblFind")->text(), QStringLiteral("Not found"));
    EXPECT_EQ(records->currentRow(), 0); // the question on show stays

    keyToFocused(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(find<QWidget>("FindBar")->isVisible());
    EXPECT_EQ(window->focusWidget(), records);
    EXPECT_EQ(records->currentRow(), 0);
}
