// The question's sounds in the window's time, without a window: when they start, what a reveal, a
// replay and a stop do to them, the speaker they show, and the automatic advance that waits.
#include "app/question_sounds.h"
#include "session/study.h"
#include "session/study_view.h"
#include "support/folder.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace kovima;
using kovima::test::WorkingFolder;

namespace {

using Log = std::vector<QString>;

// Records what it is asked to play; a sound ends when the test says so.
class FakePlayer : public SoundPlayer {
  public:
    explicit FakePlayer(Log& log) : m_log(log) {}
    void play(const QString& path) override { m_log.push_back("play " + path.section('/', -1)); }
    void stop() override { m_log.emplace_back("stop"); }

  private:
    Log& m_log;
};

class QuestionSoundsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder.addStudyMaterial();
        for (const char* name : {"q1.wav", "q2.wav", "a1.ogg"})
            folder.writeBytes(QStringLiteral("mediafiles/") + name, "RIFF");
        ASSERT_TRUE(study.reviews().open(folder.path()).isEmpty());
        // Long enough never to run out during a test: whether it runs is what counts.
        advance.setInterval(600000);
    }

    // A Regular session of `mode`, the automatic advance armed when asked.
    void startOn(Mode mode, bool armed) {
        study.choose(TopicRef::ofSubject(QStringLiteral("Science"), QStringLiteral("Volcanoes")));
        ASSERT_EQ(topicVerdict(study.check()), TopicVerdict::Usable);
        study.session().setMode(mode);
        ASSERT_FALSE(study.load({}).refused);
        ASSERT_TRUE(study.start(now));
        if (armed)
            study.armClock(0);
    }
    // The queued start runs, as once the window has painted the question.
    static void painted() { QCoreApplication::processEvents(); }
    Log takeLog() { return std::exchange(log, {}); }
    void end() {
        ASSERT_NE(player, nullptr);
        player->ended({});
    }
    bool speakerShown() const { return view(study).screen.speaker.visible; }

    WorkingFolder folder;
    Study study{[](int) { return 1; }};
    QTimer advance;
    Log log;
    FakePlayer* player = nullptr;
    QuestionSounds sounds{study, advance,
                          [this] {
                              auto made = std::make_unique<FakePlayer>(log);
                              player = made.get();
                              return made;
                          },
                          folder.path() + QStringLiteral("/mediafiles")};
    const QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(12, 0));
};

TEST_F(QuestionSoundsTest, TheAdvanceWaitsForTheQuestionsSoundsAndStartsAtTheirEnd) {
    startOn(Mode::Learning, true);
    advance.start();
    sounds.questionShown({"q1.wav"}, {"a1.ogg"});
    // Stopped at once, so that the period counts from the sounds' end; nothing plays before the
    // question is on screen.
    EXPECT_FALSE(advance.isActive());
    EXPECT_TRUE(speakerShown());
    EXPECT_TRUE(takeLog().empty());
    sounds.resumeAutoAdvance();
    EXPECT_FALSE(advance.isActive()) << "a start is queued: the advance waits for it";

    painted();
    EXPECT_EQ(takeLog(), Log{"play q1.wav"});
    sounds.resumeAutoAdvance();
    EXPECT_FALSE(advance.isActive()) << "sounds play: the advance waits for their end";
    end();
    EXPECT_EQ(takeLog(), Log{"play a1.ogg"}) << "Learning plays the answer's after the question's";
    EXPECT_FALSE(advance.isActive());
    end();
    EXPECT_TRUE(advance.isActive());
}

TEST_F(QuestionSoundsTest, AQuestionWithoutSoundsLetsTheAdvanceRunAndShowsNoSpeaker) {
    startOn(Mode::Learning, true);
    sounds.questionShown({}, {});
    EXPECT_FALSE(speakerShown());
    sounds.resumeAutoAdvance();
    EXPECT_TRUE(advance.isActive());

    // Unarmed, nothing starts it.
    advance.stop();
    study.disarmClock();
    sounds.resumeAutoAdvance();
    EXPECT_FALSE(advance.isActive());
}

TEST_F(QuestionSoundsTest, AStartQueuedForAQuestionLeftIsDropped) {
    startOn(Mode::Test, false);
    sounds.questionShown({"q1.wav"}, {});
    sounds.questionShown({"q2.wav"}, {});
    painted();
    EXPECT_EQ(takeLog(), Log{"play q2.wav"});
}

TEST_F(QuestionSoundsTest, ARevealWithoutAnswerSoundsKeepsTheQuestionsForTheReplay) {
    startOn(Mode::Test, false);
    sounds.questionShown({"q1.wav"}, {});
    painted();
    ASSERT_EQ(takeLog(), Log{"play q1.wav"});
    ASSERT_TRUE(study.reveal());
    sounds.answerRevealed();
    EXPECT_TRUE(takeLog().empty()) << "the question's sound plays on";
    EXPECT_TRUE(speakerShown());
    end();
    sounds.replay();
    EXPECT_EQ(takeLog(), Log{"play q1.wav"});
}

TEST_F(QuestionSoundsTest, ARevealPlaysTheAnswersSoundsInsteadOfTheQuestions) {
    startOn(Mode::Test, false);
    sounds.questionShown({"q1.wav"}, {"a1.ogg"});
    painted();
    ASSERT_TRUE(study.reveal());
    sounds.answerRevealed();
    EXPECT_EQ(takeLog(), (Log{"play q1.wav", "stop", "play a1.ogg"}));
    // Revealed before the question's start ran: that start is dropped for the answer's.
    sounds.questionShown({"q2.wav"}, {"a1.ogg"});
    sounds.answerRevealed();
    painted();
    EXPECT_EQ(takeLog(), (Log{"stop", "play a1.ogg"}));
}

TEST_F(QuestionSoundsTest, AStopHidesTheSpeakerAndAStayKeepsTheSoundsSilent) {
    startOn(Mode::Test, false);
    sounds.questionShown({"q1.wav"}, {});
    painted();
    takeLog();
    sounds.stop();
    EXPECT_EQ(takeLog(), Log{"stop"});
    EXPECT_FALSE(speakerShown());
    sounds.replay();
    EXPECT_TRUE(takeLog().empty()) << "nothing to replay after a stop";

    sounds.keepAfterStop();
    EXPECT_TRUE(speakerShown());
    EXPECT_TRUE(takeLog().empty()) << "kept, not played";
    sounds.replay();
    EXPECT_EQ(takeLog(), Log{"play q1.wav"});
}

TEST_F(QuestionSoundsTest, AStayAfterTheSessionEndedKeepsNothing) {
    startOn(Mode::Test, false);
    sounds.questionShown({"q1.wav"}, {});
    painted();
    sounds.stop();
    study.stop(now);
    ASSERT_FALSE(study.session().running());
    sounds.keepAfterStop();
    EXPECT_FALSE(speakerShown());
}

} // namespace
