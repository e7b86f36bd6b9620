// Sounds beside a question: drawing a question that has a sound against one that has none (the
// sound starts after the drawing), and the time from Next until the sound is heard.
#include "app/gui/main_window.h"
#include "app/gui/startup.h"
#include "app/seams.h"
#include "app/text_codec.h"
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
constexpr int ReadingMs = 300;

// A Learning session on a 200-record topic; with sound, every question names one of eight files.
struct Session {
    QTemporaryDir dir;
    QString previous = QDir::currentPath();
    std::unique_ptr<kovima::Program> program;
    TForm1* form = nullptr;
    kovima::QtSoundPlayer* player = nullptr;

    explicit Session(bool withSound) {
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
                         .arg(withSound ? QStringLiteral(" [sound:s%1.wav]").arg(i % Sounds)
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
    void next() {
        if (form->study.counter() == form->study.questionCount())
            form->GoFirst();
        else
            form->BtnNextClick();
    }
};

// Next and the window drawn: the texts, the picture, the number (and the speaker).
void BM_ShowQuestion(benchmark::State& state) {
    Session s(state.range(0) != 0);
    for (auto _ : state) {
        s.next();
        s.form->repaint();
        state.PauseTiming();
        // The queued start runs here, outside the timing, as it runs after the drawing; then the
        // learner reads for a moment and hears the word out before the next Next, with or
        // without a sound (a Next every 2 ms would draw beside the player still building or
        // playing the last sound, and only one of the two would have paused).
        QCoreApplication::processEvents();
        QElapsedTimer reading;
        reading.start();
        while ((reading.elapsed() < ReadingMs || s.form->sounds.playing()) &&
               reading.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShowQuestion)
    ->ArgName("sound")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(50)
    ->Unit(benchmark::kMillisecond);

// From Next until the player's position has moved: the sound is being played.
void BM_SoundStart(benchmark::State& state) {
    if (!kovima::QtSoundPlayer::outputAvailable()) {
        state.SkipWithError("no audio output (bench/run.sh starts a PulseAudio null sink)");
        return;
    }
    Session s(true);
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
