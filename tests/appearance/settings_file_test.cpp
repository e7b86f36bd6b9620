// The settings file format: parsing any bytes into 19 lines, matching entries, writing bytes.
#include "appearance/settings_file.h"

#include "support/folder.h"

using namespace kovima;

namespace {

// Checks the settings format without any window, in both directions. Bytes go through parse to a
// fixed number of text lines and through lookOf to a Look of matched values; linesOf and serialise
// lead back again. The tests pin each step alone and then the round trip, since a look that is
// saved and loaded must not change. Line constants count from 1 while the string lists count from
// 0, hence the "- 1" wherever a list is indexed by one.
TEST(SettingsFile, DefaultFileIsTheNineteenDocumentedLines) {
    const QByteArray expected =
        "Button Face\r\nButton Face\r\nBlack\r\n10\r\nGreen (light)\r\nBlack\r\nGreen\r\n"
        "Button Face\r\ndefault.jpg\r\nNormal\r\nGreen\r\n12\r\nBlack\r\nCream\r\n12\r\n"
        "Black\r\nCream\r\nNavy\r\nLeft\r\n";
    // The result is an optional. An empty one never equals a byte array, so a refused encoding
    // fails here too.
    EXPECT_EQ(settings::serialise(settings::defaultLines()), expected);
}

struct ParseCase {
    const char* what;
    QByteArray bytes;
    QStringList firstLines; // the rest must be empty
};

TEST(SettingsFile, ParseGivesNineteenLinesWhateverTheFileHolds) {
    // Holds L1 to L25, so the last six lines, L20 to L25, must be dropped.
    QByteArray longFile;
    for (int i = 1; i <= 25; ++i)
        longFile += "L" + QByteArray::number(i) + "\r\n";
    QStringList first19;
    for (int i = 1; i <= 19; ++i)
        first19 << QStringLiteral("L%1").arg(i);
    // The encoding is settled by the bytes. E9 followed by CR is not valid UTF-8, so it is read as
    // Windows-1252, as is 80, the euro sign. C3 A9 is valid UTF-8 and gives one é even without a
    // mark at the start.
    const ParseCase cases[] = {
        {"empty file", "", {}},
        {"CR LF", "Navy\r\nRed\r\n", {"Navy", "Red"}},
        {"LF only and no final line end", "Navy\nRed", {"Navy", "Red"}},
        {"empty lines inside", "\r\n\r\nBlack\r\n", {"", "", "Black"}},
        {"lines after the 19th ignored", longFile, first19},
        {"Windows-1252 bytes", "Caf\xE9\r\n\x80\r\n", {"Caf\u00E9", "\u20AC"}},
        {"UTF-8 with its mark", "\xEF\xBB\xBFNavy\r\n\xE6\x97\xA5.jpg\r\n", {"Navy", "\u65E5.jpg"}},
        {"UTF-8 without a mark", "Navy\r\nCaf\xC3\xA9.jpg\r\n", {"Navy", "Caf\u00E9.jpg"}},
        {"a lone CR stays in its line", "Navy\rRed\r\n", {"Navy\rRed"}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList lines = settings::parse(c.bytes);
        // Stops the test if the count is wrong, because the loop below indexes up to the last
        // line.
        ASSERT_EQ(lines.size(), settings::LineCount);
        EXPECT_EQ(lines.mid(0, c.firstLines.size()), c.firstLines);
        for (int i = static_cast<int>(c.firstLines.size()); i < settings::LineCount; ++i)
            EXPECT_TRUE(lines[i].isEmpty()) << "line " << i + 1;
    }
}

TEST(SettingsFile, SerialisePadsToNineteenLinesInWindows1252WhileEveryLineFits) {
    const auto bytes = settings::serialise({"Navy", "", "Caf\u00E9"});
    ASSERT_TRUE(bytes.has_value());
    EXPECT_TRUE(bytes->startsWith("Navy\r\n\r\nCaf\xE9\r\n"));
    // Nineteen line ends for nineteen lines: the last line is closed as well, and the sixteen that
    // were not given are written empty.
    EXPECT_EQ(bytes->count("\r\n"), 19);
    EXPECT_EQ(settings::parse(*bytes).mid(0, 3), QStringList({"Navy", "", "Caf\u00E9"}));
}

// One character outside Windows-1252 moves the whole file to UTF-8, not just its own line. The
// mark at the start tells a reader so.
TEST(SettingsFile, APictureNameOutsideWindows1252IsWrittenInUtf8WithItsMark) {
    QStringList lines = settings::defaultLines();
    lines[settings::PictureDefault - 1] = QStringLiteral("\u65E5\u672C \u00E9t\u00E9.jpg");
    const auto bytes = settings::serialise(lines);
    ASSERT_TRUE(bytes.has_value());
    // The literal is split because a hex escape takes in every hex digit that follows. Joined up,
    // the "B" of "Button" would become part of \xBF.
    EXPECT_TRUE(bytes->startsWith("\xEF\xBB\xBF"
                                  "Button Face\r\n"));
    // The é would fit in one Windows-1252 byte but is written here as C3 A9, since a file has a
    // single encoding.
    EXPECT_TRUE(bytes->contains("\xE6\x97\xA5\xE6\x9C\xAC \xC3\xA9t\xC3\xA9.jpg\r\n"));
    EXPECT_EQ(settings::parse(*bytes), lines);
    // What no encoding holds is still refused.
    lines[settings::PictureDefault - 1] = QString(QChar(0xD800)) + QStringLiteral(".jpg");
    // D800 is half of a surrogate pair and no character by itself, so UTF-8 has no form for it
    // either, and serialise returns no bytes.
    EXPECT_FALSE(settings::serialise(lines).has_value());
}

// One row per line of the file: a value another learner could have chosen (written in another
// case), its own spelling, something no list holds, and what is kept of that.
struct LookCase {
    int line;
    const char* chosen;
    const char* spelled;
    // Mostly near misses, such as "Blue " with a space at its end or "Grey" for "Gray", to show
    // that only whole entries match.
    const char* garbage;
    // Empty where the value must come from a list. The picture name and the alignment are free
    // text, so theirs is kept, the alignment cut to 25 characters.
    const char* kept;
};
// "Button Face" is a good value for the option panel but garbage for the options font, because the
// two lines are matched against different colour lists.
const LookCase LookCases[] = {
    {settings::FormBackground, "navy", "Navy", "Dark blue", ""},
    {settings::OptionPanel, "BUTTON FACE", "Button Face", "Blue ", ""},
    {settings::OptionsFont, "red", "Red", "Button Face", ""},
    {settings::TextBoxFontSize, "18", "18", "13", ""},
    {settings::TextBoxColour, "aqua", "Aqua", "#00FFFF", ""},
    {settings::TextBoxFont, "MAROON", "Maroon", "", ""},
    {settings::KovimaFont, "purple", "Purple", "Purple!", ""},
    {settings::KovimaPanels, "lime", "Lime", "Green (dark)", ""},
    {settings::PictureDefault, "Sunset.BMP", "Sunset.BMP", "  no such.gif", "  no such.gif"},
    {settings::PictureAspect, "STRETCHED", "Stretched", "Fit", ""},
    {settings::PictureBorder, "olive", "Olive", "0", ""},
    {settings::QuestionSize, "8", "8", "twelve", ""},
    {settings::QuestionFont, "blue", "Blue", "Bleu", ""},
    {settings::QuestionBox, "white", "White", "Cream2", ""},
    {settings::AnswerSize, "14", "14", "-12", ""},
    {settings::AnswerFont, "teal", "Teal", "Teal Blue", ""},
    {settings::AnswerBox, "FUCHSIA", "Fuchsia", "Magenta", ""},
    {settings::StatisticsFont, "gray", "Gray", "Grey", ""},
    {settings::TextBoxAlign, "center", "center", "right-aligned, then some more text",
     "right-aligned, then some "},
};

// Takes the list by value, so the caller's copy stays as it was. The line counts from 1 and must
// exist in the list.
QStringList withLine(QStringList lines, int line, const QString& text) {
    lines[line - 1] = text;
    return lines;
}

TEST(SettingsLook, EveryLineHasOneDefaultAndTheDefaultLookIsTheDefaultFile) {
    // Ties the table to the format: a line added to the file without a row here fails at once.
    ASSERT_EQ(std::size(LookCases), size_t(settings::LineCount));
    const settings::Look look = settings::defaultLook();
    for (const LookCase& c : LookCases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(settings::lineText(look, c.line),
                  QString::fromLatin1(settings::info(c.line).defaultValue));
    }
    EXPECT_EQ(settings::serialise(settings::linesOf(look)),
              settings::serialise(settings::defaultLines()));
    EXPECT_TRUE(look.left());
    EXPECT_FALSE(look.stretched());
}

// Setting one line may not disturb another. Each row starts from a fresh default look, sets its
// line, and compares all nineteen lines with the defaults that have just that one replaced.
TEST(SettingsLook, EachLineReadsIntoItsOwnValueAndIsWrittenBackInItsListsSpelling) {
    for (const LookCase& c : LookCases) {
        SCOPED_TRACE(c.line);
        settings::Look look = settings::defaultLook();
        settings::setLine(look, c.line, QString::fromLatin1(c.chosen));
        const QStringList expected =
            withLine(settings::defaultLines(), c.line, QString::fromLatin1(c.spelled));
        // Only this line changed.
        EXPECT_EQ(settings::linesOf(look), expected);
        const auto bytes = settings::serialise(settings::linesOf(look));
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(*bytes, settings::serialise(expected));
        // The full circle through bytes. It holds only if the look stores the matched entry and
        // not the spelling given, as "navy" goes in and "Navy" is read back.
        EXPECT_EQ(settings::lookOf(settings::parse(*bytes)), look);
    }
}

TEST(SettingsLook, ALineNoListHoldsNamesNothingAndIsWrittenBackEmpty) {
    for (const LookCase& c : LookCases) {
        SCOPED_TRACE(c.line);
        const QStringList lines =
            withLine(settings::defaultLines(), c.line, QString::fromLatin1(c.garbage));
        const settings::Look look = settings::lookOf(lines);
        EXPECT_EQ(settings::linesOf(look),
                  withLine(settings::defaultLines(), c.line, QString::fromLatin1(c.kept)));
        // What was kept reads back as the same look.
        EXPECT_EQ(settings::lookOf(settings::linesOf(look)), look);
    }
    // A file cut short: the missing lines name nothing, and line 19 is not "Left".
    const settings::Look shortFile = settings::lookOf(settings::parse("Navy\r\n"));
    EXPECT_EQ(shortFile.formBackground, "Navy");
    // 0 stands for a size that matched nothing. It is not a size to draw with.
    EXPECT_EQ(shortFile.textBoxFontSize, 0);
    EXPECT_EQ(shortFile.pictureAspect, settings::Aspect::Unset);
    EXPECT_FALSE(shortFile.left());
    // Writing a short file back does not fill in defaults: "Navy" is followed by eighteen empty
    // lines.
    EXPECT_EQ(settings::linesOf(shortFile), withLine(QStringList(19, QString()), 1, "Navy"));
}

TEST(SettingsFile, EntriesMatchWithoutRegardToCase) {
    using settings::Values;
    struct Case {
        Values values;
        const char* text;
        int index;
    };
    // "Button Face" is entry 4 of the twenty colours and missing from the nineteen, so later
    // entries move down by one: navy is 12 in the first list and 11 in the second. For pictures,
    // match finds nothing even for default.jpg.
    const Case cases[] = {
        {Values::Colours20, "navy", 12},
        {Values::Colours19, "NAVY", 11},
        {Values::Colours20, "Button Face", 4},
        {Values::Colours19, "Button Face", -1},
        {Values::Colours20, "Dark blue", -1},
        {Values::Sizes, "14", 3},
        {Values::Sizes, "13", -1},
        {Values::Aspects, "stretched", 1},
        {Values::Aspects, "", -1},
        {Values::Pictures, "default.jpg", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settings::match(c.values, QString::fromLatin1(c.text)), c.index) << c.text;
}

TEST(SettingsFile, AlignmentAndAspectWordsAreReadInAnyCase) {
    for (const char* left : {"Left", "left", "LEFT"})
        EXPECT_TRUE(settings::isLeft(QString::fromLatin1(left))) << left;
    // Spaces count. " left" and "Left  " are not trimmed, so neither of them is read as left.
    for (const char* other : {"center", "Centre", "", " left", "Left  "})
        EXPECT_FALSE(settings::isLeft(QString::fromLatin1(other))) << other;
    EXPECT_TRUE(settings::isStretched("sTrEtChEd"));
    EXPECT_FALSE(settings::isStretched("Normal"));
    EXPECT_EQ(settings::alignmentText(QString(40, QLatin1Char('x'))).size(), 25);
}

// The limit counts characters, not UTF-16 units. A cut by units could split a surrogate pair, and
// the half left over could not be saved.
TEST(SettingsFile, TheAlignmentKeepsItsFirst25WholeCharacters) {
    // An emoji, a CJK Extension B ideograph and a musical symbol: each is two UTF-16 units.
    const QString emoji = QStringLiteral("\U0001F600");
    const QString ideograph = QStringLiteral("\U00020000");
    const QString clef = QStringLiteral("\U0001D11E");
    // Fills 24 places, so whatever is appended starts as the 25th character.
    const QString x24(24, QLatin1Char('x'));
    struct Case {
        const char* name;
        QString line;
        QString kept;
    };
    // With 24 letters and an emoji, the kept text is 25 characters but 26 units. Thirty ideographs
    // are cut to 25, which is 50 units. Thirteen clefs take 26 units yet stay whole, being only 13
    // characters.
    const Case cases[] = {
        {"pair as the 25th", x24 + emoji + QStringLiteral("yz"), x24 + emoji},
        {"pair as the 26th", x24 + QStringLiteral("y") + clef, x24 + QStringLiteral("y")},
        {"pairs only", ideograph.repeated(30), ideograph.repeated(25)},
        {"13 pairs", clef.repeated(13), clef.repeated(13)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(settings::alignmentText(c.line), c.kept);
    }
    // Saved again as line 19, the kept text reads back as it was.
    QStringList lines = settings::defaultLines();
    lines[settings::TextBoxAlign - 1] = settings::alignmentText(x24 + emoji + QStringLiteral("!"));
    const auto written = settings::serialise(lines);
    // A pair cut in half would already fail here, as serialise refuses a lone surrogate.
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(settings::parse(*written), lines);
}

} // namespace
