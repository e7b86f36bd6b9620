// The topic reader without windows: check verdicts, the load into the tables, media check, swap.
#include "content/topic_file.h"

#include "base/text_codec.h"
#include "support/folder.h"

#include <QSet>
#include <memory>

using namespace kovima;
using kovima::test::WorkingFolder;

namespace {

QByteArray crlf(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += toCp1252(line).value() + "\r\n";
    return bytes;
}

// Media and font come last here so that they can be left out, though in the file they stand before
// the question. No end mark is added.
QStringList record(const QString& label, const QStringList& question, const QStringList& answer,
                   const QString& media = QStringLiteral("MEDIA"),
                   const QString& font = QStringLiteral("FONT")) {
    return kovima::test::TopicRecord{label, media, font, question, answer}.lines();
}

// Each record takes six lines and the end mark one, so topic(3) has 19 lines. The tests index by
// this: 0 is the first question mark, 2 its font, 4 its answer mark, 8 the second record's font.
QStringList topic(int n) {
    return kovima::test::WorkingFolder::topicLines(n);
}

// ---- The check and its verdict

struct VerdictCase {
    const char* name;
    QStringList lines;
    TopicVerdict verdict;
    int questions; // the count the main window keeps
};

// The list is taken by value, so the caller's lines stay as they were. It must not be empty; for a
// whole topic the last line is the end mark.
QStringList withLast(QStringList lines, const QString& last) {
    lines.last() = last;
    return lines;
}

QStringList withoutLine(QStringList lines, qsizetype at) {
    lines.removeAt(at);
    return lines;
}

// The end mark must match exactly, in case and length, while question and answer marks may be in
// lower case. A file can be well formed and still hold too few questions, and a corrupt one still
// reports its count: 1001 records are counted as 1001 but refused, the limit being 1000.
std::vector<VerdictCase> verdictCases() {
    QStringList lowerCase = topic(2);
    lowerCase[0] = QStringLiteral("[q7");
    lowerCase[4] = QStringLiteral("[a");
    // An empty first line hides everything after it: the count is 0 although three records follow.
    QStringList emptyFirst = topic(3);
    emptyFirst.prepend(QString());
    return {
        {"well formed", topic(3), TopicVerdict::Usable, 3},
        {"one record", topic(1), TopicVerdict::TooFewQuestions, 1},
        {"only empty lines", {QString(), QString(), QString()}, TopicVerdict::TooFewQuestions, 0},
        {"no end mark", withoutLine(topic(3), topic(3).size() - 1), TopicVerdict::Corrupt, 3},
        {"end mark in capitals", withLast(topic(3), QStringLiteral("[[QEND")),
         TopicVerdict::Corrupt, 3},
        {"end mark with a blank", withLast(topic(3), QStringLiteral("[[qend ")),
         TopicVerdict::Corrupt, 3},
        {"answer line missing", withoutLine(topic(3), 4), TopicVerdict::Corrupt, 3},
        {"lower-case marks", lowerCase, TopicVerdict::Usable, 2},
        {"empty first line", emptyFirst, TopicVerdict::TooFewQuestions, 0},
        {"1000 records", topic(1000), TopicVerdict::Usable, 1000},
        {"1001 records", topic(1001), TopicVerdict::Corrupt, 1001},
    };
}

TEST(TopicCheck, VerdictsOfTable) {
    for (const VerdictCase& c : verdictCases()) {
        SCOPED_TRACE(c.name);
        const TopicCheck check = checkTopic(crlf(c.lines));
        EXPECT_EQ(topicVerdict(check), c.verdict);
        EXPECT_EQ(checkedQuestionCount(check), c.questions);
    }
}

// With nothing counted, the counters agree with each other, so the verdict comes from the number
// of questions and not from the form.
TEST(TopicCheck, EmptyFileIsTooFewNotCorrupt) {
    const TopicCheck check = checkTopic(QByteArray());
    EXPECT_TRUE(isWellFormed(check.counters));
    EXPECT_EQ(topicVerdict(check), TopicVerdict::TooFewQuestions);
}

// The placeholders "font", "Reserved" and "RESERVED" all count as default font lines, so no font
// code is reported.
TEST(TopicCheck, CountsMarksAndDefaultFontLines) {
    QStringList lines = record(QStringLiteral("1"), {QStringLiteral("q")}, {QStringLiteral("a")},
                               QStringLiteral("MEDIA"), QStringLiteral("font"));
    lines << record(QStringLiteral("2"), {QStringLiteral("q")}, {QStringLiteral("a")},
                    QStringLiteral("MEDIA"), QStringLiteral("Reserved"));
    lines << record(QStringLiteral("3"), {QStringLiteral("q"), QString()}, {QStringLiteral("a")},
                    QStringLiteral("MEDIA"), QStringLiteral("RESERVED"));
    lines << QStringLiteral("[[qend");
    const TopicCheckCounters c = checkTopic(crlf(lines)).counters;
    EXPECT_EQ(c.questionLines, 3);
    EXPECT_EQ(c.answerLines, 3);
    EXPECT_EQ(c.defaultFontLines, 3);
    // Twenty lines in all: 6 + 6 + 7 for the records and one end mark. The third record's second
    // question line is the only empty one, which leaves 19.
    EXPECT_EQ(c.nonEmptyLines, lines.size() - 1);
    EXPECT_TRUE(c.endMarkSeen);
    EXPECT_FALSE(checkFoundFontCodes(c));
}

TEST(TopicCheck, FontCodeMarksTheCaption) {
    QStringList lines = topic(3);
    lines[8] = QStringLiteral("AB12CD34EF"); // the second record's font line
    const TopicCheck check = checkTopic(crlf(lines));
    // One default font line fewer than there are records is what reveals a font code.
    EXPECT_EQ(check.counters.defaultFontLines, 2);
    EXPECT_TRUE(checkFoundFontCodes(check.counters));
    EXPECT_EQ(topicCaption(3, true), "TOPIC  ...  3  QUESTIONS *");
    EXPECT_EQ(topicCaption(12, false), "TOPIC  ...  12  QUESTIONS");
}

TEST(TopicCheck, HugeCountsDoNotWrapIntoAWellFormedVerdict) {
    // 65536 non-empty lines without any mark would count back to "no line was non-empty".
    QByteArray bytes;
    for (int i = 0; i < 65536; ++i)
        bytes += "x\n";
    // A 16-bit counter would be back at 0 after 65536 lines and make this look like an empty file,
    // giving TooFewQuestions instead.
    EXPECT_EQ(topicVerdict(checkTopic(bytes)), TopicVerdict::Corrupt);
}

TEST(TopicCheck, LfAndCrLfFilesCountAlike) {
    const QByteArray withCr = crlf(topic(4));
    QByteArray lfOnly = withCr;
    lfOnly.replace("\r\n", "\n");
    const TopicCheck a = checkTopic(withCr);
    const TopicCheck b = checkTopic(lfOnly);
    EXPECT_EQ(topicVerdict(b), TopicVerdict::Usable);
    EXPECT_EQ(a.counters.questionLines, b.counters.questionLines);
    EXPECT_EQ(a.counters.nonEmptyLines, b.counters.nonEmptyLines);
    EXPECT_TRUE(b.counters.endMarkSeen);
}

TEST(TopicCheck, BinaryGarbageAndNulBytesAreCorrupt) {
    QByteArray garbage;
    // 37 is odd, so the sequence runs through all 256 byte values before it repeats, 16 times in
    // 4096 bytes, and the garbage is the same on each run.
    for (int i = 0; i < 4096; ++i)
        garbage += static_cast<char>((i * 37 + 11) % 256);
    EXPECT_EQ(topicVerdict(checkTopic(garbage)), TopicVerdict::Corrupt);

    QByteArray withNul = crlf(topic(2));
    // The length 9 is given because a plain C string would end at the NUL. A NUL within a
    // question's text does not spoil the verdict.
    withNul.replace("Question 1", QByteArray("Ques\0tion", 9));
    EXPECT_EQ(topicVerdict(checkTopic(withNul)), TopicVerdict::Usable);
}

// ---- The load

struct Loaded {
    // Held by pointer, so a Loaded can be returned without copying the tables, and each load
    // starts from fresh ones with no rows left from another test.
    std::unique_ptr<LoadedTopic> topic = std::make_unique<LoadedTopic>();
    LoadResult result;
};

// Unless a test gives its own lookup, no media file exists, so a picture or text name is reported
// as a problem and the disk is not consulted. Search forms are always built here; a test that
// wants them off has to call loadTopic directly.
Loaded load(const QByteArray& bytes, LoadOptions options = {}) {
    Loaded l;
    if (!options.mediaExists)
        options.mediaExists = [](const QString&) { return false; };
    options.buildSearchForms = true;
    l.result = loadTopic(bytes, *l.topic, options);
    return l;
}

// Label, media and font are kept exactly as written, blanks and case included. The lookup finds
// nothing, yet no problem is listed, because "media" and an empty line need no file.
TEST(TopicLoad, FillsLabelMediaFontAndTexts) {
    QStringList lines =
        record(QStringLiteral(" 7 "), {QStringLiteral("What?")}, {QStringLiteral("That.")},
               QStringLiteral("media"), QStringLiteral("Reserved"));
    lines << record(QStringLiteral("8"), {QStringLiteral("Second")}, {QStringLiteral("Two")},
                    QString(), QStringLiteral("AB12CD34EF"));
    lines << QStringLiteral("[[qend");
    const Loaded l = load(crlf(lines));
    ASSERT_EQ(l.topic->NumberOfQuestions, 2);
    const QuestionRow& first = l.topic->QuestionArray[1];
    EXPECT_EQ(first.label, " 7 ");
    EXPECT_EQ(first.media, "media");
    EXPECT_EQ(first.font, "Reserved");
    EXPECT_EQ(first.question, "What?");
    EXPECT_EQ(first.answer, "That.");
    EXPECT_EQ(l.topic->QuestionArray[2].font, "AB12CD34EF");
    EXPECT_TRUE(l.topic->HasCustomFonts);
    EXPECT_EQ(l.topic->OriginalAnswer[2], "Two");
    EXPECT_TRUE(l.result.mediaProblems.isEmpty());
}

// Lines are joined with "~[)", and empty lines are kept, even at the end. In the one-line form
// each separator becomes a blank and one more blank goes in front: "a", "", "c" gives "a~[)~[)c"
// and then " a  c". A text of one line gets no leading blank.
TEST(TopicLoad, MultiLineTextsKeepEmptyLinesAndGiveOneLineForms) {
    QStringList lines = record(QStringLiteral("1"), {"a", "", "c"}, {"x", "", "", "y", ""});
    lines << record(QStringLiteral("2"), {"single"}, {"only"});
    lines << QStringLiteral("[[qend");
    const Loaded l = load(crlf(lines));
    ASSERT_EQ(l.topic->NumberOfQuestions, 2);
    EXPECT_EQ(l.topic->QuestionArray[1].question, "a~[)~[)c");
    EXPECT_EQ(l.topic->OriginalQuestion[1], "a~[)~[)c");
    EXPECT_EQ(l.topic->SearchQuestionText[1], " a  c");
    EXPECT_EQ(l.topic->QuestionArray[1].answer, "x~[)~[)~[)y~[)");
    EXPECT_EQ(l.topic->SearchAnswerText[1], " x   y ");
    EXPECT_EQ(l.topic->SearchQuestionText[2], "single");
    EXPECT_EQ(l.topic->SearchAnswerText[2], "only");
}

// The separator is not escaped, so one typed inside a line cannot be told from a line break:
// "a~[)b" and "c" become three parts. Its pieces alone, "~[" and ")", are ordinary text.
TEST(TopicLoad, SeparatorCharactersInsideALineSplitTheSearchFormToo) {
    QStringList lines = record(QStringLiteral("1"), {"a~[)b", "c"}, {"x~[)y"});
    lines << record(QStringLiteral("2"), {"~["}, {")"}) << QStringLiteral("[[qend");
    const Loaded l = load(crlf(lines));
    ASSERT_EQ(l.topic->NumberOfQuestions, 2);
    EXPECT_EQ(l.topic->QuestionArray[1].question, "a~[)b~[)c");
    EXPECT_EQ(l.topic->SearchQuestionText[1], " a b c");
    EXPECT_EQ(l.topic->SearchAnswerText[1], " x y");
    EXPECT_EQ(l.topic->SearchQuestionText[2], "~[");
    EXPECT_EQ(l.topic->SearchAnswerText[2], ")");
}

// The first line opens a record whatever it says, and two characters are dropped as if they were
// the mark. So "abc" gives the label "c", and even the answer mark "[A7" gives "7". A line of two
// characters or fewer leaves an empty label.
TEST(TopicLoad, FirstLineThatIsNoQuestionLineStartsARecordWithoutItsFirstTwoCharacters) {
    const std::vector<std::pair<QString, QString>> cases = {
        {"x", ""}, {"ab", ""}, {"abc", "c"}, {"[A7", "7"}};
    for (const auto& [first, label] : cases) {
        QStringList lines = record(QStringLiteral("1"), {"q1"}, {"a1"});
        lines[0] = first;
        lines << record(QStringLiteral("2"), {"q2"}, {"a2"}) << QStringLiteral("[[qend");
        const Loaded l = load(crlf(lines));
        ASSERT_EQ(l.topic->NumberOfQuestions, 2) << first.toStdString();
        EXPECT_EQ(l.topic->QuestionArray[1].label, label) << first.toStdString();
        EXPECT_EQ(l.topic->QuestionArray[1].question, "q1") << first.toStdString();
        EXPECT_EQ(l.topic->QuestionArray[2].label, "2") << first.toStdString();
    }
}

// In "~~[)[)" only the middle "~[)" is a separator. A blank takes its place, so the outer
// characters do not close up into a new one.
TEST(TopicLoad, OneLineForms) {
    const std::vector<std::pair<QString, QString>> cases = {
        {"", ""},      {"plain", "plain"},    {"a~[)b", " a b"},
        {"~[)", "  "}, {"a~[)~[)c", " a  c"}, {"~~[)[)", " ~ [)"}};
    for (const auto& [joined, form] : cases)
        EXPECT_EQ(oneLineForm(joined), form) << joined.toStdString();
}

// Calls loadTopic directly since the load helper would switch the search forms on. The planted
// text survives, while the question itself is loaded.
TEST(TopicLoad, SearchFormsOnlyWhenAskedFor) {
    Loaded l;
    l.topic->SearchQuestionText[1] = QStringLiteral("left alone");
    LoadOptions options;
    options.mediaExists = [](const QString&) { return true; };
    loadTopic(crlf(topic(2)), *l.topic, options);
    EXPECT_EQ(l.topic->SearchQuestionText[1], "left alone");
    EXPECT_EQ(l.topic->QuestionArray[1].question, "Question 1");
}

// The end mark does not end the load: records are read on behind it. An empty line where a record
// should start does, so the third record is never reached and the count is 2.
TEST(TopicLoad, RecordsStartAfterTheEndMarkAndStopAtAnEmptyLine) {
    QStringList lines = topic(1);                                     // ... [[qend
    lines << record(QStringLiteral("2"), {"q2"}, {"a2"}) << "[[qend"; // read on after the end mark
    lines << QString() << record(QStringLiteral("3"), {"q3"}, {"a3"}) << "[[qend";
    const Loaded l = load(crlf(lines));
    EXPECT_EQ(l.topic->NumberOfQuestions, 2);
    EXPECT_EQ(l.topic->QuestionArray[2].label, "2");
    EXPECT_EQ(l.topic->QuestionArray[2].answer, "a2");
}

TEST(TopicLoad, EmptyFirstLineLoadsNothing) {
    QStringList lines = topic(3);
    lines.prepend(QString());
    EXPECT_EQ(load(crlf(lines)).topic->NumberOfQuestions, 0);
}

// A question mark needs at least one line after it to count as a record. It still closes the
// answer before it, which stays "a1".
TEST(TopicLoad, QuestionLineAsLastLineStartsNoRecord) {
    QStringList lines = record(QStringLiteral("1"), {"q1"}, {"a1"});
    lines << QStringLiteral("[Q2");
    const Loaded l = load(crlf(lines));
    EXPECT_EQ(l.topic->NumberOfQuestions, 1);
    EXPECT_EQ(l.topic->QuestionArray[1].answer, "a1");
}

// A file that breaks off closes its open record at once. Cut after the question, the second record
// has an empty answer; without the end mark, a further line still joins the answer.
TEST(TopicLoad, TruncatedLastRecordKeepsWhatWasRead) {
    QStringList cut = topic(2);
    cut = cut.mid(0, 6 + 4); // the second record ends after its first question line
    const Loaded questionOnly = load(crlf(cut));
    ASSERT_EQ(questionOnly.topic->NumberOfQuestions, 2);
    EXPECT_EQ(questionOnly.topic->QuestionArray[2].question, "Question 2");
    EXPECT_EQ(questionOnly.topic->QuestionArray[2].answer, "");

    QStringList noEnd = topic(2);
    noEnd.removeLast();
    noEnd << QStringLiteral("more answer");
    const Loaded answerOpen = load(crlf(noEnd));
    ASSERT_EQ(answerOpen.topic->NumberOfQuestions, 2);
    EXPECT_EQ(answerOpen.topic->QuestionArray[2].answer, "Answer 2~[)more answer");
}

// Row 1000 is the last one filled; records 1001 to 1003 are dropped without disturbing it.
TEST(TopicLoad, NeverReadsPastRow1000) {
    const Loaded l = load(crlf(topic(1003)));
    EXPECT_EQ(l.topic->NumberOfQuestions, 1000);
    EXPECT_EQ(l.topic->QuestionArray[1000].question, "Question 1000");
}

// A load overwrites only the rows it needs. After five records and then two, rows 3 to 5 still
// hold the earlier topic, so NumberOfQuestions is the bound to go by, not whether a row has text.
TEST(TopicLoad, RowsPastTheCountKeepStaleData) {
    Loaded l = load(crlf(topic(5)));
    loadTopic(crlf(topic(2)), *l.topic, {});
    EXPECT_EQ(l.topic->NumberOfQuestions, 2);
    EXPECT_EQ(l.topic->QuestionArray[5].question, "Question 5");
}

// The load sets the flag on finding a font code but does not clear it, so reused tables carry it
// over from an earlier topic.
TEST(TopicLoad, CustomFontFlagIsOnlyEverSet) {
    Loaded l;
    l.topic->HasCustomFonts = true;
    loadTopic(crlf(topic(2)), *l.topic, {});
    EXPECT_TRUE(l.topic->HasCustomFonts);
    QStringList lines = topic(2);
    lines[2] = QStringLiteral("123456789"); // nine characters: not a font code
    EXPECT_FALSE(load(crlf(lines)).topic->HasCustomFonts);
}

// The empty question line matters here: a line end read wrongly would change the number of
// separators.
TEST(TopicLoad, CrLfAndLfGiveTheSameTables) {
    QStringList lines = record(QStringLiteral("1"), {"a", "", "c"}, {"x", "y"});
    lines << record(QStringLiteral("2"), {"b"}, {"z"}) << "[[qend";
    const QByteArray withCr = crlf(lines);
    QByteArray lfOnly = withCr;
    lfOnly.replace("\r\n", "\n");
    const Loaded a = load(withCr);
    const Loaded b = load(lfOnly);
    ASSERT_EQ(b.topic->NumberOfQuestions, 2);
    for (size_t r = 1; r <= 2; ++r) {
        EXPECT_EQ(a.topic->QuestionArray[r].question, b.topic->QuestionArray[r].question);
        EXPECT_EQ(a.topic->QuestionArray[r].answer, b.topic->QuestionArray[r].answer);
        EXPECT_EQ(a.topic->SearchQuestionText[r], b.topic->SearchQuestionText[r]);
    }
}

// 0xE9 followed by a blank is not valid UTF-8, so the bytes are read as Windows-1252, where 0x80
// is the euro sign and 0x93 and 0x94 are curly quotes.
TEST(TopicLoad, Windows1252BytesBecomeTheirCharacters) {
    const QByteArray bytes = "[Q1\r\nMEDIA\r\nFONT\r\nCaf\xe9 \x80 5\r\n[A\r\n\x93quoted\x94\r\n"
                             "[Q2\r\nMEDIA\r\nFONT\r\nq\r\n[A\r\na\r\n[[qend\r\n";
    const Loaded l = load(bytes);
    EXPECT_EQ(l.topic->QuestionArray[1].question, QString::fromUtf8("Café € 5"));
    EXPECT_EQ(l.topic->QuestionArray[1].answer, QString::fromUtf8("“quoted”"));
}

// Label, media and font stay with the record; only question and answer change places, in the rows
// and in the original texts alike.
TEST(TopicLoad, SwopExchangesTextsOnly) {
    QStringList lines = record(QStringLiteral("4"), {"q", "two"}, {"answer"},
                               QStringLiteral("pic.jpg"), QStringLiteral("AB12CD34EF"));
    lines << record(QStringLiteral("5"), {"q5"}, {"a5"}) << "[[qend";
    LoadOptions options;
    options.swopQA = true;
    const Loaded l = load(crlf(lines), options);
    const QuestionRow& row = l.topic->QuestionArray[1];
    EXPECT_EQ(row.question, "answer");
    EXPECT_EQ(row.answer, "q~[)two");
    EXPECT_EQ(l.topic->OriginalQuestion[1], "answer");
    EXPECT_EQ(l.topic->OriginalAnswer[1], "q~[)two");
    EXPECT_EQ(row.label, "4");
    EXPECT_EQ(row.media, "pic.jpg");
    EXPECT_EQ(row.font, "AB12CD34EF");
    EXPECT_EQ(l.topic->SearchQuestionText[1], " q two"); // the search forms are not exchanged
    EXPECT_EQ(l.topic->QuestionArray[2].question, "a5");
}

// ---- UTF-8 topics

QByteArray utf8(const QStringList& lines, bool mark) {
    // The mark is the UTF-8 byte order mark. Unlike crlf, this can encode any script.
    return encodeLines(lines, mark ? TextEncoding::Utf8WithBom : TextEncoding::Utf8).value();
}

// Four scripts, one of them right to left, with a two-line question and a media name of its own.
QStringList fourScripts() {
    QStringList lines =
        record(QStringLiteral("\u2116 1"),
               {QStringLiteral(
                   "\u0417\u0434\u0440\u0430\u0432\u0441\u0442\u0432\u0443\u0439\u0442\u0435")},
               {QStringLiteral("Hello")}, QStringLiteral("\u0444\u043e\u0442\u043e.jpg"));
    lines << record(QStringLiteral("2"),
                    {QStringLiteral("\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1"),
                     QStringLiteral("(\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac)")},
                    {QStringLiteral("Good morning")});
    lines << record(QStringLiteral("3"), {QStringLiteral("\u3053\u3093\u306b\u3061\u306f")},
                    {QStringLiteral("Good afternoon"), QStringLiteral("(konnichiwa)")});
    lines << record(QStringLiteral("4"), {QStringLiteral("\u05e9\u05dc\u05d5\u05dd")},
                    {QStringLiteral("Peace, hello")});
    lines << QStringLiteral("[[qend");
    return lines;
}

// The byte order mark must make no difference to the check or the tables; only the remembered
// encoding tells the two apart.
TEST(Utf8Topic, LoadsEveryScriptWithOrWithoutTheMarkAndRemembersTheEncoding) {
    for (const bool mark : {false, true}) {
        SCOPED_TRACE(mark ? "with the mark" : "without the mark");
        const QByteArray bytes = utf8(fourScripts(), mark);
        const TopicCheck check = checkTopic(bytes);
        EXPECT_EQ(topicVerdict(check), TopicVerdict::Usable);
        EXPECT_EQ(checkedQuestionCount(check), 4);
        EXPECT_FALSE(checkFoundFontCodes(check.counters));

        const Loaded l = load(bytes);
        ASSERT_EQ(l.topic->NumberOfQuestions, 4);
        EXPECT_EQ(l.topic->encoding, mark ? TextEncoding::Utf8WithBom : TextEncoding::Utf8);
        const QuestionRow& first = l.topic->QuestionArray[1];
        EXPECT_EQ(first.label, QStringLiteral("\u2116 1"));
        EXPECT_EQ(first.media, QStringLiteral("\u0444\u043e\u0442\u043e.jpg"));
        EXPECT_EQ(first.question,
                  QStringLiteral(
                      "\u0417\u0434\u0440\u0430\u0432\u0441\u0442\u0432\u0443\u0439\u0442\u0435"));
        EXPECT_EQ(l.topic->QuestionArray[2].question,
                  QStringLiteral("\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1~[)("
                                 "\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac)"));
        EXPECT_EQ(l.topic->SearchQuestionText[2],
                  QStringLiteral(" \u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1 "
                                 "(\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac)"));
        EXPECT_EQ(l.topic->QuestionArray[3].question,
                  QStringLiteral("\u3053\u3093\u306b\u3061\u306f"));
        EXPECT_EQ(l.topic->SearchAnswerText[3], QStringLiteral(" Good afternoon (konnichiwa)"));
        EXPECT_EQ(l.topic->OriginalQuestion[4], QStringLiteral("\u05e9\u05dc\u05d5\u05dd"));
        // The helper's lookup finds no file, so the one real media name is listed. It is reported
        // by its row, Q1, not by its label.
        EXPECT_EQ(l.result.mediaProblems,
                  QStringList{QStringLiteral("Q1: \u0444\u043e\u0442\u043e.jpg")});
    }
}

// Left in the text, the byte order mark would make an empty first line look filled, so records
// would be loaded, and it would be taken for part of the question mark, spoiling the label.
TEST(Utf8Topic, TheMarkNeverHidesTheFirstLine) {
    // With the mark, the first line is still a question line, or still empty.
    QStringList emptyFirst = topic(3);
    emptyFirst.prepend(QString());
    const TopicCheck empty = checkTopic(utf8(emptyFirst, true));
    EXPECT_TRUE(empty.firstLineEmpty);
    EXPECT_EQ(topicVerdict(empty), TopicVerdict::TooFewQuestions);
    EXPECT_EQ(load(utf8(emptyFirst, true)).topic->NumberOfQuestions, 0);

    const Loaded l = load(utf8(topic(2), true));
    EXPECT_EQ(l.topic->QuestionArray[1].label, "1");
    // A file holding the mark and nothing else is treated like an empty one.
    EXPECT_EQ(topicVerdict(checkTopic(QByteArray("\xEF\xBB\xBF"))), TopicVerdict::TooFewQuestions);
}

TEST(Utf8Topic, KeepsTheLimitOf1000RecordsAndTheCounters) {
    QStringList many = topic(1001);
    // Index 3 is the first record's question. One Cyrillic line is enough to make the bytes UTF-8
    // rather than plain ASCII, which the ASSERT confirms before the limits are tried.
    many[3] = QStringLiteral("\u0412\u043e\u043f\u0440\u043e\u0441 1");
    ASSERT_EQ(detectEncoding(utf8(many, false)), TextEncoding::Utf8);
    const TopicCheck check = checkTopic(utf8(many, false));
    EXPECT_EQ(topicVerdict(check), TopicVerdict::Corrupt);
    EXPECT_EQ(check.counters.questionLines, 1001);
    EXPECT_EQ(check.counters.defaultFontLines, 1001);
    const Loaded l = load(utf8(topic(1003), true));
    EXPECT_EQ(l.topic->NumberOfQuestions, 1000);
    EXPECT_EQ(l.topic->QuestionArray[1000].question, "Question 1000");
}

// Ten Cyrillic letters take 20 bytes and are a code; five take 10 bytes and are not. Nine ASCII
// letters and an accented one make ten characters in 11 bytes.
TEST(Utf8Topic, AFontCodeIsTenCharactersNotTenBytes) {
    struct Case {
        QString font;
        bool custom;
    };
    const Case cases[] = {
        {QStringLiteral("\u0430\u0431\u0432\u0433\u0434\u0430\u0431\u0432\u0433\u0434"),
         true},                                                    // 20 bytes
        {QStringLiteral("\u0430\u0431\u0432\u0433\u0434"), false}, // 10 bytes
        {QStringLiteral("caaeabcaa\u00e9"), true},
    };
    for (const Case& c : cases) {
        QStringList lines = topic(2);
        lines[2] = c.font;
        lines[3] = QStringLiteral("\u0416");
        EXPECT_EQ(load(utf8(lines, false)).topic->HasCustomFonts, c.custom) << c.font.toStdString();
    }
}

// An emoji, a CJK Extension B ideograph and a musical symbol: each is two UTF-16 units.
const QString Emoji = QStringLiteral("\U0001F600");
const QString Ideograph = QStringLiteral("\U00020000");
const QString Clef = QStringLiteral("\U0001D11E");

// Two characters are dropped, not two UTF-16 units. For an emoji followed by "ab", the emoji and
// "a" go and "b" stays; counting units would leave "ab". With "x" before the emoji, counting units
// would leave half of it as the label.
TEST(Utf8Topic, TheLabelFollowsTheFirstTwoWholeCharactersOfAFirstLine) {
    struct Case {
        const char* name;
        QString first;
        QString label;
    };
    const Case cases[] = {
        {"pair second", QStringLiteral("x") + Emoji, QString()},
        {"pair first", Ideograph + QStringLiteral("x"), QString()},
        {"pairs only", Clef + Emoji + Ideograph + Clef, Ideograph + Clef},
        {"pair third", QStringLiteral("ab") + Emoji + QStringLiteral("7"), Emoji + "7"},
        {"pair then ASCII", Emoji + QStringLiteral("ab"), QStringLiteral("b")},
        {"question line", QStringLiteral("[Q") + Clef + Ideograph, Clef + Ideograph},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList lines = topic(2);
        lines[0] = c.first;
        const Loaded l = load(utf8(lines, false));
        ASSERT_EQ(l.topic->NumberOfQuestions, 2);
        EXPECT_EQ(l.topic->QuestionArray[1].label, c.label);
        EXPECT_EQ(l.topic->QuestionArray[1].question, "Question 1");
    }
}

// The fuzzing finding kept in fuzz/corpus/topic_fuzz: a NUL and an emoji, then "[n".
TEST(Utf8Topic, AFirstLineCutInsideAnEmojiLeavesNoHalfCharacter) {
    // Nine bytes, counted because the first is a NUL: the NUL, four for the emoji, CR LF and "[n".
    // The NUL and the emoji are the two dropped characters, so the label is empty. "[n" is no
    // question mark and lands in the media field, and the record counts although the file ends
    // there.
    const Loaded l = load(QByteArray("\0\xF0\x9F\x98\x80\r\n[n", 9));
    ASSERT_EQ(l.topic->NumberOfQuestions, 1);
    EXPECT_EQ(l.topic->encoding, TextEncoding::Utf8);
    EXPECT_EQ(l.topic->QuestionArray[1].label, QString());
    EXPECT_EQ(l.topic->QuestionArray[1].media, "[n");
}

// Each pair is one character but two units. Five pairs make ten units yet only five characters, so
// no code; nine letters and a pair make ten characters in 11 units, so a code. The font text is
// stored unchanged either way.
TEST(Utf8Topic, AFontCodeIsTenWholeCharactersNotTenUnits) {
    struct Case {
        const char* name;
        QString font;
        bool custom;
    };
    const Case cases[] = {
        {"five pairs, ten units", Emoji + Ideograph + Clef + Emoji + Ideograph, false},
        {"nine letters and a pair", QStringLiteral("eaadcbbaa") + Clef, true},
        {"ten pairs", QString(Emoji).repeated(10), true},
        {"eight letters and a pair", QStringLiteral("eaadcbba") + Ideograph, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList lines = topic(2);
        lines[2] = c.font;
        const Loaded l = load(utf8(lines, false));
        EXPECT_EQ(l.topic->HasCustomFonts, c.custom);
        EXPECT_EQ(l.topic->QuestionArray[1].font, c.font);
    }
}

// An emoji before the ending does no harm, but one inside it does: the last four characters of
// "a.jp" plus an emoji are ".jp" and the emoji, which is no known ending. The placeholder must
// match whole, so "MEDIA" with a clef behind it fails.
TEST(Utf8Topic, TheMediaEndingIsItsLastFourWholeCharacters) {
    const QSet<QString> present{Emoji + QStringLiteral(".jpg"), Ideograph + QStringLiteral(".BMP"),
                                QStringLiteral("x") + Clef + QStringLiteral(".txt")};
    const auto exists = [&](const QString& name) { return present.contains(name); };
    const std::vector<std::pair<QString, bool>> cases = {
        {Emoji + QStringLiteral(".jpg"), true},
        {Ideograph + QStringLiteral(".BMP"), true},
        {QStringLiteral("x") + Clef + QStringLiteral(".txt"), true},
        {Clef + QStringLiteral(".jpg"), false}, // not in mediafiles
        {QStringLiteral("a.jp") + Emoji, false},
        {QStringLiteral(".JP") + Emoji + QStringLiteral("G"), false},
        {QStringLiteral("MEDIA") + Clef, false}};
    for (const auto& [line, passes] : cases)
        EXPECT_EQ(mediaLinePasses(line, exists), passes) << line.toStdString();
}

// The byte order mark settles the encoding, so the lone 0xE9 is a broken sequence and not an
// accented letter. 0xC3 and 0xA9 would form one character if joined, but they stand in different
// lines: each becomes its own replacement character, and no line break is swallowed.
TEST(Utf8Topic, BrokenBytesAfterTheMarkBecomeReplacementCharactersInTheirOwnLine) {
    const QByteArray bytes =
        "\xEF\xBB\xBF[Q1\r\nMEDIA\r\nFONT\r\ncaf\xE9\r\n\xC3\r\n[A\r\n\xA9ok\r\n"
        "[Q2\r\nMEDIA\r\nFONT\r\nq\r\n[A\r\na\r\n[[qend\r\n";
    EXPECT_EQ(topicVerdict(checkTopic(bytes)), TopicVerdict::Usable);
    const Loaded l = load(bytes);
    ASSERT_EQ(l.topic->NumberOfQuestions, 2);
    EXPECT_EQ(l.topic->QuestionArray[1].question, QStringLiteral("caf\ufffd~[)\ufffd"));
    EXPECT_EQ(l.topic->QuestionArray[1].answer, QStringLiteral("\ufffdok"));
}

// ---- The media check

TEST(MediaCheck, LinesThatPassAndFail) {
    const QSet<QString> present{QStringLiteral("Map.JPG"), QStringLiteral("notes.txt"),
                                QStringLiteral("flag.bmp")};
    const auto exists = [&](const QString& name) { return present.contains(name); };
    const std::vector<std::pair<QString, bool>> cases = {
        {"", true},           {"MEDIA", true},     {"media", true},    {"MeDiA", true},
        {"Map.JPG", true},    {"notes.txt", true}, {"flag.bmp", true}, {"gone.jpg", false},
        {"photo.png", false}, {"anim.GIF", false}, {"MEDIA ", false},  {"Map.JPG ", false},
        {"JPG", false},       {"FONT", false}};
    for (const auto& [line, passes] : cases)
        EXPECT_EQ(mediaLinePasses(line, exists), passes) << line.toStdString();
}

// The empty function given as lookup makes the check search the working folder itself. Case is
// ignored in folder and file names, and a backslash separates like a slash. outside.jpg exists but
// is reached through "..", and folder.jpg is a directory, so both fail.
TEST(MediaCheck, LooksInsideMediafilesWithoutRegardToCase) {
    WorkingFolder folder;
    folder.writeBytes(QStringLiteral("MediaFiles/Photo.JPG"), "x");
    folder.writeBytes(QStringLiteral("MediaFiles/sub/Flag.bmp"), "x");
    folder.writeBytes(QStringLiteral("outside.jpg"), "x");
    folder.mkdir(QStringLiteral("MediaFiles/folder.jpg"));
    const std::vector<std::pair<QString, bool>> cases = {
        {"photo.jpg", true},    {"PHOTO.JPG", true},       {"sub\\flag.BMP", true},
        {"sub/Flag.bmp", true}, {"../outside.jpg", false}, {"..\\outside.jpg", false},
        {"folder.jpg", false},  {"missing.jpg", false}};
    for (const auto& [line, passes] : cases)
        EXPECT_EQ(mediaLinePasses(line, {}), passes) << line.toStdString();
}

TEST(MediaCheck, ProblemLinesUseTheRecordNumber) {
    QStringList lines = topic(2);
    lines << record(QStringLiteral("12"), {"q"}, {"a"}, QStringLiteral("diagram.png"));
    lines << record(QStringLiteral("13"), {"q"}, {"a"}, QStringLiteral("Found.jpg"));
    lines << record(QStringLiteral("14"), {"q"}, {"a"}, QStringLiteral("lost.Jpg")) << "[[qend";
    // Two records of six lines put their end mark at index 12. Appending the other records first
    // does not move it.
    lines.removeAt(12); // the end mark of the first two records
    LoadOptions options;
    options.mediaExists = [](const QString& name) { return name == QLatin1String("Found.jpg"); };
    const Loaded l = load(crlf(lines), options);
    ASSERT_EQ(l.topic->NumberOfQuestions, 5);
    // The number is the record's position, not its label: labels 12 and 14 are reported as Q3 and
    // Q5. Q4 is absent because the lookup finds Found.jpg.
    EXPECT_EQ(l.result.mediaProblems, QStringList({"Q3: diagram.png", "Q5: lost.Jpg"}));
}

} // namespace
