// Whole decks imported as a teacher would from the command line: the topics written, their
// question counts, the texts Kovima's own reader gets back, and the messages shown.
#include "base/text_codec.h"
#include "command_run.h"
#include "content/topic_file.h"
#include "editor/imports/import_command.h"
#include "support/fixture.h"

#include <QDir>
#include <QDirIterator>
#include <gtest/gtest.h>

using kovima::test::WorkingFolder;
using quillo::test::CommandRun;
using quillo::test::runQuillo;

namespace {

// Every topic file under subjects/, relative to the working folder.
QStringList topicFiles(const WorkingFolder& folder) {
    QStringList files;
    // A missing subjects folder simply yields no files, so a run that wrote nothing gives an empty
    // list.
    QDirIterator it(folder.path() + QStringLiteral("/subjects"), QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder.path()).relativeFilePath(it.next());
    // The iterator promises no order, so the list is sorted to be comparable. The sort goes by
    // character code: capitals come before small letters, and "deck 2.txt" before "deck.txt"
    // because a blank sorts before a full stop.
    files.sort();
    return files;
}

// What Kovima's reader makes of a topic file: its verdict and "question = answer" per record,
// lines joined by the display's separator.
struct ReadBack {
    kovima::TopicVerdict verdict;
    QStringList records;
};

// The same bytes go through loadTopic for the texts and through checkTopic for the verdict, so the
// records are filled in even when the verdict is not Usable.
ReadBack readBack(const WorkingFolder& folder, const QString& relative) {
    const QByteArray bytes = folder.readBytes(relative);
    kovima::LoadedTopic loaded;
    kovima::loadTopic(bytes, loaded, kovima::LoadOptions{});
    ReadBack r{kovima::topicVerdict(kovima::checkTopic(bytes)), {}};
    // Questions are counted from 1, so the loop includes NumberOfQuestions itself.
    for (int i = 1; i <= loaded.NumberOfQuestions; ++i)
        r.records << loaded.OriginalQuestion[std::size_t(i)] + QStringLiteral(" = ") +
                         loaded.OriginalAnswer[std::size_t(i)];
    return r;
}

// One arg() call fills both %1 marks: rowsOf(2) gives "word 1,Wort 1" and "word 2,Wort 2", each
// ended by a line break.
QByteArray rowsOf(int n) {
    QByteArray text;
    for (int i = 1; i <= n; ++i)
        text += QStringLiteral("word %1,Wort %1\n").arg(i).toUtf8();
    return text;
}

struct Deck {
    const char* what;
    const char* file;
    QByteArray bytes;
    int exit;
    // Also the source of the expected paths and counts: the test cuts each line at ": " and looks
    // for that file with that many questions.
    QStringList out;          // one line per topic written
    QStringList err;          // notes and reasons
    // May be shorter than the topic; only as many records as listed here are compared.
    QStringList firstRecords; // of the first topic written, as Kovima reads them
    QString lastRecord;       // of the last topic written
};

} // namespace

TEST(DeckImport, EachDeckShapeGivesTopicsKovimaReadsAsWritten) {
    // The expected records show what the import changes. An e followed by a combining accent comes
    // back as one letter. In "5 − 3,2" the comma splits the row, so the question is "5 − 3" and
    // the answer "2". 2500 rows over three topics are 833 each with one left over, which goes to
    // the first: 834 + 833 + 833. A <br> reads back as the separator "~[)", and other tags vanish.
    // Some literals are split after a hex escape because the next letter, such as the F of "Fi",
    // would count as a hex digit.
    const Deck decks[] = {
        {"decomposed accents, as some exports write them",
         "french.csv",
         "cafe\xCC\x81,coffee\nthe\xCC\x81\xC3\xA2tre,theatre\nna\xC3\xAFve,ingenue\xCC\x81\n",
         0,
         {"subjects/Imported/french.txt: 3 questions"},
         {},
         {"café = coffee", "théâtre = theatre", "naïve = ingenué"},
         "naïve = ingenué"},
        {"look-alike punctuation Windows-1252 cannot hold: written in UTF-8, and said so",
         "network.csv",
         "Wi\xE2\x80\x91"
         "Fi,wireless network\n\xE2\x80\x9CQuoted\xE2\x80\x9D \xE2\x80\x93 ok,"
         "fine\n5 \xE2\x88\x92 3,2\n",
         0,
         {"subjects/Imported/network.txt: 3 questions"},
         {"quillo: Question 1: The question holds the character \"\u2011\", which a topic saved "
          "as Windows text cannot hold. \"network\" is saved as Unicode text instead, which "
          "Kovima reads as well.",
          "quillo: \"\u2011\": U+2011"},
         {"Wi\u2011Fi = wireless network", "\u201CQuoted\u201D \u2013 ok = fine"},
         "5 \u2212 3 = 2"},
        {"a header row of column names",
         "german.csv",
         "Word,German explanation\ncasa,Haus\nporta,T\xC3\xBCr\n",
         0,
         {"subjects/Imported/german.txt: 2 questions"},
         {"quillo: The first row was read as column names: Word, German explanation."},
         {"casa = Haus", "porta = Tür"},
         "porta = Tür"},
        {"extra columns: the first two are question and answer",
         "extra.tsv",
         "Hund\tdog\tm\tDer Hund bellt.\nKatze\tcat\tf\tDie Katze schl\xC3\xA4"
         "ft.\n",
         0,
         {"subjects/Imported/extra.txt: 2 questions"},
         {},
         {"Hund = dog", "Katze = cat"},
         "Katze = cat"},
        {"2500 rows become three topics of nearly equal size",
         "big.csv",
         rowsOf(2500),
         0,
         {"subjects/Imported/big 1.txt: 834 questions",
          "subjects/Imported/big 2.txt: 833 questions",
          "subjects/Imported/big 3.txt: 833 questions"},
         {},
         {"word 1 = Wort 1", "word 2 = Wort 2"},
         "word 2500 = Wort 2500"},
        {"the flashcard program's header lines",
         "anki.txt",
         "#separator:tab\n#html:true\n#guid column:1\n#notetype column:2\n#deck column:3\n"
         "#tags column:6\n"
         "a1\tBasic\tItalian\tla casa\tthe house\tnouns\n"
         "a2\tBasic\tItalian\t<b>il</b> libro\tthe book<br>(masculine)\tnouns\n",
         0,
         {"subjects/Imported/anki.txt: 2 questions"},
         {},
         {"la casa = the house", "il libro = the book~[)(masculine)"},
         "il libro = the book~[)(masculine)"},
        {"HTML in fields without header lines",
         "html.csv",
         "\"<div>le chat</div>\",\"the cat<br><br><i>m.</i>\"\n"
         "le&nbsp;chien,the&nbsp;dog &amp; co\n",
         0,
         {"subjects/Imported/html.txt: 2 questions"},
         {},
         {"le chat = the cat~[)~[)m.", "le chien = the dog & co"},
         "le chien = the dog & co"},
    };
    for (const Deck& deck : decks) {
        SCOPED_TRACE(deck.what);
        // A new folder for each deck, so that the file listing below sees only the topics of this
        // import.
        const WorkingFolder folder;
        folder.writeBytes(QString::fromLatin1(deck.file), deck.bytes);
        const CommandRun run =
            runQuillo({QStringLiteral("--import"), QString::fromLatin1(deck.file)});
        EXPECT_EQ(run.exit, deck.exit);
        EXPECT_EQ(run.out, deck.out);
        EXPECT_EQ(run.err, deck.err);
        QStringList written;
        // "subjects/Imported/big 1.txt: 834 questions" gives "subjects/Imported/big 1.txt".
        for (const QString& line : deck.out)
            written << line.section(QStringLiteral(": "), 0, 0);
        written.sort();
        // Compares the complete listing, so a topic written but not reported fails as well as one
        // reported but not written.
        EXPECT_EQ(topicFiles(folder), written);
        // With no topic written there is nothing to read back, and constFirst() and constLast()
        // below need a list that is not empty.
        if (written.isEmpty())
            continue;
        for (const QString& line : deck.out) {
            const ReadBack r = readBack(folder, line.section(QStringLiteral(": "), 0, 0));
            EXPECT_EQ(r.verdict, kovima::TopicVerdict::Usable);
            // The plural is fixed here, so a deck in this table needs at least two questions in
            // each topic; the command prints "1 question" for a single one.
            EXPECT_EQ(QStringLiteral("%1 questions").arg(r.records.size()),
                      line.section(QStringLiteral(": "), 1));
        }
        const ReadBack first =
            readBack(folder, deck.out.constFirst().section(QStringLiteral(": "), 0, 0));
        // mid() stops at the end of the list, so a topic with too few records gives a shorter list
        // and a failed comparison, not a read past the end.
        EXPECT_EQ(first.records.mid(0, deck.firstRecords.size()), deck.firstRecords);
        // Taken from the last topic, so for the 2500 rows this shows that the final row ended up
        // in "big 3" and none was lost at the end.
        EXPECT_EQ(readBack(folder, deck.out.constLast().section(QStringLiteral(": "), 0, 0))
                      .records.constLast(),
                  deck.lastRecord);
    }
}

// The steps share one folder and build on each other: the topics written by one are what the next
// has to avoid, and the listing at the end covers them all.
TEST(DeckImport, SubjectAndTopicAreNamedAndNothingIsOverwritten) {
    const WorkingFolder folder;
    folder.writeBytes(QStringLiteral("deck.csv"), "q1,a1\nq2,a2\n");
    folder.writeLines(QStringLiteral("subjects/French/Words.txt"), WorkingFolder::topicLines(2));
    // Kept so that the refused import can be shown to leave the existing file the same byte for
    // byte.
    const QByteArray before = folder.readBytes(QStringLiteral("subjects/French/Words.txt"));

    // The subject is given as "french" while the folder is "French"; the refusal names it as the
    // folder does.
    CommandRun run = runQuillo({QStringLiteral("--import"), QStringLiteral("deck.csv"),
                                QStringLiteral("--subject"), QStringLiteral("french"),
                                QStringLiteral("--topic"), QStringLiteral("Words")});
    EXPECT_EQ(run.exit, 1);
    EXPECT_EQ(run.out, QStringList{});
    EXPECT_EQ(run.err, QStringList{"quillo: A topic called \"Words\" exists already in "
                                   "\"French\". Nothing was written."});
    EXPECT_EQ(folder.readBytes(QStringLiteral("subjects/French/Words.txt")), before);

    // The existing subject is found whatever its letter case; the name given is used.
    run = runQuillo({QStringLiteral("--import"), QStringLiteral("deck.csv"),
                     QStringLiteral("--subject"), QStringLiteral("FRENCH"),
                     QStringLiteral("--topic"), QStringLiteral("More words")});
    EXPECT_EQ(run.exit, 0);
    EXPECT_EQ(run.out, QStringList{"subjects/French/More words.txt: 2 questions"});

    // Without a topic name the file's name is used, made unique.
    for (const char* expected :
         {"subjects/French/deck.txt: 2 questions", "subjects/French/deck 2.txt: 2 questions"}) {
        // The same command runs twice. The first finds "deck" free, the second finds it taken by
        // the first and moves on to "deck 2", so the order of the expected lines matters.
        run = runQuillo({QStringLiteral("--import"), QStringLiteral("deck.csv"),
                         QStringLiteral("--subject"), QStringLiteral("French")});
        EXPECT_EQ(run.exit, 0);
        EXPECT_EQ(run.out, QStringList{QString::fromUtf8(expected)});
    }
    EXPECT_EQ(topicFiles(folder),
              (QStringList{"subjects/French/More words.txt", "subjects/French/Words.txt",
                           "subjects/French/deck 2.txt", "subjects/French/deck.txt"}));
}

// The exit status tells two kinds of failure apart: 2 for a command line that cannot be
// understood, which also prints the usage, and 1 for an import that was understood but refused or
// failed.
TEST(DeckImport, WrongCommandsAndUnreadableFilesSayWhy) {
    const WorkingFolder folder;
    // Only line breaks: the file exists and can be read, but holds no pairs, which must give a
    // different message from a missing file.
    folder.writeBytes(QStringLiteral("empty.csv"), "\n\n");
    folder.writeBytes(QStringLiteral("deck.csv"), "q,a\n");
    struct Case {
        QStringList arguments;
        int exit;
        QStringList err;
    };
    // deck.csv has a single row, so it would be refused as too small under a good subject name
    // too; with "a:b" the only message expected is the one about the name.
    const Case cases[] = {
        {{"--import"},
         2,
         {"quillo: Missing value after '--import'.",
          "Usage: quillo --import FILE [--subject NAME] [--topic NAME] [--no-history] "
          "[--keep-small]"}},
        {{"--subject", "S"},
         2,
         {"Usage: quillo --import FILE [--subject NAME] [--topic NAME] [--no-history] "
          "[--keep-small]"}},
        {{"--import", "missing.csv"}, 1, {"quillo: missing.csv: No such file or directory"}},
        {{"--import", "empty.csv"},
         1,
         {"quillo: No question and answer pairs were found in \"empty.csv\"."}},
        {{"--import", "deck.csv", "--subject", "a:b"},
         1,
         {"quillo: Subject: A name may not hold the character \":\". Nothing was written."}},
        // One row gives a topic Kovima cannot study: written only when asked (below).
        {{"--import", "deck.csv"},
         1,
         {"quillo: Too small to study: \"deck\" (1 question). Kovima studies a topic of at least "
          "2 questions; this one cannot be studied until more are added. Nothing was written; "
          "with --keep-small the import is written all the same."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const CommandRun run = runQuillo(c.arguments);
        EXPECT_EQ(run.exit, c.exit);
        EXPECT_EQ(run.out, QStringList{});
        EXPECT_EQ(run.err, c.err);
    }
    // Checked once after the loop, because the cases share the folder: a file left by one of them
    // would show up here.
    EXPECT_EQ(topicFiles(folder), QStringList{});

    // The deck just refused for its size, now with the option the refusal mentions; it is written
    // with no note at all.
    const CommandRun asked = runQuillo(
        {QStringLiteral("--import"), QStringLiteral("deck.csv"), QStringLiteral("--keep-small")});
    EXPECT_EQ(asked.exit, 0);
    EXPECT_EQ(asked.out, QStringList{"subjects/Imported/deck.txt: 1 question"});
    EXPECT_EQ(asked.err, QStringList{});
    // Only the records are compared, not the verdict, since a topic of one question is below the
    // two that Kovima needs for study.
    EXPECT_EQ(readBack(folder, QStringLiteral("subjects/Imported/deck.txt")).records,
              QStringList{"q = a"});
}

TEST(DeckImport, TheProgramImportsWithoutADisplay) {
    const WorkingFolder folder;
    folder.writeBytes(QStringLiteral("deck.csv"), "q1,a1\nq2,a2\n");
    // Unlike the tests above, which call the import inside this process, this starts the built
    // program with the display variables removed and the folder set as its working directory.
    const quillo::test::ProgramRun run = quillo::test::runQuilloProgram(
        folder.path(), {QStringLiteral("--import"), QStringLiteral("deck.csv"),
                        QStringLiteral("--subject"), QStringLiteral("Maths")});
    // The program's error output is shown on failure, as the exit status alone would not say what
    // went wrong.
    EXPECT_EQ(run.exit, 0) << run.err.toStdString();
    // The raw output is compared here, not split into lines, so the closing line break counts and
    // extra output fails the test.
    EXPECT_EQ(run.out, "subjects/Maths/deck.txt: 2 questions\n");
    EXPECT_EQ(readBack(folder, QStringLiteral("subjects/Maths/deck.txt")).records,
              (QStringList{"q1 = a1", "q2 = a2"}));
}
