// Sounds beside a question: drawing a question that has a sound against one that has none (the
// sound starts after the drawing), and the time from Next until the sound is heard.
// They need a PulseAudio output: bench/run.sh starts a null sink and keeps it to a sound card's
// pace.
#include "app/gui/main_window.h"
#include "app/gui/startup.h"
#include "base/seams.h"
#include "base/text_codec.h"
#include "bench/widget_main.h"
#include "presentation/player/sound_player.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int Sounds = 8;
constexpr int ReadingMs = 200;

// Which questions of the topic name a sound.
enum class Voiced { Every, InPairs };

// Whether record `i` (from 1) names a sound: every one, or two with, two without, and so on.
bool voicedRecord(Voiced voiced, int i) {
    return voiced == Voiced::Every || (i - 1) / 2 % 2 == 0;
}

// A Learning session on a 200-record topic; a question with a sound names one of eight files.
struct Session {
    QTemporaryDir dir;
    QString previous = QDir::currentPath();
    std::unique_ptr<kovima::Program> program;
    TForm1* form = nullptr;
    kovima::QtSoundPlayer* player = nullptr;
    Voiced voiced;

    explicit Session(Voiced voiced_) : voiced(voiced_) {
        QDir::setCurrent(dir.path());
        QDir().mkpath(QStringLiteral("mediafiles"));
        QImage photo(800, 600, QImage::Format_RGB32);
        photo.fill(Qt::darkCyan);
        photo.save(QStringLiteral("default.jpg"), "JPEG", 90);
        photo.save(QStringLiteral("mediafiles/p.jpg"), "JPEG", 90);
        // A sound file of its own for each of eight questions in turn, as a topic has.
        for (int f = 0; f < Sounds; ++f)
            QProcess::execute(QStringLiteral("sox"),
                              {"-n", "-r", "22050", "-c", "1",
                               QStringLiteral("mediafiles/s%1.wav").arg(f), "synth", "0.15", "sine",
                               QString::number(440 + 40 * f)});
        QStringList topic;
        for (int i = 1; i <= 200; ++i)
            topic << QStringLiteral("[Q%1").arg(i) << "p.jpg"
                  << "FONT"
                  << QStringLiteral("Question %1%2")
                         .arg(i)
                         .arg(voicedRecord(voiced, i)
                                  ? QStringLiteral(" [sound:s%1.wav]").arg(i % Sounds)
                                  : QString())
                  << "[A" << QStringLiteral("Answer %1").arg(i);
        topic << "[[qend";
        QDir().mkpath(QStringLiteral("subjects/Bench"));
        kovima::writeCp1252Lines(QStringLiteral("subjects/Bench/Topic.txt"), topic);

        kovima::seams::setSleep([](int) {});
        kovima::seams::setErrorBox([](const QString&) {});
        kovima::seams::setSoundPlayerMaker([this] {
            auto made = std::make_unique<kovima::QtSoundPlayer>();
            player = made.get();
            return made;
        });
        program = std::make_unique<kovima::Program>();
        program->start();
        form = program->form1();
        QElapsedTimer t;
        t.start();
        while (!form->state.activationDone && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        form->BtnStartStopClick(); // Learning, Regular
    }
    ~Session() {
        program.reset();
        kovima::seams::resetAll();
        QDir::setCurrent(previous);
    }
    // The record Next shows, in the Regular order: after the last comes the first.
    int nextRecord() const {
        return form->study.session().counter() == form->study.session().questionCount()
                   ? 1
                   : form->study.session().counter() + 1;
    }
    void next() {
        if (nextRecord() == 1)
            form->GoFirst();
        else
            form->BtnNextClick();
    }
    bool speakerShown() const {
        return !form->findChild<QWidget*>(QStringLiteral("BtnSound"))->isHidden();
    }
    bool nextHasSound() const { return voicedRecord(voiced, nextRecord()); }
    // The queued start runs, then the learner reads for a moment and hears the word out.
    void readAndListen() {
        QCoreApplication::processEvents();
        QElapsedTimer reading;
        reading.start();
        while ((reading.elapsed() < ReadingMs || form->sounds.playing()) &&
               reading.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
};

// Next and the window drawn (the texts, the picture, the number and the speaker) from a question
// with a sound onto another, or from one without onto another. Both are timed in one kind of
// session, whose questions come in pairs with and without sounds, so that the player, its pipeline
// and the sound server are there for both alike; the steps between the pairs are not timed. Each
// Next comes after the word before it was heard out, as a learner's does.
// Before each timed Next the window is drawn once, untimed, so that both start from the same warm
// caches: left cold, the Next after a word pays about 0.2 ms for what the player did while the
// word played (its signals and position polls evict the drawing's code and data), which is no
// part of drawing a question with a sound. In a real session seconds of reading go by, and the
// caches are as cold after a question without a sound.
void BM_ShowQuestion(benchmark::State& state) {
    const bool voiced = state.range(0) != 0;
    Session s(Voiced::InPairs);
    for (auto _ : state) {
        state.PauseTiming();
        s.readAndListen();
        // On to the first of a pair of this kind; the speaker tells each question's kind.
        for (int steps = 0; s.speakerShown() != voiced || s.nextHasSound() != voiced; ++steps) {
            if (steps == 4) {
                state.SkipWithError("the speaker does not tell the question's sound");
                return;
            }
            s.next();
            s.readAndListen();
        }
        s.form->repaint();
        state.ResumeTiming();
        s.next();
        s.form->repaint();
    }
}
BENCHMARK(BM_ShowQuestion)
    ->ArgName("sound")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// From Next until the player's position has moved: the sound is being played.
void BM_SoundStart(benchmark::State& state) {
    if (!kovima::QtSoundPlayer::outputAvailable()) {
        state.SkipWithError("no audio output (bench/run.sh starts a PulseAudio null sink)");
        return;
    }
    Session s(Voiced::Every);
    // The first question's sound makes the player.
    QElapsedTimer made;
    made.start();
    while (!s.player && made.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    if (!s.player) {
        state.SkipWithError("no player was made");
        return;
    }
    for (auto _ : state) {
        bool heard = false;
        const auto noted =
            QObject::connect(s.player, &kovima::QtSoundPlayer::heard, [&heard] { heard = true; });
        QElapsedTimer clock;
        clock.start();
        s.next();
        while (!heard && clock.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        QObject::disconnect(noted);
        if (!heard) {
            state.SkipWithError("the sound was not heard within 3 s");
            break;
        }
    }
}
BENCHMARK(BM_SoundStart)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return kovima::bench::runWidgetBenchmarks(argc, argv);
}
