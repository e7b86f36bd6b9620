// Windows-1252 text: decoding, encoding, line splitting and the atomic writer.
#include "support/fixture.h"

#include "app/io_error.h"
#include "app/text_codec.h"

#include <QFileInfo>

using namespace kovima;
using namespace kovima::test;

namespace {

TEST(Cp1252, DecodesEveryByteAndRoundTripsTheAssignedOnes) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = fromCp1252(all);
    // Each byte must give exactly one character, so an index into the text equals the byte value;
    // the lookups below, up to 0x9F and 0xE9, rely on that.
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text.at(0x80), QChar(0x20AC)); // €
    EXPECT_EQ(text.at(0xE9), QChar(0x00E9)); // é
    EXPECT_EQ(text.at(0x92), QChar(0x2019)); // ’
    EXPECT_EQ(text.at(0x9F), QChar(0x0178)); // Ÿ
    const auto back = toCp1252(text);
    ASSERT_TRUE(back.has_value());
    // All 256 bytes must come back, including 0x81, 0x8D, 0x8F, 0x90 and 0x9D, to which
    // Windows-1252 assigns no character.
    EXPECT_EQ(*back, all);
}

TEST(Cp1252, RefusesCharactersItCannotHoldAndNamesThem) {
    struct Case {
        QString text;
        QChar bad;
    };
    // The refused character stands last, alone and in the middle. In the first case é can be
    // encoded, so Δ has to be the one reported.
    const Case cases[] = {{QStringLiteral("caf\u00e9 \u0394"), QChar(0x0394)},
                          {QStringLiteral("\u4e2d"), QChar(0x4E2D)},
                          {QStringLiteral("ok \u2603 snow"), QChar(0x2603)}};
    for (const Case& c : cases) {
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
    // A final line end opens no further line: "a\r\nb\r\n" gives two lines, not three. Empty input
    // still gives one empty line, the same result as a lone "\r\n". The case with a NUL passes its
    // length, 4, because a plain literal would stop at the NUL.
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
        // For empty input atEnd() must be false before the first next(), or the one empty line
        // would be lost.
        while (!splitter.atEnd())
            got << splitter.next();
        EXPECT_EQ(got, c.lines) << c.bytes.toStdString();
    }
}

TEST(TextWithBom, DecodesUtf8AndUtf16ByTheirMarkElseWindows1252) {
    // The literal is split after the mark because a hex escape swallows every hex digit that
    // follows, and "caf" is made of them.
    EXPECT_EQ(decodeTextWithBom("\xEF\xBB\xBF" "caf\xC3\xA9\r\nline 2\r\n"),
              (QStringList{QStringLiteral("caf\u00e9"), "line 2"}));
    EXPECT_EQ(decodeTextWithBom(QByteArray("\xFF\xFE" "h\0i\0\n\0", 8)), QStringList{"hi"});
    EXPECT_EQ(decodeTextWithBom(QByteArray("\xFE\xFF" "\0h\0i", 6)), QStringList{"hi"});
    EXPECT_EQ(decodeTextWithBom("caf\xE9 \x80"), QStringList{QStringLiteral("caf\u00e9 \u20ac")});
}

TEST(Cp1252Writer, WritesCrLfAndReadsBack) {
    WorkingFolder folder;
    const QStringList lines = {QStringLiteral("caf\u00e9 \u20ac"), "", "end"};
    writeCp1252Lines("out.txt", lines);
    EXPECT_EQ(folder.readBytes("out.txt"), QByteArray("caf\xE9 \x80\r\n\r\nend\r\n"));
    EXPECT_EQ(readCp1252Lines("out.txt"), lines);
}

TEST(Cp1252Writer, AnUnwritableCharacterWritesNothingAndKeepsTheOldFile) {
    WorkingFolder folder;
    folder.writeBytes("out.txt", "old\r\n");
    try {
        // The first line could be written, so a writer that encoded and wrote line by line would
        // already have damaged the old file on reaching Δ.
        writeCp1252Lines("out.txt", {"fine", QStringLiteral("not \u0394 fine")});
        FAIL() << "no error";
    } catch (const EncodingError& e) {
        EXPECT_EQ(e.character(), QChar(0x0394));
    }
    EXPECT_EQ(folder.readBytes("out.txt"), "old\r\n");
    // The listing also shows that no temporary file stays behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"out.txt"});
}

TEST(Cp1252Writer, AReadOnlyFileIsRefusedWithTheSystemErrorAndKeptIntact) {
    WorkingFolder folder;
    folder.writeBytes("config.ini", "keep me\r\n");
    ReadOnly readOnly(folder.path() + "/config.ini");
    if (!readOnly.effective())
        GTEST_SKIP() << "this machine cannot make a file unwritable";
    EXPECT_THROW(writeCp1252Lines("config.ini", {"new"}), IoError);
    EXPECT_EQ(folder.readBytes("config.ini"), "keep me\r\n");
}

TEST(Cp1252Reader, AMissingOrUnreadableFileThrowsWithTheSystemText) {
    WorkingFolder folder;
    folder.mkdir("folder.txt");
    for (const char* path : {"missing.txt", "folder.txt"}) {
        try {
            readCp1252Lines(QString::fromLatin1(path));
            // ADD_FAILURE lets the loop go on to the second path, where FAIL would leave the test.
            ADD_FAILURE() << "no error for " << path;
        } catch (const IoError& e) {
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
    bool thrown = false;
    {
        DiskFull full(16);
        try {
            // With line ends this is 19 times 23, or 437 bytes, against 14 in the old file, so a
            // partial overwrite would show.
            writeCp1252Lines("config.ini", QStringList(19, QStringLiteral("a line of some length")));
        } catch (const IoError&) {
            thrown = true;
        }
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(folder.readBytes("config.ini"), "old contents\r\n");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"config.ini"});
}

} // namespace
