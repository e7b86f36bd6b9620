// Real playback through Qt Multimedia: 1-second WAV, MP3 and Ogg files made with sox play to their
// end; broken and hostile files fail without a hang; the main window plays, stops and replays them.
#include "support/fixture.h"
#include "support/hostile.h"

#include "base/controls/widgets.h"
#include "presentation/player/sound_player.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <vector>

using namespace kovima;
using namespace kovima::test;

namespace {

// Real sounds need a real output: the test command starts a PulseAudio null sink for its run.
#define SKIP_WITHOUT_AUDIO_OUTPUT()                                                                \
    if (!QtSoundPlayer::outputAvailable())                                                         \
    GTEST_SKIP()                                                                                   \
        << "no audio output on this machine: the playback tests need one (scripts/test.sh "        \
           "starts a PulseAudio null sink, scripts/null_sink.sh)"

// A tone of `seconds` made by sox; the format follows the file's ending.
void makeTone(const QString& path, double seconds = 1.0) {
    const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
    ASSERT_FALSE(sox.isEmpty()) << "sox is needed to make the test sounds (scripts/setup.sh)";
    QProcess p;
    p.start(sox, {"-n", "-r", "22050", "-c", "1", path, "synth", QString::number(seconds), "sine",
                  "440"});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

// How a play ended, and when.
struct Ending {
    bool ended = false;
    QString failure;
    qint64 afterMs = 0;
};

Ending playToEnd(QtSoundPlayer& player, const QString& path, int limitMs = 15000) {
    Ending e;
    QElapsedTimer clock;
    player.ended = [&](const QString& failure) {
        e.ended = true;
        e.failure = failure;
        e.afterMs = clock.elapsed();
    };
    clock.start();
    player.play(path);
    static_cast<void>(QTest::qWaitFor([&] { return e.ended; }, limitMs));
    return e;
}

// What reaches the sound output while it runs, read back from the output's monitor: a position
// that moves is no proof that anything is heard.
class OutputRecording {
  public:
    OutputRecording() {
        // A short latency: with the default one the null sink holds seconds of sound back, and
        // what is recorded comes late and in pieces.
        m_parec.start(QStringLiteral("parec"),
                      {"--latency-msec=10", "-d", "@DEFAULT_MONITOR@", "--format=s16le",
                       "--rate=8000", "--channels=1", "--raw"});
        // The monitor gives samples (silent ones too) from its start: wait until it does.
        m_running = m_parec.waitForStarted(5000) &&
                    QTest::qWaitFor([this] { return m_parec.bytesAvailable() >= 1600; }, 5000);
    }
    ~OutputRecording() {
        m_parec.kill();
        m_parec.waitForFinished(5000);
    }
    bool running() const { return m_running; }
    // How many tenths of a second recorded so far are louder than `rms` (full scale 32767).
    int tenthsLouderThan(double rms) {
        int loud = 0;
        for (const bool l : loudTenths(rms))
            loud += l ? 1 : 0;
        return loud;
    }
    // How many whole tenths of a second, the last ones recorded, are no louder than `rms`.
    int quietTenthsAtTheEnd(double rms) {
        const std::vector<bool> loud = loudTenths(rms);
        const auto lastLoud = std::find(loud.rbegin(), loud.rend(), true);
        return int(lastLoud - loud.rbegin());
    }
    // Marks where the recording stands now: the questions above look at what comes after it.
    void startAfresh() {
        m_samples.clear();
        m_parec.readAll();
    }

  private:
    // For each whole tenth of a second recorded so far (800 samples), whether it is louder than
    // `rms`.
    std::vector<bool> loudTenths(double rms) {
        m_samples += m_parec.readAll();
        const auto* s = reinterpret_cast<const qint16*>(m_samples.constData());
        const qsizetype n = m_samples.size() / 2;
        std::vector<bool> loud;
        for (qsizetype from = 0; from + 800 <= n; from += 800) {
            double sum = 0;
            for (qsizetype i = from; i < from + 800; ++i)
                sum += double(s[i]) * s[i];
            loud.push_back(std::sqrt(sum / 800.0) > rms);
        }
        return loud;
    }

    QProcess m_parec;
    QByteArray m_samples;
    bool m_running = false;
};

class Playback : public ::testing::TestWithParam<const char*> {};

TEST_P(Playback, AOneSecondFilePlaysToItsEnd) {
    SKIP_WITHOUT_AUDIO_OUTPUT();
    WorkingFolder folder;
    const QString path = folder.path() + "/tone." + GetParam();
    makeTone(path);
    QtSoundPlayer player;
    bool heard = false;
    QObject::connect(&player, &QtSoundPlayer::heard, [&] { heard = true; });
    OutputRecording output;
    ASSERT_TRUE(output.running()) << "parec could not record the output's monitor";
    EXPECT_EQ(output.tenthsLouderThan(300), 0) << "something else is playing";
    const Ending e = playToEnd(player, path);
    ASSERT_TRUE(e.ended) << "no end reported";
    EXPECT_EQ(e.failure, QString());
    EXPECT_TRUE(heard);
    // The whole tone reached the output (its tenths of a second measure 8,000 to 16,000 there),
    // not a piece of it; the monitor may hand the last of it over a little after the end.
    EXPECT_TRUE(QTest::qWaitFor([&] { return output.tenthsLouderThan(3000) >= 8; }, 3000))
        << output.tenthsLouderThan(3000) << " tenths heard";
    // Played at its own pace, not skipped over.
    EXPECT_GE(e.afterMs, 800);
    // The next play of the same player works as well.
    EXPECT_EQ(playToEnd(player, path).failure, QString());
}

// The same file played again and again, as the replay key does: each play is heard and ends.
TEST_P(Playback, TheSameFilePlaysEveryTimeItIsAsked) {
    SKIP_WITHOUT_AUDIO_OUTPUT();
    WorkingFolder folder;
    const QString path = folder.path() + "/tone." + GetParam();
    makeTone(path, 0.3);
    OutputRecording output;
    ASSERT_TRUE(output.running()) << "parec could not record the output's monitor";
    QtSoundPlayer player;
    for (int i = 1; i <= 8; ++i) {
        SCOPED_TRACE(i);
        output.startAfresh();
        const Ending e = playToEnd(player, path);
        ASSERT_TRUE(e.ended) << "no end reported";
        EXPECT_EQ(e.failure, QString());
        // Heard at the output, however late the monitor hands it over on a busy machine.
        EXPECT_TRUE(QTest::qWaitFor([&] { return output.tenthsLouderThan(3000) >= 1; }, 3000));
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, Playback, ::testing::Values("wav", "mp3", "ogg"));

TEST(PlaybackFailure, ABrokenFileEndsWithAReasonAndAStopIsSilent) {
    SKIP_WITHOUT_AUDIO_OUTPUT();
    WorkingFolder folder;
    folder.writeBytes("broken.mp3", QByteArray(4000, '\x5a'));
    folder.writeBytes("empty.ogg", {});
    QtSoundPlayer player;
    for (const char* name : {"broken.mp3", "empty.ogg"}) {
        const Ending e = playToEnd(player, folder.path() + "/" + name);
        ASSERT_TRUE(e.ended) << name;
        EXPECT_FALSE(e.failure.isEmpty()) << name;
    }

    const QString tone = folder.path() + "/tone.wav";
    makeTone(tone);
    OutputRecording output;
    ASSERT_TRUE(output.running()) << "parec could not record the output's monitor";
    int endings = 0;
    bool heard = false;
    player.ended = [&](const QString&) { ++endings; };
    QObject::connect(&player, &QtSoundPlayer::heard, [&] { heard = true; });
    player.play(tone);
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard; }, 5000)) << "the tone did not start";
    ASSERT_TRUE(QTest::qWaitFor([&] { return output.tenthsLouderThan(3000) >= 1; }, 3000))
        << "the tone was not heard";
    player.stop();
    // Silent at once: the output stays quiet for longer than the rest of the tone would have
    // sounded, past the moment its end would have been told, and no end is told.
    output.startAfresh();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return endings > 0 || output.quietTenthsAtTheEnd(300) >= 12; }, 5000))
        << "the output did not fall silent";
    // What the output held back at the stop may come after it: a tenth or two, not the rest.
    EXPECT_LE(output.tenthsLouderThan(3000), 2) << "the tone went on after the stop";
    EXPECT_EQ(endings, 0);
}

// The program's own player, its calls noted, and the sounds it began to play.
class NotingPlayer : public SoundPlayer {
  public:
    NotingPlayer(QStringList& log, QStringList& heard) : m_log(log) {
        m_real.ended = [this](const QString& failure) {
            m_log << (failure.isEmpty() ? "end " : "fail ") + m_name;
            ended(failure);
        };
        QObject::connect(&m_real, &QtSoundPlayer::heard, [this, &heard] { heard << m_name; });
    }
    void play(const QString& path) override {
        m_name = path.section('/', -1);
        m_log << "play " + m_name;
        m_real.play(path);
    }
    void stop() override {
        m_log << "stop " + m_name;
        m_real.stop();
    }

  private:
    QStringList& m_log;
    QtSoundPlayer m_real;
    QString m_name;
};

class WindowPlayback : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        seams::setSoundPlayerMaker(
            [this] { return std::make_unique<NotingPlayer>(played, heard); });
    }
    // A session of `mode` on the topic French/Numbers: its questions and answers, each text one
    // line, as given, else three that name the tones made here (and a named pipe).
    void start(const QString& mode,
               QStringList q = {"[sound:un.wav]un", "deux [sound:DEUX.mp3]",
                                "[sound:pipe.mp3]trois"},
               QStringList a = {"one [sound:one.ogg]", "two [sound:two.mp3]", "three"}) {
        folder.addDefaultJpg();
        folder.addDefaultJpg("setup/pictures/default.jpg");
        folder.mkdir("mediafiles");
        makeTone(folder.path() + "/mediafiles/un.wav");
        makeTone(folder.path() + "/mediafiles/one.ogg");
        makeTone(folder.path() + "/mediafiles/deux.mp3");
        makeTone(folder.path() + "/mediafiles/two.mp3", 0.5);
        folder.writeLines("subjects/French/Numbers.txt",
                          WorkingFolder::topicLines(int(q.size()), [&q, &a](int i, TopicRecord& r) {
                              r.question = {q[i - 1]};
                              r.answer = {a[i - 1]};
                          }));
        ModalWatch watch;
        startProgram();
        choose(find<QComboBox>("CbxMode"), mode);
        if (find<QComboBox>("CbxSequence")->isEnabled())
            choose(find<QComboBox>("CbxSequence"), "Regular");
        click(find<QPushButton>("BtnStartStop"));
        ASSERT_EQ(find<QPushButton>("BtnStartStop")->text(), "&Stop");
    }
    // Waits until the log's last entry is `entry`.
    bool waitFor(const QString& entry, int ms = 15000) {
        return QTest::qWaitFor([&] { return !played.isEmpty() && played.last() == entry; }, ms);
    }
    QStringList played;
    QStringList heard; // the names of the sounds that began to play, in order
};

TEST_F(WindowPlayback, TheQuestionAndTheAnswerPlayToTheirEndAndNextStopsThem) {
    SKIP_WITHOUT_AUDIO_OUTPUT();
    OutputRecording output;
    ASSERT_TRUE(output.running()) << "parec could not record the output's monitor";
    start("Test");
    ASSERT_TRUE(waitFor("end un.wav")) << played.join(", ").toStdString();
    // The monitor may hand the last of the sound over a little after its end.
    EXPECT_TRUE(QTest::qWaitFor([&] { return output.tenthsLouderThan(3000) >= 8; }, 3000))
        << "the question's sound was not heard whole";
    click(find<Panel>("PnlAnswer"));
    ASSERT_TRUE(waitFor("end one.ogg")) << played.join(", ").toStdString();
    EXPECT_EQ(played, (QStringList{"play un.wav", "end un.wav", "play one.ogg", "end one.ogg"}));

    // The replay key plays the answer again; marking moves on and stops it at once.
    played.clear();
    heard.clear();
    keyToFocused(&form(), Qt::Key_R);
    ASSERT_TRUE(waitFor("play one.ogg"));
    // Marked while the replay is under way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard == QStringList{"one.ogg"}; }, 5000));
    keyToFocused(&form(), Qt::Key_1);
    ASSERT_TRUE(waitFor("play deux.mp3"));
    EXPECT_EQ(played, (QStringList{"play one.ogg", "stop one.ogg", "play deux.mp3"}));
    ASSERT_TRUE(waitFor("end deux.mp3"));
}

// The replay key plays the sounds on show every time it is pressed, in Learning (the question's
// and the answer's) as in a Test (the question's, then the answer's once revealed).
TEST_F(WindowPlayback, TheReplayKeyPlaysEveryTime) {
    SKIP_WITHOUT_AUDIO_OUTPUT();
    struct Case {
        const char* mode;
        QStringList sounds; // what one press plays, in order
    };
    const Case cases[] = {
        {"Test", {"un.wav"}}, {"Learning", {"un.wav"}}, {"Learning", {"un.wav", "one.ogg"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode + (": " + c.sounds.join(", ")).toStdString());
        played.clear();
        // A question with its sound alone, or an answer with one too.
        start(c.mode, {"[sound:un.wav]un", "deux"},
              {c.sounds.size() > 1 ? "one [sound:one.ogg]" : "one", "two"});
        ASSERT_TRUE(waitFor("end " + c.sounds.last())) << played.join(", ").toStdString();
        for (int press = 1; press <= 6; ++press) {
            SCOPED_TRACE(press);
            played.clear();
            heard.clear();
            keyToFocused(&form(), Qt::Key_R);
            ASSERT_TRUE(waitFor("end " + c.sounds.last())) << played.join(", ").toStdString();
            EXPECT_EQ(heard, c.sounds);
        }
    }
}

TEST_F(WindowPlayback, ANamedPipeNamedLikeASoundNeverReachesThePlayer) {
    SKIP_WITHOUT_AUDIO_OUTPUT();
    folder.mkdir("mediafiles");
    HostileEntry pipe(Hostile::NamedPipe, folder.path() + "/mediafiles/pipe.mp3", 0);
    HangGuard guard("a named pipe as a sound", std::chrono::seconds(60));
    start("Learning");
    click(find<QPushButton>("BtnNext"));
    click(find<QPushButton>("BtnNext"));
    // The third question's sound was looked at, and refused, once the problem is told.
    auto* notice = find<Label>("LblSoundProblem");
    ASSERT_TRUE(QTest::qWaitFor([&] { return notice->isVisible(); }, 10000)) << "no problem told";
    EXPECT_TRUE(notice->text().contains("pipe.mp3")) << notice->text().toStdString();
    EXPECT_FALSE(played.join(' ').contains("pipe")) << played.join(", ").toStdString();
    EXPECT_TRUE(pipe.untouched());
    EXPECT_TRUE(log.errorBoxes.isEmpty());
}

} // namespace
