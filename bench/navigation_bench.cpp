// Navigation over a 1000-record topic: Next, Back, First and Last steps with and without a new
// picture to decode, memory growth over 20,000 steps, and the search over the loaded topic.
#include "app/gui/main_window.h"
#include "app/gui/startup.h"
#include "base/seams.h"
#include "bench/widget_main.h"
#include "companions/search.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <fstream>
#include <memory>

namespace {

// The system counts statm in pages, total size first and resident size second. Times 4 gives KiB
// for pages of 4 KiB: 25,000 resident pages are 100,000 KiB. When statm cannot be read the result
// is 0.
long residentKib() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * 4;
}

// QFile creates no folders, so the parent path is made first.
void writeLines(const QString& path, const QStringList& lines) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    for (const QString& l : lines)
        f.write(l.toLatin1() + "\r\n");
}

// A working folder with one 1000-record topic whose media cycle through `media`.
struct Session {
    // Declared first and so destroyed last: the folder outlives the program that works in it.
    QTemporaryDir dir;
    // Taken before the constructor body changes the current folder, so the destructor can go back.
    QString previous = QDir::currentPath();
    std::unique_ptr<kovima::Program> program;
    // Owned by the program; not valid after program.reset().
    TForm1* form = nullptr;

    // `media` must not be empty, since its size is the divisor that picks each record's entry.
    explicit Session(const QStringList& media, QSize photoSize = {1600, 1200}) {
        QDir::setCurrent(dir.path());
        QImage photo(photoSize, QImage::Format_RGB32);
        for (int k = 0; k < 4; ++k) {
            QPainter p(&photo);
            p.fillRect(photo.rect(), QColor::fromHsv(k * 80, 160, 200));
            p.drawEllipse(100 + k * 50, 100, 900, 700);
            // The painter has to let go of the image before it is saved.
            p.end();
            QDir().mkpath(QStringLiteral("mediafiles"));
            photo.save(QStringLiteral("mediafiles/p%1.jpg").arg(k), "JPEG", 90);
        }
        writeLines(QStringLiteral("mediafiles/t0.txt"),
                   {"A few lines", "of notes", "beside the question"});
        // `photo` still holds the last drawing, so this is the same picture as p3.jpg.
        photo.save(QStringLiteral("default.jpg"), "JPEG", 90);
        QStringList topic;
        // Each record is eight lines. With three media entries, questions 1, 4 and 7 get media[0].
        for (int i = 1; i <= 1000; ++i) {
            topic << QStringLiteral("[Q%1").arg(i) << media[(i - 1) % media.size()] << "FONT"
                  << QStringLiteral("Question %1 about rivers").arg(i) << "second line"
                  << "[A" << QStringLiteral("Answer %1").arg(i) << "and more";
        }
        topic << "[[qend";
        writeLines(QStringLiteral("subjects/Bench/Topic.txt"), topic);

        // Set before the program exists, so that start-up already runs with the empty sleep and
        // error box.
        kovima::seams::setSleep([](int) {});
        kovima::seams::setErrorBox([](const QString&) {});
        program = std::make_unique<kovima::Program>();
        program->start();
        form = program->form1();
        QElapsedTimer t;
        t.start();
        // No event loop runs yet, so events are pumped by hand until activation is done, for 10
        // seconds at most.
        while (!form->state.activationDone && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        form->BtnStartStopClick(); // Learning, Regular
    }
    ~Session() {
        // The program goes while its working folder is still the current one.
        program.reset();
        QDir::setCurrent(previous);
    }
    // One step of a walk: mostly Next, with Back, First and Last mixed in.
    void step(int i) {
        // Of 50 steps, two go back, one goes to the first and one to the last record; the other 46
        // go on.
        switch (i % 50) {
        case 10:
        case 20:
            form->BtnPreviousClick();
            break;
        case 30:
            form->GoFirst();
            break;
        case 49:
            form->GoLast();
            break;
        default:
            // Step 49 ends on the last record, so step 50 wraps to the first instead of asking for
            // a next one.
            if (form->study.session().counter() == form->study.session().questionCount())
                form->GoFirst();
            else
                form->BtnNextClick();
        }
    }
};

// The session is built before the timed loop, so only the steps count.
void BM_StepWithoutDecode(benchmark::State& state) {
    Session s({QStringLiteral("p0.jpg")}); // every question shares one picture: never redrawn
    int i = 0;
    for (auto _ : state)
        s.step(i++);
}
BENCHMARK(BM_StepWithoutDecode)->Unit(benchmark::kMicrosecond);

void BM_StepWithNewPicture(benchmark::State& state) {
    // Six different entries in turn, so a Next step always meets another entry than the one
    // before.
    Session s({QStringLiteral("p0.jpg"), QStringLiteral("p1.jpg"), QStringLiteral("t0.txt"),
               QStringLiteral("p2.jpg"), QStringLiteral("p3.jpg"), QStringLiteral("MEDIA")});
    int i = 0;
    for (auto _ : state)
        s.step(i++);
}
BENCHMARK(BM_StepWithNewPicture)->Unit(benchmark::kMillisecond);

// Next onto a question with a new 24-megapixel photo, the learner having read the question before
// for a moment (the neighbour's picture is decoded meanwhile, off the interface thread).
void BM_NextOntoNewLargePhoto(benchmark::State& state) {
    Session s({QStringLiteral("p0.jpg"), QStringLiteral("p1.jpg"), QStringLiteral("p2.jpg")},
              {6000, 4000});
    for (auto _ : state) {
        state.PauseTiming();
        // Wraps outside the timing, so the timed click always has a next record.
        if (s.form->study.session().counter() >= s.form->study.session().questionCount() - 1)
            s.form->GoFirst();
        // This blocks the interface thread and handles no events, so only work on other threads
        // gets on meanwhile.
        QThread::msleep(600); // reading time
        state.ResumeTiming();
        s.form->BtnNextClick();
        // repaint() paints at once, where update() would leave it to an event loop after the
        // timing.
        s.form->findChild<QWidget*>(QStringLiteral("Image1"))->repaint();
    }
}
// The count is fixed because the pauses are not timed: ten rounds already sleep six seconds.
BENCHMARK(BM_NextOntoNewLargePhoto)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_MemoryGrowthOver20000Steps(benchmark::State& state) {
    Session s({QStringLiteral("p0.jpg"), QStringLiteral("p1.jpg"), QStringLiteral("t0.txt"),
               QStringLiteral("MEDIA")});
    for (int i = 0; i < 500; ++i) // settle caches first
        s.step(i);
    // The 500 steps before are ten full rounds of the pattern, so restarting at 0 continues it
    // unbroken.
    const long before = residentKib();
    int i = 0;
    for (auto _ : state)
        s.step(i++);
    // Can be negative when memory was given back during the walk.
    state.counters["rss_growth_kib"] = static_cast<double>(residentKib() - before);
}
// A fixed count keeps the growth comparable between runs.
BENCHMARK(BM_MemoryGrowthOver20000Steps)->Iterations(20000)->Unit(benchmark::kMicrosecond);

void BM_SearchOver1000Records(benchmark::State& state) {
    // Questions count from 1, so slot 0 stays empty and 1000 records need 1001 slots.
    std::vector<QString> questions(1001), answers(1001);
    for (int q = 1; q <= 1000; ++q) {
        questions[q] =
            QStringLiteral(" Question %1 about the history of things  second line").arg(q);
        // Every tenth answer holds the word, 100 in all, with a capital that the lower-case search
        // text lacks.
        answers[q] = q % 10 == 0 ? QStringLiteral("The Danube flows east")
                                 : QStringLiteral("Answer %1").arg(q);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(kovima::search::findMatches(
            questions, answers, 1000, QStringLiteral("danube"), kovima::TextEncoding::Windows1252));
}
BENCHMARK(BM_SearchOver1000Records)->Unit(benchmark::kMicrosecond);

// The same in a UTF-8 topic, where every text is case-folded for the comparison.
void BM_SearchOver1000RecordsUtf8(benchmark::State& state) {
    std::vector<QString> questions(1001), answers(1001);
    for (int q = 1; q <= 1000; ++q) {
        questions[q] = QStringLiteral(" Вопрос %1 об истории вещей  вторая строка").arg(q);
        // Again 100 answers hold the word, here searched for in capitals.
        answers[q] = q % 10 == 0 ? QStringLiteral("Дунай течёт на восток")
                                 : QStringLiteral("Ответ %1").arg(q);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(kovima::search::findMatches(
            questions, answers, 1000, QStringLiteral("ДУНАЙ"), kovima::TextEncoding::Utf8));
}
BENCHMARK(BM_SearchOver1000RecordsUtf8)->Unit(benchmark::kMicrosecond);

} // namespace

// Widgets need a QApplication first, hence this runner in place of BENCHMARK_MAIN.
int main(int argc, char** argv) {
    return kovima::bench::runWidgetBenchmarks(argc, argv);
}
