// The results line: its CSV form and quoting, reading files back, recording a session, and the
// append (new file, foreign file, not a regular file, a full disk, several writers at once).
#include "base/io_error.h"
#include "session/results_record.h"
#include "support/folder.h"

#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kovima;
using kovima::test::DiskFull;
using kovima::test::WorkingFolder;

namespace {

// Builds results records, turns them into CSV lines and reads them back, so that many checks are
// round trips through formatResultsLine() and parseResults(). The recording tests take one
// RecordingState from startRecording() through noteIncorrect() to finishRecording(), which gives a
// record once at most. The append tests write to a real results.csv in a temporary folder and
// compare its bytes. Two of them fork child processes, because locking between writers can only be
// seen with more than one process.
QDateTime at(const char* iso) {
    return *parseIsoTimeWithOffset(QByteArrayView(iso));
}

// The figures agree with each other: 10 right and 2 wrong make 12 attempted, 10 of 12 is 83
// percent, and two labels stand for the two wrong answers. incorrectSources stays empty, as for an
// ordinary topic. Tests change single fields of this record.
ResultsRecord sample() {
    ResultsRecord r;
    r.ended = at("2024-05-06T14:03:27+02:00");
    r.subject = QStringLiteral("Science");
    r.topic = QStringLiteral("Volcanoes");
    r.mode = QStringLiteral("Test");
    r.sequence = QStringLiteral("Regular");
    r.eliminator = false;
    r.questions = 12;
    r.correct = 10;
    r.incorrect = 2;
    r.attempted = 12;
    r.percentage = 83;
    r.outcome = SessionOutcome::Finished;
    r.durationSeconds = 254;
    r.incorrectLabels = QStringLiteral("4 9");
    return r;
}

// ---- The line ----

TEST(ResultsLine, HeaderNamesTheColumns) {
    // Fifteen columns, ended by CR LF. The header is written once, at the top of a new file, so a
    // changed order here would no longer fit the lines already stored under it.
    EXPECT_EQ(resultsHeader(), "End time,Subject,Topic,Mode,Sequence,Eliminator,Questions,Correct,"
                               "Incorrect,Attempted,Percentage,Outcome,Duration (s),"
                               "Incorrect labels,Incorrect sources\r\n");
}

TEST(ResultsLine, PlainRecordIsOneUnquotedLine) {
    // The comma before the CR LF belongs to the fifteenth cell, the sources, which is empty here.
    EXPECT_EQ(formatResultsLine(sample()),
              "2024-05-06T14:03:27+02:00,Science,Volcanoes,Test,Regular,no,12,10,2,12,83,finished,"
              "254,4 9,\r\n");
}

// A due topic's line names each missed question's own subject, topic and label in a last column;
// a line without it (older files) or with one that cannot be read keeps its labels.
TEST(ResultsLine, SourcesColumnOfDueSessionsReadsBackAndOlderLinesReadAsBefore) {
    // Holds thirteen whole cells and the comma after them; each case supplies the labels cell and
    // whatever follows it.
    const QByteArray first14 = "2024-05-06T14:03:27+02:00,DUE FOR REVIEW,All subjects,Test,"
                               "Regular,no,5,2,3,5,40,finished,61,";
    // In the sources cell a slash separates the parts of an entry and a bar separates the entries.
    // The last label contains both and a percent sign, so it must be escaped: "a/b|c 50%" becomes
    // "a%2Fb%7Cc 50%25".
    const std::vector<MissedSource> named = {
        {"Maths, algebra", "The \"hard\" one", "1"},
        {"Geography", "Capitals of Europe", "1"},
        {"Geography", "Capitals of Europe", "a/b|c 50%"},
    };
    struct Case {
        const char* what;
        QByteArray line;                   // as in the file, after the first 14 columns' start
        QString labels;                    // read back
        std::vector<MissedSource> sources; // read back
        bool written; // formatResultsLine writes exactly this line for that record
    };
    // One bad entry drops the whole sources cell: "Geography/Capitals/1|Sci" gives no sources at
    // all, not the first one alone. The labels cell is read independently and survives. In the
    // formula case one apostrophe guards the start of the cell; "+y" further in needs none.
    const Case cases[] = {
        {"an older line of 14 columns", first14 + "1 1\r\n", "1 1", {}, false},
        {"an ordinary topic's line: the column is empty", first14 + "1 1,\r\n", "1 1", {}, true},
        {"a due line, names with blanks, commas, quotes; a label with / | %",
         first14 + "1 1 a/b|c 50%,\"Maths, algebra/The \"\"hard\"\" one/1|Geography/Capitals of "
                   "Europe/1|Geography/Capitals of Europe/a%2Fb%7Cc 50%25\"\r\n",
         "1 1 a/b|c 50%", named, true},
        {"a cell starting like a formula gets its apostrophe",
         first14 + "=1,'=x/+y/=1\r\n",
         "=1",
         {{"=x", "+y", "=1"}},
         false},
        {"a torn cell: the last entry cut short",
         first14 + "1 1,Geography/Capitals/1|Sci\r\n",
         "1 1",
         {},
         false},
        {"an entry of four parts", first14 + "1,a/b/c/d\r\n", "1", {}, false},
        {"an empty part", first14 + "1,a//1\r\n", "1", {}, false},
        {"an empty entry at the end", first14 + "1,a/b/1|\r\n", "1", {}, false},
        {"a % without two hex digits", first14 + "1,a/b%Z1/1\r\n", "1", {}, false},
        {"escapes giving no UTF-8", first14 + "1,a/b%C3/1\r\n", "1", {}, false},
        {"a later column still", first14 + "1,a/b/1,more\r\n", "1", {{"a", "b", "1"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ResultsReading back = parseResults(resultsHeader() + c.line);
        ASSERT_EQ(back.records.size(), 1u);
        EXPECT_TRUE(back.unreadableLines.empty());
        const ResultsRecord& r = back.records[0];
        EXPECT_EQ(r.subject, "DUE FOR REVIEW");
        EXPECT_EQ(r.durationSeconds, 61);
        EXPECT_EQ(r.incorrectLabels, c.labels);
        EXPECT_EQ(r.incorrectSources, c.sources);
        // Some readable lines are not what the writer produces: a line of 14 columns comes back
        // with 15, and a bare "=1" label gains an apostrophe. Their bytes are therefore not
        // compared.
        if (c.written) {
            EXPECT_EQ(formatResultsLine(r), c.line);
        }
        // Whatever was read writes back as a line that reads the same.
        EXPECT_EQ(parseResults(formatResultsLine(r)).records.at(0), r);
    }
}

TEST(ResultsLine, NamesWithCommasQuotesAndLineBreaksAreQuotedAndReadBack) {
    struct Case {
        QString subject, topic, labels;
        QByteArray expectedMiddle; // the line from the subject to the mode
    };
    const Case cases[] = {
        {"Maths, algebra", "Sums", "", "\"Maths, algebra\",Sums,Practice"},
        {"Music", "The \"hard\" one", "", R"(Music,"The ""hard"" one",Practice)"},
        {"Two\nlines", "A\r\nB", "", "\"Two\nlines\",\"A\r\nB\",Practice"},
        {"Café", "Ελληνικά", "",
         "Caf\xC3\xA9,\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE"
         "\xBA\xCE\xAC,Practice"},
        {"S", "T", "Chapter 3, page 2", "S,T,Practice"},
    };
    for (const Case& c : cases) {
        ResultsRecord r = sample();
        r.subject = c.subject;
        r.topic = c.topic;
        // These values differ from those in sample(), so the round trip also covers Practice,
        // Random, a set eliminator and a stopped session.
        r.mode = QStringLiteral("Practice");
        r.sequence = QStringLiteral("Random");
        r.eliminator = true;
        r.outcome = SessionOutcome::Stopped;
        r.incorrectLabels = c.labels;
        const QByteArray line = formatResultsLine(r);
        EXPECT_TRUE(line.contains(c.expectedMiddle)) << line.toStdString();
        EXPECT_TRUE(line.endsWith("\r\n"));
        // The line goes in twice to show that a quoted cell with a line break ends where it
        // should: if it ran on, the second record would be lost.
        const ResultsReading back = parseResults(resultsHeader() + line + line);
        ASSERT_EQ(back.records.size(), 2u) << line.toStdString();
        EXPECT_TRUE(back.unreadableLines.empty());
        EXPECT_EQ(back.records[0], r);
        EXPECT_EQ(back.records[1], r);
    }
}

// A text cell a spreadsheet would run as a formula is written behind one more apostrophe and read
// back as it was; every other text is written and read as it is.
TEST(ResultsLine, TextCellsThatLookLikeFormulasGetAnApostropheAndReadBackUnchanged) {
    struct Case {
        QString text;
        QByteArray cell; // as written, before any CSV quoting
    };
    // An apostrophe is added when the text, after any apostrophes of its own, starts with =, +, -,
    // @, a tab or a carriage return. "'=x" must become "''=x", or reading would strip its own
    // apostrophe and return "=x". "'plain" and "''" have no such character after the apostrophes,
    // so they stay as they are both ways.
    const Case cases[] = {
        {"=1+1", "'=1+1"}, {"-3", "'-3"},      {"+x", "'+x"},        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tx", "'\tx"},   {"\rx", "'\rx"},    {"'=x", "''=x"},      {"''-y", "'''-y"},
        {"'\t", "''\t"},   {"plain", "plain"}, {"a=b", "a=b"},       {"'", "'"},
        {"''", "''"},      {"it's", "it's"},   {"'plain", "'plain"}, {" =x", " =x"},
        {"x-", "x-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Of these texts only those with a carriage return need CSV quotes. The apostrophe goes
        // inside the quotes, as part of the cell's content.
        const QByteArray written = c.cell.contains('\r') ? '"' + c.cell + '"' : c.cell;
        ResultsRecord r = sample();
        r.subject = c.text;
        r.topic = c.text + QStringLiteral(" topic");
        r.incorrectLabels = c.text;
        const QByteArray line = formatResultsLine(r);
        EXPECT_TRUE(line.startsWith(isoTimeWithOffset(r.ended).toLatin1() + ',' + written + ','))
            << line.toStdString();
        // The labels, then the empty sources cell of a topic that is not due.
        EXPECT_TRUE(line.endsWith(',' + written + ",\r\n")) << line.toStdString();
        const ResultsReading back = parseResults(resultsHeader() + line);
        ASSERT_EQ(back.records.size(), 1u);
        EXPECT_EQ(back.records[0], r);
    }
    // A cell written before this rule, without the apostrophe, reads as it always did.
    const ResultsReading old =
        parseResults("2024-05-06T14:03:27+02:00,=Sums,-3,Test,Regular,no,12,10,2,12,83,finished,"
                     "254,+4 9\r\n");
    ASSERT_EQ(old.records.size(), 1u);
    EXPECT_EQ(old.records[0].subject, "=Sums");
    EXPECT_EQ(old.records[0].topic, "-3");
    EXPECT_EQ(old.records[0].incorrectLabels, "+4 9");
}

TEST(ResultsLine, TimeCarriesItsOffset) {
    const QDate d(2024, 1, 31);
    const QTime t(23, 5, 9);
    EXPECT_EQ(isoTimeWithOffset(QDateTime(d, t, Qt::OffsetFromUTC, 2 * 3600)),
              "2024-01-31T23:05:09+02:00");
    // The sign covers hours and minutes together: minus 19800 seconds is -05:30.
    EXPECT_EQ(isoTimeWithOffset(QDateTime(d, t, Qt::OffsetFromUTC, -(5 * 3600 + 1800))),
              "2024-01-31T23:05:09-05:30");
    EXPECT_EQ(isoTimeWithOffset(QDateTime(d, t, Qt::UTC)), "2024-01-31T23:05:09+00:00");
    // A local time is written with the offset it has on that day.
    const QDateTime local(d, t, Qt::LocalTime);
    // The instant and the offset are compared separately, since the same instant can be written
    // with different offsets.
    const QDateTime back = at(isoTimeWithOffset(local).toLatin1().constData());
    EXPECT_EQ(back.toMSecsSinceEpoch(), local.toMSecsSinceEpoch());
    EXPECT_EQ(back.offsetFromUtc(), local.offsetFromUtc());
}

TEST(ResultsLine, TimeReadingAcceptsIsoFormsAndRefusesOthers) {
    // All five name the same instant: 14:00 at +02:00 and 07:30 at -04:30 are both 12:00 UTC. The
    // fraction of a second does not change the whole seconds.
    const std::pair<const char*, qint64> good[] = {
        {"2024-05-06T12:00:00Z", 1714996800},     {"2024-05-06T14:00:00+02:00", 1714996800},
        {"2024-05-06T14:00:00+0200", 1714996800}, {"2024-05-06T07:30:00-04:30", 1714996800},
        {"2024-05-06 12:00:00.250Z", 1714996800},
    };
    for (const auto& [text, seconds] : good) {
        const auto t = parseIsoTimeWithOffset(QByteArrayView(text));
        ASSERT_TRUE(t.has_value()) << text;
        EXPECT_EQ(t->toSecsSinceEpoch(), seconds) << text;
    }
    // A time without an offset is refused because it names no definite instant. Dates and offsets
    // must also exist, so 30 February and an offset of 60 minutes fail too.
    for (const char* bad :
         {"", "2024-05-06", "2024-05-06T12:00:00", "2024-13-06T12:00:00Z", "2024-02-30T12:00:00Z",
          "2024-05-06T25:00:00Z", "2024-05-06T12:00:00+2", "2024-05-06T12:00:00 +02:00",
          "20x4-05-06T12:00:00Z", "2024-05-06T12:00:00+02:60", "yesterday, about noon"})
        EXPECT_FALSE(parseIsoTimeWithOffset(QByteArrayView(bad)).has_value()) << bad;
}

// ---- Reading a file back ----

TEST(ResultsReading, SkipsWhatItCannotReadAndNamesTheLines) {
    const QByteArray good = formatResultsLine(sample());
    // The byte order mark must not hide the header, which counts neither as a record nor as an
    // unreadable line.
    QByteArray file = "\xEF\xBB\xBF" + resultsHeader(); // 1
    file += good;                                       // 2
    file += "\r\n";                                     // 3 empty: neither
    file += "this is not a results line\n";             // 4
    file += "2024-05-06T14:03:27+02:00,S,T,Learning,Regular,no,1,1,0,1,100,finished,3,\r\n";  // 5
    file += "2024-05-06T14:03:27+02:00,S,T,Test,Regular,no,1,1,0,1,101,finished,3,\r\n";      // 6
    file += "2024-05-06T14:03:27+02:00,S,T,Test,Regular,no,-1,1,0,1,100,finished,3,\r\n";     // 7
    file += "2024-05-06T14:03:27+02:00,S,T,Test,Regular,no,1,1,0,1,100,finished\r\n";         // 8
    file += "2024-05-06T14:03:27+02:00,\"S\"x,T,Test,Regular,no,1,1,0,1,100,finished,3,\r\n"; // 9
    file +=
        "2024-05-06T14:03:27+02:00,\"unclosed,T,Test,Regular,no,1,1,0,1,100,finished,3,\n"; // 10
    file += good;                                                                           // 11
    file += "2024-05-06T14:03:27+02:00,,T,Test,Regular,no,1,1,0,1,100,finished,3,\r\n";     // 12
    file += good; // 13, no CR LF
    // Takes off the final CR LF: a last line without a line end is still a record.
    file.chop(2);
    const ResultsReading reading = parseResults(file);
    EXPECT_EQ(reading.unreadableLines, (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 12}));
    ASSERT_EQ(reading.records.size(), 3u);
    for (const ResultsRecord& r : reading.records)
        EXPECT_EQ(r, sample());
}

TEST(ResultsReading, LaterColumnsAreIgnoredAndLineNumbersCountQuotedBreaks) {
    ResultsRecord twoLines = sample();
    twoLines.topic = QStringLiteral("Line one\nline two");
    QByteArray extra = formatResultsLine(sample());
    // Inserted before the CR LF, this becomes a sixteenth cell.
    extra.insert(extra.size() - 2, ",a later column");
    const QByteArray file = formatResultsLine(twoLines) + extra + "junk\n";
    const ResultsReading reading = parseResults(file);
    ASSERT_EQ(reading.records.size(), 2u);
    EXPECT_EQ(reading.records[0], twoLines);
    EXPECT_EQ(reading.records[1], sample());
    EXPECT_EQ(reading.unreadableLines, std::vector<int>{4});
}

TEST(ResultsReading, AStrayQuoteCostsOnlyItsOwnLine) {
    QByteArray file = "a,\"b\n";
    for (int i = 0; i < 40; ++i)
        file += formatResultsLine(sample());
    const ResultsReading reading = parseResults(file);
    EXPECT_EQ(reading.records.size(), 40u);
    EXPECT_EQ(reading.unreadableLines, std::vector<int>{1});
}

TEST(ResultsReading, EmptyOrForeignFilesGiveNoRecords) {
    EXPECT_TRUE(parseResults(QByteArray()).records.empty());
    EXPECT_TRUE(parseResults(QByteArray()).unreadableLines.empty());
    // The length is given because the data contains zero bytes, at which a plain string would end.
    const ResultsReading reading = parseResults(QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
    EXPECT_TRUE(reading.records.empty());
    EXPECT_FALSE(reading.unreadableLines.empty());
}

TEST(ResultsReading, LabelsHoldingBlanksAreFoundWhenTheTopicHasThem) {
    // Labels are matched as whole words with runs of blanks treated as one: "12" is not split into
    // "1" and "2", and "Section  2 b" with two blanks is found as "Section 2 b".
    const QStringList known = {"1", "2", "Chapter 3", "3", "Section  2 b", "12"};
    // The longer label wins: "Chapter 3 3" gives "Chapter 3" and then "3", though "3" is a label
    // as well.
    EXPECT_EQ(splitIncorrectLabels("1 12 Chapter 3 3", known),
              (QStringList{"1", "12", "Chapter 3", "3"}));
    // "Chapter" alone is not a known label, so it is kept as a single word.
    EXPECT_EQ(splitIncorrectLabels("Section 2 b 2 Chapter", known),
              (QStringList{"Section 2 b", "2", "Chapter"}));
    EXPECT_EQ(splitIncorrectLabels("  Chapter 3  ", {}), (QStringList{"Chapter", "3"}));
    EXPECT_EQ(splitIncorrectLabels("1\t2\r\n3 Chapter\t3", known),
              (QStringList{"1", "2", "3", "Chapter 3"}));
    EXPECT_TRUE(splitIncorrectLabels("", known).isEmpty());
}

// ---- Recording a session ----

TEST(Recording, RecordHoldsTheScoreTheLabelsAndTheDuration) {
    const QDateTime start = at("2024-05-06T14:00:00+02:00");
    RecordingState s = startRecording("Science", "Volcanoes", "Practice", "Random", true, 8, start);
    // Labels are trimmed and their inner blanks reduced to one, because blanks also separate the
    // labels in the record. The empty label is dropped and the repeated 7 is kept, so four calls
    // leave three labels.
    for (const char* label : {" 7", "Chapter   2", "", "7"})
        noteIncorrect(s, QString::fromLatin1(label));
    const auto r = finishRecording(s, 5, 3, 8, SessionOutcome::Stopped, start.addSecs(95));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->percentage, 62); // 62.5 shown as 62
    EXPECT_EQ(r->durationSeconds, 95);
    EXPECT_EQ(r->incorrectLabels, "7 Chapter 2 7");
    EXPECT_EQ(r->outcome, SessionOutcome::Stopped);
    EXPECT_TRUE(r->eliminator);
    EXPECT_EQ(r->questions, 8);
    EXPECT_EQ(r->ended, start.addSecs(95));
    EXPECT_FALSE(s.pending);
    EXPECT_FALSE(finishRecording(s, 5, 3, 8, SessionOutcome::Stopped, start).has_value())
        << "written once";
}

TEST(Recording, SourcesGoWithTheirLabelsAndAreTakenBackWithThem) {
    const QDateTime start = at("2024-05-06T14:00:00+02:00");
    RecordingState s =
        startRecording("DUE FOR REVIEW", "All subjects", "Test", "Regular", false, 5, start);
    noteIncorrect(s, "1", MissedSource{"Science", "Volcanoes", "1"});
    // The label and the one inside its source are tidied alike; both end up as "Chapter 2".
    noteIncorrect(s, " Chapter   2 ", MissedSource{"Science", "Rivers", " Chapter   2 "});
    noteIncorrect(s, "", MissedSource{"Science", "Rivers", ""}); // no label: nothing noted
    noteIncorrect(s, "1", MissedSource{"Geography", "Capitals", "1"});
    // The number says how many noted labels to keep, not how many to remove. The empty label was
    // never counted, so three are held at this point and the Geography one goes, together with its
    // source.
    forgetIncorrectAfter(s, 2); // the last mark taken back
    noteIncorrect(s, "3", MissedSource{"Geography", "Capitals", "3"});
    const auto r = finishRecording(s, 2, 3, 5, SessionOutcome::Finished, start.addSecs(30));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->incorrectLabels, "1 Chapter 2 3");
    EXPECT_EQ(r->incorrectSources, (std::vector<MissedSource>{{"Science", "Volcanoes", "1"},
                                                              {"Science", "Rivers", "Chapter 2"},
                                                              {"Geography", "Capitals", "3"}}));
    // An ordinary topic notes no sources; taking a mark back leaves the others.
    s = startRecording("Science", "Volcanoes", "Test", "Regular", false, 4, start);
    noteIncorrect(s, "2");
    noteIncorrect(s, "4");
    forgetIncorrectAfter(s, 1);
    const auto plain = finishRecording(s, 3, 1, 4, SessionOutcome::Finished, start);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->incorrectLabels, "2");
    EXPECT_TRUE(plain->incorrectSources.empty());
}

TEST(Recording, NothingIsRecordedWithoutAMarkingOrWithoutASession) {
    // A state that was never started has no session to finish, even when marks are passed in.
    RecordingState s;
    const QDateTime now = QDateTime::currentDateTime();
    EXPECT_FALSE(finishRecording(s, 1, 0, 1, SessionOutcome::Stopped, now));
    s = startRecording("S", "T", "Test", "Regular", false, 3, now);
    // With nothing attempted there is no record, yet this call still closes the session, which is
    // why the next one gives nothing either.
    EXPECT_FALSE(finishRecording(s, 0, 0, 0, SessionOutcome::Stopped, now));
    EXPECT_FALSE(finishRecording(s, 1, 0, 1, SessionOutcome::Stopped, now))
        << "the unmarked session is over; a later marking belongs to no session";
}

TEST(Recording, AClockTurnedBackGivesNoNegativeDuration) {
    const QDateTime start = at("2024-05-06T14:00:00+02:00");
    RecordingState s = startRecording("S", "T", "Test", "Regular", false, 3, start);
    // The end lies 60 seconds before the start; the duration is 0, not -60.
    EXPECT_EQ(
        finishRecording(s, 1, 0, 1, SessionOutcome::Finished, start.addSecs(-60))->durationSeconds,
        0);
}

// ---- The append ----

class ResultsAppend : public ::testing::Test {
  protected:
    // path() and bytes() refer to the same file: the append takes the full path, the folder helper
    // a name inside the folder.
    QString path() const { return folder.path() + QStringLiteral("/results.csv"); }
    QByteArray bytes() const { return folder.readBytes(QStringLiteral("results.csv")); }
    WorkingFolder folder;
};

TEST_F(ResultsAppend, HeaderOnlyWhenTheFileIsNew) {
    const QByteArray line = formatResultsLine(sample());
    appendResultsLine(path(), line);
    EXPECT_EQ(bytes(), resultsHeader() + line);
    appendResultsLine(path(), line);
    EXPECT_EQ(bytes(), resultsHeader() + line + line);
}

TEST_F(ResultsAppend, AFileThatIsNotKovimasIsOnlyAppendedTo) {
    const QByteArray line = formatResultsLine(sample());
    const QByteArray foreign = "name;score\nAnna;\"12\n"; // a stray quote, not Kovima's columns
    folder.writeBytes(QStringLiteral("results.csv"), foreign);
    appendResultsLine(path(), line);
    // No header is put in, neither before the foreign text nor between it and the new line.
    EXPECT_EQ(bytes(), foreign + line);

    const QByteArray noLineEnd = "kept as it is, last line open";
    folder.writeBytes(QStringLiteral("results.csv"), noLineEnd);
    appendResultsLine(path(), line);
    // The added CR LF closes the open line; without it the record would be joined to foreign text
    // and could not be read back.
    EXPECT_EQ(bytes(), noLineEnd + "\r\n" + line);
    EXPECT_EQ(parseResults(bytes()).records.size(), 1u);
}

TEST_F(ResultsAppend, NamedPipesAndFoldersAreNeverOpened) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
    // Opening a pipe without a reader would block for ever; the append refuses at once.
    try {
        appendResultsLine(path(), formatResultsLine(sample()));
        // Reaching this line means that nothing was thrown, which would otherwise pass unnoticed.
        ADD_FAILURE() << "a named pipe was written to";
    } catch (const IoError& e) {
        EXPECT_TRUE(e.message().startsWith("Not a regular file")) << e.message().toStdString();
    }
    const QString folderPath = folder.path() + QStringLiteral("/setup");
    folder.mkdir(QStringLiteral("setup"));
    EXPECT_THROW(appendResultsLine(folderPath, formatResultsLine(sample())), IoError);
}

TEST_F(ResultsAppend, AFullDiskLeavesNoPartOfALine) {
    const QByteArray line = formatResultsLine(sample());
    appendResultsLine(path(), line);
    const QByteArray before = bytes();
    try {
        // The limit leaves room for 20 more bytes, so a part of the line can reach the file before
        // the write fails, and the append has to take it back. The limit ends with the try block,
        // before the file is read and written again.
        DiskFull full(before.size() + 20);
        appendResultsLine(path(), line);
        ADD_FAILURE() << "the write did not fail";
    } catch (const IoError& e) {
        // A write beyond a file size limit fails with EFBIG, and the message must begin with the
        // system's text for that error.
        EXPECT_TRUE(e.message().startsWith(QString::fromLocal8Bit(std::strerror(EFBIG))))
            << e.message().toStdString();
    }
    EXPECT_EQ(bytes(), before);
    appendResultsLine(path(), line); // room again: the next line follows whole
    EXPECT_EQ(bytes(), before + line);
}

TEST_F(ResultsAppend, AFullDiskOnANewFileLeavesItEmpty) {
    try {
        // Thirty bytes do not even hold the header. The file must end up empty, because the next
        // append then treats it as new and writes the header in full.
        DiskFull full(30);
        appendResultsLine(path(), formatResultsLine(sample()));
        ADD_FAILURE() << "the write did not fail";
    } catch (const IoError&) {
    }
    EXPECT_EQ(bytes(), QByteArray());
    appendResultsLine(path(), formatResultsLine(sample()));
    EXPECT_EQ(bytes(), resultsHeader() + formatResultsLine(sample()));
}

TEST_F(ResultsAppend, AnotherWritersLockHoldsTheAppendBack) {
    const QByteArray line = formatResultsLine(sample());
    appendResultsLine(path(), line);
    const QByteArray before = bytes();
    // The lock belongs to this opening of the file. The append opens the file for itself, so its
    // own request for the lock has to wait.
    const int held = ::open(QFile::encodeName(path()).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // The child inherits a copy of held, so closing the parent's descriptor alone would not free
    // the lock; the explicit LOCK_UN frees it for both.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child leaves through _exit() in either case. It must not go on into the rest of the
        // test or run the destructors of objects that the parent still uses, such as the folder.
        try {
            appendResultsLine(path(), line);
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    // While the other writer holds the lock, nothing may reach the file.
    int status = 0;
    // Gives the child up to 200 ms, 20 waits of 10 ms, to write too early, and stops sooner if it
    // has already ended.
    for (int i = 0; i < 20 && ::waitpid(pid, &status, WNOHANG) == 0; ++i)
        ::usleep(10'000);
    EXPECT_EQ(bytes(), before);
    ::flock(held, LOCK_UN);
    ::close(held);
    // Also fails if the child had ended during the loop above, since it has then been collected
    // and waitpid() no longer returns its pid.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(bytes(), before + line);
}

TEST_F(ResultsAppend, WritersAppendingAtOnceNeverInterleave) {
    constexpr int Writers = 3;
    constexpr int LinesEach = 400;
    // Each writer's lines are long enough that an unlocked append could be split by the others.
    auto lineOf = [](int writer, int i) {
        ResultsRecord r = sample();
        // The subject names the writer and the question count numbers its lines, so the order can
        // be checked for each writer afterwards.
        r.subject = QStringLiteral("Writer %1").arg(writer);
        r.questions = i;
        r.incorrectLabels = QString(300, QLatin1Char('x'));
        return formatResultsLine(r);
    };
    std::vector<pid_t> children;
    // Starts at 1 because the parent itself is writer 0. The file does not exist yet, so the
    // writers also compete to create it.
    for (int w = 1; w < Writers; ++w) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int status = 0;
            try {
                for (int i = 0; i < LinesEach; ++i)
                    appendResultsLine(path(), lineOf(w, i));
            } catch (...) {
                status = 1;
            }
            ::_exit(status);
        }
        children.push_back(pid);
    }
    // Runs while the children are writing; collecting them first would leave no competition.
    for (int i = 0; i < LinesEach; ++i)
        appendResultsLine(path(), lineOf(0, i));
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    const QByteArray file = bytes();
    EXPECT_TRUE(file.startsWith(resultsHeader()));
    // Several writers may find the file new at about the same time, yet only one may write the
    // header.
    EXPECT_EQ(file.count(resultsHeader()), 1);
    const ResultsReading reading = parseResults(file);
    EXPECT_TRUE(reading.unreadableLines.empty());
    ASSERT_EQ(reading.records.size(), size_t(Writers * LinesEach));
    // Lines of different writers may alternate freely, but each writer's own numbers must run from
    // 0 to 399 without a gap. With the total of 1200 checked above, this shows that no line was
    // lost, doubled or moved.
    std::vector<int> nextOf(Writers, 0);
    for (const ResultsRecord& r : reading.records) {
        // The part after the blank is the writer: "Writer 2" gives 2.
        const int w = r.subject.section(QLatin1Char(' '), 1).toInt();
        EXPECT_EQ(r.questions, nextOf[size_t(w)]++)
            << "writer " << w << " lost or reordered a line";
    }
}

} // namespace
