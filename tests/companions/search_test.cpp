// The search's pure rules: letter case, matching, first characters, labels and titles.
#include "companions/search.h"

#include <gtest/gtest.h>

using namespace kovima;

namespace {

// 1-based tables as the topic load leaves them.
struct Tables {
    std::vector<QString> questions{QString()};
    std::vector<QString> answers{QString()};
    void add(const QString& q, const QString& a) {
        questions.push_back(q);
        answers.push_back(a);
    }
    int count() const { return static_cast<int>(questions.size()) - 1; }
};

std::vector<std::uint16_t> find(const Tables& t, const QString& text) {
    return search::findMatches(t.questions, t.answers, t.count(), text);
}

TEST(SearchCase, OnlyAsciiLettersAreUpperCased) {
    EXPECT_EQ(search::upperAsciiLetters(QStringLiteral("abc xyz 09 ~[) é ß")),
              QStringLiteral("ABC XYZ 09 ~[) é ß"));
}

TEST(SearchMatches, QuestionOfThreeAndAnswerOfSeven) {
    Tables t;
    for (int i = 1; i <= 9; ++i)
        t.add(QStringLiteral("Question %1").arg(i), QStringLiteral("Answer %1").arg(i));
    t.questions[3] = QStringLiteral("Where is the volcano?");
    t.answers[7] = QStringLiteral("A Volcano erupts");
    EXPECT_EQ(find(t, QStringLiteral("volcano")), (std::vector<std::uint16_t>{3, 7}));
}

TEST(SearchMatches, CaseAndSubstringRules) {
    Tables t;
    t.add(QStringLiteral("abc"), QString());                     // 1
    t.add(QString(), QStringLiteral("Abc"));                     // 2
    t.add(QStringLiteral("concatenate"), QString());             // 3
    t.add(QStringLiteral("\u00e9t\u00e9"), QString());           // 4: lower-case e acute
    t.add(QStringLiteral(" first line second line"), QString()); // 5: a joined two-line question
    t.add(QStringLiteral("abc"), QStringLiteral("ABC"));         // 6: both texts, counted once
    struct Case {
        const char* text;
        std::vector<std::uint16_t> expected;
    };
    const std::vector<Case> cases = {
        {"ABC", {1, 2, 6}},
        {"abc", {1, 2, 6}},
        {"aBc", {1, 2, 6}},
        {"cat", {3}},
        {"line second", {5}},
        {" first", {5}},
        {"\u00c9T\u00c9", {}}, // upper-case accents do
                               // not find lower-case
                               // ones
        {"\u00e9t\u00e9", {4}},
        {"zzz", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(find(t, QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(SearchMatches, OnlyTheLoadedQuestionsAreSearched) {
    Tables t;
    t.add(QStringLiteral("needle"), QString());
    t.add(QString(), QString());
    t.add(QStringLiteral("needle"), QString()); // stale row past the loaded count
    EXPECT_EQ(search::findMatches(t.questions, t.answers, 2, QStringLiteral("needle")),
              (std::vector<std::uint16_t>{1}));
    // A count larger than the tables never reads past them.
    EXPECT_EQ(search::findMatches(t.questions, t.answers, 1000, QStringLiteral("needle")),
              (std::vector<std::uint16_t>{1, 3}));
}

TEST(SearchFirstCharacter, AcceptedAndRefused) {
    for (const QChar c : QStringLiteral("!#$%&(),-.09@AZaz[]^_{}~"))
        EXPECT_TRUE(search::acceptsFirstCharacter(c)) << QString(c).toStdString();
    const QString refused = QStringLiteral(" \"'*+/:;<=>?\\`|\x7f\t\x01\u00e9\u00c9\u20ac");
    for (const QChar c : refused)
        EXPECT_FALSE(search::acceptsFirstCharacter(c)) << int(c.unicode());
}

TEST(SearchLabel, TextAndLeftEdgeFollowTheCount) {
    struct Case {
        int matches;
        const char* text;
        int left;
    };
    const Case cases[] = {
        {0, "Kovima found 0 questions", 44},     {1, "Kovima found 1 question", 46},
        {2, "Kovima found 2 questions", 44},     {9, "Kovima found 9 questions", 44},
        {10, "Kovima found 10 questions", 40},   {99, "Kovima found 99 questions", 40},
        {100, "Kovima found 100 questions", 37}, {1000, "Kovima found 1000 questions", 37},
    };
    for (const Case& c : cases) {
        const auto place = search::resultLabel(c.matches);
        EXPECT_EQ(place.text, QString::fromLatin1(c.text));
        EXPECT_EQ(place.left, c.left) << c.matches;
    }
    EXPECT_EQ(search::promptLabel().text, QStringLiteral("Enter a word / phrase ..."));
    EXPECT_EQ(search::promptLabel().left, 45);
}

TEST(SearchTitle, TwoBlanksAfterFound) {
    EXPECT_EQ(search::foundTitle(2, 17), QStringLiteral("Found  2/17"));
}

} // namespace
