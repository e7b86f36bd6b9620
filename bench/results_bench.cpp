// Recording and showing results: one line appended to setup/results.csv, and Quillo's results
// window opened on a file of 100,000 lines (read, sorted, table, chart, painted once).
#include "bench/widget_main.h"
#include "editor/gui/results_view.h"
#include "session/results_record.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

namespace {

using kovima::ResultsRecord;

// Makes repeatable session results and times appending one line, opening the results window on a
// large file, and parsing the same kind of file from memory. Sessions are drawn from a generator
// the caller owns, formatted, and joined behind the header. Fixed seeds give the same data on each
// run as long as the order of the draws stays the same.
ResultsRecord record(std::mt19937& random, int subject, int topic, qint64 secondsFrom2022) {
    ResultsRecord r;
    r.ended =
        QDateTime(QDate(2022, 1, 1), QTime(0, 0), Qt::OffsetFromUTC, 3600).addSecs(secondsFrom2022);
    r.subject = QStringLiteral("Subject %1").arg(subject);
    r.topic = QStringLiteral("Topic %1").arg(topic);
    r.mode = random() % 3 == 0 ? QStringLiteral("Test") : QStringLiteral("Practice");
    r.sequence = random() % 2 == 0 ? QStringLiteral("Regular") : QStringLiteral("Random");
    // The draw happens only for Practice, so a Test record uses one number fewer; changing the
    // condition alters the records that follow.
    r.eliminator = r.mode == QLatin1String("Practice") && random() % 2 == 0;
    r.questions = 40;
    r.attempted = 40;
    r.incorrect = int(random() % 12);
    r.correct = r.attempted - r.incorrect;
    // Rounds to the nearest whole percent in integers: 33 of 40 gives 165, then 166 / 2 = 83 for
    // 82.5. The attempted count must not be zero.
    r.percentage = (200 * r.correct / r.attempted + 1) / 2;
    r.outcome =
        random() % 4 == 0 ? kovima::SessionOutcome::Stopped : kovima::SessionOutcome::Finished;
    r.durationSeconds = 300 + qint64(random() % 900);
    // One label is drawn for each incorrect answer, independently, so a label can occur twice;
    // with no incorrect answers the text is empty.
    QStringList labels;
    for (int i = 0; i < r.incorrect; ++i)
        labels << QString::number(1 + random() % 40);
    r.incorrectLabels = labels.join(QLatin1Char(' '));
    return r;
}

// `lines` sessions spread over `topics` topics (ten to a subject) and three years.
QByteArray resultsFile(int lines, int topics) {
    std::mt19937 random(7);
    QByteArray file = kovima::resultsHeader();
    for (int i = 0; i < lines; ++i) {
        const int t = i % topics;
        // The 64-bit factor comes first because the product passes the range of int long before
        // the division. For 100,000 lines the sessions lie about 946 seconds apart, in rising
        // order.
        file += kovima::formatResultsLine(
            record(random, t / 10, t % 10, qint64(i) * 3 * 365 * 86400 / lines));
    }
    return file;
}

// The line is formatted before the loop, so only the append is timed, on a file that keeps growing
// through the run.
void BM_AppendRecord(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("results.csv"));
    std::mt19937 random(1);
    const QByteArray line = kovima::formatResultsLine(record(random, 1, 1, 0));
    for (auto _ : state)
        kovima::appendResultsLine(path, line);
}
BENCHMARK(BM_AppendRecord)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Opening the window on one topic: everything the person waits for before the first picture.
void BM_ResultsViewOf100000Lines(benchmark::State& state) {
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    // The window is given only a subject and a topic, so the relative path of the results file is
    // resolved from the current folder.
    QDir::setCurrent(dir.path());
    QDir().mkpath(QStringLiteral("setup"));
    QFile file(QStringLiteral("setup/results.csv"));
    file.open(QIODevice::WriteOnly);
    file.write(resultsFile(100'000, int(state.range(0))));
    // Closing flushes the buffered bytes, so the window finds the complete file.
    file.close();
    for (auto _ : state) {
        quillo::ResultsWindow window(QStringLiteral("Subject 0"), QStringLiteral("Topic 0"));
        window.show();
        // Grabbing renders the window at once, without waiting for the event loop to paint it.
        const QImage shown = window.grab().toImage();
        benchmark::DoNotOptimize(shown.constBits());
    }
    QDir::setCurrent(previous);
}
// 200 topics of 500 sessions each, and the worst case: all 100,000 sessions in one topic.
BENCHMARK(BM_ResultsViewOf100000Lines)
    ->ArgName("topics")
    ->Arg(200)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The bytes are built before the loop and passed in memory, so neither disk nor window is part of
// the time.
void BM_ParseResults100000Lines(benchmark::State& state) {
    const QByteArray bytes = resultsFile(100'000, 200);
    for (auto _ : state) {
        const kovima::ResultsReading reading = kovima::parseResults(bytes);
        benchmark::DoNotOptimize(reading.records.data());
    }
}
BENCHMARK(BM_ParseResults100000Lines)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return kovima::bench::runWidgetBenchmarks(argc, argv);
}
