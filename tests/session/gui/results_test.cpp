// Every Practice and Test that ends, or is stopped after a marking, leaves one line in
// setup/results.csv; Learning and unmarked sessions leave none; a failed write only adds the
// error box after the end screen.
#include "session/results_record.h"
#include "session/review_store.h"
#include "session_fixture.h"

#include <QTest>

using namespace kovima;
using namespace kovima::test;

namespace {

// Runs marked sessions against a clock held by the test, then looks at setup/results.csv as raw
// bytes or as parsed records. mark() carries most of the flow: it reveals, moves the clock on by
// ten seconds and marks, so durations and end times follow from the number of marks. A line is due
// when the session ends, stops or the window closes, and just if something was marked. Two tests
// block the file with a folder to see how a failed write is reported.
class ResultsTest : public SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        // The lambda returns the member's present value, so moving clock on in a test changes the
        // time the program reads next.
        seams::setClock([this] { return clock; });
    }

    QByteArray resultsBytes() { return folder.readBytes(QStringLiteral("setup/results.csv")); }
    // The records written so far; every line must be readable.
    std::vector<ResultsRecord> recorded() {
        const ResultsReading reading = parseResults(resultsBytes());
        // An EXPECT, because the ASSERT macros cannot be used in a function that returns a value.
        // Tests that start from a foreign file have to look at the bytes instead.
        EXPECT_TRUE(reading.unreadableLines.empty());
        return reading.records;
    }
    // The path is relative, so this looks in the current directory, which has to be the test's
    // working folder.
    bool noResultsFile() { return !QFileInfo::exists(QStringLiteral("setup/results.csv")); }

    void startPractice(bool eliminator) {
        setMode("Practice");
        // The tick comes after the mode, because the box's meaning and whether it can be used
        // depend on mode and sequence.
        if (eliminator)
            tickCheckBox1();
        pressStartStop();
    }
    void startTest(const char* sequence) {
        setMode("Test");
        setSequence(sequence);
        pressStartStop();
    }
    // Reveals and marks the question on show; returns its number.
    int mark(bool correct) {
        // Read first, because the mark replaces the question with the next one or with the end
        // screen.
        const int shown = questionOnShow();
        reveal();
        // The time passes before the mark, so the last mark falls on the session's final second:
        // three marks make 30 seconds.
        clock = clock.addSecs(10);
        correct ? markCorrect() : markIncorrect();
        return shown;
    }
    // Meant for marked sessions. Once-only Learning shows the same caption while its last question
    // is still on show.
    bool ended() { return button("BtnStartStop")->text() == QLatin1String("&Reset"); }

    // A fixed offset of 7200 seconds gives "+02:00" in the file, whatever time zone the machine is
    // set to.
    QDateTime clock = QDateTime(QDate(2024, 5, 6), QTime(14, 0, 0), Qt::OffsetFromUTC, 7200);
};

TEST_F(ResultsTest, RegularTestThatEndsIsRecordedWithItsMissedLabels) {
    startOnTopic(3);
    startTest("Regular");
    // Copied now, since each mark() moves the clock on.
    const QDateTime started = clock;
    EXPECT_EQ(mark(false), 1);
    EXPECT_TRUE(noResultsFile()) << "nothing is written while the test runs";
    mark(true);
    mark(false);
    ASSERT_TRUE(ended());

    const QByteArray bytes = resultsBytes();
    EXPECT_TRUE(bytes.startsWith(resultsHeader()));
    // One correct of three gives 1, 2, 3 and 33. The 30 is the seconds of three marks, and "1 3"
    // names the questions missed. The last cell is empty because the questions come from one
    // topic, so the line ends in a comma.
    EXPECT_EQ(
        bytes.mid(resultsHeader().size()),
        "2024-05-06T14:00:30+02:00,Sub,Topic,Test,Regular,no,3,1,2,3,33,finished,30,1 3,\r\n");
    EXPECT_EQ(recorded().front().ended, started.addSecs(30));

    // The line was written when the Test ended, so Reset must not add a second one for the same
    // session.
    pressStartStop(); // Reset writes nothing more
    EXPECT_EQ(recorded().size(), 1u);
}

TEST_F(ResultsTest, RandomTestKeepsTheMissedLabelsInMarkingOrder) {
    // The labels have awkward spacing on purpose: " a" is expected back as "a", and "Chapter  2"
    // with a single space.
    startOn({"[Q a",         "MEDIA", "FONT", "Question 1", "[A", "Answer 1", //
             "[QChapter  2", "MEDIA", "FONT", "Question 2", "[A", "Answer 2", //
             "[Q9",          "MEDIA", "FONT", "Question 3", "[A", "Answer 3", //
             "[Q4",          "MEDIA", "FONT", "Question 4", "[A", "Answer 4", "[[qend"});
    startTest("Random");
    // Question numbers start at 1, so the first entry is just a filler that lets labelOf[shown] be
    // used directly.
    const QStringList labelOf = {"", "a", "Chapter 2", "9", "4"};
    QStringList missed;
    for (int i = 0; i < 4; ++i) {
        // Just the second mark is correct, so three of four are missed and the percentage is 25.
        const bool correct = i == 1;
        const int shown = mark(correct);
        ASSERT_GE(shown, 1);
        if (!correct)
            missed << labelOf[shown];
    }
    ASSERT_TRUE(ended());
    const auto records = recorded();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].sequence, "Random");
    EXPECT_EQ(records[0].questions, 4);
    EXPECT_EQ(records[0].incorrect, 3);
    EXPECT_EQ(records[0].percentage, 25);
    EXPECT_EQ(records[0].incorrectLabels, missed.join(' '));
    // The cell joins the labels with spaces, and "Chapter 2" holds a space itself. Splitting at
    // spaces alone would break it in two, so the topic's own labels are passed in to recover the
    // three entries.
    EXPECT_EQ(splitIncorrectLabels(records[0].incorrectLabels, labelOf), missed);
}

TEST_F(ResultsTest, EliminatorPracticeIsRecordedWhenEveryQuestionIsCorrect) {
    startOnTopic(3);
    startPractice(true);
    const int missed = mark(false);
    // Three correct marks should end it, as the missed question has to come back. The limit of ten
    // keeps a session that does not end from hanging the test.
    for (int i = 0; i < 10 && !ended(); ++i)
        mark(true);
    ASSERT_TRUE(ended());
    EXPECT_EQ(panel("PnlQuestion")->text(), "End of Practice");
    const auto records = recorded();
    ASSERT_EQ(records.size(), 1u);
    const ResultsRecord& r = records[0];
    EXPECT_EQ(r.mode, "Practice");
    // No sequence was set for this session; Practice is recorded as Random.
    EXPECT_EQ(r.sequence, "Random");
    EXPECT_TRUE(r.eliminator);
    EXPECT_EQ(r.outcome, SessionOutcome::Finished);
    EXPECT_EQ((QList<int>{r.correct, r.incorrect, r.attempted}), (QList<int>{3, 1, 4}));
    // The recorded percentage is compared with the one on the end screen, so that file and window
    // cannot round differently.
    EXPECT_EQ(QString::number(r.percentage) + " %", label("LblPercentage")->text());
    EXPECT_EQ(r.incorrectLabels, QString::number(missed));
    // One incorrect and three correct marks, at ten seconds each.
    EXPECT_EQ(r.durationSeconds, 40);
}

TEST_F(ResultsTest, PracticeWithoutEliminatorIsRecordedWhenStopped) {
    startOnTopic(4);
    startPractice(false);
    const int first = mark(false);
    mark(true);
    const int third = mark(false);
    // Time after the last mark counts too: three marks take 30 seconds and this adds 5, so the
    // record must show 35.
    clock = clock.addSecs(5);
    pressStartStop();
    const auto records = recorded();
    ASSERT_EQ(records.size(), 1u);
    const ResultsRecord& r = records[0];
    EXPECT_FALSE(r.eliminator);
    EXPECT_EQ(r.outcome, SessionOutcome::Stopped);
    EXPECT_EQ((QList<int>{r.correct, r.incorrect, r.attempted, r.percentage}),
              (QList<int>{1, 2, 3, 33}));
    // The third question may be the first one again, as just a direct repeat is ruled out. Its
    // label is then expected twice, for example "2 2".
    EXPECT_EQ(r.incorrectLabels, QStringLiteral("%1 %2").arg(first).arg(third));
    EXPECT_EQ(r.durationSeconds, 35);
    // The idle window is as it always is after a stop.
    EXPECT_EQ(figures(), (QStringList{"0", "0", "0", "0 %"}));
    EXPECT_EQ(button("BtnStartStop")->text(), "&Start");
}

TEST_F(ResultsTest, TestStoppedAfterAMarkingIsRecordedAsStopped) {
    startOnTopic(5);
    startTest("Regular");
    mark(true);
    mark(true);
    pressStartStop();
    const auto records = recorded();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].outcome, SessionOutcome::Stopped);
    EXPECT_EQ(records[0].attempted, 2);
    // The percentage is of the questions attempted, two of two, not of the five in the topic.
    EXPECT_EQ(records[0].percentage, 100);
    EXPECT_EQ(records[0].incorrectLabels, "");
}

TEST_F(ResultsTest, LearningAndUnmarkedSessionsWriteNothing) {
    startOnTopic(3);
    pressStartStop(); // Learning, Regular
    click(button("BtnNext"));
    pressStartStop();
    setSequence("Random");
    tickCheckBox1(); // once only: runs to its end
    pressStartStop();
    // With three questions two clicks reach "&End"; the limit stops the loop if the caption never
    // comes. The click after it ends the session.
    for (int i = 0; i < 5 && button("BtnNext")->text() != QLatin1String("&End"); ++i)
        click(button("BtnNext"));
    click(button("BtnNext"));
    EXPECT_EQ(button("BtnStartStop")->text(), "&Start");

    startPractice(false);
    // Seeing an answer is not enough for a record; there has to be a mark.
    reveal();
    pressStartStop(); // revealed, never marked
    startTest("Regular");
    pressStartStop();
    EXPECT_TRUE(noResultsFile());

    // A Test run after them is recorded alone, and only once.
    startTest("Regular");
    mark(true);
    pressStartStop();
    pressStartStop(); // a new session, unmarked
    pressStartStop();
    // The session after the recorded one had no mark. A count of 2 would mean that the earlier
    // score was carried over into it.
    EXPECT_EQ(recorded().size(), 1u);
}

TEST_F(ResultsTest, ClosingTheProgramDuringAMarkedPracticeRecordsItAsStopped) {
    startOnTopic(3);
    startPractice(false);
    mark(false);
    form().close(); // the window's close box ends the program at once
    // Stop was not pressed, so the close itself has to write the line, and it must be in the file
    // once close() returns.
    const auto records = recorded();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].outcome, SessionOutcome::Stopped);
    EXPECT_EQ(records[0].attempted, 1);
}

TEST_F(ResultsTest, NamesAreQuotedAndReadBackWhole) {
    folder.addDefaultJpg();
    const QString subject = QStringLiteral("Maths, algebra");
    const QString topic = QStringLiteral("The \"hard\" one");
    folder.writeLines(QStringLiteral("subjects/%1/%2.txt").arg(subject, topic),
                      WorkingFolder::topicLines(3));
    startProgram();
    startTest("Regular");
    mark(true);
    pressStartStop();
    // A name with a comma or a double quote is put in quotes, and each quote inside it is doubled.
    // Without that, "Maths, algebra" would be read back as two cells.
    EXPECT_TRUE(resultsBytes().contains("\"Maths, algebra\",\"The \"\"hard\"\" one\",Test"));
    const auto records = recorded();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].subject, subject);
    EXPECT_EQ(records[0].topic, topic);
}

TEST_F(ResultsTest, AResultsFileThatIsNotKovimasIsOnlyAppendedTo) {
    // The text has no line end and an open quote. The program must add a line break first, or its
    // record would run on from the foreign text.
    const QByteArray foreign = "Week;Score\r\n1;\"12";
    folder.writeBytes(QStringLiteral("setup/results.csv"), foreign);
    startOnTopic(3);
    startTest("Regular");
    mark(true);
    pressStartStop();
    const QByteArray bytes = resultsBytes();
    EXPECT_TRUE(bytes.startsWith(foreign + "\r\n2024-05-06T14:00:10+02:00,Sub,Topic,"))
        << bytes.toStdString();
    // The header belongs just to a file the program begins itself; here it would land in the
    // middle of someone else's data.
    EXPECT_FALSE(bytes.contains(resultsHeader()));
    EXPECT_TRUE(log.errorBoxes.isEmpty());
}

TEST_F(ResultsTest, AnUnwritableResultsFileShowsTheErrorAfterTheEndScreen) {
    folder.mkdir(QStringLiteral("setup/results.csv")); // a folder where the file should be
    QStringList seenWithTheBox;
    // Takes the place of the real box and notes what the window shows at that moment. Each call
    // adds four entries, so a size of 4 further down means exactly one box.
    seams::setErrorBox([&](const QString& text) {
        seenWithTheBox << text << panel("PnlQuestion")->text() << panel("PnlAnswer")->text()
                       << label("LblAttempted")->text();
    });
    startOnTopic(3);
    startTest("Regular");
    mark(true);
    mark(false);
    mark(true);
    // Told from the event loop, once the end screen is drawn.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !seenWithTheBox.isEmpty(); }, 2000));
    ASSERT_EQ(seenWithTheBox.size(), 4);
    EXPECT_TRUE(seenWithTheBox[0].startsWith("Not a regular file"))
        << seenWithTheBox[0].toStdString();
    EXPECT_TRUE(seenWithTheBox[0].contains("results.csv"));
    EXPECT_EQ(seenWithTheBox.mid(1), (QStringList{"End of Test", "Thank You!", "3"}));
    // Nothing else changes: the end screen stays, with its score and focus.
    EXPECT_EQ(figures(), (QStringList{"2", "1", "3", "67 %"}));
    EXPECT_EQ(button("BtnStartStop")->text(), "&Reset");
    EXPECT_EQ(focused(), button("BtnStartStop"));
    pressStartStop();
    // Still four entries, so Reset brought up no second box.
    EXPECT_EQ(seenWithTheBox.size(), 4) << "the failed line is not tried again at Reset";
}

TEST_F(ResultsTest, AStopThatCannotBeWrittenShowsTheErrorOverTheIdleWindow) {
    folder.mkdir(QStringLiteral("setup/results.csv"));
    QStringList seenWithTheBox;
    seams::setErrorBox([&](const QString& text) {
        // Three entries are added for each box. The button and panel texts show that the window
        // was already idle when the error appeared, not still in the session.
        seenWithTheBox << text << button("BtnStartStop")->text() << panel("PnlQuestion")->text();
    });
    startOnTopic(3);
    startPractice(false);
    mark(true);
    pressStartStop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !seenWithTheBox.isEmpty(); }, 2000));
    ASSERT_EQ(seenWithTheBox.size(), 3);
    EXPECT_EQ(seenWithTheBox.mid(1), (QStringList{"&Start", "KOVIMA"}));
    EXPECT_EQ(figures(), (QStringList{"0", "0", "0", "0 %"}));
}

// A Test on DUE FOR REVIEW by clicks and keys: its line names each missed question's own subject,
// topic and label (two topics both have a question 1), and a mark taken back by Ctrl+Z leaves
// none behind.
TEST_F(ResultsTest, ADueTestNamesWhereEachMissedQuestionComesFrom) {
    folder.addDefaultJpg();
    struct Card {
        const char* question;
        const char* subject;
        const char* topic;
        const char* label;
        const char* answer;
    };
    // The two topics share labels and answers, so just the question text tells the cards apart.
    // The comma in "Volcanoes, active" forces quotes around the sources cell.
    const Card cards[] = {{"Question 1", "Science", "Volcanoes, active", "1", "Answer 1"},
                          {"Question 2", "Science", "Volcanoes, active", "2", "Answer 2"},
                          {"Painter 1", "Art", "Painters", "1", "Answer 1"},
                          {"Painter 2", "Art", "Painters", "2", "Answer 2"}};
    folder.writeLines(QStringLiteral("subjects/Science/Volcanoes, active.txt"),
                      WorkingFolder::topicLines(2));
    folder.writeLines(QStringLiteral("subjects/Art/Painters.txt"),
                      WorkingFolder::topicLines(2, [](int i, TopicRecord& r) {
                          r.question = {QStringLiteral("Painter %1").arg(i)};
                      }));
    {
        // Learnt a month ago: all four are due today.
        ReviewStore::Opening opening = ReviewStore::open(folder.path());
        // The store is a local of this block, so it is gone before startProgram() runs on the same
        // folder.
        ASSERT_TRUE(opening.store);
        for (const Card& c : cards) {
            // Texts, subject, topic and label repeat what the two topic files hold, so that the
            // records belong to the questions the program will load.
            const CardText text{QString::fromLatin1(c.question),
                                QString::fromLatin1(c.answer),
                                false,
                                QString::fromLatin1(c.subject),
                                QString::fromLatin1(c.topic),
                                QString::fromLatin1(c.label)};
            ASSERT_TRUE(
                opening.store->record(text, Rating::Good, clock.addDays(-30), "Test").recorded);
        }
    }
    startProgram();
    ASSERT_EQ(find<QComboBox>("CbxTopic")->currentText(), AllSubjectsTopic);
    startTest("Regular");

    QStringList entries; // the sources cell this test expects, entry by entry
    QStringList labels;
    for (int i = 0; i < 4; ++i) {
        const QString shown = memo("MemoQuestion")->lines().value(0);
        // The order in which due questions come is not assumed: the card is looked up by the text
        // on show, and an unknown text stops the test before c is used.
        const auto c = std::find_if(std::begin(cards), std::end(cards),
                                    [&](const Card& c) { return shown == c.question; });
        ASSERT_NE(c, std::end(cards)) << shown.toStdString();
        reveal();
        clock = clock.addSecs(10);
        markIncorrect();
        // The second question is marked incorrect, which makes the count 2, and Ctrl+Z brings it
        // back to 1. The same question is then marked correct without another reveal, and continue
        // keeps it out of the expected lists.
        if (i == 1) {
            keyToFocused(&form(), Qt::Key_Z, Qt::ControlModifier);
            ASSERT_EQ(label("LblIncorrect")->text(), "1") << "the mark taken back";
            markCorrect();
            continue;
        }
        // One entry reads, for example, "Science/Volcanoes, active/2"; the cell joins such entries
        // with a bar.
        entries << QStringLiteral("%1/%2/%3").arg(c->subject, c->topic, c->label);
        labels << c->label;
    }
    ASSERT_EQ(button("BtnStartStop")->text(), QStringLiteral("&Reset"));

    const std::vector<ResultsRecord> records = recorded();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].subject, DueSubjectName);
    EXPECT_EQ(records[0].topic, AllSubjectsTopic);
    EXPECT_EQ(records[0].incorrectLabels, labels.join(' '));
    // Four questions less the one taken back leave three sources. The labels alone could read "1 2
    // 1", which does not tell the topics apart.
    ASSERT_EQ(records[0].incorrectSources.size(), 3u);
    // The line as written: the labels as before, then the sources, quoted for their commas.
    EXPECT_TRUE(
        resultsBytes().endsWith((labels.join(' ') + ",\"" + entries.join('|') + "\"\r\n").toUtf8()))
        << resultsBytes().toStdString();
}

} // namespace
