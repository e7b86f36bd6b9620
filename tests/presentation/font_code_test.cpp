// The font code Kovima and Quillo share: which lines are codes, the choices each letter stands for
// and the fonts they give, writing a code back, the settings' defaults, the swap.
#include "presentation/font_code.h"

#include <gtest/gtest.h>

using namespace kovima;

namespace {

constexpr TextAlign L = TextAlign::Left;
constexpr TextAlign C = TextAlign::Center;
constexpr PictureAspect Whole = PictureAspect::Normal;
constexpr PictureAspect Stretched = PictureAspect::Stretched;

// The order is media size, question size, answer size, media alignment and picture aspect. The
// three sizes differ from one another and from the fallbacks 10, 12 and 12, so a mix-up between
// boxes or an unwanted fallback shows in the results.
const FontSettings Settings{14, 18, 8, C, Stretched};

// A code is three groups of size, family and alignment, for media, question and answer, then one
// letter for the picture. In "eaadcbbaab", "eaa" gives 18 Arial left, "dcb" gives 14 SPIonic
// centred, "baa" gives 10 Arial left, and the last "b" stretches the picture.
TEST(FontCode, ExampleCodeDecodesEveryPosition) {
    for (const char* line : {"eaadcbbaab", "EAADCBBAAB", "eAaDcBbAaB"}) {
        const auto c = decodeFontCode(QString::fromLatin1(line));
        ASSERT_TRUE(c.has_value()) << line;
        EXPECT_TRUE(c->fromCode);
        EXPECT_EQ(c->media, (BoxFont{18, "Arial", L})) << line;
        EXPECT_EQ(c->question, (BoxFont{14, "SPIonic", C}));
        EXPECT_EQ(c->answer, (BoxFont{10, "Arial", L}));
        EXPECT_EQ(c->picture, Stretched);
    }
}

// Size letters a to e stand for 8, 10, 12, 14 and 18. The media family stops at b, while question
// and answer go on to c for SPIonic, so the highest code has "b" in second place but "c" in fifth
// and eighth.
TEST(FontCode, EachLetterChoosesItsValue) {
    const auto low = decodeFontCode("aaaaaaaaaa");
    const auto high = decodeFontCode("ebbecbecbb");
    ASSERT_TRUE(low && high);
    EXPECT_EQ(low->media, (BoxFont{8, "Arial", L}));
    EXPECT_EQ(high->media, (BoxFont{18, "Lucida Console", C}));
    EXPECT_EQ(low->question, (BoxFont{8, "Arial", L}));
    EXPECT_EQ(high->question, (BoxFont{18, "SPIonic", C}));
    EXPECT_EQ(high->answer, (BoxFont{18, "SPIonic", C}));
    EXPECT_EQ(low->picture, Whole);
    EXPECT_EQ(high->picture, Stretched);
    // Splits as "cab", "bba", "cba" and "b", which tells the question's size and family apart from
    // the answer's.
    const auto mid = decodeFontCode("cabbbacbab");
    ASSERT_TRUE(mid);
    EXPECT_EQ(mid->media.pointSize, 12);
    EXPECT_EQ(mid->question, (BoxFont{10, "Lucida Console", L}));
    EXPECT_EQ(mid->answer, (BoxFont{12, "Lucida Console", L}));
}

// Choices are letter indexes counted from 0, so 4 is written "e". A FontCode left at its defaults
// is not all "a": it gives "baacaacaaa", whose sizes 10, 12 and 12 are the ones defaultFonts falls
// back to.
TEST(FontCode, ChoicesWriteTheCodeThatReadsBackAsTheSameFonts) {
    struct Case {
        FontCode choices;
        const char* code;
        int mediaPt, questionPt, answerPt;
        const char* questionFamily;
        TextAlign questionAlign;
        PictureAspect picture;
    };
    const Case cases[] = {
        {{4, 0, 0, 3, 2, 1, 1, 0, 0, 1}, "eaadcbbaab", 18, 14, 10, "SPIonic", C, Stretched},
        {{0, 1, 1, 0, 1, 0, 4, 2, 1, 0}, "abbabaecba", 8, 8, 18, "Lucida Console", L, Whole},
        {{}, "baacaacaaa", 10, 12, 12, "Arial", L, Whole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const QString code = writeFontCode(c.choices);
        EXPECT_EQ(code, QString::fromLatin1(c.code));
        // Reading gives back the indexes, not the fonts; an empty result would compare unequal to
        // any choices, so this also proves that the written line is accepted.
        EXPECT_EQ(readFontCode(code), c.choices);
        EXPECT_EQ(readFontCode(code.toUpper()), c.choices);
        const auto fonts = decodeFontCode(code);
        ASSERT_TRUE(fonts);
        EXPECT_EQ(fonts->media.pointSize, c.mediaPt);
        EXPECT_EQ(fonts->question.pointSize, c.questionPt);
        EXPECT_EQ(fonts->answer.pointSize, c.answerPt);
        EXPECT_EQ(fonts->question.family, QString::fromLatin1(c.questionFamily));
        EXPECT_EQ(fonts->question.align, c.questionAlign);
        EXPECT_EQ(fonts->picture, c.picture);
    }
}

// Each number is held to the range of its own position. The leading 9 becomes "e", the last size
// letter, but 7 in sixth place becomes "b", because alignment has two letters; -1 and -4 become
// "a".
TEST(FontCode, ChoicesOutOfRangeAreWrittenAsTheNearestLetter) {
    EXPECT_EQ(writeFontCode({9, -1, 2, 5, 3, 7, -4, 0, 1, 2}), "eabecbaabb");
}

TEST(FontCode, LinesThatAreNotCodesGetTheSettings) {
    // Letters out of range at each position, wrong lengths, and the default words.
    const char* lines[] = {"faadcbbaab", "acadcbbaab",  "aacdcbbaab", "aaafcbbaab", "aaaedbbaab",
                           "aaaeccbaab", "aaaecbfaab",  "aaaecbadab", "aaaecbaacb", "aaaecbaaac",
                           "aaaecbaaa",  "aaaecbaaaaa", "FONT",       "font",       "RESERVED",
                           "",           "aaaecbaa1a",  "aaaecb aaa", "aaaadaaaaa", "aaaaaaaaac"};
    const FontChoice defaults = defaultFonts(Settings);
    for (const char* line : lines) {
        EXPECT_FALSE(isFontCode(QString::fromLatin1(line))) << line;
        EXPECT_FALSE(readFontCode(QString::fromLatin1(line))) << line;
        EXPECT_EQ(chooseFonts(QString::fromLatin1(line), false, Settings), defaults) << line;
        // The swap flag must not touch the settings' fonts. With question 18 and answer 8, an
        // exchange would show here as 8 and 18.
        EXPECT_EQ(chooseFonts(QString::fromLatin1(line), true, Settings), defaults) << line;
    }
}

TEST(FontCode, ACharacterOfTwoUnitsIsNoLetterAtAnyCount) {
    // An emoji, a CJK Extension B ideograph and a musical symbol: ten characters or ten units,
    // never a code.
    for (const QString& pair : {QStringLiteral("\U0001F600"), QStringLiteral("\U00020000"),
                                QStringLiteral("\U0001D11E")}) {
        // In order: 10 characters in 11 units, 9 characters in 10 units, 5 characters in 10 units,
        // and a pair in front with 10 characters in 11 units. Whichever way length is counted, the
        // pair must not pass for a letter.
        for (const QString& line :
             {QStringLiteral("aaaecbaaa") + pair, QStringLiteral("aaaecbaa") + pair,
              pair.repeated(5), pair + QStringLiteral("aaecbaaab")}) {
            EXPECT_FALSE(readFontCode(line)) << line.toStdString();
            EXPECT_EQ(chooseFonts(line, false, Settings), defaultFonts(Settings));
        }
    }
}

TEST(FontCode, SettingsDefaults) {
    const FontChoice d = defaultFonts(Settings);
    EXPECT_FALSE(d.fromCode);
    EXPECT_EQ(d.media, (BoxFont{14, "Arial", C}));
    EXPECT_EQ(d.question, (BoxFont{18, "Arial", L}));
    EXPECT_EQ(d.answer, (BoxFont{8, "Arial", L}));
    EXPECT_EQ(d.picture, Stretched);

    // The question and answer boxes are left-aligned whatever the media text's alignment.
    const FontChoice other = defaultFonts({10, 12, 12, L, Whole});
    EXPECT_EQ(other.media, (BoxFont{10, "Arial", L}));
    EXPECT_EQ(other.question, (BoxFont{12, "Arial", L}));
    EXPECT_EQ(other.picture, Whole);
}

// Zero and negative sizes count as no number, and each box falls back by itself to 10, 12 or 12.
TEST(FontCode, SizeSettingsWithoutANumberUseTheDefaultFileSizes) {
    for (const FontSettings& s : {FontSettings{}, FontSettings{0, -1, -3, C, Stretched}}) {
        const FontChoice d = defaultFonts(s);
        EXPECT_EQ(d.media.pointSize, 10);
        EXPECT_EQ(d.question.pointSize, 12);
        EXPECT_EQ(d.answer.pointSize, 12);
    }
}

TEST(FontCode, SwapGivesEachBoxTheLookOfTheTextItShows) {
    const FontChoice plain = chooseFonts("aaaeaaaaaa", false, Settings);
    EXPECT_EQ(plain.question.pointSize, 18);
    EXPECT_EQ(plain.answer.pointSize, 8);

    const FontChoice swapped = chooseFonts("aaaeaaaaaa", true, Settings);
    EXPECT_EQ(swapped.question.pointSize, 8);
    EXPECT_EQ(swapped.answer.pointSize, 18);

    // Before the swap "ebb" gives the question 18 Lucida Console centred and "aca" gives the
    // answer 8 SPIonic left; the flag exchanges the two groups whole.
    const FontChoice mixed = chooseFonts("aaaebbacab", true, Settings);
    // Each box's alignment goes with its size and family.
    EXPECT_EQ(mixed.question, (BoxFont{8, "SPIonic", L}));
    EXPECT_EQ(mixed.answer, (BoxFont{18, "Lucida Console", C}));
    // The media box and picture aspect are not part of the exchange.
    EXPECT_EQ(mixed.media, (BoxFont{8, "Arial", L}));
    EXPECT_EQ(mixed.picture, Stretched);
}

} // namespace
