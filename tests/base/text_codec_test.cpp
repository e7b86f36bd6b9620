// Text files: telling UTF-8 from Windows-1252, decoding, encoding, line splitting; the bounded
// reader and the writers that never write through anything but a regular file.
#include "support/folder.h"
#include "support/hostile.h"

#include "base/io_error.h"
#include "base/text_codec.h"

#include <QFileInfo>
#include <algorithm>
#include <sys/stat.h>

using namespace kovima;
using namespace kovima::test;

namespace {

TEST(Cp1252, DecodesEveryByteAndRoundTripsTheAssignedOnes) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = fromCp1252(all);
    // One byte has to give one UTF-16 unit, or the lookups by byte value below would land on the
    // wrong character.
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text.at(0x80), QChar(0x20AC)); // €
    EXPECT_EQ(text.at(0xE9), QChar(0x00E9)); // é
    EXPECT_EQ(text.at(0x92), QChar(0x2019)); // ’
    EXPECT_EQ(text.at(0x9F), QChar(0x0178)); // Ÿ
    const auto back = toCp1252(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, all);
}

TEST(Cp1252, RefusesCharactersItCannotHoldAndNamesThem) {
    struct Case {
        QString text;
        QChar bad;
    };
    // Each text holds exactly one character outside Windows-1252. In the first, U+00E9 fits as
    // byte E9 and is passed over, so U+0394 is the one reported.
    const Case cases[] = {{QStringLiteral("caf\u00e9 \u0394"), QChar(0x0394)},
                          {QStringLiteral("\u4e2d"), QChar(0x4E2D)},
                          {QStringLiteral("ok \u2603 snow"), QChar(0x2603)}};
    for (const Case& c : cases) {
        // Declared anew for each case, so a character left over from the previous one cannot
        // satisfy the check.
        QChar bad;
        EXPECT_FALSE(toCp1252(c.text, &bad).has_value());
        EXPECT_EQ(bad, c.bad);
    }
}

TEST(LineSplitterTest, SplitsAtLfDropsTheCrBeforeItAndKeepsEmptyLines) {
    struct Case {
        QByteArray bytes;
        QStringList lines;
    };
    // A line feed ends a line and does not begin another: "a\r\nb\r\n" is two lines, not three.
    // Empty input still counts as one empty line. The last case passes its length of 4, since a
    // QByteArray made from a bare literal would stop at the NUL.
    const Case cases[] = {
        {"", {""}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\r\n\r\nc\r\n", {"a", "", "c"}},
        {"\r\n", {""}},
        {"a\rb\n", {"a\rb"}}, // a lone CR does not end a line
        {QByteArray("x\0y\n", 4), {QString::fromLatin1("x\0y", 3)}},
    };
    for (const Case& c : cases) {
        QStringList got;
        LineSplitter splitter(c.bytes);
        // For empty input atEnd() must be false at first, because one empty line is still due.
        while (!splitter.atEnd())
            got << splitter.next();
        EXPECT_EQ(got, c.lines) << c.bytes.toStdString();
        // Decoded text splits the same way.
        const QString text = fromCp1252(c.bytes);
        // fromCp1252 gives one unit per byte, so the breaks fall at the same places in the text as
        // in the bytes. The walker works on a view of the text, hence toString() for the lines
        // that are kept.
        QStringList fromText;
        LineWalker<QStringView> walker(text);
        while (!walker.atEnd())
            fromText << walker.nextLine().toString();
        EXPECT_EQ(fromText, c.lines) << c.bytes.toStdString();
    }
}

// ---- Which encoding a file is read in

QByteArray cp1252(const QString& text) {
    // value() throws if a character does not fit, so a sample outside Windows-1252 fails loudly
    // instead of testing other bytes than intended.
    return toCp1252(text).value();
}

// The mark outranks everything after it, even broken UTF-8. Without a mark, a single invalid
// sequence anywhere makes the whole file Windows-1252. Pure ASCII is valid in both and counts as
// Windows-1252, because it has no multi-byte sequence to speak for UTF-8.
TEST(DetectEncoding, Utf8ByItsMarkOrByValidMultiByteSequencesElseWindows1252) {
    struct Case {
        const char* name;
        QByteArray bytes;
        TextEncoding encoding;
    };
    // The refused sequences sit right at the limits: C0 AF and E0 80 AF both spell U+002F in too
    // many bytes, ED A0 80 would be U+D800, and F4 90 80 80 would be U+110000, one past the
    // accepted F4 8F BF BF. One literal is split after \xBF because a hex escape swallows every
    // hex digit that follows, and "caf" consists of nothing else.
    const Case cases[] = {
        {"empty", "", TextEncoding::Windows1252},
        {"plain ASCII", "[Q1\r\nMEDIA\r\n", TextEncoding::Windows1252},
        {"mark alone", "\xEF\xBB\xBF", TextEncoding::Utf8WithBom},
        {"mark, then ASCII", "\xEF\xBB\xBF[Q1\r\n", TextEncoding::Utf8WithBom},
        {"mark, then broken UTF-8",
         "\xEF\xBB\xBF"
         "caf\xE9",
         TextEncoding::Utf8WithBom},
        {"two-byte letter", "caf\xC3\xA9", TextEncoding::Utf8},
        {"Cyrillic", "\xD0\x96\xD0\xB8\xD0\xB7\xD0\xBD\xD1\x8C", TextEncoding::Utf8},
        {"Japanese", "\xE6\x97\xA5\xE6\x9C\xAC", TextEncoding::Utf8},
        {"emoji (four bytes)", "ok \xF0\x9F\x98\x80", TextEncoding::Utf8},
        {"highest code point", "\xF4\x8F\xBF\xBF", TextEncoding::Utf8},
        {"one Windows-1252 byte", "caf\xE9", TextEncoding::Windows1252},
        {"valid, then one stray byte", "\xC3\xA9 and \xE9", TextEncoding::Windows1252},
        {"sequence cut at the end", "caf\xC3", TextEncoding::Windows1252},
        {"continuation byte alone", "a\x80z", TextEncoding::Windows1252},
        {"overlong slash", "\xC0\xAF", TextEncoding::Windows1252},
        {"overlong three bytes", "\xE0\x80\xAF", TextEncoding::Windows1252},
        {"surrogate half", "\xED\xA0\x80", TextEncoding::Windows1252},
        {"past U+10FFFF", "\xF4\x90\x80\x80", TextEncoding::Windows1252},
        {"byte F5", "\xF5\x80\x80\x80", TextEncoding::Windows1252},
        {"UTF-16 mark", "\xFF\xFEh\0", TextEncoding::Windows1252},
    };
    for (const Case& c : cases)
        EXPECT_EQ(detectEncoding(c.bytes), c.encoding) << c.name;
}

// What people write in Windows-1252: letters with accents next to plain letters, blanks and
// punctuation. No such text may be taken for UTF-8.
TEST(DetectEncoding, TypicalAccentedWindows1252TextsAreNeverTakenForUtf8) {
    // In UTF-8 a lead byte must be followed by bytes from 80 to BF. Here an accented letter is
    // mostly followed by something else: in "café au" E9 announces three bytes but a blank, 20,
    // comes next. A lone E9 at the end of the text fails because its sequence is cut short.
    const QString texts[] = {
        QStringLiteral("caf\u00e9 au lait"),
        QStringLiteral("M\u00fcller, Stra\u00dfe 7"),
        QStringLiteral("na\u00efve fa\u00e7ade"),
        QStringLiteral("\u00c6r\u00f8 and \u00c5ngstr\u00f6m"),
        QStringLiteral("Se\u00f1or Pe\u00f1a, ma\u00f1ana"),
        QStringLiteral("\u0152uvre, c\u0153ur"),
        QStringLiteral("\u00ab guillemets \u00bb"),
        QStringLiteral("S\u00e3o Paulo, Bras\u00edlia"),
        QStringLiteral("d\u00e9j\u00e0 vu"),
        QStringLiteral("Gr\u00f6\u00dfe: 12 \u00b0C"),
        QStringLiteral("Z\u00fcrich \u2013 Gen\u00e8ve"),
        QStringLiteral("\u20ac 3,20 \u2022 \u00a3 2.80 \u2022 \u00a5 400"),
        QStringLiteral("\u201cquoted\u201d and \u2018single\u2019"),
        QStringLiteral("\u00bd cup, \u00bc litre"),
        QStringLiteral("\u00a9 2024 \u2122 \u00ae"),
        QStringLiteral("fianc\u00e9e \u2014 \u00e9l\u00e8ve"),
        QStringLiteral("\u00bfQu\u00e9 tal? \u00a1Hola!"),
        QStringLiteral("H\u00e6tta, \u00de\u00f3r, \u00f0"),
        QStringLiteral("\u0160koda \u017dilina"),
        QStringLiteral("\u00c0 bient\u00f4t, \u00e7a va"),
        QStringLiteral("l'\u00e9t\u00e9 \u00e0 No\u00ebl"),
        QStringLiteral("\u00dcberm\u00e4\u00dfig \u00e4hnlich"),
        QStringLiteral("Fran\u00e7ais\r\n\u00c9cole\r\n"),
        QStringLiteral("\u00e9"),
        QStringLiteral("\u00fc\u00fc\u00fc"),
    };
    for (const QString& text : texts)
        EXPECT_EQ(detectEncoding(cp1252(text)), TextEncoding::Windows1252) << text.toStdString();
}

// ---- Decoding and encoding in either encoding

TEST(DecodeText, BrokenBytesBecomeReplacementsAndAMarkInsideTheTextStays) {
    // An incomplete sequence becomes one U+FFFD and takes no following byte with it. The line feed
    // after C3 has to survive, or two lines would run together.
    const TextEncoding utf8 = TextEncoding::Utf8;
    EXPECT_EQ(decodeText("caf\xC3", utf8), QStringLiteral("caf\ufffd"));
    EXPECT_EQ(decodeText("\xA9t\xC3\xA9", utf8), QStringLiteral("\ufffdt\u00e9"));
    EXPECT_EQ(decodeText("a\xC3\nb", utf8), QStringLiteral("a\ufffd\nb")); // nothing spills over
    // U+FEFF at the start is text: only the file's own mark is skipped, by skipUtf8Bom.
    EXPECT_EQ(decodeText("\xEF\xBB\xBFx", utf8), QStringLiteral("\ufeffx"));
    // Four bytes give one character, which a QString holds as two UTF-16 units.
    EXPECT_EQ(decodeText("\xF0\x9F\x98\x80", utf8), QStringLiteral("\U0001F600"));
    // decodeText obeys the encoding it is given and does not detect: C3 A9, valid UTF-8 for one
    // letter, is two characters here.
    EXPECT_EQ(decodeText("caf\xC3\xA9", TextEncoding::Windows1252),
              QStringLiteral("caf\u00c3\u00a9"));
}

// ---- Counting the characters of a line

TEST(Characters, ACharacterOfTwoUnitsCountsOnceAndIsNeverCut) {
    // An emoji, a CJK Extension B ideograph and a musical symbol, each two UTF-16 units.
    const QString emoji = QStringLiteral("\U0001F600");
    const QString ideograph = QStringLiteral("\U00020000");
    const QString clef = QStringLiteral("\U0001D11E");
    // count is in characters, not UTF-16 units. firstTwo and afterTwo together make up the whole
    // text, while lastTwo overlaps firstTwo when there are three characters.
    struct Case {
        const char* name;
        QString text;
        qsizetype count;
        QString firstTwo, afterTwo, lastTwo;
    };
    // In "pairs only" the text has six units and three characters, so the first two characters are
    // four units. The units of "lone halves" are DE00 D83D DE00 D83D: only the middle two form a
    // pair, since a low half followed by a high one does not, which leaves three characters.
    const Case cases[] = {
        {"empty", QString(), 0, QString(), QString(), QString()},
        {"ASCII", QStringLiteral("abc"), 3, QStringLiteral("ab"), QStringLiteral("c"),
         QStringLiteral("bc")},
        {"Windows-1252 letters", QStringLiteral("\u00e9\u20ac\u0178"), 3,
         QStringLiteral("\u00e9\u20ac"), QStringLiteral("\u0178"), QStringLiteral("\u20ac\u0178")},
        {"pairs only", emoji + ideograph + clef, 3, emoji + ideograph, clef, ideograph + clef},
        {"pair second", QStringLiteral("a") + emoji + QStringLiteral("b"), 3,
         QStringLiteral("a") + emoji, QStringLiteral("b"), emoji + QStringLiteral("b")},
        {"pair first", clef + QStringLiteral("xy"), 3, clef + QStringLiteral("x"),
         QStringLiteral("y"), QStringLiteral("xy")},
        {"one pair", ideograph, 1, ideograph, QString(), ideograph},
        // A lone half (never in decoded text) is a character of its own.
        {"lone halves", QString(QChar(0xDE00)) + emoji + QChar(0xD83D), 3,
         QString(QChar(0xDE00)) + emoji, QString(QChar(0xD83D)), emoji + QChar(0xD83D)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(characterCount(c.text), c.count);
        EXPECT_EQ(firstCharacters(c.text, 2), c.firstTwo);
        EXPECT_EQ(afterCharacters(c.text, 2), c.afterTwo);
        EXPECT_EQ(lastCharacters(c.text, 2), c.lastTwo);
        // The ends of the range: 0 takes nothing and skips nothing, and 9, more than any case
        // holds, gives the whole text instead of reading past its end.
        EXPECT_EQ(firstCharacters(c.text, 0), QString());
        EXPECT_EQ(afterCharacters(c.text, 0), c.text);
        EXPECT_EQ(firstCharacters(c.text, 9), c.text);
        EXPECT_EQ(lastCharacters(c.text, 9), c.text);
    }
}

// Nothing in Windows-1252 decodes to a surrogate pair, so for such text the character functions
// must agree with plain QString slicing.
TEST(Characters, AWindows1252TextCountsAsItsUnits) {
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = fromCp1252(all);
    EXPECT_EQ(characterCount(text), text.size());
    // The text has 255 units, so the counts include one below its length, its exact length and one
    // beyond it. n is a qsizetype because std::min needs both its arguments to be of one type.
    for (const qsizetype n : {0, 2, 4, 25, 254, 255, 300}) {
        EXPECT_EQ(firstCharacters(text, n), text.left(n));
        // For n = 300 the start is capped at 255, the end of the text, and what remains is empty.
        EXPECT_EQ(afterCharacters(text, n), text.mid(std::min(n, text.size())));
        EXPECT_EQ(lastCharacters(text, n), text.right(n));
    }
}

TEST(DecodeLines, ReadsTheLinesInTheEncodingFoundAndSkipsTheMarkOnce) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList lines;
        TextEncoding encoding;
    };
    // An empty file has no lines at all, but a file holding just the mark has one empty line. Only
    // the mark at the very start is dropped: in the "mark" case the same three bytes on the second
    // line stay as U+FEFF. In the UTF-8 case the last line counts although no line break follows
    // it.
    const Case cases[] = {
        {"empty file", "", {}, TextEncoding::Windows1252},
        {"Windows-1252",
         "caf\xE9\r\n\x80\r\n",
         {QStringLiteral("caf\u00e9"), QStringLiteral("\u20ac")},
         TextEncoding::Windows1252},
        {"UTF-8",
         "\xD0\x96\r\n\r\n\xCE\xA9",
         {QStringLiteral("\u0416"), "", QStringLiteral("\u03a9")},
         TextEncoding::Utf8},
        {"mark",
         "\xEF\xBB\xBF[Q1\r\n\xEF\xBB\xBF\r\n",
         {"[Q1", QStringLiteral("\ufeff")},
         TextEncoding::Utf8WithBom},
        {"mark alone", "\xEF\xBB\xBF", {""}, TextEncoding::Utf8WithBom},
    };
    for (const Case& c : cases) {
        const TextLines text = decodeLines(c.bytes);
        EXPECT_EQ(text.lines, c.lines) << c.name;
        EXPECT_EQ(text.encoding, c.encoding) << c.name;
    }
}

// Unlike detectEncoding, this also honours the UTF-16 marks: FF FE puts the low byte first, FE FF
// the high byte. Those two inputs pass their lengths, 8 and 6, because they contain zero bytes.
TEST(TextFile, DecodesByAnyByteOrderMarkElseByTheUtf8Rule) {
    EXPECT_EQ(decodeTextFile("\xEF\xBB\xBF"
                             "caf\xC3\xA9\r\nline 2\r\n"),
              (QStringList{QStringLiteral("caf\u00e9"), "line 2"}));
    EXPECT_EQ(decodeTextFile(QByteArray("\xFF\xFE"
                                        "h\0i\0\n\0",
                                        8)),
              QStringList{"hi"});
    EXPECT_EQ(decodeTextFile(QByteArray("\xFE\xFF"
                                        "\0h\0i",
                                        6)),
              QStringList{"hi"});
    // Without a mark the UTF-8 rule decides: E9 followed by a blank is no valid sequence, so this
    // is Windows-1252, while the D7 pairs in the next case are valid UTF-8.
    EXPECT_EQ(decodeTextFile("caf\xE9 \x80"), QStringList{QStringLiteral("caf\u00e9 \u20ac")});
    EXPECT_EQ(decodeTextFile("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D\n"),
              QStringList{QStringLiteral("\u05e9\u05dc\u05d5\u05dd")});
    // An empty file gives one empty line here, where decodeLines gives none.
    EXPECT_EQ(decodeTextFile(""), QStringList{""});
}

TEST(EncodingForSave, Windows1252WhileEverythingFitsThenUtf8WithAMarkAndUtf8Stays) {
    const QStringList fits = {QStringLiteral("caf\u00e9 \u20ac"), "plain"};
    const QStringList greek = {"plain", QStringLiteral("\u03b1\u03b2")};
    const QStringList emoji = {QStringLiteral("ok \U0001F600")};
    struct Case {
        TextEncoding readIn;
        QStringList lines;
        TextEncoding saved;
    };
    // The result must be read back as what was written. "Ã©tÃ©" in Windows-1252 is C3 A9 74 C3 A9,
    // which is also valid UTF-8 for "été", so it is saved with a mark. A U+FEFF opening a UTF-8
    // file would be dropped as the file's mark, so the file gets a mark of its own in front. On
    // the second line it runs no such risk and the encoding stays.
    const Case cases[] = {
        {TextEncoding::Windows1252, fits, TextEncoding::Windows1252},
        {TextEncoding::Windows1252, greek, TextEncoding::Utf8WithBom},
        {TextEncoding::Windows1252, emoji, TextEncoding::Utf8WithBom},
        {TextEncoding::Utf8, fits, TextEncoding::Utf8},
        {TextEncoding::Utf8WithBom, fits, TextEncoding::Utf8WithBom},
        {TextEncoding::Utf8, greek, TextEncoding::Utf8},
        // Windows-1252 bytes that would read back as UTF-8, or as its mark, get the mark.
        {TextEncoding::Windows1252,
         {QStringLiteral("\u00c3\u00a9t\u00c3\u00a9")},
         TextEncoding::Utf8WithBom},
        {TextEncoding::Windows1252,
         {QStringLiteral("\u00ef\u00bb\u00bfx")},
         TextEncoding::Utf8WithBom},
        {TextEncoding::Utf8, {QStringLiteral("\ufeffx")}, TextEncoding::Utf8WithBom},
        {TextEncoding::Utf8, {"x", QStringLiteral("\ufeffx")}, TextEncoding::Utf8},
    };
    for (const Case& c : cases) {
        const TextEncoding saved = encodingForSave(c.readIn, c.lines);
        EXPECT_EQ(saved, c.saved) << c.lines.join('|').toStdString();
        // The reason for the whole choice: whatever encoding is picked, it can hold the lines, and
        // reading the bytes afresh gives the same lines.
        EXPECT_EQ(decodeLines(encodeLines(c.lines, saved).value()).lines, c.lines);
    }
}

TEST(EncodeLines, WritesTheMarkAndCrLfAndRefusesWhatDoesNotFit) {
    // Each line gets its CR LF, the last and the empty ones too, so these two lines end in two
    // breaks in a row.
    EXPECT_EQ(encodeLines({QStringLiteral("caf\u00e9"), ""}, TextEncoding::Windows1252),
              QByteArray("caf\xE9\r\n\r\n"));
    EXPECT_EQ(encodeLines({QStringLiteral("caf\u00e9")}, TextEncoding::Utf8),
              QByteArray("caf\xC3\xA9\r\n"));
    EXPECT_EQ(encodeLines({QStringLiteral("\u0416")}, TextEncoding::Utf8WithBom),
              QByteArray("\xEF\xBB\xBF\xD0\x96\r\n"));
    struct Refusal {
        QString line;
        TextEncoding encoding;
        char32_t bad;
    };
    // The culprit is reported as a full code point: for the emoji that is 1F600, not its first
    // half D83D, which is why bad is a char32_t. A surrogate without its partner has no UTF-8
    // form, so the UTF-8 encodings can refuse as well.
    const Refusal refusals[] = {
        {QStringLiteral("caf\u00e9 \u0394"), TextEncoding::Windows1252, 0x0394},
        {QStringLiteral("\U0001F600"), TextEncoding::Windows1252, 0x1F600},
        {QString(QChar(0xD800)) + u'x', TextEncoding::Utf8, 0xD800},
        {QStringLiteral("a") + QChar(0xDC00), TextEncoding::Utf8WithBom, 0xDC00},
    };
    for (const Refusal& r : refusals) {
        char32_t bad = 0;
        // The good first line does not help: one character that does not fit refuses the whole
        // text, not just its line.
        EXPECT_FALSE(encodeLines({"fine", r.line}, r.encoding, &bad).has_value());
        EXPECT_EQ(bad, r.bad);
    }
}

TEST(TextWriter, WritesUtf8WithItsMarkAndReadsBackTheSameLines) {
    // The writer gets a bare file name, and folder.readBytes must find that same file, so the test
    // relies on the working folder being the current directory.
    WorkingFolder folder;
    const QStringList lines = {QStringLiteral("\u65e5\u672c\u8a9e"), "",
                               QStringLiteral("\u05e9\u05dc\u05d5\u05dd")};
    writeTextLines("out.txt", lines, TextEncoding::Utf8WithBom);
    // E6 97 A5 is U+65E5, the first character of the first line: it follows the mark directly.
    EXPECT_TRUE(folder.readBytes("out.txt").startsWith("\xEF\xBB\xBF\xE6\x97\xA5"));
    const TextLines back = readTextLines("out.txt");
    EXPECT_EQ(back.lines, lines);
    EXPECT_EQ(back.encoding, TextEncoding::Utf8WithBom);
}

TEST(Cp1252Writer, WritesCrLfAndReadsBack) {
    WorkingFolder folder;
    const QStringList lines = {QStringLiteral("caf\u00e9 \u20ac"), "", "end"};
    writeCp1252Lines("out.txt", lines);
    // The blank after E9 and the line break after 80 rule out valid UTF-8, so the unmarked file is
    // recognised as Windows-1252 when read back.
    EXPECT_EQ(folder.readBytes("out.txt"), QByteArray("caf\xE9 \x80\r\n\r\nend\r\n"));
    const TextLines back = readTextLines("out.txt");
    EXPECT_EQ(back.lines, lines);
    EXPECT_EQ(back.encoding, TextEncoding::Windows1252);
}

TEST(Cp1252Writer, AnUnwritableCharacterWritesNothingAndKeepsTheOldFile) {
    WorkingFolder folder;
    folder.writeBytes("out.txt", "old\r\n");
    try {
        // The line that fits comes first, so a writer that put lines into the file as it encoded
        // them would already have destroyed the old contents when it met U+0394.
        writeCp1252Lines("out.txt", {"fine", QStringLiteral("not \u0394 fine")});
        FAIL() << "no error";
    } catch (const EncodingError& e) {
        EXPECT_EQ(e.character(), U'\u0394');
    }
    EXPECT_EQ(folder.readBytes("out.txt"), "old\r\n");
    // A temporary file left beside the target would show up as a second name.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"out.txt"});
}

TEST(Cp1252Writer, AReadOnlyFileIsRefusedWithTheSystemErrorAndKeptIntact) {
    WorkingFolder folder;
    folder.writeBytes("config.ini", "keep me\r\n");
    ReadOnly readOnly(folder.path() + "/config.ini");
    // Permission bits do not bind every process; root, for one, writes regardless. Where they have
    // no effect there is no refusal to observe.
    if (!readOnly.effective())
        GTEST_SKIP() << "this machine cannot make a file unwritable";
    EXPECT_THROW(writeCp1252Lines("config.ini", {"new"}), IoError);
    EXPECT_EQ(folder.readBytes("config.ini"), "keep me\r\n");
}

TEST(TextReader, AMissingOrUnreadableFileThrowsWithTheSystemText) {
    WorkingFolder folder;
    folder.mkdir("folder.txt");
    for (const char* path : {"missing.txt", "folder.txt"}) {
        try {
            readTextLines(QString::fromLatin1(path));
            // Records the failure without leaving the test, so the second path is tried as well.
            ADD_FAILURE() << "no error for " << path;
        } catch (const IoError& e) {
            // The path has to be in the message but not at its front, where the reason belongs.
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(path)));
            EXPECT_FALSE(e.message().startsWith(QString::fromLatin1(path)));
        }
    }
}

} // namespace

namespace {

TEST(Cp1252Writer, AFullDiskThrowsAndKeepsTheOldFileWhole) {
    WorkingFolder folder;
    folder.writeBytes("config.ini", "old contents\r\n");
    // Only noted inside the block and checked after it, when the full disk is over and the folder
    // can be examined normally.
    bool thrown = false;
    {
        DiskFull full(16);
        try {
            // 19 lines of 21 characters, each with CR LF, make 437 bytes, against the 14 of the
            // old file. A writer that emptied the target before writing would have lost those 14
            // by the time the error came.
            writeCp1252Lines("config.ini",
                             QStringList(19, QStringLiteral("a line of some length")));
        } catch (const IoError&) {
            thrown = true;
        }
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(folder.readBytes("config.ini"), "old contents\r\n");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"config.ini"});
}

} // namespace

// ---- The one reader: never blocks, never reads past its bound

namespace {

// The expected reasons in HostileReads spell this out as "1 KiB", so the two have to change
// together.
constexpr qint64 Bound = 1024;
// Must stay shorter than Bound, because a read cut at the bound is expected to begin with all of
// it.
const QByteArray Start = "[Q1\r\nthe first lines\r\n";

struct HostileRead {
    Hostile kind;
    ReadFailure failure;
    const char* reason; // what the error box says
};

// A link to nothing counts as not regular, not as missing; only the entry that is gone gives
// Missing, with the system's own text. A file that grows is refused in the same words as one that
// was too large from the start.
const HostileRead HostileReads[] = {
    {Hostile::NamedPipe, ReadFailure::NotRegular, "Not a regular file: this is a named pipe"},
    {Hostile::Device, ReadFailure::NotRegular, "Not a regular file: this is a device"},
    {Hostile::Folder, ReadFailure::NotRegular, "Not a regular file: this is a folder"},
    {Hostile::DanglingLink, ReadFailure::NotRegular,
     "Not a regular file: this is a link to nothing"},
    {Hostile::LinkLoop, ReadFailure::NotRegular, "Not a regular file: this is a loop of links"},
    {Hostile::TooLarge, ReadFailure::TooLarge, "File too large: more than 1 KiB"},
    {Hostile::Growing, ReadFailure::TooLarge, "File too large: more than 1 KiB"},
    {Hostile::Removed, ReadFailure::Missing, "No such file or directory"},
};

TEST(BoundedReader, EveryHostileEntryGivesItsFailureAtOnceAndReadsNoMoreThanTheBound) {
    WorkingFolder folder;
    // Opening a named pipe for reading normally waits until somebody writes to it, so a reader
    // that just opened the path would never return. The guard covers all rounds together.
    HangGuard guard("BoundedReader", std::chrono::seconds(60));
    for (const HostileRead& c : HostileReads) {
        SCOPED_TRACE(hostileName(c.kind));
        const QString path = folder.path() + "/entry.txt";
        HostileEntry entry(c.kind, path, Bound, Start);
        // Started after the entry is in place, so what it took to set that up is not counted
        // against the reader.
        PeakMemory peak;
        const FileRead refused = readFile(path, Bound);
        EXPECT_EQ(refused.failure, c.failure);
        EXPECT_EQ(refused.reason, QString::fromLatin1(c.reason));
        EXPECT_TRUE(refused.bytes.isEmpty());
        // Asked for the start of an oversized file, it gets exactly the bound's worth.
        const FileRead start = readFile(path, Bound, WhenTooLarge::KeepStart);
        // KeepStart changes only the bytes, not the verdict: an oversized file still reports
        // TooLarge. A caller that wants the start has to look at bytes although the read was not
        // ok.
        EXPECT_EQ(start.failure, c.failure);
        if (c.failure == ReadFailure::TooLarge) {
            EXPECT_EQ(start.bytes.size(), Bound);
            EXPECT_TRUE(start.bytes.startsWith(Start));
        } else {
            EXPECT_TRUE(start.bytes.isEmpty());
        }
        // 8 << 20 is 8,388,608, ample room for ordinary allocations around a read of 1,024 bytes.
        // A reader that took in a large or endless file before judging its size would show here.
        EXPECT_LT(peak.growth(), 8 << 20);
        try {
            readFileBytes(path, Bound);
            ADD_FAILURE() << "no error";
        } catch (const IoError& e) {
            // The throwing variant gives the same reason, then a blank line, then the path as it
            // was passed in.
            EXPECT_EQ(e.message(), QString::fromLatin1(c.reason) + "\n\n" + path);
        }
        // Checked after all three reads, so none of them may have altered the entry.
        EXPECT_TRUE(entry.untouched());
    }
}

// The bound is inclusive: 1,024 bytes pass and 1,025 do not. An empty file is a success with no
// bytes, so empty bytes alone do not mean failure; ok() tells the two apart.
TEST(BoundedReader, AFileOfExactlyTheBoundIsReadWholeAndOneByteMoreIsRefused) {
    WorkingFolder folder;
    folder.writeBytes("at.txt", QByteArray(Bound, 'a'));
    folder.writeBytes("over.txt", QByteArray(Bound + 1, 'a'));
    folder.writeBytes("empty.txt", "");
    EXPECT_EQ(readFileBytes("at.txt", Bound), QByteArray(Bound, 'a'));
    EXPECT_EQ(readFile("over.txt", Bound).failure, ReadFailure::TooLarge);
    const FileRead empty = readFile("empty.txt", Bound);
    EXPECT_TRUE(empty.ok());
    EXPECT_TRUE(empty.bytes.isEmpty());
}

TEST(BoundedReader, AFileLongerThanItsSizeSaidIsStillCutAtTheBound) {
    // The kernel's status files say they are empty and hold more: like a file that grows
    // between its size being taken and its reading.
    const QString status = QStringLiteral("/proc/self/status");
    struct stat st {};
    // The rest proves something only if the file reports size 0. A reader that trusted that size
    // would then let it through under any bound, so the limit has to hold while reading.
    ASSERT_EQ(::stat("/proc/self/status", &st), 0);
    ASSERT_EQ(st.st_size, 0);
    const FileRead whole = readFile(status, 1 << 20);
    ASSERT_TRUE(whole.ok());
    EXPECT_TRUE(whole.bytes.startsWith("Name:"));
    EXPECT_EQ(readFile(status, 64).failure, ReadFailure::TooLarge);
    const FileRead start = readFile(status, 64, WhenTooLarge::KeepStart);
    // These are two separate reads of a live file, so the comparison relies on its first 64 bytes
    // not changing in between.
    EXPECT_EQ(start.bytes, whole.bytes.left(64));
}

TEST(BoundedReader, AFileThatOpensButCannotBeReadGivesTheSystemsText) {
    WorkingFolder folder;
    // The process's own memory opens as a regular file; reading its first page fails.
    ASSERT_TRUE(QFile::link("/proc/self/mem", folder.path() + "/mem.txt"));
    // The link is followed and the target passes as a regular file, so the failure is System and
    // not NotRegular, and it comes from the read itself.
    const FileRead read = readFile("mem.txt", Bound);
    EXPECT_EQ(read.failure, ReadFailure::System);
    EXPECT_EQ(read.reason, "Input/output error");
}

// ---- The writers: never through a named pipe, a device, a folder or a link to nothing

const Hostile NoFiles[] = {Hostile::NamedPipe, Hostile::Device, Hostile::Folder,
                           Hostile::DanglingLink, Hostile::LinkLoop};

// On Unix, pipes, devices and links to nothing are listed only with QDir::System, and dot files
// only with QDir::Hidden. Without these flags the entry under test, or a hidden temporary file,
// would go unseen.
QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(SafeWriters, RefuseEveryEntryThatIsNoRegularFileAndLeaveItAsItIs) {
    WorkingFolder folder;
    folder.writeBytes("source.jpg", "picture bytes");
    // Opening a named pipe for writing can wait as well, for a reader that never comes.
    HangGuard guard("SafeWriters", std::chrono::seconds(60));
    // The target has a folder of its own, apart from source.jpg, so that listing the folder shows
    // just the target and anything a writer left behind.
    const QString target = folder.path() + "/out/target.txt";
    const std::pair<const char*, std::function<void()>> writers[] = {
        {"lines", [&] { writeCp1252Lines(target, {"new"}); }},
        {"copy", [&] { copyFileAtomically(folder.path() + "/source.jpg", target, Bound); }},
        {"append", [&] { AppendingFile(target).append("new\r\n"); }},
    };
    for (const Hostile kind : NoFiles) {
        for (const auto& [name, write] : writers) {
            SCOPED_TRACE(hostileName(kind) + " " + name);
            // Made afresh for each kind and each writer, 15 times in all, so no writer meets an
            // entry that an earlier one has handled.
            HostileEntry entry(kind, target, Bound);
            try {
                write();
                ADD_FAILURE() << "written";
            } catch (const IoError& e) {
                EXPECT_TRUE(e.message().startsWith("Not a regular file: this is "))
                    << e.message().toStdString();
                EXPECT_TRUE(e.message().endsWith(target));
            }
            EXPECT_TRUE(entry.untouched());
            EXPECT_EQ(entriesOf(folder.path() + "/out"), QStringList{"target.txt"});
        }
    }
}

TEST(SafeWriters, ALinkToARegularFileIsFollowedAndKept) {
    WorkingFolder folder;
    folder.writeBytes("real/settings.ini", "old\r\n");
    // A relative link resolves from the folder the link is in, here the working folder. Renaming a
    // finished file over link.ini would replace the link itself, so the writer has to find the
    // real file first.
    ASSERT_TRUE(QFile::link("real/settings.ini", folder.path() + "/link.ini"));
    writeCp1252Lines("link.ini", {"new"});
    EXPECT_TRUE(QFileInfo("link.ini").isSymLink());
    EXPECT_EQ(folder.readBytes("real/settings.ini"), "new\r\n");
    AppendingFile appending("link.ini");
    appending.append("more\r\n");
    // Closed before the file is read back, so nothing the writer might still hold is missing from
    // the comparison.
    appending.close();
    EXPECT_TRUE(QFileInfo("link.ini").isSymLink());
    EXPECT_EQ(folder.readBytes("real/settings.ini"), "new\r\nmore\r\n");
    // A writer that works through a temporary file beside the real one must have removed it from
    // this folder, not just from the one with the link.
    EXPECT_EQ(entriesOf(folder.path() + "/real"), QStringList{"settings.ini"});
}

TEST(SafeWriters, AReplacedFileKeepsItsPermissionsAndANewOneGetsTheUsualOnes) {
    WorkingFolder folder;
    folder.writeBytes("kept.txt", "old");
    // Mode 0604 is an unlikely default: with the common umask 022 a new file gets 0644. If it is
    // still there after the write, it was carried over.
    ASSERT_TRUE(QFile::setPermissions("kept.txt", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ReadOther));
    writeCp1252Lines("kept.txt", {"new"});
    // Qt reports the owner's rights twice, as Owner bits in 0xF000 and as User bits in 0x0F00. The
    // mask drops the first set, which is why the flags were set as Owner but are compared as User.
    EXPECT_EQ(QFile::permissions("kept.txt") & 0x0FFF,
              QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadOther);
    // umask() can only be read by setting it, so it is set to 0 and put back at once, before any
    // file is made.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    writeCp1252Lines("new.txt", {"new"});
    struct stat st {};
    ASSERT_EQ(::stat("new.txt", &st), 0);
    // With a umask of 022 this is 0644. A temporary file created as 0600 and then renamed would
    // fail here unless its mode was widened.
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST(SafeWriters, AppendingAddsToAFileAndCreatesAMissingOne) {
    WorkingFolder folder;
    // The folder starts without log.csv: the first round has to create the file, the second to add
    // to it and not start over.
    for (const char* line : {"one\r\n", "two\r\n"}) {
        AppendingFile file("log.csv");
        file.append(line);
        file.close();
    }
    EXPECT_EQ(folder.readBytes("log.csv"), "one\r\ntwo\r\n");
}

TEST(SafeWriters, ACopyOfASourceTooLargeOrNoFileLeavesNoTarget) {
    WorkingFolder folder;
    HangGuard guard("SafeCopy", std::chrono::seconds(60));
    // Here the source is the bad entry. An oversized one must make the copy fail, not yield a copy
    // cut at the bound.
    for (const Hostile kind : everyHostile()) {
        SCOPED_TRACE(hostileName(kind));
        HostileEntry source(kind, folder.path() + "/in/source.jpg", Bound, Start);
        EXPECT_THROW(
            copyFileAtomically(folder.path() + "/in/source.jpg", folder.path() + "/out.jpg", Bound),
            IoError);
        EXPECT_FALSE(QFileInfo::exists(folder.path() + "/out.jpg"));
        // Hidden files are listed too, so a half-written temporary copy beside the target would be
        // noticed.
        EXPECT_EQ(entriesOf(folder.path()), (QStringList{"in"}));
    }
}

} // namespace
