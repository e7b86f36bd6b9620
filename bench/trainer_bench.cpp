// Training the learner's own weights on the review bench's store (100,000 cards, 1,000,000
// reviews): reading the history, building the items and training; and the reference trainer
// (fsrs-rs 6.5.0 through its Node binding, tests/data/fsrs_trainer) on the same items in the same
// run, for the ratio (skipped when Node or the binding is not installed); and the store's cards
// scheduled again after new weights.
#include "review_library.h"
#include "session/fsrs_trainer.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <benchmark/benchmark.h>

using namespace kovima;
using namespace kovima::bench;

namespace {

const qint64 Now = QDateTime(Today.addDays(200), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
double ourSeconds = 0;

fsrs::ItemSet storeItems() {
    auto opened = ReviewStore::open(library().dir.path());
    return fsrs::itemsFromHistory(opened.store->reviewHistory(), Now);
}

// Training alone, on the items built beforehand (as the reference row times it).
void BM_TrainOnStore(benchmark::State& state) {
    const auto set = storeItems();
    for (auto _ : state) {
        const auto result = fsrs::train(set.items);
        benchmark::DoNotOptimize(result);
        state.counters["items"] = double(set.items.size());
        state.counters["trained"] = result.outcome == fsrs::TrainingResult::Outcome::Trained;
    }
}
BENCHMARK(BM_TrainOnStore)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

// The items alone: reading the store and building them.
void BM_ItemsFromStore(benchmark::State& state) {
    library();
    for (auto _ : state) {
        benchmark::DoNotOptimize(storeItems());
    }
}
BENCHMARK(BM_ItemsFromStore)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_ReferenceTrainOnStore(benchmark::State& state) {
    const QString folder = QStringLiteral(KOVIMA_SOURCE_DIR "/tests/data/fsrs_trainer");
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty() ||
        !QFile::exists(folder + "/node_modules/@open-spaced-repetition/binding")) {
        state.SkipWithError("node or the reference binding is not installed (npm install in "
                            "tests/data/fsrs_trainer)");
        return;
    }
    const auto set = storeItems();
    const QString path = library().dir.filePath(QStringLiteral("items.txt"));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QTextStream out(&file);
        for (const auto& item : set.items) {
            for (std::size_t i = 0; i < item.reviews.size(); ++i) {
                out << (i ? " " : "") << item.reviews[i].rating << ',' << item.reviews[i].days;
            }
            out << '\n';
        }
    }
    // Our time for the same work, measured again here so that both come from this run.
    const auto started = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(fsrs::train(set.items));
    ourSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    for (auto _ : state) {
        QProcess process;
        process.setWorkingDirectory(folder);
        process.start(node, {QStringLiteral("time_reference.mjs"), path});
        process.waitForFinished(-1);
        const QString output = QString::fromUtf8(process.readAllStandardOutput());
        const double ms = output.section(u' ', 0, 0).toDouble();
        if (process.exitCode() != 0 || ms <= 0) {
            state.SkipWithError(qPrintable(QString::fromUtf8(process.readAllStandardError())));
            return;
        }
        state.SetIterationTime(ms / 1000.0);
        state.counters["ours_s"] = ourSeconds;
        state.counters["ratio"] = ourSeconds / (ms / 1000.0);
    }
}
BENCHMARK(BM_ReferenceTrainOnStore)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

// New weights: every card of the store scheduled again from its own history, one transaction.
// Last in the run: it changes the store the rows above read.
void BM_SetParameters(benchmark::State& state) {
    auto opened = ReviewStore::open(library().dir.path());
    fsrs::Weights other = fsrs::defaultWeights();
    other[2] = 3.0;
    other[20] = 0.3;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        const QString failure = opened.store->setParameters(flip ? other : fsrs::defaultWeights());
        if (!failure.isEmpty()) {
            state.SkipWithError(qPrintable(failure));
            return;
        }
    }
}
BENCHMARK(BM_SetParameters)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
