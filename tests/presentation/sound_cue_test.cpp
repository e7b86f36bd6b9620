// Sound marks, the safe resolving of sound names, and the order the cue plays them in.
#include "support/folder.h"
#include "support/hostile.h"

#include "content/loaded_topic.h"
#include "content/topic_file.h"
#include "presentation/sound_cue.h"

#include <QFile>
#include <vector>

using namespace kovima;
using namespace kovima::test;

namespace {

// Checks how sound marks are found, hidden and renamed in a text, how a sound name becomes a file
// inside mediafiles, and in which order SoundCue plays the files. One table of texts feeds both
// mark tests. For the cue, a fake player writes its play and stop calls into a log shared with the
// fixture; the test then reports the end of a sound, and the cue answers by starting the next one
// or by calling finished. The player is made on demand, so a test can end a sound only after the
// cue has needed a player.
struct MarkCase {
    const char* text;
    QStringList names;
    const char* shown;
};

// GoogleTest finds this function by the argument's type and prints the text of a failing case
// instead of its raw bytes.
void PrintTo(const MarkCase& c, std::ostream* os) {
    *os << c.text;
}

class SoundMarks : public ::testing::TestWithParam<MarkCase> {};

TEST_P(SoundMarks, AreFoundInOrderAndNeverShown) {
    const MarkCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(soundMarksIn(text), c.names);
    EXPECT_EQ(withoutSoundMarks(text), QString::fromUtf8(c.shown));
}

// Renaming finds exactly the marks that are found: each name renamed once, in order, and the
// text around them and what only looks like a mark left as it was.
TEST_P(SoundMarks, AreRenamedWhereTheyAreFound) {
    const MarkCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    QStringList asked;
    // The callback records the names it is given, which shows that it is called once for each mark
    // and in order.
    const QString renamed = withSoundMarksRenamed(text, [&](const QString& name) {
        asked << name;
        return QStringLiteral("Deck/") + name;
    });
    EXPECT_EQ(asked, c.names);
    QStringList moved;
    for (const QString& name : c.names)
        moved << QStringLiteral("Deck/") + name;
    // The renamed text is read again, so the new names must sit in proper marks.
    // "[sound:a[sound:b.mp3]" becomes "[sound:a[sound:Deck/b.mp3]", and the broken first part
    // stays visible.
    EXPECT_EQ(soundMarksIn(renamed), moved);
    EXPECT_EQ(withoutSoundMarks(renamed), QString::fromUtf8(c.shown));
}

// The last field also fixes the spaces: one left at the edge by a removed mark goes, as in " two"
// after ~[), while those inside stay, so "x [sound:s.mp3] y" keeps both. When only marks and
// spaces surround ~[), nothing is shown at all.
INSTANTIATE_TEST_SUITE_P(
    Texts, SoundMarks,
    ::testing::Values(MarkCase{"Bonjour", {}, "Bonjour"},
                      MarkCase{"Bonjour [sound:bonjour.mp3]", {"bonjour.mp3"}, "Bonjour"},
                      MarkCase{"[sound:a.wav][sound:Sub/b.ogg]", {"a.wav", "Sub/b.ogg"}, ""},
                      MarkCase{"[sound:a.wav]~[)  [sound:b.wav] ", {"a.wav", "b.wav"}, ""},
                      MarkCase{"one~[)[SOUND:two.mp3] two", {"two.mp3"}, "one~[)two"},
                      MarkCase{
                          "keep  spaces~[)x [sound:s.mp3] y", {"s.mp3"}, "keep  spaces~[)x  y"},
                      // Not marks: an empty name, no closing bracket, a bracket inside the name.
                      MarkCase{"[sound:] [sound:open", {}, "[sound:] [sound:open"},
                      MarkCase{"[sound:a[sound:b.mp3]", {"b.mp3"}, "[sound:a"},
                      MarkCase{"été [sound:voilà.opus]", {"voilà.opus"}, "été"}));

TEST(SoundNames, AreKnownByTheirEndingInAnyCase) {
    for (const char* name : {"a.mp3", "b.OGG", "c.Opus", "d.wav", "e.flac", "f.M4A", "x/y.mp3"})
        EXPECT_EQ(mediaKindOf(QString::fromUtf8(name)), MediaKind::Sound) << name;
    // The near misses: ".mp3" has no name before its ending, "mp3" has no dot, and "a.wave" merely
    // begins like a known ending.
    for (const char* name : {".mp3", "a.mp4", "a.jpg", "a.txt", "MEDIA", "mp3", "a.wave"})
        EXPECT_NE(mediaKindOf(QString::fromUtf8(name)), MediaKind::Sound) << name;
}

TEST(SoundNames, ASoundMediaLinePassesOnlyWhenItsFileExists) {
    // The caller's function decides whether the file exists, and it gets the name as written,
    // capitals included.
    EXPECT_TRUE(mediaLinePasses("word.MP3", [](const QString& n) { return n == "word.MP3"; }));
    EXPECT_FALSE(mediaLinePasses("word.mp3", [](const QString&) { return false; }));
}

class SoundFiles : public ::testing::Test {
  protected:
    QString media() const { return folder.path() + "/mediafiles"; }
    WorkingFolder folder;
};

TEST_F(SoundFiles, ResolveInMediaFilesIgnoringCaseAndNeverOutside) {
    folder.writeBytes("mediafiles/Words/Bonjour.MP3", "ID3");
    // This file really exists next to mediafiles, so Missing for "../secret.mp3" shows that the
    // way out is refused, not that the file was absent. "words/../../secret.mp3" leads to the same
    // place.
    folder.writeBytes("secret.mp3", "ID3");
    const SoundFile found = resolveSoundFile(media(), "words/bonjour.mp3");
    ASSERT_TRUE(found.ok());
    // The path has the spelling on disk, not the one asked for, since a file system may tell case
    // apart.
    EXPECT_EQ(found.path, media() + "/Words/Bonjour.MP3");
    for (const char* name :
         {"../secret.mp3", "/etc/passwd", "nothing.mp3", "words/../../secret.mp3"})
        EXPECT_EQ(resolveSoundFile(media(), name).problem, SoundFileProblem::Missing) << name;
}

TEST_F(SoundFiles, RefuseWhatIsNoRegularFileOrTooLarge) {
    folder.mkdir("mediafiles");
    for (Hostile kind : {Hostile::NamedPipe, Hostile::Device, Hostile::Folder,
                         Hostile::DanglingLink, Hostile::TooLarge}) {
        // Opening a named pipe for reading normally waits for a writer, and none comes here, so
        // the work on each kind runs under a limit of 20 seconds.
        HangGuard guard("resolving " + hostileName(kind), std::chrono::seconds(20));
        const QString path = media() + "/s.mp3";
        HostileEntry entry(kind, path, MaxSoundFileBytes);
        // The name differs in case from the entry on disk. The lookup must still find it, even a
        // dangling link, or the answer would be Missing instead of NotRegular.
        const SoundFile file = resolveSoundFile(media(), "S.mp3");
        EXPECT_FALSE(file.ok()) << hostileName(kind);
        // A refused file gives no path that could be played by mistake, but it does give a text to
        // tell the user.
        EXPECT_TRUE(file.path.isEmpty());
        EXPECT_FALSE(soundProblemText(file).isEmpty());
        const SoundFileProblem expected =
            kind == Hostile::TooLarge ? SoundFileProblem::TooLarge : SoundFileProblem::NotRegular;
        EXPECT_EQ(file.problem, expected) << hostileName(kind);
    }
}

// The bound is 32 MiB: a file of exactly that size plays, one byte more is refused. The files are
// sparse, so the test writes nothing of that size.
TEST_F(SoundFiles, ASoundOfTheBoundPlaysOneByteMoreIsRefused) {
    struct Case {
        qint64 bytes;
        SoundFileProblem problem;
    };
    // 32 x 1024 x 1024 is 33554432. The numbers are written out and not taken from
    // MaxSoundFileBytes, so a changed constant fails here.
    const Case cases[] = {
        {33554431, SoundFileProblem::None},
        {33554432, SoundFileProblem::None},
        {33554433, SoundFileProblem::TooLarge},
    };
    for (const Case& c : cases) {
        folder.writeBytes("mediafiles/s.mp3", "ID3");
        QFile file(media() + "/s.mp3");
        ASSERT_TRUE(file.resize(c.bytes));
        const SoundFile resolved = resolveSoundFile(media(), "s.mp3");
        EXPECT_EQ(resolved.problem, c.problem) << c.bytes << " bytes";
        EXPECT_EQ(resolved.ok(), c.problem == SoundFileProblem::None) << c.bytes << " bytes";
    }
}

// A player that records what it is asked and ends a sound when the test says so.
class FakePlayer : public SoundPlayer {
  public:
    explicit FakePlayer(std::vector<QString>& log) : m_log(log) {}
    // Only the file name is logged, so the expected logs do not depend on the temporary folder.
    void play(const QString& path) override { m_log.push_back("play " + path.section('/', -1)); }
    void stop() override { m_log.emplace_back("stop"); }
    QString outputProblem() const override { return noOutput; }
    QString noOutput; // what the player says of its output: empty while sounds can be heard

  private:
    // The log belongs to the fixture and must outlive the player.
    std::vector<QString>& m_log;
};

class Cue : public ::testing::Test {
  protected:
    Cue()
        : cue(
              [this] {
                  // The cue owns the player; the fixture keeps a plain pointer to it so that tests
                  // can end sounds. madeCount shows whether a player was made at all, and that it
                  // was made only once.
                  ++madeCount;
                  auto made = std::make_unique<FakePlayer>(log);
                  player = made.get();
                  return made;
              },
              folder.path() + "/mediafiles") {
        // The files have to exist because the cue resolves each name on disk, but their content
        // does not matter: the fake player never opens them.
        for (const char* name : {"q1.wav", "q2.mp3", "a1.ogg", "a2.wav", "m.mp3"})
            folder.writeBytes(QStringLiteral("mediafiles/") + name, "RIFF");
        cue.finished = [this] { ++finishedCount; };
        cue.problem = [this](const QString& p) { problems << p; };
    }
    // Empties the log as it returns it, so each check sees only the calls since the one before.
    std::vector<QString> takeLog() { return std::exchange(log, {}); }
    // Plays the part of a real player reporting the end of a sound: an empty text means it was
    // heard, any other is the reason it failed. The cue reacts within this call, so the next
    // "play" is in the log when it returns.
    void end(const QString& failure = {}) {
        ASSERT_NE(player, nullptr);
        player->ended(failure);
    }

    // The order of these members matters. The cue is built from the folder's path, and its maker
    // writes to log, player and madeCount, so they are declared before it and destroyed after it.
    WorkingFolder folder;
    std::vector<QString> log;
    FakePlayer* player = nullptr;
    int madeCount = 0;
    SoundCue cue;
    int finishedCount = 0;
    QStringList problems;
};

using Log = std::vector<QString>;

TEST_F(Cue, PlaysTheQuestionThenTheAnswerEachAfterTheOneBefore) {
    // The sounds of the text come first, then the media line: q1, q2, m. The last argument is
    // false, so the answer's sounds wait for answerRevealed.
    cue.questionShown(questionSoundsOf("[sound:q1.wav] x [sound:q2.mp3]", "m.mp3"),
                      answerSoundsOf("[sound:a1.ogg][sound:a2.wav]"), false);
    EXPECT_EQ(takeLog(), Log{"play q1.wav"});
    end();
    end();
    EXPECT_EQ(takeLog(), (Log{"play q2.mp3", "play m.mp3"}));
    // Two sounds have ended but the third is still playing; finished comes once for the whole
    // step, not for each sound.
    EXPECT_EQ(finishedCount, 0);
    end();
    EXPECT_EQ(finishedCount, 1);
    EXPECT_FALSE(cue.playing());

    cue.answerRevealed();
    end();
    EXPECT_EQ(takeLog(), (Log{"play a1.ogg", "play a2.wav"}));
    end();
    EXPECT_EQ(finishedCount, 2);
    EXPECT_TRUE(problems.isEmpty());
    EXPECT_EQ(madeCount, 1);
}

TEST_F(Cue, NoPlayerIsMadeForQuestionsWithoutSounds) {
    // A picture on the media line is no sound, so both lists are empty, and neither the reveal nor
    // the replay has a reason to make a player.
    cue.questionShown(questionSoundsOf("plain", "picture.jpg"), answerSoundsOf("text"), true);
    cue.answerRevealed();
    cue.replay();
    EXPECT_EQ(madeCount, 0);
    EXPECT_FALSE(cue.hasSounds());
}

TEST_F(Cue, LearningPlaysBothAndARevealCutsTheQuestionShort) {
    // With true as the last argument the answer follows the question without a reveal.
    cue.questionShown({"q1.wav"}, {"a1.ogg"}, true);
    end();
    end();
    EXPECT_EQ(takeLog(), (Log{"play q1.wav", "play a1.ogg"}));

    cue.questionShown({"q1.wav", "q2.mp3"}, {"a2.wav"}, false);
    cue.answerRevealed();
    // The reveal comes while q1 is playing: it is stopped, q2 is dropped and the answer starts at
    // once.
    EXPECT_EQ(takeLog(), (Log{"play q1.wav", "stop", "play a2.wav"}));
}

TEST_F(Cue, StopAndMovingOnStopAtOnceAndNothingFollows) {
    cue.questionShown({"q1.wav", "q2.mp3"}, {"a1.ogg"}, false);
    cue.stop();
    EXPECT_EQ(takeLog(), (Log{"play q1.wav", "stop"}));
    EXPECT_FALSE(cue.playing());
    // stop also forgets the question's sounds, which is why the reveal and the replay below play
    // nothing.
    EXPECT_FALSE(cue.hasSounds());
    cue.answerRevealed();
    cue.replay();
    EXPECT_TRUE(takeLog().empty());

    cue.questionShown({"q1.wav", "q2.mp3"}, {}, false);
    cue.questionShown({"m.mp3"}, {}, false);
    EXPECT_EQ(takeLog(), (Log{"play q1.wav", "stop", "play m.mp3"}));
    // A step that was cut short does not count as finished.
    EXPECT_EQ(finishedCount, 0);
}

TEST_F(Cue, ReplayPlaysTheLastStepFromItsStart) {
    cue.questionShown({"q1.wav", "q2.mp3"}, {"a1.ogg"}, false);
    end();
    cue.replay();
    // The replay comes during q2, so that is stopped first and the step starts again from q1, not
    // from q2.
    EXPECT_EQ(takeLog(), (Log{"play q1.wav", "play q2.mp3", "stop", "play q1.wav"}));
    end();
    end();
    cue.answerRevealed();
    end();
    cue.replay();
    // After the reveal the last step is the answer alone. Its sound had already ended, so the
    // replay logs no "stop".
    EXPECT_EQ(takeLog(), (Log{"play q2.mp3", "play a1.ogg", "play a1.ogg"}));
}

TEST_F(Cue, AQuestionHeldForReplayPlaysOnlyOnReplay) {
    cue.questionShown({"q1.wav"}, {}, false);
    cue.questionShown({"q2.mp3"}, {"a1.ogg"}, false, SoundCue::Start::OnReplay);
    // A held question still silences the one before it, but starts nothing itself.
    EXPECT_EQ(takeLog(), (Log{"play q1.wav", "stop"}));
    EXPECT_TRUE(cue.hasSounds());
    cue.replay();
    EXPECT_EQ(takeLog(), Log{"play q2.mp3"});
    end();
    cue.answerRevealed();
    EXPECT_EQ(takeLog(), Log{"play a1.ogg"});
}

TEST_F(Cue, ProblemsAreSkippedAndToldOncePerSession) {
    HostileEntry pipe(Hostile::NamedPipe, folder.path() + "/mediafiles/pipe.mp3", 0);
    cue.questionShown({"gone.mp3", "pipe.mp3", "q1.wav"}, {}, false);
    EXPECT_EQ(takeLog(), Log{"play q1.wav"});
    end("format not supported");
    EXPECT_EQ(finishedCount, 1);
    // Three things go wrong: a missing file, a pipe and a failed playback. Only the first is told,
    // while the cue still moves past each of them and finishes.
    EXPECT_EQ(problems, QStringList{"not found: gone.mp3"});

    // A new session allows one more problem to be told, so the next failure is reported.
    cue.newSession();
    cue.questionShown({"q2.mp3"}, {}, false);
    end("format not supported");
    EXPECT_EQ(problems, (QStringList{"not found: gone.mp3", "format not supported: q2.mp3"}));
}

// A player that can make no sound (no sound server): told when the output is checked at start,
// before any sound; each sound is then passed over, not handed to it, so that nothing waits for
// a sound that is never heard. Told once a session; a new session tells it again.
TEST_F(Cue, AMissingOutputIsToldAtTheCheckAndSoundsArePassedOver) {
    cue.checkOutput();
    EXPECT_TRUE(problems.isEmpty()) << "an output that works is not told";
    // The check itself makes the player, since only a player can say whether there is an output.
    ASSERT_NE(player, nullptr);
    player->noOutput = "no sound output (no sound server)";
    cue.checkOutput();
    EXPECT_EQ(problems, QStringList{"no sound output (no sound server)"});

    cue.questionShown({"q1.wav"}, {"a1.ogg"}, true);
    EXPECT_TRUE(takeLog().empty());
    EXPECT_FALSE(cue.playing());
    // Both sounds are passed over, yet finished is still called, so whoever waits for it goes on.
    EXPECT_EQ(finishedCount, 1);
    EXPECT_EQ(problems.size(), 1);
    cue.newSession();
    cue.replay();
    // The replay meets the missing output again, and the new session lets it be told a second
    // time, by the same player.
    EXPECT_EQ(problems.size(), 2);
    EXPECT_TRUE(takeLog().empty());
    EXPECT_EQ(madeCount, 1);
}

TEST(CueWithoutPlayer, TellsOnceAndFinishesAtOnce) {
    WorkingFolder folder;
    folder.writeBytes("mediafiles/q.wav", "RIFF");
    // An empty maker means that no player can ever be made.
    SoundCue cue(SoundCue::PlayerMaker(), folder.path() + "/mediafiles");
    int finished = 0;
    QStringList problems;
    cue.finished = [&] { ++finished; };
    cue.problem = [&](const QString& p) { problems << p; };
    // Without a player at all (none asked for) the check at start says nothing.
    cue.checkOutput();
    EXPECT_TRUE(problems.isEmpty());
    cue.questionShown({"q.wav"}, {}, false);
    cue.questionShown({"q.wav"}, {}, false);
    // Each question finishes at once although nothing was played, while the problem is told only
    // the first time.
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(problems, QStringList{"no sound output"});
    EXPECT_FALSE(cue.playing());
}

} // namespace
