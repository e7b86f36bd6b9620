// The results history behind Quillo's results window: reading the file safely, sessions by
// topic and subject, the chart's lines, and the topic of missed questions.
#include "editor/results_history.h"
#include "support/fixture.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillo;
using kovima::ResultsRecord;
using kovima::test::WorkingFolder;

namespace {

// Checks the results history without a window. readResultsFile turns a results file into records
// sorted by end time; topicSessions, subjectSessions and chartLines then answer with row numbers
// into those records, so a result is meaningful only together with the history it came from.
// sessionMisses and missedQuestions get today's topics through a callback, which lets the tests
// supply topics from memory and count how often one is read. The first tests share the fixture
// file named here, and the last ones write a results file of their own.
const QString Fixture = QStringLiteral(KOVIMA_TEST_DATA "/results/results.csv");

// Makes rows readable in a failure message, for example "Volcanoes 03-08". The date is taken in
// UTC so that the expected texts do not depend on the time zone of the machine.
QStringList topicsOfRows(const ResultsHistory& h, const std::vector<int>& rows) {
    QStringList out;
    for (const int i : rows)
        out << h.records[size_t(i)].topic + QLatin1Char(' ') +
                   h.records[size_t(i)].ended.toUTC().toString(QStringLiteral("MM-dd"));
    return out;
}

TEST(ResultsHistory, FixtureIsReadOldestFirstWithItsBadLinesNamed) {
    const ResultsHistory h = readResultsFile(Fixture);
    // Bad lines are not a problem with the file: they are listed by number, the seven good records
    // are kept and the problem text stays empty.
    EXPECT_TRUE(h.problem.isEmpty());
    EXPECT_FALSE(h.missing);
    EXPECT_EQ(h.unreadableLines, (std::vector<int>{5, 9}));
    ASSERT_EQ(h.records.size(), 7u);
    // The end times in milliseconds must ascend, as the records are kept oldest first.
    EXPECT_TRUE(std::is_sorted(h.endedMs.begin(), h.endedMs.end()));
    EXPECT_EQ(recordedSubjects(h), (QStringList{"Music", "Science"}));
    EXPECT_EQ(recordedTopics(h, "Science"), (QStringList{"Rivers", "Volcanoes"}));
}

TEST(ResultsHistory, TopicSessionsComeLatestFirstAndSubjectsByTheirLatestTopic) {
    const ResultsHistory h = readResultsFile(Fixture);
    // The reverse of the order in the records: the newest session is row 0 of the answer.
    EXPECT_EQ(topicsOfRows(h, topicSessions(h, "Science", "Volcanoes")),
              (QStringList{"Volcanoes 03-08", "Volcanoes 03-06", "Volcanoes 03-04",
                           "Volcanoes 03-02", "Volcanoes 03-01"}));
    // Topics are ordered by their latest session, not by how many they have: Rivers with one
    // session comes before Volcanoes with five.
    const auto groups = subjectSessions(h, "Science");
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].topic, "Rivers"); // its one session is the subject's latest
    EXPECT_EQ(groups[1].topic, "Volcanoes");
    EXPECT_EQ(groups[1].sessions, topicSessions(h, "Science", "Volcanoes"));
    EXPECT_TRUE(topicSessions(h, "Science", "volcanoes").empty()) << "names are kept exactly";
}

TEST(ResultsHistory, ChartHasPracticeAndTestForATopicAndOnlyUsedLinesForASubject) {
    const ResultsHistory h = readResultsFile(Fixture);
    const auto topic = chartLines(h, "Science", "Volcanoes");
    // One topic gives two lines in a fixed order, Practice and then Test; the checks below rely on
    // those positions.
    ASSERT_EQ(topic.size(), 2u);
    EXPECT_EQ(topic[0].name, "Practice");
    EXPECT_EQ(topic[1].name, "Test");
    EXPECT_EQ(topic[0].points.size(), 3);
    EXPECT_EQ(topic[1].points.size(), 2);
    // The height of a point is the session's percentage.
    EXPECT_EQ(topic[0].points[0].y(), 57);
    EXPECT_EQ(topic[0].points[2].y(), 100);
    // x numbers the topic's sessions in the order they ended, the two lines woven together.
    auto xs = [](const ChartLine& line) {
        QList<double> out;
        for (const QPointF& p : line.points)
            out << p.x();
        return out;
    };
    // Together the two lines use 1 to 5 once each: sessions 1, 3 and 4 were Practice, 2 and 5 were
    // Test.
    EXPECT_EQ(xs(topic[0]), (QList<double>{1, 3, 4}));
    EXPECT_EQ(xs(topic[1]), (QList<double>{2, 5}));
    // The sessions list runs parallel to the points: sessions[i] is the record behind points[i],
    // which is how a point leads back to its row.
    ASSERT_EQ(topic[1].sessions.size(), 2u);
    EXPECT_EQ(h.records[size_t(topic[1].sessions[0])].ended.toUTC(),
              QDateTime(QDate(2024, 3, 2), QTime(17, 0), Qt::UTC));
    EXPECT_EQ(h.records[size_t(topic[1].sessions[1])].percentage, 75);

    // A topic without any record still gets both lines, just without points.
    EXPECT_EQ(chartLines(h, "Music", "Gone").size(), 2u) << "a topic always has both lines";
    QStringList names;
    // An empty topic name asks for the whole subject. Rivers has no Practice session, so it
    // contributes its Test line alone.
    for (const ChartLine& line : chartLines(h, "Science", QString()))
        names << QStringLiteral("%1 (%2)").arg(line.name).arg(line.points.size());
    EXPECT_EQ(names,
              (QStringList{"Rivers: Test (1)", "Volcanoes: Practice (3)", "Volcanoes: Test (2)"}));
    // Across a subject the numbers run over all its topics: Rivers' session was the last.
    EXPECT_EQ(xs(chartLines(h, "Science", QString())[0]), QList<double>{6});
}

TEST(ResultsHistory, SessionTicksKeepAtMostADozenNumbersUnderTheChart) {
    struct Case {
        int sessions;
        int step;
    };
    // The step is the smallest of 1, 2 or 5 times a power of ten that leaves at most twelve
    // numbers. The pairs sit on the borders: 24 / 2 is exactly 12, while 25 / 2 is 12.5 and moves
    // on to 5. No sessions give 1, never 0, which would break the division below. The last case
    // would overflow an int if twelve steps of 200,000,000 were multiplied out.
    const Case cases[] = {{0, 1},
                          {1, 1},
                          {12, 1},
                          {13, 2},
                          {24, 2},
                          {25, 5},
                          {60, 5},
                          {61, 10},
                          {600, 50},
                          {601, 100},
                          {5000, 500},
                          {600'000, 50'000},
                          {2'000'000'000, 200'000'000}};
    for (const Case& c : cases) {
        const int step = sessionTickStep(c.sessions);
        // The exact step is needed as well as the limit below, because whole-number division
        // rounds down: 25 / 2 gives 12 and would pass there.
        EXPECT_EQ(step, c.step) << c.sessions;
        EXPECT_LE(c.sessions / step, 12) << c.sessions;
    }
}

TEST(ResultsHistory, ASessionsMissesAreShownWithTheirQuestionsAsTheTopicIsToday) {
    // The labels are one text separated by spaces, as a results record stores them.
    auto session = [](int questions, const char* labels) {
        ResultsRecord r;
        r.subject = QStringLiteral("S");
        r.topic = QStringLiteral("A");
        r.questions = questions;
        r.incorrectLabels = QString::fromUtf8(labels);
        return r;
    };
    // Each question has two lines, so the cases can show that a question is put on one line when
    // it is described.
    auto topicOf = [](const QStringList& labels) {
        Topic t;
        for (const QString& label : labels)
            t.records.push_back({label, "MEDIA", "FONT", "Q " + label + "\nsecond line", "A"});
        return t;
    };
    const Topic four = topicOf({"1", "2", "3", "4"});
    // Called on the spot so that the topic can be const. Its 200 characters are cut to 119 and an
    // ellipsis, 120 in all.
    const Topic longOne = [] {
        Topic t;
        t.records.push_back({"1", "MEDIA", "FONT", QString(200, QLatin1Char('x')), "A"});
        return t;
    }();
    struct Case {
        const char* what;
        ResultsRecord session;
        // Empty when the topic no longer exists.
        std::optional<Topic> today;
        QStringList shown;
    };
    // Labels come in the order they were first missed, with repeats counted: "4 2 4" gives 4 with
    // two misses, then 2. A changed number of questions is told first, and a label the topic has
    // lost keeps its place with a note.
    const Case cases[] = {
        {"unchanged, a label missed twice",
         session(4, "4 2 4"),
         four,
         {"4: Q 4 second line (marked incorrect 2 times)", "2: Q 2 second line"}},
        {"changed since",
         session(5, "5 1"),
         four,
         {"The topic \"A\" has changed since: it had 5 questions, now 4. The texts are today's.",
          "5: (no longer in the topic)", "1: Q 1 second line"}},
        {"gone",
         session(4, "3"),
         std::nullopt,
         {"The topic \"A\" no longer exists, so only the labels are known.", "3: (text unknown)"}},
        {"a long question is cut short",
         session(1, "1"),
         longOne,
         {"1: " + QString(119, QLatin1Char('x')) + QChar(0x2026)}},
        {"nothing missed", session(4, ""), four, {}},
    };
    for (const Case& c : cases) {
        int reads = 0;
        // The reader counts its calls: one for a session with misses, however many labels it has,
        // and none for a session without.
        const SessionMisses misses = sessionMisses(c.session, [&](const QString&, const QString&) {
            ++reads;
            return c.today;
        });
        EXPECT_EQ(describeMisses(c.session, misses), c.shown) << c.what;
        EXPECT_EQ(reads, c.session.incorrectLabels.isEmpty() ? 0 : 1) << c.what;
    }
}

TEST(ResultsHistory, MissedQuestionsComeOnceEachInTheirTopicsOrder) {
    auto record = [](const char* subject, const char* topic, const char* labels) {
        ResultsRecord r;
        r.subject = QString::fromUtf8(subject);
        r.topic = QString::fromUtf8(topic);
        r.incorrectLabels = QString::fromUtf8(labels);
        return r;
    };
    // Topic A comes twice, and its labels must be merged. In "Chapter 3 1" the spaces both
    // separate labels and belong to one, so the text can be split correctly only by comparing it
    // with the labels of topic B.
    const ResultsRecord sessions[] = {record("S", "A", "4 2 9"), record("S", "B", "Chapter 3 1"),
                                      record("S", "A", "1 4"), record("S", "Gone", "1 2"),
                                      record("S", "C", "")};
    // Holds pointers into the array above, which has to outlive the call.
    std::vector<const ResultsRecord*> chosen;
    for (const ResultsRecord& r : sessions)
        chosen.push_back(&r);
    auto topicOf = [](const QStringList& labels) {
        Topic t;
        for (const QString& label : labels)
            t.records.push_back({label, "MEDIA", "FONT", "Q " + label, "A " + label});
        return t;
    };
    QStringList asked;
    const MissedQuestions missed = missedQuestions(
        chosen, [&](const QString& subject, const QString& topic) -> std::optional<Topic> {
            asked << subject + "/" + topic;
            if (topic == "A")
                return topicOf({"1", "2", "3", "4"});
            // The labels differ from the recorded ones in spacing, and "Chapter" is a shorter
            // label that also fits the start of "Chapter 3 1". The longer "Chapter   3" must win.
            if (topic == "B")
                return topicOf({" 1", "Chapter   3", "Chapter"});
            return std::nullopt;
        });
    // A is read once although two sessions name it, and C is not read at all.
    EXPECT_EQ(asked, (QStringList{"S/A", "S/B", "S/Gone"}))
        << "a session with no misses reads nothing";
    QStringList questions, labels;
    for (const Record& r : missed.topic.records) {
        questions << r.question;
        labels << r.label;
    }
    // Topic A was missed at 4, 2, 9 and then 1, 4, which leaves 1, 2 and 4 in the topic's own
    // order. Those of B follow.
    EXPECT_EQ(questions, (QStringList{"Q 1", "Q 2", "Q 4", "Q  1", "Q Chapter   3"}));
    // The questions are numbered afresh; with the old labels the first question of A and that of B
    // would both be 1.
    EXPECT_EQ(labels, (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(missed.notFound, QStringList{"A: 9"});
    EXPECT_EQ(missed.missingTopics, QStringList{"S / Gone"});
}

// A due session's questions come from several topics and keep their own topics' labels: each is
// found, counted and studied in its own topic, so two topics' question 1 stay two questions.
TEST(ResultsHistory, ADueSessionsMissesAreFoundInTheirOwnTopics) {
    ResultsRecord due;
    due.subject = QStringLiteral("DUE FOR REVIEW");
    due.topic = QStringLiteral("All subjects");
    due.questions = 9;
    due.incorrectLabels = QStringLiteral("1 1 1 2 7 2");
    // One source for each label, in the same order: subject, topic and label. The first two labels
    // are both 1 but belong to different topics.
    due.incorrectSources = {{"Geography", "Capitals", "1"}, {"Science", "Volcanoes", "1"},
                            {"Geography", "Capitals", "1"}, {"Science", "Gone", "2"},
                            {"Geography", "Capitals", "7"}, {"Science", "Volcanoes", "2"}};
    ResultsRecord plain;
    plain.subject = QStringLiteral("Science");
    plain.topic = QStringLiteral("Volcanoes");
    // An ordinary session has no sources, so its labels belong to its own subject and topic.
    plain.incorrectLabels = QStringLiteral("3 1");
    auto topicOf = [](const char* initial, int n) {
        Topic t;
        for (int i = 1; i <= n; ++i)
            t.records.push_back({QString::number(i), "MEDIA", "FONT",
                                 QStringLiteral("%1 %2").arg(QLatin1String(initial)).arg(i), "A"});
        return t;
    };
    QStringList asked;
    const TopicReader read = [&](const QString& subject,
                                 const QString& topic) -> std::optional<Topic> {
        asked << subject + "/" + topic;
        if (topic == "Capitals")
            return topicOf("C", 3);
        if (topic == "Volcanoes")
            return topicOf("V", 4);
        return std::nullopt;
    };

    const QString gone =
        QStringLiteral("Science / Gone: the topic no longer exists, so only the labels are known.");
    // Misses are grouped by topic in the order the topics first appear, and repeats are counted
    // within a topic: 1 was missed twice in Capitals and once in Volcanoes. The session's 9
    // questions are spread over several topics, so they are not compared with the size of one.
    EXPECT_EQ(describeMisses(due, sessionMisses(due, read)),
              (QStringList{"Geography / Capitals:", "    1: C 1 (marked incorrect 2 times)",
                           "    7: (no longer in the topic)", "Science / Volcanoes:", "    1: V 1",
                           "    2: V 2", gone, "    2: (text unknown)"}));
    EXPECT_EQ(asked, (QStringList{"Geography/Capitals", "Science/Volcanoes", "Science/Gone"}))
        << "each topic is read once";

    asked.clear();
    // Volcanoes comes from both sessions: 1 and 2 from the first, 3 and 1 from the second, so V 1
    // to V 3 appear once each.
    const MissedQuestions missed = missedQuestions({&due, &plain}, read);
    QStringList questions;
    for (const Record& r : missed.topic.records)
        questions << r.question;
    EXPECT_EQ(questions, (QStringList{"C 1", "V 1", "V 2", "V 3"}));
    EXPECT_EQ(missed.notFound, QStringList{"Capitals: 7"});
    EXPECT_EQ(missed.missingTopics, QStringList{"Science / Gone"});
    // The names in the session itself are no topic and must not be looked up as one.
    EXPECT_FALSE(asked.contains("DUE FOR REVIEW/All subjects"));
}

// Gives each test its own folder, with a path at which the test puts a file, a pipe, a folder or
// nothing.
class ResultsFileRead : public ::testing::Test {
  protected:
    QString path() const { return folder.path() + QStringLiteral("/results.csv"); }
    WorkingFolder folder;
};

// Kovima writes a cell a spreadsheet would run as a formula behind an apostrophe; Quillo shows the
// names and labels as they were, and finds the missed questions by them.
TEST_F(ResultsFileRead, NamesAndLabelsThatLookLikeFormulasAreShownAsTheyWere) {
    ResultsRecord r;
    r.ended = QDateTime(QDate(2024, 3, 9), QTime(10, 0), Qt::UTC);
    r.subject = QStringLiteral("=Sums");
    r.topic = QStringLiteral("@Home");
    r.mode = QStringLiteral("Practice");
    r.sequence = QStringLiteral("Random");
    r.questions = 3;
    r.incorrect = 2;
    r.attempted = 3;
    r.correct = 1;
    r.percentage = 33;
    r.incorrectLabels = QStringLiteral("-1 +2");
    const QByteArray line = kovima::formatResultsLine(r);
    // Checks that the apostrophes really are in the written line; without them the reading back
    // would prove nothing. The line ends in a comma because the cell after the labels is empty.
    ASSERT_TRUE(line.contains(",'=Sums,'@Home,") && line.endsWith(",'-1 +2,\r\n"))
        << line.toStdString();
    folder.writeBytes(QStringLiteral("results.csv"), kovima::resultsHeader() + line);

    const ResultsHistory h = readResultsFile(path());
    ASSERT_EQ(h.records.size(), 1u);
    EXPECT_EQ(recordedSubjects(h), QStringList{"=Sums"});
    EXPECT_EQ(recordedTopics(h, "=Sums"), QStringList{"@Home"});
    const MissedQuestions missed = missedQuestions(
        {&h.records[0]}, [](const QString&, const QString&) -> std::optional<Topic> {
            Topic t;
            // The question labelled 3 was not missed, so it must not be chosen.
            for (const char* label : {"-1", "+2", "3"})
                t.records.push_back({label, "MEDIA", "FONT", QStringLiteral("Q ") + label, "A"});
            return t;
        });
    QStringList questions;
    for (const Record& q : missed.topic.records)
        questions << q.question;
    EXPECT_EQ(questions, (QStringList{"Q -1", "Q +2"}));
    EXPECT_TRUE(missed.notFound.isEmpty());
}

TEST_F(ResultsFileRead, AMissingFileIsNoProblem) {
    const ResultsHistory h = readResultsFile(path());
    // Absence has a flag of its own and no problem text, so a caller can tell "nothing recorded
    // yet" from "could not be read".
    EXPECT_TRUE(h.missing);
    EXPECT_TRUE(h.problem.isEmpty());
    EXPECT_TRUE(h.records.empty());
}

TEST_F(ResultsFileRead, PipesFoldersAndHugeFilesAreRefusedAtOnceWithAPlainReason) {
    // Opening a pipe that has no writer normally blocks, so a reader that simply opened this path
    // would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
    EXPECT_TRUE(readResultsFile(path()).problem.contains("is not a regular file"));
    ::unlink(QFile::encodeName(path()).constData());

    // The same path is used again, so each obstacle is removed before the next one is made.
    folder.mkdir(QStringLiteral("results.csv"));
    EXPECT_TRUE(readResultsFile(path()).problem.contains("is not a regular file"));
    QDir(path()).removeRecursively();

    QFile huge(path());
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // One byte over the limit is enough for a refusal, and no records are returned with it.
    ASSERT_TRUE(huge.resize(MaxResultsBytes + 1)); // sparse: no disk is filled
    huge.close();
    const ResultsHistory h = readResultsFile(path());
    EXPECT_TRUE(h.problem.contains("too large to show")) << h.problem.toStdString();
    EXPECT_TRUE(h.records.empty());
}

} // namespace
