// The editor's topic model: what it writes is what Kovima checks and loads, and what it refuses.
#include "base/text_codec.h"
#include "content/topic_file.h"
#include "editor/topic_model.h"
#include "editor/topic_store.h"
#include "presentation/font_code.h"
#include "support/sample_topic.h"

#include <gtest/gtest.h>

using namespace quillo;
using kovima::test::record;
using kovima::test::sampleTopic;

// The bytes written for the shared sample go straight to checkBytes, so writer and checker are
// tested against one another and a change to either shows up here. The sentence is compared whole
// because it carries both the count of questions and the remark about fonts.
TEST(TopicBytes, KovimasVerdictOfAWrittenTopic) {
    const auto bytes = topicBytes(sampleTopic(), nullptr, kovima::TextEncoding::Windows1252);
    ASSERT_TRUE(bytes);
    const Verdict verdict = checkBytes(*bytes);
    EXPECT_TRUE(verdict.usable);
    EXPECT_EQ(
        verdict.text,
        QStringLiteral("Kovima can study this topic: 3 questions. Some have their own fonts."));
}

// Too few questions is a verdict about a topic, not a reason to refuse writing it: topicBytes
// still gives bytes for zero or one record, which is why its result is dereferenced straight away.
// The corrupt flag must stay false, so that a short topic is told apart from a damaged one.
TEST(TopicBytes, VerdictForFewerThanTwoQuestions) {
    for (int n : {0, 1}) {
        Topic t;
        for (int i = 0; i < n; ++i)
            t.records.push_back(
                record(QStringLiteral("1"), QStringLiteral("q"), QStringLiteral("a")));
        const Verdict v = checkBytes(*topicBytes(t, nullptr, kovima::TextEncoding::Windows1252));
        EXPECT_FALSE(v.usable) << n;
        EXPECT_FALSE(v.corrupt) << n;
        EXPECT_TRUE(v.text.contains(QStringLiteral("at least 2 questions")))
            << v.text.toStdString();
    }
}

TEST(TopicModel, ParsesFilesWrittenByHandLikeKovimasLoad) {
    // Read in order: "[q7" opens a record labelled 7, and the next two lines are media and font
    // whatever they hold. The line after those is question text even though it begins with "[A".
    // "[a ignored" then starts the answer and the rest of that line is dropped. "[[qend" ends the
    // reading, so "[Q9" makes no second record.
    const QStringList lines = {
        QStringLiteral("[q7"),      QStringLiteral("media"),
        QStringLiteral("Reserved"), QStringLiteral("[A looks like a mark but is the first line"),
        QStringLiteral("more"),     QStringLiteral("[a ignored"),
        QStringLiteral("x"),        QStringLiteral(""),
        QStringLiteral("[[qend"),   QStringLiteral("[Q9 after the end")};
    const Topic t = parse(lines);
    ASSERT_EQ(t.records.size(), 1u);
    EXPECT_EQ(t.records[0].label, QStringLiteral("7"));
    EXPECT_EQ(t.records[0].media, QStringLiteral("media"));
    EXPECT_EQ(t.records[0].font, QStringLiteral("Reserved"));
    EXPECT_EQ(t.records[0].question,
              QStringLiteral("[A looks like a mark but is the first line\nmore"));
    // Lines are joined with a newline between them, so "x" followed by an empty line gives "x\n":
    // the blank last line of an answer survives as the trailing newline.
    EXPECT_EQ(t.records[0].answer, QStringLiteral("x\n"));
}

// The input stops inside the question, with neither an answer mark nor the end mark. The open
// record must still be added when the lines run out, or the last question of a truncated file
// would vanish.
TEST(TopicModel, FileCutShortKeepsWhatWasThere) {
    const Topic t = parse({QStringLiteral("[Q1"), QStringLiteral("MEDIA"), QStringLiteral("FONT"),
                           QStringLiteral("half a question")});
    ASSERT_EQ(t.records.size(), 1u);
    EXPECT_EQ(t.records[0].question, QStringLiteral("half a question"));
    // Qt compares a null string and an empty one as equal, so this asks for an answer without text
    // and not for a particular kind of empty.
    EXPECT_EQ(t.records[0].answer, QString());
}

// One record to be judged as the second of a two-record topic, so a refused case expects the
// number 2.
struct ProblemCase {
    const char* what;
    Record record;
    int recordNumber; // 0: accepted
    // UTF-8 text to be found in the message and details joined by a newline. A case may therefore
    // span both, or begin with "\n" to match the start of the details. It is not looked at for
    // accepted cases.
    const char* mentions;
};

TEST(TopicModel, RefusesWhatWouldNotComeBackAsWritten) {
    const QString q = QStringLiteral("question");
    const QString a = QStringLiteral("answer");
    // A mark counts at the very start of a line: "first\n[a second" is refused for its second
    // line, while " [Q" with a space before it passes. Question and answer marks are caught in
    // either case, but the end mark just in small letters, so "[[qend" is refused and "[[QEND" is
    // text. A first question line of "[A" is refused here although parse above takes such a line
    // as text.
    const ProblemCase cases[] = {
        {"question line read as an answer mark", record("1", "first\n[a second", a), 2, "\"[a\""},
        {"first question line read as an answer mark", record("1", "[A", a), 2, "\"[A\""},
        {"answer line read as a question mark", record("1", q, "x\n[q3"), 2, "\"[q\""},
        {"answer line that is the end mark", record("1", q, "[[qend"), 2, "[[qend"},
        {"line separator", record("1", "a~[)b", a), 2, "~[)"},
        {"label of two lines", record("1\n2", q, a), 2, "label"},
        {"font line that is a mark", record("1", q, a, "[Answer"), 2, "font line"},
        {"arrow outside Windows-1252", record("1", q, "go \u2192 there"), 2,
         "\"\u2192\", which a topic saved as Windows text cannot hold.\n\"\u2192\": U+2192"},
        {"Greek letter in the label", record("\u03B1", q, a), 2, "\n\"\u03B1\": U+03B1"},
        {"lone surrogate half", record("1", q, QStringLiteral("cut ") + QChar(0xD83D)), 2,
         ": U+D83D"},
        {"end mark in capitals is text", record("1", q, "[[QEND"), 0, ""},
        {"indented mark is text", record("1", " [Q", " [A"), 0, ""},
        {"euro sign and accents", record("1", "Ça coûte", "5 €"), 0, ""},
    };
    for (const ProblemCase& c : cases) {
        SCOPED_TRACE(c.what);
        Topic t;
        // A good record goes first, so the expected number shows that problems count records by
        // position from one. The label cannot be the source: this record is labelled 0, and most
        // cases are labelled 1 yet reported as Question 2.
        t.records.push_back(record(QStringLiteral("0"), q, a));
        t.records.push_back(c.record);
        const auto problem = findProblem(t);
        if (c.recordNumber == 0) {
            // The streamed message is evaluated just when the expectation fails, which is when
            // problem holds a value, so the dereference does not touch an empty optional.
            EXPECT_FALSE(problem) << problem->message.toStdString();
            continue;
        }
        // ASSERT leaves the whole test, so the cases after a missing problem are not run; without
        // it the lines below would dereference an empty optional.
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->record, c.recordNumber);
        EXPECT_TRUE(
            problem->message.startsWith(QStringLiteral("Question %1: ").arg(c.recordNumber)))
            << problem->message.toStdString();
        // The message, and under it the details line of character codes.
        const QString shown = problem->message + u'\n' + problem->details;
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.mentions))) << shown.toStdString();
        // Finding a problem and refusing to write must agree: whatever findProblem reports in
        // these cases also yields no bytes.
        EXPECT_FALSE(topicBytes(t, nullptr, TopicEncoding::Windows1252));
    }
}

TEST(TopicModel, RefusesMoreRecordsThanKovimaHolds) {
    Topic t;
    // The records are identical, so this also shows that repeated labels and texts are no problem.
    // Exactly MaxQuestions is still accepted; one more is refused.
    t.records.assign(kovima::MaxQuestions,
                     record(QStringLiteral("1"), QStringLiteral("q"), QStringLiteral("a")));
    EXPECT_FALSE(findProblem(t));
    // Pushing the vector's own last element is valid even if the vector has to grow: the standard
    // library copies it before the old storage goes.
    t.records.push_back(t.records.back());
    const auto problem = findProblem(t);
    ASSERT_TRUE(problem);
    EXPECT_TRUE(problem->message.contains(QStringLiteral("at most 1000")));
}

TEST(Combine, KeepsRecordsInOrderAndNumbersThemAfresh) {
    Topic first;
    first.records.push_back(
        record(QStringLiteral("1"), QStringLiteral("q1"), QStringLiteral("a1")));
    // After label, question and answer, record takes the font and then the media name. This record
    // sits in the middle and differs from the others in both, so a mix-up while combining would
    // show.
    first.records.push_back(record(QStringLiteral("2"), QStringLiteral("q2"), QStringLiteral("a2"),
                                   QStringLiteral("aaaeaaaaaa"), QStringLiteral("x.bmp")));
    Topic second;
    second.records.push_back(
        record(QStringLiteral("7"), QStringLiteral("r1\n\nr1b"), QStringLiteral("b1")));
    const Topic all = combine({first, second});
    ASSERT_EQ(all.records.size(), 3u);
    const QStringList questions = {QStringLiteral("q1"), QStringLiteral("q2"),
                                   QStringLiteral("r1\n\nr1b")};
    for (int i = 0; i < 3; ++i) {
        // Labels 1, 2 and 7 come out as 1, 2 and 3: the new label is the place in the combined
        // topic, and the old one is dropped.
        EXPECT_EQ(all.records[std::size_t(i)].label, QString::number(i + 1));
        EXPECT_EQ(all.records[std::size_t(i)].question, questions[i]);
    }
    EXPECT_EQ(all.records[1].font, QStringLiteral("aaaeaaaaaa"));
    EXPECT_EQ(all.records[1].media, QStringLiteral("x.bmp"));
    EXPECT_EQ(all.records[2].answer, QStringLiteral("b1"));
}

// Where each listed problem points, as the text at that place.
QStringList places(const Topic& t, TopicEncoding encoding) {
    QStringList out;
    for (const Problem& p : findProblems(t, encoding)) {
        // Problem records count from one. A problem of the whole topic has record 0 and no place
        // in a record, so this helper is for topics within the size limit.
        const Record& r = t.records[std::size_t(p.record - 1)];
        // Fields other than question and answer are read as the label, so a problem in a font line
        // would show the wrong text here.
        const QString& text = p.field == Field::Question ? r.question
                              : p.field == Field::Answer ? r.answer
                                                         : r.label;
        // Offset and length count UTF-16 units, as QString does: U+1F600 takes two, and a length
        // of one would cut it in half.
        out << QStringLiteral("%1:%2").arg(p.record).arg(text.mid(p.offset, p.length));
    }
    return out;
}

TEST(TopicProblems, EveryCharacterTheEncodingCannotHoldIsListedWithItsPlace) {
    Topic t;
    t.records.push_back(record(QStringLiteral("1"), QStringLiteral("Wi\u2011Fi"),
                               QStringLiteral("caf\u00E9 \u2212 1")));
    t.records.push_back(record(QStringLiteral("2"), QStringLiteral("ok"), QStringLiteral("fine")));
    // The second question line is wrong twice: it starts like a question mark and it holds U+2011.
    // Both are expected, the first covering the whole line and the second just the character.
    t.records.push_back(record(QStringLiteral("\u03B1"), QStringLiteral("line\n[Q7 and \u2011"),
                               QStringLiteral("\U0001F600 x \u2011")));
    // The order matters: records in turn, and within the third the mark first, then the characters
    // of label, question and answer. The emoji is thus at index 5, which the checks below rely on.
    // The é of the first answer is absent because Windows-1252 holds it.
    EXPECT_EQ(places(t, TopicEncoding::Windows1252),
              (QStringList{"1:\u2011", "1:\u2212", "3:[Q7 and \u2011", "3:\u03B1", "3:\u2011",
                           "3:\U0001F600", "3:\u2011"}));
    const auto problems = findProblems(t, TopicEncoding::Windows1252);
    EXPECT_EQ(problems[0].message,
              QStringLiteral("Question 1: The question holds the character \"\u2011\", which a "
                             "topic saved as Windows text cannot hold."));
    EXPECT_EQ(problems[0].details, QStringLiteral("\"\u2011\": U+2011"));
    EXPECT_EQ(problems[5].message,
              QStringLiteral("Question 3: The answer holds the character \"\U0001F600\", which "
                             "a topic saved as Windows text cannot hold."));
    // A complete surrogate pair is named by its one code point, unlike the lone half above, which
    // is named by its own value, U+D83D.
    EXPECT_EQ(problems[5].details, QStringLiteral("\"\U0001F600\": U+1F600"));
    // The same topic in an encoding that holds every character: only the mark is left.
    EXPECT_EQ(places(t, TopicEncoding::Utf8), QStringList{"3:[Q7 and \u2011"});
    // Without an encoding argument findProblem gives the same first problem as the Windows-1252
    // list.
    EXPECT_EQ(findProblem(t)->message, problems[0].message);
}

TEST(TopicProblems, DecomposedLettersAreJudgedAndSavedComposed) {
    // "e" + combining acute is the Windows-1252 letter é once composed; "q" + acute has no
    // composed form, so the accent alone is refused, pointing at the letter with its accent.
    Topic t;
    t.records.push_back(
        record(QStringLiteral("1"), QStringLiteral("cafe\u0301"), QStringLiteral("Mu\u0308nchen")));
    t.records.push_back(
        record(QStringLiteral("2"), QStringLiteral("q\u0301!"), QStringLiteral("a")));
    // The topic has not been normalised yet, so the judging itself has to allow for composing: the
    // first record passes while still decomposed.
    const auto problems = findProblems(t, TopicEncoding::Windows1252);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].record, 2);
    EXPECT_EQ(problems[0].offset, 0);
    // The place covers two units, the q and its accent, so a selection does not split what is seen
    // as one letter. The details still name just the accent, U+0301.
    EXPECT_EQ(problems[0].length, 2);
    EXPECT_EQ(problems[0].details, QStringLiteral("\"q\u0301\": U+0301"));

    // normalise works in place and returns whether it changed anything, so a second call on the
    // same topic returns false.
    EXPECT_TRUE(normalise(t));
    EXPECT_EQ(t.records[0].question, QStringLiteral("caf\u00E9"));
    EXPECT_EQ(t.records[0].answer, QStringLiteral("M\u00FCnchen"));
    EXPECT_FALSE(normalise(t));
    // Media names name files and are left as written.
    Record named = record(QStringLiteral("1"), QStringLiteral("q"), QStringLiteral("a"),
                          DefaultFont, QStringLiteral("cafe\u0301.jpg"));
    EXPECT_FALSE(normalise(named));
}

TEST(TopicProblems, TooManyRecordsIsOneProblemOfTheWholeTopic) {
    Topic t;
    // Three records too many still give one problem, numbered 0 because no single record is to
    // blame. The message states the real count, 1000 + 3 = 1003.
    t.records.assign(kovima::MaxQuestions + 3,
                     record(QStringLiteral("1"), QStringLiteral("q"), QStringLiteral("a")));
    const auto problems = findProblems(t, TopicEncoding::Windows1252);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].record, 0);
    EXPECT_EQ(problems[0].message,
              QStringLiteral("A topic holds at most 1000 questions; this one has 1003."));
}
