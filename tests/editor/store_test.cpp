// Subjects and topics on disk: saving atomically in the topic's encoding, names and case.
#include "base/io_error.h"
#include "base/text_codec.h"
#include "content/catalogue_listing.h"
#include "editor/topic_store.h"
#include "support/fixture.h"

#include <QDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace quillo;
using kovima::test::WorkingFolder;

namespace {

// Runs the topic store against real files and compares the bytes, names and messages it leaves
// behind. A test that touches the disk makes its WorkingFolder first, since the store calls are
// given only subject and topic names, no path. Topics built by topicOf go in through saveTopic and
// come back through readTopic or as raw bytes; their wording matches WorkingFolder::topicLines, so
// the two can be compared. Creating, renaming and deleting return a value that is true when there
// is a problem, so EXPECT_FALSE there means success. saveTopic reports through a SaveResult
// instead, and throws an IoError when the writing itself fails.
Topic topicOf(int n, const QString& word = QStringLiteral("Question")) {
    Topic t;
    for (int i = 1; i <= n; ++i) {
        Record r;
        r.label = QString::number(i);
        r.question = word + QStringLiteral(" %1").arg(i);
        r.answer = QStringLiteral("Answer %1").arg(i);
        t.records.push_back(r);
    }
    return t;
}

// Hidden files are included so that a temporary file left beside a topic would show up, even one
// whose name begins with a dot.
QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

} // namespace

TEST(SaveTopic, WritesAFileKovimaCanStudyAndReportsTheVerdict) {
    WorkingFolder folder;
    ASSERT_FALSE(createSubject(QStringLiteral("Maths")));
    const SaveResult result =
        saveTopic(QStringLiteral("Maths"), QStringLiteral("Sums"), topicOf(2));
    EXPECT_TRUE(result.saved);
    EXPECT_EQ(result.message,
              QStringLiteral("Kovima can study this topic: 2 questions. Saved as Windows text."));
    EXPECT_EQ(result.encoding, kovima::TextEncoding::Windows1252);
    EXPECT_TRUE(result.becameUtf8.isEmpty());
    // The expected bytes come from the fixture's lines and not from readTopic, so a mistake shared
    // by reading and writing cannot cancel out. The last line ends in CR LF too, which join alone
    // would not add.
    EXPECT_EQ(
        folder.readBytes(QStringLiteral("subjects/Maths/Sums.txt")),
        kovima::toCp1252(kovima::test::WorkingFolder::topicLines(2).join(QStringLiteral("\r\n")) +
                         QStringLiteral("\r\n"))
            .value());
}

// A character Windows-1252 cannot hold no longer blocks the save: the topic becomes UTF-8 with
// the byte-order mark, and the person is told why.
TEST(SaveTopic, ACharacterWindows1252CannotHoldMakesTheTopicUtf8) {
    WorkingFolder folder;
    folder.writeLines(QStringLiteral("subjects/Greek/Letters.txt"), WorkingFolder::topicLines(2));
    // Starts as a value other than the expected one, so the assertion below holds only if
    // readTopic really stored what it found.
    kovima::TextEncoding read = kovima::TextEncoding::Utf8;
    Topic changed = readTopic(QStringLiteral("Greek"), QStringLiteral("Letters"), &read);
    ASSERT_EQ(read, kovima::TextEncoding::Windows1252);
    changed.records[1].answer = QStringLiteral("alpha is \u03B1");
    // The same topic is saved over the file it was read from and then under a name that has no
    // file yet; both must switch encoding and explain it alike.
    for (const QString& name : {QStringLiteral("Letters"), QStringLiteral("New one")}) {
        // Passing the encoding that was read asks for Windows-1252 again, so the change to UTF-8
        // comes from the alpha alone.
        const SaveResult result = saveTopic(QStringLiteral("Greek"), name, changed, read);
        EXPECT_TRUE(result.saved);
        EXPECT_EQ(result.encoding, kovima::TextEncoding::Utf8WithBom);
        EXPECT_TRUE(result.message.endsWith(QStringLiteral("Saved as Unicode text.")))
            << result.message.toStdString();
        EXPECT_EQ(result.becameUtf8,
                  QStringLiteral("Question 2: The answer holds the character \"\u03B1\", which a "
                                 "topic saved as Windows text cannot hold. \"%1\" is saved as "
                                 "Unicode text instead, which Kovima reads as well.\n"
                                 "\"\u03B1\": U+03B1")
                      .arg(name));
        const QByteArray bytes =
            folder.readBytes(QStringLiteral("subjects/Greek/") + name + QStringLiteral(".txt"));
        // EF BB BF is the UTF-8 byte-order mark, and the first line must follow it directly. The
        // bracket also ends the last hex escape, which would otherwise swallow any hex digit after
        // it.
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF[Q1\r\n"));
        EXPECT_TRUE(bytes.contains("alpha is \xCE\xB1\r\n"));
        kovima::TextEncoding again = kovima::TextEncoding::Windows1252;
        EXPECT_EQ(readTopic(QStringLiteral("Greek"), name, &again), changed);
        EXPECT_EQ(again, kovima::TextEncoding::Utf8WithBom);
    }
}

// Windows-1252 bytes that Kovima would take for UTF-8 ("Ã©" is the UTF-8 of "é") are saved in
// UTF-8 instead, so the text reads back as written.
TEST(SaveTopic, TextThatWouldBeMisreadInWindows1252IsSavedInUtf8) {
    WorkingFolder folder;
    ASSERT_FALSE(createSubject(QStringLiteral("Odd")));
    Topic topic = topicOf(2);
    // In Windows-1252 this text is the bytes C3 A9 74 C3 A9, which are also valid UTF-8 for "été".
    // Every letter fits Windows-1252, so looking for characters it cannot hold would not catch
    // this case.
    topic.records[0].question = QStringLiteral("\u00c3\u00a9t\u00c3\u00a9");
    const SaveResult result = saveTopic(QStringLiteral("Odd"), QStringLiteral("Mojibake"), topic);
    ASSERT_TRUE(result.saved);
    EXPECT_EQ(result.encoding, kovima::TextEncoding::Utf8WithBom);
    // No question or character is named here, unlike the message for a letter that does not fit:
    // the trouble lies in how the bytes as a whole would be read.
    EXPECT_EQ(result.becameUtf8,
              QStringLiteral("\"Mojibake\" is saved as Unicode text: saved as Windows text, some "
                             "of its letters would look like Unicode text to Kovima and be "
                             "misread."));
    EXPECT_EQ(readTopic(QStringLiteral("Odd"), QStringLiteral("Mojibake")), topic);
}

// Each encoding comes back as it was read: a save that changes nothing writes the same bytes.
TEST(SaveTopic, RoundTripsKeepTheEncodingAndTheBytes) {
    // Both special characters exist in Windows-1252: é is E9 and the euro sign is 80. Followed by
    // a line end and a space, those bytes are not valid UTF-8, so the file can be told apart from
    // a UTF-8 one.
    const QStringList accents = {"[Q1",   "MEDIA",
                                 "FONT",  QStringLiteral("Le caf\u00e9"),
                                 "[A",    QStringLiteral("\u20ac 2"),
                                 "[Q2",   "MEDIA",
                                 "FONT",  "Un",
                                 "[A",    "one",
                                 "[[qend"};
    // Cyrillic and Japanese letters have no place in Windows-1252, so these lines can be written
    // only in one of the UTF-8 forms.
    const QStringList scripts = {"[Q1",   "MEDIA",
                                 "FONT",  QStringLiteral("\u041c\u043e\u0440\u0435"),
                                 "[A",    "sea",
                                 "[Q2",   "MEDIA",
                                 "FONT",  QStringLiteral("\u6d77"),
                                 "[A",    QStringLiteral("sea (umi)"),
                                 "[[qend"};
    struct Case {
        const char* name;
        QStringList lines;
        kovima::TextEncoding encoding;
    };
    // The first and last cases hold the same lines in different bytes: é is E9 in one and C3 A9 in
    // the other. The last shows that a save keeps UTF-8 even where Windows-1252 would do.
    const Case cases[] = {
        {"Windows-1252 with accents", accents, kovima::TextEncoding::Windows1252},
        {"UTF-8 without the mark", scripts, kovima::TextEncoding::Utf8},
        {"UTF-8 with the mark", scripts, kovima::TextEncoding::Utf8WithBom},
        {"UTF-8 that Windows-1252 could hold", accents, kovima::TextEncoding::Utf8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkingFolder folder;
        const QByteArray original = kovima::encodeLines(c.lines, c.encoding).value();
        folder.writeBytes(QStringLiteral("subjects/S/T.txt"), original);
        kovima::TextEncoding read = kovima::TextEncoding::Windows1252;
        const Topic topic = readTopic(QStringLiteral("S"), QStringLiteral("T"), &read);
        EXPECT_EQ(read, c.encoding);
        const SaveResult result = saveTopic(QStringLiteral("S"), QStringLiteral("T"), topic, read);
        ASSERT_TRUE(result.saved) << result.message.toStdString();
        // becameUtf8 tells of a change of encoding, so it stays empty for a topic that was UTF-8
        // already.
        EXPECT_TRUE(result.becameUtf8.isEmpty());
        EXPECT_EQ(folder.readBytes(QStringLiteral("subjects/S/T.txt")), original);
    }
}

TEST(SaveTopic, ComposesDecomposedLettersAndListsEveryOtherCharacterAtOnce) {
    WorkingFolder folder;
    ASSERT_FALSE(createSubject(QStringLiteral("French")));
    Topic t = topicOf(3);
    // A plain e followed by the combining acute accent U+0301, which Windows-1252 lacks. Composed
    // into the single letter U+00E9 it fits as the byte E9, so the topic need not become UTF-8.
    t.records[0].question = QStringLiteral("cafe\u0301");
    EXPECT_TRUE(saveTopic(QStringLiteral("French"), QStringLiteral("Words"), t).saved);
    EXPECT_EQ(readTopic(QStringLiteral("French"), QStringLiteral("Words")).records[0].question,
              QStringLiteral("caf\u00E9"));
    EXPECT_TRUE(
        folder.readBytes(QStringLiteral("subjects/French/Words.txt")).contains("caf\xE9\r\n"));

    // What no save can write faithfully is listed all at once, and nothing is written; a
    // character Windows-1252 cannot hold is not among it (the topic would become UTF-8).
    t.records[1].answer = QStringLiteral("Wi\u2011Fi\n[q7");
    // This one question has two faults: the line-break mark "~[)", and half of a surrogate pair,
    // which no UTF-8 text can hold. With the "[q" line in question 2 that makes three problems;
    // the U+2011 hyphen there is not counted.
    t.records[2].question = QStringLiteral("a~[)b ") + QChar(0xD800);
    const QByteArray before = folder.readBytes(QStringLiteral("subjects/French/Words.txt"));
    const SaveResult refused = saveTopic(QStringLiteral("French"), QStringLiteral("Words"), t);
    EXPECT_FALSE(refused.saved);
    ASSERT_EQ(refused.problems.size(), 3u);
    const QStringList lines = refused.message.split(u'\n');
    // A heading, three problems and the closing sentence. This is an ASSERT because the checks
    // below index into the list.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("3 problems keep this topic from being saved:"));
    EXPECT_EQ(lines[1], QStringLiteral("Question 2: A line of the answer begins with \"[q\", "
                                       "which Kovima reads as the start of a question or answer."));
    EXPECT_EQ(lines[2], QStringLiteral("Question 3: The question holds \"~[)\", which Kovima uses "
                                       "to break lines."));
    // Unicode text is named here, not Windows text: the hyphen already forces UTF-8, and even that
    // cannot hold the lone surrogate.
    EXPECT_TRUE(
        lines[3].endsWith(QStringLiteral(", which a topic saved as Unicode text cannot hold.")))
        << lines[3].toStdString();
    EXPECT_EQ(lines[4], QStringLiteral("Nothing was saved."));
    EXPECT_EQ(folder.readBytes(QStringLiteral("subjects/French/Words.txt")), before);
}

// topicStatus judges the topic in memory, so no working folder is needed. Its wording must agree
// with what saveTopic reports for the same topic.
TEST(TopicStatusLine, SaysWhatASaveWouldSay) {
    Topic t = topicOf(2);
    EXPECT_EQ(topicStatus(t).text,
              QStringLiteral("Kovima can study this topic: 2 questions. Saved as Windows text."));
    EXPECT_TRUE(topicStatus(t).good);
    t.records.pop_back();
    EXPECT_EQ(topicStatus(t).text,
              QStringLiteral("Kovima cannot study this topic yet: it needs at least 2 questions "
                             "(it has 1). Saved as Windows text."));
    EXPECT_FALSE(topicStatus(t).good);
    // A letter Windows-1252 cannot hold: the save would write UTF-8, and the line says so.
    t.records[0].answer = QStringLiteral("\u03B1");
    // The copy brings the count back to two, so only the encoding part of the sentence differs
    // from the first check. Its repeated label and text do not count against it.
    t.records.push_back(t.records[0]);
    EXPECT_EQ(topicStatus(t).text,
              QStringLiteral("Kovima can study this topic: 2 questions. Saved as Unicode text."));
    EXPECT_TRUE(topicStatus(t).good);
    // A topic read in UTF-8 stays UTF-8 even when every letter would fit Windows-1252.
    EXPECT_EQ(topicStatus(topicOf(2), TopicEncoding::Utf8).text,
              QStringLiteral("Kovima can study this topic: 2 questions. Saved as Unicode text."));
    // A single problem is shown in full as the status text. Once the next change adds a second,
    // the text gives only their number and the details are in the problems list.
    t.records[0].answer = QStringLiteral("x\n[a");
    EXPECT_EQ(topicStatus(t).text,
              QStringLiteral("Question 1: A line of the answer begins with \"[a\", which Kovima "
                             "reads as the start of a question or answer."));
    t.records[1].answer = QStringLiteral("~[)");
    const TopicStatus two = topicStatus(t);
    EXPECT_FALSE(two.good);
    EXPECT_EQ(two.problems.size(), 2u);
    EXPECT_EQ(two.text, QStringLiteral("2 problems keep this topic from being saved; choose one in "
                                       "the list to go to it."));
}

TEST(SaveTopic, AnInterruptedWriteLeavesTheOldFileWhole) {
    WorkingFolder folder;
    folder.writeLines(QStringLiteral("subjects/History/Dates.txt"), WorkingFolder::topicLines(3));
    const QByteArray before = folder.readBytes(QStringLiteral("subjects/History/Dates.txt"));
    // 400 questions of more than 41 characters come to over 16,000 bytes, well past the 4,096
    // allowed below, so the write is bound to stop part of the way through.
    const Topic big = topicOf(400, QStringLiteral("A long question that makes the file large"));
    // Set only in the catch block. Without it, a save that returned normally despite the limit
    // would go unnoticed.
    bool failed = false;
    {
        // The disk "fills up" after 4 KiB: the write of the new text fails half way.
        kovima::test::DiskFull limit(4096);
        try {
            saveTopic(QStringLiteral("History"), QStringLiteral("Dates"), big);
        } catch (const kovima::IoError& e) {
            failed = true;
            EXPECT_FALSE(e.message().isEmpty());
        }
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(folder.readBytes(QStringLiteral("subjects/History/Dates.txt")), before);
    // The failed save must also clear up after itself: a half-written file under another name
    // would appear in this list.
    EXPECT_EQ(entries(folder.path() + QStringLiteral("/subjects/History")),
              QStringList{QStringLiteral("Dates.txt")});
    // Once there is room again the same save goes through.
    EXPECT_TRUE(saveTopic(QStringLiteral("History"), QStringLiteral("Dates"), big).saved);
    // Reads back with other letter case than the names on disk, so this also checks that the
    // lookup ignores case.
    EXPECT_EQ(readTopic(QStringLiteral("history"), QStringLiteral("DATES")), big);
}

TEST(SubjectsAndTopics, AreFoundWithoutRegardToCase) {
    WorkingFolder folder;
    folder.writeLines(QStringLiteral("Subjects/algebra/b.txt"), WorkingFolder::topicLines(2));
    // The upper-case extension must still count as a topic, while notes.doc below must not appear
    // among the topics.
    folder.writeLines(QStringLiteral("Subjects/algebra/a.TXT"), WorkingFolder::topicLines(2));
    folder.writeBytes(QStringLiteral("Subjects/algebra/notes.doc"), "x");
    folder.mkdir(QStringLiteral("Subjects/Biology"));
    folder.writeBytes(QStringLiteral("MediaFiles/Cat.JPG"), "x");
    folder.writeBytes(QStringLiteral("MediaFiles/dog.png"), "x");
    folder.writeBytes(QStringLiteral("MediaFiles/about.txt"), "x");

    // Sorted without regard to case: by plain character codes "Biology" would come before
    // "algebra", since capitals have lower codes.
    EXPECT_EQ(subjects(), (QStringList{QStringLiteral("algebra"), QStringLiteral("Biology")}));
    EXPECT_EQ(topics(QStringLiteral("ALGEBRA")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // The media list keeps extensions, unlike the topic list, and leaves out dog.png while taking
    // in the text file.
    EXPECT_EQ(mediaFiles(), (QStringList{QStringLiteral("about.txt"), QStringLiteral("Cat.JPG")}));

    // New subjects go into the existing "Subjects", never a second "subjects".
    ASSERT_FALSE(createSubject(QStringLiteral("Chemistry")));
    EXPECT_EQ(entries(folder.path()),
              (QStringList{QStringLiteral("MediaFiles"), QStringLiteral("Subjects")}));
    EXPECT_TRUE(QDir(folder.path() + QStringLiteral("/Subjects/Chemistry")).exists());

    // The folder on disk is "Biology". The message repeats the name as it was typed, not as it is
    // stored.
    const auto clash = createSubject(QStringLiteral("BIOLOGY"));
    ASSERT_TRUE(clash);
    EXPECT_EQ(*clash, QStringLiteral("A subject called \"BIOLOGY\" exists already."));
    // Refused because "A" and the existing a.TXT name the same topic when case is ignored, in the
    // name and in the extension.
    EXPECT_TRUE(createTopic(QStringLiteral("algebra"), QStringLiteral("A")));
}

// A topic is saved into its own file whatever the letter case of its name, its extension or its
// subject's folder: never into a second file beside it.
TEST(SaveTopic, WritesTheTopicsOwnFileWhateverItsLetterCase) {
    struct Case {
        const char* file;    // as on disk
        const char* subject; // as asked for
        const char* name;
    };
    const Case cases[] = {
        {"Subjects/Maths/a.TXT", "Maths", "a"},     {"Subjects/Maths/a.Txt", "maths", "a"},
        {"Subjects/Maths/A.TXT", "MATHS", "a"},     {"Subjects/Maths/Sums.tXt", "Maths", "SUMS"},
        {"subjects/maths/a b.TXT", "Maths", "a b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WorkingFolder folder;
        const QString file = QString::fromUtf8(c.file);
        folder.writeLines(file, WorkingFolder::topicLines(2));
        // Three questions replace the two in the file, so the read below can match only if the
        // save reached the file that readTopic finds.
        const SaveResult result =
            saveTopic(QString::fromUtf8(c.subject), QString::fromUtf8(c.name), topicOf(3));
        ASSERT_TRUE(result.saved) << result.message.toStdString();
        // For "Subjects/Maths/a.TXT", sections 0 to 1 give the folder "Subjects/Maths" and section
        // 2 gives "a.TXT". The list must hold exactly that name: neither a second file nor a
        // change of case is accepted.
        EXPECT_EQ(entries(folder.path() + u'/' + file.section(u'/', 0, 1)),
                  QStringList{file.section(u'/', 2)});
        EXPECT_EQ(readTopic(QString::fromUtf8(c.subject), QString::fromUtf8(c.name)), topicOf(3));
        EXPECT_EQ(topics(QString::fromUtf8(c.subject)).size(), 1);
    }
}

TEST(SubjectsAndTopics, ListedInKovimasOrder) {
    WorkingFolder folder;
    for (const char* name : {"Zoologie", "Économie", "biologie"})
        folder.writeLines(QStringLiteral("subjects/%1/t.txt").arg(QString::fromUtf8(name)),
                          WorkingFolder::topicLines(2));
    for (const char* name : {"zèbre", "Étoile", "arbre"})
        folder.writeLines(QStringLiteral("subjects/Zoologie/%1.txt").arg(QString::fromUtf8(name)),
                          WorkingFolder::topicLines(2));
    // É sorts as an E, between b and Z; by character code it would come after every unaccented
    // letter. The "t" among the topics below was written by the first loop.
    const QStringList subjectOrder = {"biologie", "Économie", "Zoologie"};
    EXPECT_EQ(subjects(), subjectOrder);
    EXPECT_EQ(topics(QStringLiteral("Zoologie")), (QStringList{"arbre", "Étoile", "t", "zèbre"}));
    // Sorting the finished list again with kovima::sortNames must change nothing, which ties the
    // store's order to that shared function.
    QStringList same = subjects();
    kovima::sortNames(same);
    EXPECT_EQ(same, subjectOrder);
}

TEST(SubjectsAndTopics, RenameAndDeleteChangeOnlyWhatWasAskedFor) {
    WorkingFolder folder;
    folder.writeLines(QStringLiteral("subjects/Maths/One.txt"), WorkingFolder::topicLines(2));
    folder.writeLines(QStringLiteral("subjects/Maths/Two.txt"), WorkingFolder::topicLines(3));
    const QByteArray two = folder.readBytes(QStringLiteral("subjects/Maths/Two.txt"));

    // "two" clashes with Two.txt although the case differs, so the rename is refused and the bytes
    // of Two.txt must be untouched.
    EXPECT_TRUE(renameTopic(QStringLiteral("Maths"), QStringLiteral("One"), QStringLiteral("two")));
    EXPECT_EQ(folder.readBytes(QStringLiteral("subjects/Maths/Two.txt")), two);
    // Changing only the case of a topic's own name is allowed: the file it would clash with is
    // itself.
    EXPECT_FALSE(
        renameTopic(QStringLiteral("Maths"), QStringLiteral("One"), QStringLiteral("ONE")));
    EXPECT_EQ(topics(QStringLiteral("Maths")),
              (QStringList{QStringLiteral("ONE"), QStringLiteral("Two")}));

    EXPECT_FALSE(renameSubject(QStringLiteral("maths"), QStringLiteral("Mathematics")));
    EXPECT_EQ(subjects(), QStringList{QStringLiteral("Mathematics")});
    EXPECT_EQ(folder.readBytes(QStringLiteral("subjects/Mathematics/Two.txt")), two);

    EXPECT_FALSE(deleteTopic(QStringLiteral("Mathematics"), QStringLiteral("one")));
    EXPECT_EQ(topics(QStringLiteral("Mathematics")), QStringList{QStringLiteral("Two")});
    // The subject still holds the topic "Two", so a subject need not be empty to be deleted. The
    // second attempt below reports a problem because nothing is left to delete.
    EXPECT_FALSE(deleteSubject(QStringLiteral("Mathematics")));
    EXPECT_TRUE(subjects().isEmpty());
    EXPECT_TRUE(deleteSubject(QStringLiteral("Mathematics")));
}

TEST(SubjectsAndTopics, NamesThatCannotBeFilesAreRefused) {
    // The rules overlap, so the order of the checks shows: two blanks count as no name and not as
    // a name beginning with a blank, and ".." is caught by the full-stop rule.
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"", "Please enter a name."},
        {"  ", "Please enter a name."},
        {" Maths", "A name may not begin or end with a blank."},
        {"Maths.", "A name may not end with a full stop."},
        {"..", "A name may not end with a full stop."},
        {"a/b", "A name may not hold the character \"/\"."},
        {"a\\b", R"(A name may not hold the character "\".)"},
        {"what?", "A name may not hold the character \"?\"."},
    };
    // A name wrongly accepted turns into an empty string here, which matches none of the expected
    // messages, so it fails like a wrong message would.
    for (const auto& c : cases)
        EXPECT_EQ(nameProblem(QString::fromLatin1(c.name)).value_or(QString()),
                  QString::fromLatin1(c.message))
            << c.name;
    // Capitals, accents, inner blanks and hyphens are all fine. These names are decoded as UTF-8
    // because of the ç; the refused ones above are plain ASCII.
    for (const char* fine : {"COMBINED TOPICS", "Français", "Unit 1 - Verbs"})
        EXPECT_FALSE(nameProblem(QString::fromUtf8(fine))) << fine;
}
