// The main window's sounds with a recording player: what plays at the question and the answer,
// what stops them, the replay key and speaker, the automatic advance waiting, problems told.
#include "support/fixture.h"

#include "base/controls/widgets.h"
#include "presentation/sound_cue.h"
#include "session/gui/shortcuts_window.h"

#include <QToolButton>

using namespace kovima;
using namespace kovima::test;

namespace {

// Records what it is asked; a sound ends when the test says so.
class RecordingPlayer : public SoundPlayer {
  public:
    explicit RecordingPlayer(QStringList& log, QString noOutput = {})
        : m_log(log), m_noOutput(std::move(noOutput)) {}
    void play(const QString& path) override { m_log << "play " + path.section('/', -1); }
    void stop() override { m_log << "stop"; }
    QString outputProblem() const override { return m_noOutput; }

  private:
    QStringList& m_log;
    QString m_noOutput;
};

struct Card {
    QString question;
    QString answer;
    QString media = QStringLiteral("MEDIA");
};

class SoundTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        seams::setSoundPlayerMaker([this] {
            auto made = std::make_unique<RecordingPlayer>(played, noOutput);
            player = made.get();
            return made;
        });
    }

    // A topic of these cards, the sound files they name in mediafiles/, and a session of `mode`.
    void startSession(const QList<Card>& cards, const QString& mode,
                      const QString& sequence = "Regular") {
        folder.addDefaultJpg();
        folder.addDefaultJpg("setup/pictures/default.jpg");
        for (const char* name : {"q1.wav", "q2.wav", "a1.ogg", "a2.mp3", "word.mp3"})
            folder.writeBytes(QStringLiteral("mediafiles/") + name, "RIFF");
        folder.writeLines("subjects/French/Words.txt",
                          WorkingFolder::topicLines(int(cards.size()), [&](int i, TopicRecord& r) {
                              r.question = {cards[i - 1].question};
                              r.answer = {cards[i - 1].answer};
                              r.media = cards[i - 1].media;
                          }));
        ModalWatch watch;
        startProgram();
        ASSERT_FALSE(program().ended());
        choose(find<QComboBox>("CbxMode"), mode);
        if (find<QComboBox>("CbxSequence")->isEnabled())
            choose(find<QComboBox>("CbxSequence"), sequence);
        click(find<QPushButton>("BtnStartStop"));
        ASSERT_EQ(find<QPushButton>("BtnStartStop")->text(), "&Stop");
        speaker = find<QToolButton>("BtnSound");
    }

    // What was played and stopped since the last call, once queued starts have run.
    QStringList takePlayed() {
        QCoreApplication::processEvents();
        return std::exchange(played, {});
    }
    void endSound(const QString& failure = {}) {
        ASSERT_NE(player, nullptr);
        player->ended(failure);
    }
    QString memoText(const char* name) { return find<Memo>(name)->lines().join('|'); }

    QStringList played;
    QString noOutput; // what the player says of its output (empty: it plays)
    RecordingPlayer* player = nullptr;
    QToolButton* speaker = nullptr;
};

// Every question and answer with a sound (Practice draws them in any order).
const QList<Card> Numbers = {{"[sound:q1.wav]un", "one [sound:a1.ogg]"},
                             {"[sound:q2.wav]deux", "two [sound:a2.mp3]"}};

const QList<Card> Words = {
    {"Bonjour [sound:q1.wav]", "[sound:a1.ogg]Hello"},
    {"Merci", "Thank you"},
    {"[sound:q2.wav]", "Good night [sound:a2.mp3]"},
};

TEST_F(SoundTest, LearningPlaysQuestionThenAnswerAndNextStopsThem) {
    startSession(Words, "Learning");
    EXPECT_EQ(memoText("MemoQuestion"), "Bonjour");
    EXPECT_EQ(memoText("MemoAnswer"), "Hello");
    EXPECT_EQ(takePlayed(), QStringList{"play q1.wav"});
    EXPECT_TRUE(speaker->isVisible());
    // The picture moves aside for the speaker.
    EXPECT_LE(find<PictureBox>("Image1")->geometry().right(), speaker->x());

    endSound();
    EXPECT_EQ(takePlayed(), QStringList{"play a1.ogg"});
    click(find<QPushButton>("BtnNext"));
    EXPECT_EQ(takePlayed(), QStringList{"stop"});
    EXPECT_FALSE(speaker->isVisible());
    EXPECT_GT(find<PictureBox>("Image1")->geometry().right(), speaker->x());

    click(find<QPushButton>("BtnNext"));
    // A text of marks alone shows as empty.
    EXPECT_EQ(memoText("MemoQuestion"), "");
    EXPECT_EQ(memoText("MemoAnswer"), "Good night");
    EXPECT_EQ(takePlayed(), QStringList{"play q2.wav"});
}

TEST_F(SoundTest, PracticePlaysTheAnswerAtTheRevealByClickOrKey) {
    struct Case {
        const char* how;
        std::function<void()> reveal;
    };
    const Case cases[] = {
        {"click", [this] { click(find<Panel>("PnlAnswer")); }},
        {"space", [this] { keyToFocused(&form(), Qt::Key_Space); }},
    };
    startSession(Numbers, "Practice");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const QStringList atQuestion = takePlayed();
        ASSERT_EQ(atQuestion.size(), 1);
        const QString answerSound = atQuestion[0] == "play q1.wav" ? "play a1.ogg" : "play a2.mp3";
        c.reveal();
        // The question's sound still playing is cut short by the answer's.
        EXPECT_EQ(takePlayed(), (QStringList{"stop", answerSound}));
        endSound();
        // Marking moves on: the next question's sound.
        keyToFocused(&form(), Qt::Key_1);
    }
}

TEST_F(SoundTest, ReplayKeyAndSpeakerPlayTheStepAgain) {
    startSession(Numbers, "Practice");
    // Practice draws either question first: the one on screen decides which sounds are its own.
    const bool one = memoText("MemoQuestion") == "un";
    ASSERT_TRUE(one || memoText("MemoQuestion") == "deux")
        << memoText("MemoQuestion").toStdString();
    const QStringList first = takePlayed();
    ASSERT_EQ(first, QStringList{one ? "play q1.wav" : "play q2.wav"});
    endSound();
    takePlayed();
    keyToFocused(&form(), Qt::Key_R);
    EXPECT_EQ(takePlayed(), first);
    click(speaker);
    EXPECT_EQ(takePlayed(), (QStringList{"stop", first[0]}));

    click(find<Panel>("PnlAnswer"));
    takePlayed();
    endSound();
    keyToFocused(&form(), Qt::Key_R);
    EXPECT_EQ(takePlayed(), QStringList{one ? "play a1.ogg" : "play a2.mp3"});
}

// An answer without sounds leaves the question's alone: the reveal neither stops it nor takes its
// place for the replay key and the speaker.
TEST_F(SoundTest, ARevealWithoutAnswerSoundsLeavesTheQuestionsSoundPlaying) {
    startSession({{"[sound:q1.wav]un", "one"}, {"deux", "two [sound:a2.mp3]"}}, "Test");
    EXPECT_EQ(takePlayed(), QStringList{"play q1.wav"});
    click(find<Panel>("PnlAnswer"));
    ASSERT_EQ(memoText("MemoAnswer"), "one");
    EXPECT_EQ(takePlayed(), QStringList{}) << "the question's sound plays on";
    EXPECT_TRUE(speaker->isVisible());
    endSound();
    EXPECT_EQ(takePlayed(), QStringList{});
    keyToFocused(&form(), Qt::Key_R);
    EXPECT_EQ(takePlayed(), QStringList{"play q1.wav"});
    click(speaker);
    EXPECT_EQ(takePlayed(), (QStringList{"stop", "play q1.wav"}));

    // The next question has no sound of its own, its answer one: the reveal plays it.
    keyToFocused(&form(), Qt::Key_1);
    EXPECT_EQ(takePlayed(), QStringList{"stop"});
    click(find<Panel>("PnlAnswer"));
    EXPECT_EQ(takePlayed(), QStringList{"play a2.mp3"});
}

TEST_F(SoundTest, TheShortcutsWindowNamesTheReplayKey) {
    startSession(Words, "Practice");
    bool seen = false;
    answerModal([&seen](QWidget* w) {
        auto* keys = static_cast<TForm16*>(w);
        EXPECT_EQ(keys->Label11->text(), "R:");
        EXPECT_EQ(keys->Label12->text(), "Play the sound again");
        seen = keys->Label11->isVisible();
        keys->close();
    });
    keyToFocused(&form(), Qt::Key_F1);
    EXPECT_TRUE(seen);
}

TEST_F(SoundTest, StopAndTheEndScreenStopAtOnce) {
    startSession(Words, "Learning");
    takePlayed();
    click(find<QPushButton>("BtnStartStop"));
    EXPECT_EQ(takePlayed(), QStringList{"stop"});
    EXPECT_FALSE(speaker->isVisible());

    choose(find<QComboBox>("CbxMode"), "Test");
    click(find<QPushButton>("BtnStartStop"));
    // Marked one after another, with the last question's sound playing when the test ends.
    for (int i = 0; i < 3; ++i) {
        takePlayed();
        click(find<Panel>("PnlAnswer"));
        keyToFocused(&form(), Qt::Key_2);
    }
    EXPECT_TRUE(sessionOf(form()).endScreenShown());
    const QStringList atEnd = takePlayed();
    ASSERT_FALSE(atEnd.isEmpty());
    EXPECT_EQ(atEnd.last(), "stop");
    EXPECT_FALSE(speaker->isVisible());
}

TEST_F(SoundTest, CloseStopsAtOnceAndACancelKeepsTheSpeakerAndReplay) {
    startSession(Words, "Learning");
    takePlayed();
    bool asked = false;
    answerModal([&asked](QWidget* w) {
        asked = w->objectName() == QLatin1String("TForm12");
        // Silent while the confirmation is on screen.
        click(w->findChild<QPushButton*>("Button2"));
    });
    click(find<QPushButton>("BtnClose"));
    ASSERT_TRUE(asked);
    EXPECT_EQ(takePlayed(), QStringList{"stop"});
    EXPECT_FALSE(program().ended());
    EXPECT_TRUE(speaker->isVisible());
    keyToFocused(&form(), Qt::Key_R);
    EXPECT_EQ(takePlayed(), (QStringList{"play q1.wav"}));
    click(speaker);
    EXPECT_EQ(takePlayed(), (QStringList{"stop", "play q1.wav"}));
}

TEST_F(SoundTest, TheAutomaticAdvanceCountsFromTheEndOfTheSound) {
    startSession(Words, "Learning");
    click(find<QPushButton>("BtnStartStop"));
    takePlayed();
    answerModal([](QWidget* w) {
        for (auto* b : w->findChildren<QAbstractButton*>())
            if (b->text() == "1")
                click(b);
        for (auto* b : w->findChildren<QPushButton*>())
            if (b->objectName() == "BtnSet")
                click(b);
    });
    click(find<QPushButton>("BtnClock"));
    ASSERT_TRUE(sessionOf(form()).autoAdvance());
    timer()->setInterval(30);
    click(find<QPushButton>("BtnStartStop"));
    EXPECT_EQ(takePlayed(), QStringList{"play q1.wav"});
    // Long past the interval, the question stays while its sounds play.
    QTest::qWait(150);
    EXPECT_EQ(memoText("MemoQuestion"), "Bonjour");
    EXPECT_FALSE(timer()->isActive());
    endSound();
    EXPECT_EQ(takePlayed(), QStringList{"play a1.ogg"});
    QTest::qWait(150);
    EXPECT_EQ(memoText("MemoQuestion"), "Bonjour");
    endSound();
    EXPECT_TRUE(timer()->isActive());
    QTRY_COMPARE_WITH_TIMEOUT(memoText("MemoQuestion"), QString("Merci"), 5000);
}

TEST_F(SoundTest, ASoundOnTheMediaLineShowsTheDefaultPictureWithTheSpeaker) {
    startSession({{"Le mot", "The word", "WORD.MP3"}, {"Merci", "Thank you"}}, "Learning");
    EXPECT_EQ(takePlayed(), QStringList{"play word.mp3"});
    EXPECT_TRUE(find<PictureBox>("Image1")->isVisible());
    EXPECT_FALSE(find<PictureBox>("Image1")->image().isNull());
    EXPECT_EQ(find<Panel>("PnlPicture")->text(), "");
    EXPECT_TRUE(speaker->isVisible());
}

// No sound server when the program starts: the sound line says so at once, on the idle window,
// and again when a session with sounds starts; nothing is handed to the player.
TEST_F(SoundTest, AMissingSoundServerIsToldAtStart) {
    noOutput = "no sound output (no sound server)";
    startSession(Words, "Learning");
    auto* notice = find<Label>("LblSoundProblem");
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), " Sound: no sound output (no sound server) ");
    EXPECT_EQ(takePlayed(), QStringList{});
}

// At start, before any session: the idle window tells it.
TEST_F(SoundTest, AMissingSoundServerIsToldOnTheIdleWindow) {
    noOutput = "no sound output (no sound server)";
    folder.addDefaultJpg();
    folder.addDefaultJpg("setup/pictures/default.jpg");
    folder.writeLines("subjects/French/Words.txt", WorkingFolder::topicLines(2));
    startProgram();
    auto* notice = find<Label>("LblSoundProblem");
    EXPECT_TRUE(QTest::qWaitFor([notice] { return notice->isVisible(); }, 2000));
    EXPECT_EQ(notice->text(), " Sound: no sound output (no sound server) ");
    EXPECT_EQ(find<QPushButton>("BtnStartStop")->text(), "&Start");
}

TEST_F(SoundTest, AProblemIsToldOnceBesideTheSpeakerAndTheStudyGoesOn) {
    startSession({{"[sound:gone.mp3][sound:q1.wav]un", "one"},
                  {"deux [sound:missing.ogg]", "two"},
                  {"trois [sound:q2.wav]", "three"}},
                 "Learning");
    EXPECT_EQ(takePlayed(), QStringList{"play q1.wav"});
    auto* notice = find<Label>("LblSoundProblem");
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->text().contains("not found: gone.mp3")) << notice->text().toStdString();
    // The notice goes by itself after a few seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), 10000);
    click(find<QPushButton>("BtnNext"));
    EXPECT_EQ(takePlayed(), QStringList{"stop"});
    EXPECT_FALSE(notice->isVisible());
    click(find<QPushButton>("BtnNext"));
    endSound("could not decode");
    EXPECT_FALSE(notice->isVisible());
    EXPECT_TRUE(log.errorBoxes.isEmpty());
    EXPECT_TRUE(QApplication::activeModalWidget() == nullptr);
}

} // namespace
