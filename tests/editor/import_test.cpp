// Flashcard exports: quoted fields, separators, header lines, encodings.
#include "editor/flashcard_import.h"

#include <gtest/gtest.h>

using namespace quillo;

namespace {

QStringList pairs(const ImportResult& r) {
    QStringList out;
    for (const Record& rec : r.topic.records)
        out << rec.question + QStringLiteral(" | ") + rec.answer;
    return out;
}

} // namespace

TEST(FlashcardImport, ReadsTheCommonExportShapes) {
    struct Case {
        const char* what;
        const char* text;
        QStringList expected;
        QList<int> skipped;
    };
    const Case cases[] = {
        {"quoted fields with commas and doubled quotes",
         "\"Capital of France, please\",Paris\r\n\"Say \"\"hi\"\"\",\"Hi, there\"\r\n",
         {"Capital of France, please | Paris", "Say \"hi\" | Hi, there"},
         {}},
        {"line breaks inside quotes become question lines",
         "\"line one\r\nline two\",answer\n\"a\n\nc\",\"x\ny\"",
         {"line one\nline two | answer", "a\n\nc | x\ny"},
         {}},
        {"tab separated, commas are text",
         "one, two\tthree, four\nfive\tsix\n",
         {"one, two | three, four", "five | six"},
         {}},
        {"headers name the separator and are skipped",
         "#separator:tab\n#html:false\nq,1\ta,1\n",
         {"q,1 | a,1"},
         {}},
        {"extra columns are ignored, short rows and empty lines skipped",
         "q1,a1,tag\n\nlonely\nq2,\n",
         {"q1 | a1", "q2 | "},
         {2}},
        {"old Mac line ends", "q1,a1\rq2,a2", {"q1 | a1", "q2 | a2"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportResult r = importFlashcards(QString::fromUtf8(c.text));
        EXPECT_EQ(pairs(r), c.expected);
        EXPECT_EQ(r.skippedRows, c.skipped);
        for (std::size_t i = 0; i < r.topic.records.size(); ++i) {
            EXPECT_EQ(r.topic.records[i].label, QString::number(i + 1));
            EXPECT_EQ(r.topic.records[i].media, DefaultMedia);
            EXPECT_EQ(r.topic.records[i].font, DefaultFont);
        }
    }
}

TEST(FlashcardImport, SeparatorIsDetectedFromTheFirstRowOnly) {
    EXPECT_EQ(detectSeparator(QStringLiteral("\"a\tb\",c\nd\te")), QLatin1Char(','));
    EXPECT_EQ(detectSeparator(QStringLiteral("a\tb\nc,d")), QLatin1Char('\t'));
    EXPECT_EQ(detectSeparator(QStringLiteral("#separator:Semicolon\na;b")), QLatin1Char(';'));
}

TEST(FlashcardImport, DecodesUtf8AndFallsBackToWindows1252) {
    EXPECT_EQ(decodeExport(QByteArray("caf\xC3\xA9,\xE2\x82\xAC")), QStringLiteral("café,€"));
    EXPECT_EQ(decodeExport(QByteArray("\xEF\xBB\xBF"
                                      "caf\xC3\xA9,x")),
              QStringLiteral("café,x"));
    EXPECT_EQ(decodeExport(QByteArray("caf\xE9,\x80")), QStringLiteral("café,€"));
}
