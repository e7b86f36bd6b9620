// The study as the window renders it, driven by the learner's operations alone: the catalogue and
// its due entry, the problems it reports and the lock they leave, the number panel, the clock and
// what Start and Stop do.
#include "session/study.h"
#include "session/study_view.h"
#include "support/folder.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace kovima;
using kovima::test::WorkingFolder;

namespace {

// Runs the study against a scratch folder of three small topics, steering it only through the
// operations a learner has and judging it by the view those operations leave behind. Tests first
// let the study list the folder with fillCatalogue or refresh, because the choosing helpers turn
// names into rows of the catalogue's current lists. Each later operation changes the one shared
// study, so the expectations in a test depend on the order of its calls. Problem reports arrive
// separately, by signal, and pile up in a list that is never emptied during a test.
class StudyViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder.addDefaultJpg();
        folder.writeLines(QStringLiteral("subjects/Art/Colours.txt"), WorkingFolder::topicLines(3));
        folder.writeLines(QStringLiteral("subjects/Science/Volcanoes.txt"),
                          WorkingFolder::topicLines(4));
        // One question cannot be studied.
        folder.writeLines(QStringLiteral("subjects/Science/Wisp.txt"),
                          WorkingFolder::topicLines(1));
        ASSERT_TRUE(study.reviews().open(folder.path()).isEmpty());
        // Keeps one entry per signal, so a test can tell a repeated report from a single one and
        // can prove that a later choice reported nothing.
        QObject::connect(&study, &Study::problemsFound,
                         [this](const ProblemVerdict& v) { reported.push_back(v.rows); });
    }

    // The match is exact and the position is looked up at each call, so a changed list is
    // followed. A name that is not listed gives -1, which goes on to the study as it is.
    int indexOf(const QStringList& list, const char* name) {
        return int(list.indexOf(QString::fromLatin1(name)));
    }
    void chooseSubject(const char* name) {
        study.chooseSubject(indexOf(study.catalogue().subjects(), name), now);
    }
    // The topics listed belong to the chosen subject, so chooseSubject has to come first for a
    // topic outside it.
    void chooseTopic(const char* name) {
        study.chooseTopic(indexOf(study.catalogue().topics(), name), now);
    }
    // Builds the view anew at each call, so every expectation sees the study as it stands at that
    // moment.
    StudyView shown() const { return view(study); }

    // Declared ahead of the study and therefore destroyed after it, so the folder outlives the
    // study that works in it.
    WorkingFolder folder;
    int drawn = 0;
    // The count runs on across draws of different sizes: with n = 4 the first five draws give 1,
    // 2, 3, 4, 1. n must be at least 1, since it divides.
    Study study{[this](int n) { return drawn++ % n + 1; }};
    std::vector<std::vector<ProblemRow>> reported;
    const QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(12, 0));
};

TEST_F(StudyViewTest, TheNumberPanelRestsOnTheCheckedCountAndCountsTheQuestionOnShow) {
    EXPECT_EQ(shown().number, QStringLiteral("__  of  __"));
    study.fillCatalogue(now);
    // Art/Colours, the first subject's first topic, checked.
    EXPECT_EQ(shown().number, QStringLiteral("0  of  3"));
    EXPECT_EQ(shown().numberColour, QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(shown().topicCaption, QStringLiteral("TOPIC  ...  3  QUESTIONS"));

    chooseSubject("Science");
    chooseTopic("Volcanoes");
    EXPECT_EQ(shown().number, QStringLiteral("0  of  4"));
    ASSERT_EQ(study.startStop(now), StartStop::Started);
    EXPECT_EQ(shown().number, QStringLiteral("1  of  4"));
    EXPECT_EQ(shown().numberColour, QColor(Qt::black));
    EXPECT_EQ(shown().question.question, QStringList{QStringLiteral("Question 1")});
    study.next();
    EXPECT_EQ(shown().number, QStringLiteral("2  of  4"));
    // The answer is there without any reveal, as no other mode was chosen before the start.
    EXPECT_EQ(shown().question.answer, QStringList{QStringLiteral("Answer 2")});
    ASSERT_EQ(study.startStop(now), StartStop::Stopped);
    EXPECT_EQ(shown().number, QStringLiteral("0  of  4"));
    EXPECT_FALSE(shown().question.shown);
}

TEST_F(StudyViewTest, EachShowingCountsAndOnlyAStartOrASearchDrawsTheMediaAgain) {
    study.fillCatalogue(now);
    ASSERT_EQ(study.startStop(now), StartStop::Started);
    // The serials are compared with this first showing, so their absolute values do not matter:
    // next adds 1 to serial alone, goTo adds 1 to both.
    const QuestionShowing first = study.showing();
    study.next();
    EXPECT_EQ(study.showing().serial, first.serial + 1);
    EXPECT_EQ(study.showing().mediaSerial, first.mediaSerial) << "a move keeps a shared picture";
    study.goTo(1);
    EXPECT_EQ(study.showing().serial, first.serial + 2);
    EXPECT_EQ(study.showing().mediaSerial, first.mediaSerial + 1);
    EXPECT_TRUE(study.showing().soundsHeld) << "a search's match is shown silently";
    study.next();
    EXPECT_FALSE(study.showing().soundsHeld);
}

TEST_F(StudyViewTest, ABadTopicIsReportedAndLocksTheSequenceAndTheClockUntilANewChoice) {
    study.refresh(now);
    chooseSubject("Science");
    chooseTopic("Wisp");
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], std::vector<ProblemRow>{ProblemRow::TooFewQuestions});
    EXPECT_EQ(shown().topics.back, QColor(0xFF, 0xFF, 0x00));
    EXPECT_EQ(shown().topicCaption, QStringLiteral("TOPIC"));
    EXPECT_FALSE(shown().screen.startStop.enabled);

    // A good topic after it: the topic list plain again and Start on, the lock standing.
    chooseTopic("Volcanoes");
    EXPECT_EQ(reported.size(), 1u);
    EXPECT_EQ(shown().topics.back, QColor(Qt::white));
    EXPECT_TRUE(shown().screen.startStop.enabled);
    EXPECT_FALSE(shown().screen.sequenceList.enabled);
    EXPECT_FALSE(shown().screen.clock.enabled);

    // Choosing an order is what lifts the lock; the good topic alone left it standing.
    study.chooseOrder(Order::Random);
    EXPECT_TRUE(shown().screen.sequenceList.enabled);
    EXPECT_TRUE(shown().screen.clock.enabled);
}

TEST_F(StudyViewTest, TheClockReadsAsArmedDisarmedOrAsAtStartUp) {
    study.refresh(now);
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* caption;
        QRect place;
    };
    // The rows run in order on one study, each starting from the state the row before left.
    // armClock takes a list position, not seconds: 4 arms 5 s and 0 arms 1 s.
    const Step steps[] = {
        {"start-up", [] {}, "Au&tomatic  Advance", LearningClock.button},
        {"armed at 5 s", [this] { study.armClock(4); }, "Automatic  Advance  =  5 sec",
         LearningClock.button},
        {"Practice disarms", [this] { study.chooseMode(Mode::Practice); }, "Au&to",
         PracticeClock.button},
        {"armed at 1 s", [this] { study.armClock(0); }, "1 sec", PracticeClock.button},
        {"disarmed", [this] { study.disarmClock(); }, "Au&to", PracticeClock.button},
        {"Test", [this] { study.chooseMode(Mode::Test); }, "Au&tomatic   Advance",
         TestClock.button},
        {"Refresh", [this] { study.refresh(now); }, "Au&tomatic  Advance", LearningClock.button},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(shown().clockCaption, QString::fromLatin1(s.caption));
        EXPECT_EQ(shown().clock.button, s.place);
    }
    // Position 0 gave 1000 ms, and that outlasted the disarming, the change of mode and the
    // refresh.
    EXPECT_EQ(shown().clockMilliseconds, 1000) << "the last interval stays chosen";
}

TEST_F(StudyViewTest, AVanishedTopicReadsTheCatalogueAgainInsteadOfStarting) {
    study.refresh(now);
    chooseSubject("Science");
    chooseTopic("Volcanoes");
    // The path is relative, so this relies on the working folder being the current directory.
    ASSERT_TRUE(QDir().remove(QStringLiteral("subjects/Science/Volcanoes.txt")));
    EXPECT_EQ(study.startStop(now), StartStop::Refreshed);
    EXPECT_EQ(study.session().run(), RunState::Idle);
    EXPECT_EQ(shown().subjects.items,
              (QStringList{QStringLiteral("Art"), QStringLiteral("Science")}));
    // Reading the catalogue again falls back to the first subject, Art, so its topic is listed and
    // not what is left of Science.
    EXPECT_EQ(shown().topics.items, QStringList{QStringLiteral("Colours")});
}

TEST_F(StudyViewTest, ATopicThatTurnedIntoAFolderIsRefusedAndReportedAsCorrupt) {
    study.refresh(now);
    chooseSubject("Science");
    chooseTopic("Volcanoes");
    ASSERT_TRUE(QDir().remove(QStringLiteral("subjects/Science/Volcanoes.txt")));
    // The name exists again, but as a folder, so Start takes the refusal path and not the
    // re-reading one used for a vanished file.
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("subjects/Science/Volcanoes.txt")));
    EXPECT_EQ(study.startStop(now), StartStop::Refused);
    EXPECT_EQ(study.session().run(), RunState::Idle);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], std::vector<ProblemRow>{ProblemRow::CorruptTopic});
    EXPECT_EQ(shown().topicCaption, QStringLiteral("TOPIC"));
    EXPECT_FALSE(shown().screen.swop.enabled);
}

TEST_F(StudyViewTest, TheStartChoosesTheDueEntryWithItsCountARefreshDoesNot) {
    study.refresh(now);
    chooseSubject("Science");
    chooseTopic("Volcanoes");
    // Marks need a mode that records them; a Learning session would leave no reviews and so
    // nothing due.
    study.chooseMode(Mode::Test);
    ASSERT_EQ(study.startStop(now), StartStop::Started);
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(study.reveal());
        study.markIncorrect(now.addSecs(i));
    }
    // The fourth mark already ended the run of four questions, yet the ended session still takes
    // this call as a stop, not as a new start.
    ASSERT_EQ(study.startStop(now.addSecs(10)), StartStop::Stopped);

    // A question marked wrong on 2 March falls due on 3 March, hence the day added here and below.
    study.refresh(now.addDays(1));
    EXPECT_EQ(shown().subjects.items,
              (QStringList{QStringLiteral("DUE FOR REVIEW (4)"), QStringLiteral("Art"),
                           QStringLiteral("Science")}));
    EXPECT_EQ(shown().subjects.current, 1) << "Refresh chooses the first real subject";
    EXPECT_FALSE(study.catalogue().dueChosen());

    study.fillCatalogue(now.addDays(1));
    // One snapshot serves the checks that follow, since nothing changes the study between them.
    const StudyView v = shown();
    EXPECT_EQ(v.subjects.current, 0);
    EXPECT_TRUE(study.catalogue().dueChosen());
    EXPECT_EQ(v.topics.items.first(), AllSubjectsTopic);
    EXPECT_EQ(v.topics.current, 0);
    EXPECT_EQ(v.topicCaption, QStringLiteral("TOPIC  ...  4  QUESTIONS"));
    EXPECT_EQ(v.number, QStringLiteral("0  of  4"));
}

} // namespace
