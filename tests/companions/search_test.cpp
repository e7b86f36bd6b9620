// The search's pure rules: letter case, matching, first characters, labels and titles.
#include "companions/search.h"

#include <gtest/gtest.h>

using namespace kovima;

namespace {

// 1-based tables as the topic load leaves them.
struct Tables {
    // Index 0 holds an empty filler in both tables, so question n stands at index n.
    std::vector<QString> questions{QString()};
    std::vector<QString> answers{QString()};
    // Adds to both tables together, so a question and its answer keep the same index.
    void add(const QString& q, const QString& a) {
        questions.push_back(q);
        answers.push_back(a);
    }
    // Leaves out the filler: after nine calls of add the size is 10 and the count 9.
    int count() const { return static_cast<int>(questions.size()) - 1; }
};

// Searches all rows of the tables. The default encoding is the one under which only a to z ignore
// case.
std::vector<std::uint16_t> find(const Tables& t, const QString& text,
                                TextEncoding encoding = TextEncoding::Windows1252) {
    return search::findMatches(t.questions, t.answers, t.count(), text, encoding);
}

// Digits, signs, é and ß pass through unchanged; ß in particular does not grow into SS, so the
// text keeps its length.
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
    // The result lists question numbers in ascending order, whether the question or the answer
    // matched.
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
    // Row 6 matches in both texts but is listed once. "cat" finds row 3 inside "concatenate", and
    // a leading blank counts as part of the text sought: " first" matches row 5, which begins with
    // one.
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
    // The accented texts are narrow literals, so they are read as UTF-8; as Latin-1 each accented
    // letter would turn into two characters.
    for (const Case& c : cases)
        EXPECT_EQ(find(t, QString::fromUtf8(c.text)), c.expected) << c.text;
}

// In a UTF-8 topic letters of every script match without regard to case; in a Windows-1252 topic
// only a to z do, as they always have.
TEST(SearchMatches, EveryScriptIgnoresCaseInAUtf8TopicOnly) {
    Tables t;
    t.add(QStringLiteral("\u00e9t\u00e9 \u00e0 Paris"), QString()); // 1: French
    t.add(QStringLiteral("\u0417\u0434\u0440\u0430\u0432\u0441\u0442\u0432\u0443\u0439"),
          QStringLiteral("Hello")); // 2: Russian
    // Capital sigma has two small forms, one of them used only at the end of a word. The text
    // typed below ends in that final form and must still match the capital.
    t.add(QStringLiteral("\u039f\u0394\u03a5\u03a3\u03a3\u0395\u0399\u0391\u03a3"),
          QString()); // 3: Greek capitals, final sigma
    t.add(QStringLiteral("\u3053\u3093\u306b\u3061\u306f"),
          QStringLiteral("Good day"));                                          // 4: Japanese
    t.add(QStringLiteral("\u05e9\u05dc\u05d5\u05dd"), QStringLiteral("Peace")); // 5: Hebrew
    t.add(QStringLiteral("STRA\u1E9EE"), QString());          // 6: capital sharp s
    // Small letters that take two UTF-16 units each. The search uses the capitals, 0x28 lower
    // (U+10428 becomes U+10400), so case has to be compared by whole characters and not by single
    // units.
    t.add(QStringLiteral("\U00010428\U0001042F"), QString()); // 7: Deseret, beyond 16 bits
    struct Case {
        QString text;
        std::vector<std::uint16_t> utf8;
        std::vector<std::uint16_t> windows1252;
    };
    // Each row gives the matches for a UTF-8 topic, then for a Windows-1252 one. The two differ
    // where letters outside a to z change case; Japanese and Hebrew have no case and match in
    // both, as does plain ASCII such as "PEACE".
    const Case cases[] = {
        {QStringLiteral("\u00c9T\u00c9"), {1}, {}},
        {QStringLiteral("\u00e9t\u00e9"), {1}, {1}},
        {QStringLiteral("\u0437\u0434\u0440\u0430\u0432"), {2}, {}},
        {QStringLiteral("\u0417\u0414\u0420\u0410\u0412"), {2}, {}},
        {QStringLiteral("\u03bf\u03b4\u03c5\u03c3\u03c3\u03b5\u03b9\u03b1\u03c2"),
         {3},
         {}}, // final sigma typed
        {QStringLiteral("\u3061\u306f"), {4}, {4}},
        {QStringLiteral("\u05dc\u05d5"), {5}, {5}},
        {QStringLiteral("stra\u00dfe"), {6}, {}},
        {QStringLiteral("PEACE"), {5}, {5}},
        {QStringLiteral("GOOD"), {4}, {4}},
        {QStringLiteral("\U00010400\U00010407"), {7}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(find(t, c.text, TextEncoding::Utf8), c.utf8) << c.text.toStdString();
        // A byte order mark at the start of the topic makes no difference to matching.
        EXPECT_EQ(find(t, c.text, TextEncoding::Utf8WithBom), c.utf8) << c.text.toStdString();
        EXPECT_EQ(find(t, c.text, TextEncoding::Windows1252), c.windows1252)
            << c.text.toStdString();
    }
}

TEST(SearchMatches, OnlyTheLoadedQuestionsAreSearched) {
    Tables t;
    t.add(QStringLiteral("needle"), QString());
    t.add(QString(), QString());
    t.add(QStringLiteral("needle"), QString()); // stale row past the loaded count
    for (const TextEncoding e : {TextEncoding::Windows1252, TextEncoding::Utf8}) {
        // With a count of 2, only rows 1 and 2 are looked at; row 3 holds the word too but must
        // not appear.
        EXPECT_EQ(search::findMatches(t.questions, t.answers, 2, QStringLiteral("needle"), e),
                  (std::vector<std::uint16_t>{1}));
        // A count larger than the tables never reads past them.
        EXPECT_EQ(search::findMatches(t.questions, t.answers, 1000, QStringLiteral("needle"), e),
                  (std::vector<std::uint16_t>{1, 3}));
    }
}

// Letters of every script may start a search ("ähnlich" searches "ähnlich"); blanks, control
// characters and the other symbols stay refused.
TEST(SearchFirstCharacter, AcceptedAndRefused) {
    const QString accepted = QStringLiteral(
        "!#$%&(),-.09@AZaz[]^_{}~\u00e4\u00e9\u00c9\u00df\u0416\u03a9\u65e5\u3042\uac00\u05e9\u0645"
        "\U0001D400");
    // toUcs4 joins surrogate pairs, so U+1D400 is judged as one character and not as two halves.
    for (const uint c : accepted.toUcs4())
        EXPECT_TRUE(search::acceptsFirstCharacter(c)) << c;
    // Digits are accepted in ASCII only: 0 and 9 pass above, while the Arabic-Indic U+0661 is
    // refused here. A combining accent (U+0301) cannot start a search either, having no letter
    // before it.
    const QString refused = QStringLiteral(
        " \"'*+/"
        ":;<=>?\\`|\x7f\t\x01\u00a0\u20ac\u00bf\u00ab\u3000\u300c\u0661\u0301\u2019\U0001F600");
    for (const uint c : refused.toUcs4())
        EXPECT_FALSE(search::acceptsFirstCharacter(c)) << c;
}

TEST(SearchFirstCharacter, AnInputMethodsTextLosesOnlyWhatCannotStartASearch) {
    // Characters are dropped from the front up to the first one that can start a search, and the
    // rest is kept untouched: "  a b" becomes "a b", with its inner blank, and a closing bracket
    // at the end survives. If no character qualifies, the result is empty.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("\u65e5\u672c"), QStringLiteral("\u65e5\u672c")},
        {QStringLiteral("\u3000\u300c\u65e5\u672c\u300d"), QStringLiteral("\u65e5\u672c\u300d")},
        {QStringLiteral("  a b"), QStringLiteral("a b")},
        {QStringLiteral("\u00e4hnlich"), QStringLiteral("\u00e4hnlich")},
        {QStringLiteral(" ?"), QString()},
        {QString(), QString()},
        // Characters of two UTF-16 units are judged whole: an emoji and a musical symbol cannot
        // start a search, a CJK Extension B ideograph can.
        {QStringLiteral("\U0001F600a"), QStringLiteral("a")},
        {QStringLiteral("\U0001D11E\U00020000\U0001F600"), QStringLiteral("\U00020000\U0001F600")},
        {QStringLiteral("\U0001F600\U0001D11E"), QString()},
    };
    for (const auto& [typed, kept] : cases)
        EXPECT_EQ(search::acceptedStart(typed), kept) << typed.toStdString();
}

TEST(SearchLabel, TextAndLeftEdgeFollowTheCount) {
    struct Case {
        int matches;
        const char* text;
        int left;
    };
    // The left edge follows the length of the text: 46 for the shorter singular, 44 for other
    // single digits, 40 for two digits and 37 from three digits on, where 1000 gets no further
    // shift.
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
    // The prompt has a fixed place of its own, 45, which the window returns to when a result is
    // discarded.
    EXPECT_EQ(search::promptLabel().text, QStringLiteral("Enter a word / phrase ..."));
    EXPECT_EQ(search::promptLabel().left, 45);
}

TEST(SearchTitle, TwoBlanksAfterFound) {
    // The first number is the position among the matches, the second their total.
    EXPECT_EQ(search::foundTitle(2, 17), QStringLiteral("Found  2/17"));
}

} // namespace
