// Writing a topic file and reading it back: Kovima's check and load and the editor's reading see
// what was written, in each encoding, on disk too.
#include "content/topic_writer.h"

#include "base/text_codec.h"
#include "content/topic_file.h"
#include "support/folder.h"
#include "support/sample_topic.h"

#include <gtest/gtest.h>

using namespace kovima;
using kovima::test::record;
using kovima::test::sampleTopic;

namespace {

// Topics built in memory are turned into bytes by topicBytes, then read back both by checkTopic
// and loadTopic and by parse, and the results are compared with the records that went in. Loaded
// questions and answers are one string per text, so this helper rewrites expected line breaks as
// "~[)", for example "a\nb" as "a~[)b". It works on a copy because QString::replace changes the
// string it is called on.
QString joined(const QString& text) {
    return QString(text).replace(u'\n', QStringLiteral("~[)"));
}

// Each record of `topic` as Kovima's load holds it: fields as written, lines joined by its
// separator.
void expectLoadedAsWritten(const LoadedTopic& loaded, const TopicText& topic) {
    // Loaded arrays count from 1, so record i is compared with slot i + 1. The number of loaded
    // questions is not compared here; callers assert it first.
    for (std::size_t i = 0; i < topic.records.size(); ++i) {
        const RecordText& r = topic.records[i];
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(loaded.QuestionArray[i + 1].label, r.label);
        EXPECT_EQ(loaded.QuestionArray[i + 1].media, r.media);
        EXPECT_EQ(loaded.QuestionArray[i + 1].font, r.font);
        EXPECT_EQ(loaded.OriginalQuestion[i + 1], joined(r.question));
        EXPECT_EQ(loaded.OriginalAnswer[i + 1], joined(r.answer));
    }
}

TEST(TopicWriter, AreWindows1252WithCrLfAndTheEndMark) {
    TopicText t;
    t.records.push_back(record(QStringLiteral("1"), QStringLiteral("é"), QStringLiteral("€")));
    QString problem;
    const auto bytes = topicBytes(t, &problem, TextEncoding::Windows1252);
    ASSERT_TRUE(bytes) << problem.toStdString();
    // Each character takes one byte in Windows-1252: é is E9 and € is 80. The record is given no
    // media or font, so those two lines hold only their keywords.
    EXPECT_EQ(*bytes, QByteArray("[Q1\r\nMEDIA\r\nFONT\r\n\xE9\r\n[A\r\n\x80\r\n[[qend\r\n"));
}

TEST(TopicWriter, InUtf8TheyCarryTheMarkWhenAskedAndEveryScript) {
    TopicText t;
    t.records.push_back(
        record(QStringLiteral("1"), QStringLiteral("\u0416"), QStringLiteral("\u00e9")));
    // In UTF-8 the same layout holds two bytes for each of these letters: U+0416 becomes D0 96 and
    // U+00E9 becomes C3 A9. EF BB BF stands once, before the first record.
    EXPECT_EQ(
        topicBytes(t, nullptr, TextEncoding::Utf8WithBom),
        QByteArray("\xEF\xBB\xBF[Q1\r\nMEDIA\r\nFONT\r\n\xD0\x96\r\n[A\r\n\xC3\xA9\r\n[[qend\r\n"));
    EXPECT_EQ(topicBytes(t, nullptr, TextEncoding::Utf8),
              QByteArray("[Q1\r\nMEDIA\r\nFONT\r\n\xD0\x96\r\n[A\r\n\xC3\xA9\r\n[[qend\r\n"));
    // Windows-1252 is never asked for what it cannot hold: the save turns to UTF-8 first.
    QString problem;
    // Failure is an empty result with the reason in `problem`, and the message must quote the very
    // character that has no Windows-1252 byte.
    EXPECT_FALSE(topicBytes(t, &problem, TextEncoding::Windows1252));
    EXPECT_TRUE(problem.contains(QStringLiteral("\"\u0416\", which a topic saved as Windows text")))
        << problem.toStdString();
}

TEST(TopicWriter, PassKovimasCheckAndLoadWithIdenticalTexts) {
    const TopicText topic = sampleTopic();
    QString problem;
    const auto bytes = topicBytes(topic, &problem, TextEncoding::Windows1252);
    ASSERT_TRUE(bytes) << problem.toStdString();

    const TopicCheck check = checkTopic(*bytes);
    EXPECT_EQ(topicVerdict(check), TopicVerdict::Usable);
    EXPECT_EQ(checkedQuestionCount(check), 3);
    EXPECT_TRUE(checkFoundFontCodes(check.counters));

    LoadedTopic loaded;
    LoadOptions options;
    // Every media name counts as present, so the load does not depend on files on disk.
    options.mediaExists = [](const QString&) { return true; };
    const LoadResult result = loadTopic(*bytes, loaded, options);
    // This must stop the test on a mismatch, since the comparison below indexes the loaded arrays
    // by the records of `topic`.
    ASSERT_EQ(result.questions, 3);
    EXPECT_TRUE(result.hasCustomFonts);
    expectLoadedAsWritten(loaded, topic);

    // The editor reads its own lines back as they were written.
    EXPECT_EQ(parse(serialise(topic)), topic);
}

// Characters of two UTF-16 units in every field come back whole, in Kovima's load and the editor's
// own reading alike.
TEST(TopicWriter, CharactersBeyond16BitsComeBackWholeEverywhere) {
    // Each of these lies above U+FFFF and is stored as a surrogate pair; U+1F600 is D83D DE00.
    // Code that cuts or counts by single units could split one.
    const QString emoji = QStringLiteral("\U0001F600");
    const QString ideograph = QStringLiteral("\U00020000");
    const QString clef = QStringLiteral("\U0001D11E");
    TopicText topic;
    // The line break stands directly between two pairs, so splitting and joining lines has to
    // leave the units on both sides whole.
    topic.records.push_back(record(emoji + ideograph, clef + QStringLiteral("\n") + emoji,
                                   ideograph, DefaultFontLine, clef + QStringLiteral(".jpg")));
    topic.records.push_back(record(clef, emoji, emoji + ideograph + clef,
                                   QStringLiteral("eaadcbbaab"), emoji.repeated(5)));
    const auto bytes = topicBytes(topic, nullptr, TextEncoding::Utf8);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(parse(decodeLines(*bytes).lines), topic);

    LoadedTopic loaded;
    LoadOptions options;
    options.mediaExists = [](const QString&) { return true; };
    ASSERT_EQ(loadTopic(*bytes, loaded, options).questions, 2);
    expectLoadedAsWritten(loaded, topic);
}

TEST(TopicWriter, AFileOnDiskReadsBackInItsEncodingWithTheSameRecords) {
    const test::WorkingFolder folder;
    // The folder outlives the loop, so the second and third passes write over the file left by the
    // pass before.
    for (const TextEncoding encoding :
         {TextEncoding::Windows1252, TextEncoding::Utf8, TextEncoding::Utf8WithBom}) {
        SCOPED_TRACE(encodingName(encoding).toStdString());
        const TopicText topic = sampleTopic();
        const auto bytes = topicBytes(topic, nullptr, encoding);
        ASSERT_TRUE(bytes);
        const QString path = folder.path() + QStringLiteral("/topic.txt");
        writeFileAtomically(path, *bytes);

        const TextLines text = readTextLines(path, MaxTopicFileBytes);
        // The reader is not told the encoding and has to find it from the bytes. The é of "Café?"
        // makes the files differ: a lone E9 before "?" is not valid UTF-8, while C3 A9 is.
        EXPECT_EQ(text.encoding, encoding);
        EXPECT_EQ(parse(text.lines), topic);
        LoadedTopic loaded;
        LoadOptions options;
        options.mediaExists = [](const QString&) { return true; };
        ASSERT_EQ(
            loadTopic(folder.readBytes(QStringLiteral("topic.txt")), loaded, options).questions, 3);
        EXPECT_EQ(loaded.OriginalQuestion[1], QStringLiteral("Café?"));
        EXPECT_EQ(loaded.OriginalAnswer[1], QStringLiteral("€ 5"));
    }
}

TEST(TopicWriter, ANewTopicStaysWindows1252UntilATextNeedsMore) {
    TopicText topic = sampleTopic();
    EXPECT_EQ(saveEncoding(topic), TextEncoding::Windows1252);
    // An encoding passed in is kept even though the sample would also fit Windows-1252.
    EXPECT_EQ(saveEncoding(topic, TextEncoding::Utf8), TextEncoding::Utf8);
    // One Cyrillic letter in one answer is enough to move the whole topic to UTF-8 with its mark.
    topic.records[0].answer = QStringLiteral("\u0416");
    EXPECT_EQ(saveEncoding(topic), TextEncoding::Utf8WithBom);
}

} // namespace
