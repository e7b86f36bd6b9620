// The study without a window: what a mark leaves in the review store, the results line it writes
// itself, the due subject known by its kind, the position in a due topic and what it says changed.
#include "base/io_error.h"
#include "base/sqlite.h"
#include "session/results_record.h"
#include "session/study.h"
#include "support/folder.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace kovima;
using kovima::test::ReadOnly;
using kovima::test::WorkingFolder;

namespace {

// A review row as the store keeps it.
struct ReviewRow {
    QString question;
    QString subject;
    int rating = 0;
    double stability = 0;
    double difficulty = 0;
    QString due;
};

std::vector<ReviewRow> reviewRows(const QString& folder) {
    auto db = sqlite::Database::open(folder + QStringLiteral("/setup/reviews.db"),
                                     sqlite::Database::Mode::ReadOnly);
    auto q = db.prepare("SELECT c.question, c.subject, r.rating, r.stability, r.difficulty, r.due "
                        "FROM reviews r JOIN cards c ON c.id = r.card ORDER BY r.id");
    std::vector<ReviewRow> rows;
    while (q.step())
        rows.push_back({q.text(0), q.text(1), static_cast<int>(q.integer(2)), q.real(3), q.real(4),
                        q.text(5)});
    return rows;
}

class StudyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder.addStudyMaterial();
        ASSERT_TRUE(study.reviews().open(folder.path()).isEmpty());
    }

    // Starts a Regular session of `mode` on Science/Volcanoes.
    void startOn(Mode mode,
                 const TopicRef& topic = TopicRef::ofSubject(QStringLiteral("Science"),
                                                             QStringLiteral("Volcanoes"))) {
        study.choose(topic);
        ASSERT_EQ(topicVerdict(study.check()), TopicVerdict::Usable);
        study.session().setMode(mode);
        ASSERT_FALSE(study.load({}).refused);
        ASSERT_TRUE(study.start(now));
    }

    WorkingFolder folder;
    // Draws 1, 2, 3 ... round: a Random draw always finds another question.
    int drawn = 0;
    Study study{[this](int n) { return drawn++ % n + 1; }};
    // Noon on the clock of whatever zone the test runs in: the study day is 2 March everywhere.
    const QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(12, 0));
};

// ---- What a mark records

TEST_F(StudyTest, ACorrectMarkIsAGoodReviewAndAnIncorrectOneAnAgain) {
    startOn(Mode::Test);
    ASSERT_TRUE(study.reveal());
    ASSERT_TRUE(study.markCorrect(now).marked);
    ASSERT_TRUE(study.reveal());
    ASSERT_TRUE(study.markIncorrect(now.addSecs(5)).marked);
    // A click on the question before its answer counts as correct.
    ASSERT_TRUE(study.markCorrectUnrevealed(now.addSecs(9)).marked);

    const auto rows = reviewRows(folder.path());
    ASSERT_EQ(rows.size(), 3u);
    // FSRS-6's first review: Good is rating 3 with stability w2, Again rating 1 with w0 (the
    // published default weights); Easy would be 4 with w3 = 8.2956.
    const struct {
        const char* question;
        int rating;
        double stability;
        double difficulty;
        const char* due;
    } expected[] = {{"Question 1", 3, 2.3065, 2.11810397, "2026-03-04"},
                    {"Question 2", 1, 0.212, 6.4133, "2026-03-03"},
                    {"Question 3", 3, 2.3065, 2.11810397, "2026-03-04"}};
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].question, QString::fromLatin1(expected[i].question));
        EXPECT_EQ(rows[i].subject, QStringLiteral("Science"));
        EXPECT_EQ(rows[i].rating, expected[i].rating);
        EXPECT_NEAR(rows[i].stability, expected[i].stability, 1e-6);
        EXPECT_NEAR(rows[i].difficulty, expected[i].difficulty, 1e-6);
        EXPECT_EQ(rows[i].due, QString::fromLatin1(expected[i].due));
    }
}

TEST_F(StudyTest, LearningRecordsNothing) {
    startOn(Mode::Learning);
    study.next();
    study.next();
    study.stop(now);
    EXPECT_TRUE(reviewRows(folder.path()).empty());
    EXPECT_FALSE(QFile::exists(folder.path() + QStringLiteral("/setup/results.csv")));
}

// ---- The results line

TEST_F(StudyTest, TheEndOfATestWritesItsLineWithoutAnyWindow) {
    startOn(Mode::Test);
    for (int i = 1; i <= 4; ++i) {
        ASSERT_TRUE(study.reveal());
        const MarkOutcome outcome =
            i == 2 ? study.markIncorrect(now.addSecs(i)) : study.markCorrect(now.addSecs(i));
        EXPECT_EQ(outcome.ended, i == 4);
    }
    const ResultsReading read = parseResults(folder.readBytes(QStringLiteral("setup/results.csv")));
    ASSERT_EQ(read.records.size(), 1u);
    const ResultsRecord& r = read.records.front();
    EXPECT_EQ(r.subject, QStringLiteral("Science"));
    EXPECT_EQ(r.topic, QStringLiteral("Volcanoes"));
    EXPECT_EQ(r.mode, QStringLiteral("Test"));
    EXPECT_EQ(r.correct, 3);
    EXPECT_EQ(r.incorrect, 1);
    EXPECT_EQ(r.incorrectLabels, QStringLiteral("2"));
    EXPECT_EQ(r.outcome, SessionOutcome::Finished);
    // Stopping the ended session writes nothing more.
    study.stop(now.addSecs(60));
    EXPECT_EQ(parseResults(folder.readBytes(QStringLiteral("setup/results.csv"))).records.size(),
              1u);
}

TEST_F(StudyTest, ALineThatCannotBeWrittenIsToldAfterTheChangeAndTheStudyGoesOn) {
    folder.mkdir(QStringLiteral("setup/results.csv")); // a folder where the file should be
    startOn(Mode::Practice);
    ASSERT_TRUE(study.reveal());
    ASSERT_TRUE(study.markCorrect(now).marked);

    QStringList order;
    QObject::connect(&study, &Study::changed, [&] { order << QStringLiteral("changed"); });
    QObject::connect(&study, &Study::failure,
                     [&](const QString& text) { order << QStringLiteral("failure: ") + text; });
    study.stop(now.addSecs(30));
    ASSERT_EQ(order.size(), 2) << order.join(u'|').toStdString();
    EXPECT_EQ(order[0], QStringLiteral("changed"));
    EXPECT_TRUE(order[1].startsWith(QStringLiteral("failure: "))) << order[1].toStdString();
    EXPECT_EQ(study.session().run(), RunState::Idle);
    // The review of the mark was kept all the same.
    EXPECT_EQ(reviewRows(folder.path()).size(), 1u);
}

// ---- The topic read at a choice and loaded at Start

TEST_F(StudyTest, AStartLoadsTheTopicAsItIsNowWhenItChangedSinceTheChoice) {
    study.choose(TopicRef::ofSubject(QStringLiteral("Science"), QStringLiteral("Volcanoes")));
    study.check();
    ASSERT_EQ(study.checkedQuestions(), 4);
    // Saved again in the editor between the choice and Start: one more question, other texts.
    folder.writeLines(QStringLiteral("subjects/Science/Volcanoes.txt"),
                      WorkingFolder::topicLines(5, [](int i, auto& r) {
                          r.question = {QStringLiteral("Edited %1").arg(i)};
                      }));
    ASSERT_FALSE(study.load({}).refused);
    EXPECT_EQ(study.session().questionCount(), 5);
    EXPECT_EQ(study.session().topic().QuestionArray[1].question, QStringLiteral("Edited 1"));
}

TEST_F(StudyTest, AStartOnTheFileAsCheckedLoadsWhatTheCheckRead) {
    study.choose(TopicRef::ofSubject(QStringLiteral("Science"), QStringLiteral("Volcanoes")));
    ASSERT_EQ(topicVerdict(study.check()), TopicVerdict::Usable);
    ASSERT_FALSE(study.load({}).refused);
    EXPECT_EQ(study.session().questionCount(), 4);
    EXPECT_EQ(study.session().topic().QuestionArray[4].question, QStringLiteral("Question 4"));
    // A topic chosen since is read afresh, not taken for the one checked.
    folder.writeLines(QStringLiteral("subjects/Science/Rivers.txt"), WorkingFolder::topicLines(2));
    study.choose(TopicRef::ofSubject(QStringLiteral("Science"), QStringLiteral("Rivers")));
    ASSERT_FALSE(study.load({}).refused);
    EXPECT_EQ(study.session().questionCount(), 2);
}

// A file gone between the catalogue's listing and the read (the window re-reads the library when
// it sees one gone; this is the read that loses the race): the read's failure reaches the caller.
TEST_F(StudyTest, AVanishedTopicFileThrowsTheIoErrorAtTheLoadAndAtTheCheck) {
    study.choose(TopicRef::ofSubject(QStringLiteral("Science"), QStringLiteral("Volcanoes")));
    ASSERT_EQ(topicVerdict(study.check()), TopicVerdict::Usable);
    ASSERT_TRUE(QFile::remove(folder.path() + QStringLiteral("/subjects/Science/Volcanoes.txt")));
    EXPECT_THROW(study.load({}), IoError);
    EXPECT_THROW(study.check(), IoError);
}

// ---- The due subject

TEST_F(StudyTest, ASubjectFolderNamedLikeTheDueSubjectIsASubject) {
    // A learner's own folder of that name: its marks are its own cards, not due cards.
    folder.writeLines(QStringLiteral("subjects/DUE FOR REVIEW/All subjects.txt"),
                      WorkingFolder::topicLines(3, [](int i, auto& r) {
                          r.question = {QStringLiteral("Own %1").arg(i)};
                      }));
    // Cards due today in Science, so that the due lists are not empty.
    startOn(Mode::Test);
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(study.reveal());
        study.markIncorrect(now.addSecs(i));
    }
    study.stop(now.addSecs(10));
    study.recomputeDue(now.addDays(1));
    ASSERT_TRUE(study.reviews().hasDue());

    startOn(Mode::Test, TopicRef::ofSubject(DueSubjectName, AllSubjectsTopic));
    ASSERT_TRUE(study.reveal());
    study.markCorrect(now.addDays(1));
    const auto rows = reviewRows(folder.path());
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows.back().question, QStringLiteral("Own 1"));
    EXPECT_EQ(rows.back().subject, DueSubjectName);
}

TEST_F(StudyTest, ADueTopicMarksTheCardsItWasBuiltFromAndCountsItsOwnPositions) {
    // Labels far from their rows: the number panel must not show them over the due count.
    folder.writeLines(
        QStringLiteral("subjects/Science/Volcanoes.txt"),
        WorkingFolder::topicLines(4, [](int i, auto& r) { r.label = QString::number(i * 10); }));
    startOn(Mode::Test);
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(study.reveal());
        study.markIncorrect(now.addSecs(i));
    }
    EXPECT_EQ(study.duePosition(), 0);
    study.stop(now.addSecs(10));
    study.recomputeDue(now.addDays(1));

    startOn(Mode::Test, TopicRef::due(AllSubjectsTopic));
    ASSERT_EQ(study.session().questionCount(), 4);
    std::vector<std::uint16_t> positions;
    for (int i = 0; i < 4; ++i) {
        positions.push_back(study.duePosition());
        ASSERT_TRUE(study.reveal());
        study.markCorrect(now.addDays(1).addSecs(i));
    }
    EXPECT_EQ(positions, (std::vector<std::uint16_t>{1, 2, 3, 4}));
    const auto rows = reviewRows(folder.path());
    ASSERT_EQ(rows.size(), 8u);
    for (size_t i = 4; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].subject, QStringLiteral("Science"));
        EXPECT_EQ(rows[i].rating, 3);
    }
}

TEST_F(StudyTest, ADueSessionsLineNamesEachMissedQuestionsOwnTopicAndAnUndoTakesItsBack) {
    // Two topics whose questions share the labels 1 and 2.
    folder.writeLines(QStringLiteral("subjects/Geography/Capitals, of Europe.txt"),
                      WorkingFolder::topicLines(2, [](int i, auto& r) {
                          r.question = {QStringLiteral("Capital %1").arg(i)};
                      }));
    const TopicRef capitals =
        TopicRef::ofSubject(QStringLiteral("Geography"), QStringLiteral("Capitals, of Europe"));
    for (const TopicRef& topic :
         {TopicRef::ofSubject(QStringLiteral("Science"), QStringLiteral("Volcanoes")), capitals}) {
        startOn(Mode::Test, topic);
        while (study.session().run() == RunState::Running) {
            ASSERT_TRUE(study.reveal());
            study.markIncorrect(now);
        }
        study.stop(now);
    }
    const QDateTime tomorrow = now.addDays(1);
    study.recomputeDue(tomorrow);
    startOn(Mode::Test, TopicRef::due(AllSubjectsTopic));
    ASSERT_EQ(study.session().questionCount(), 6);

    // Where each question comes from, as this test wrote them.
    const QHash<QString, MissedSource> own = {
        {"Question 1", {"Science", "Volcanoes", "1"}},
        {"Question 2", {"Science", "Volcanoes", "2"}},
        {"Question 3", {"Science", "Volcanoes", "3"}},
        {"Question 4", {"Science", "Volcanoes", "4"}},
        {"Capital 1", {"Geography", "Capitals, of Europe", "1"}},
        {"Capital 2", {"Geography", "Capitals, of Europe", "2"}},
    };
    std::vector<MissedSource> expected;
    QStringList labels;
    for (int i = 0; i < 6; ++i) {
        const QString shown = study.session().topic().OriginalQuestion[study.session().counter()];
        ASSERT_TRUE(own.contains(shown)) << shown.toStdString();
        ASSERT_TRUE(study.reveal());
        study.markIncorrect(tomorrow.addSecs(i));
        if (i == 2) {
            // A wrong mark taken back: its question is no miss of the session.
            ASSERT_TRUE(study.undoMark());
            study.markCorrect(tomorrow.addSecs(i));
            continue;
        }
        expected.push_back(own[shown]);
        labels << own[shown].label;
    }
    ASSERT_EQ(study.session().run(), RunState::Ended);

    const ResultsReading read = parseResults(folder.readBytes(QStringLiteral("setup/results.csv")));
    ASSERT_EQ(read.records.size(), 3u);
    const ResultsRecord& r = read.records.back();
    EXPECT_EQ(r.subject, DueSubjectName);
    EXPECT_EQ(r.topic, AllSubjectsTopic);
    EXPECT_EQ(r.incorrect, 5);
    EXPECT_EQ(r.incorrectLabels, labels.join(' '));
    EXPECT_EQ(r.incorrectSources, expected);
    // The ordinary topics' lines name no sources.
    EXPECT_TRUE(read.records[0].incorrectSources.empty());
    EXPECT_EQ(read.records[0].incorrectLabels, "1 2 3 4");
}

} // namespace
