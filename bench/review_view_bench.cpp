// Quillo's Review view on a store of 100,000 cards and 1,000,000 reviews: the figures, forecast
// and rows read for all subjects and for one, the view opened until it is drawn, and the cost
// of each desired retention worked out for every card.
#include "base/seams.h"
#include "bench/review_library.h"
#include "bench/widget_main.h"
#include "editor/gui/review_view.h"
#include "editor/retention_cost.h"
#include "editor/review_overview.h"

#include <QTableView>

namespace {

using kovima::bench::library;
using kovima::bench::Today;

// What the view reads for one choice, from opening the file on: all subjects, or one subject of
// 5,000 cards.
void BM_ReviewViewData(benchmark::State& state) {
    const QString folder = library().dir.path();
    const quillo::ReviewScope scope = state.range(0)
                                          ? quillo::ReviewScope{QStringLiteral("Subject 3"), {}}
                                          : quillo::ReviewScope{};
    qint64 cards = 0;
    qint64 dueReviews = 0;
    for (auto _ : state) {
        auto opening = quillo::ReviewReader::open(folder);
        if (!opening.reader) {
            state.SkipWithError("the store could not be read");
            break;
        }
        const QStringList subjects = opening.reader->subjects();
        const quillo::ReviewOverview overview = opening.reader->overview(scope, Today);
        cards = overview.cards;
        dueReviews = overview.dueReviews;
        benchmark::DoNotOptimize(overview.rows.data());
        benchmark::DoNotOptimize(subjects.size());
    }
    state.counters["cards"] = double(cards);
    state.counters["due_reviews"] = double(dueReviews);
}
BENCHMARK(BM_ReviewViewData)
    ->ArgName("one_subject")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The view opened on all subjects, as a person waits for it: read, table filled and sorted by due
// day, chart and table drawn.
void BM_ReviewViewOpened(benchmark::State& state) {
    const QString folder = library().dir.path();
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder);
    kovima::seams::setClock([] { return QDateTime(Today, QTime(12, 0)); });
    int rows = 0;
    for (auto _ : state) {
        quillo::ReviewView view{QString(), QString()};
        view.resize(960, 640);
        view.show();
        const QImage shown = view.grab().toImage();
        rows = view.TblCards->model()->rowCount();
        benchmark::DoNotOptimize(shown.constBits());
    }
    kovima::seams::resetAll();
    QDir::setCurrent(previous);
    state.counters["rows"] = rows;
}
BENCHMARK(BM_ReviewViewOpened)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The retention chart's figures, from opening the file on: 28 retentions, a year each, for every
// card of the store (the view works them out on a thread of their own).
void BM_RetentionCost(benchmark::State& state) {
    const QString folder = library().dir.path();
    int cards = 0;
    size_t points = 0;
    for (auto _ : state) {
        const quillo::RetentionCost cost = quillo::storeRetentionCost(folder, Today);
        cards = cost.cards;
        points = cost.points.size();
        benchmark::DoNotOptimize(cost.points.data());
    }
    state.counters["cards"] = cards;
    state.counters["retentions"] = double(points);
}
BENCHMARK(BM_RetentionCost)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return kovima::bench::runWidgetBenchmarks(argc, argv);
}
