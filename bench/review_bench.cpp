// The review store at scale: 100,000 cards with 1,000,000 reviews written once into a temporary
// setup/reviews.db, then one mark recorded, the due cards listed, and the bytes a review takes.
#include "bench/review_library.h"

#include <benchmark/benchmark.h>

namespace {

using namespace kovima;
using kovima::bench::Cards;
using kovima::bench::cardText;
using kovima::bench::library;
using kovima::bench::ReviewsPerCard;
using kovima::bench::Today;

// One mark of a session, in its own transaction, as Kovima makes it after Correct or Incorrect.
void BM_RecordMark(benchmark::State& state) {
    auto store = ReviewStore::open(library().dir.path()).store;
    // Kept across the runs the library makes of this benchmark: no mark is made twice.
    static std::mt19937 random(3);
    static QDateTime at(Today, QTime(10, 0), Qt::UTC);
    for (auto _ : state) {
        const int n = int(random() % Cards);
        const auto done = store->record(cardText(n), n % 4 ? Rating::Good : Rating::Again, at,
                                        QStringLiteral("Practice"));
        if (!done.recorded) {
            state.SkipWithError(done.duplicate ? "a mark was taken for a duplicate"
                                               : done.failure.toStdString().c_str());
            break;
        }
        at = at.addMSecs(1500);
    }
}
BENCHMARK(BM_RecordMark)->Unit(benchmark::kMillisecond)->UseRealTime();

// The due cards of the whole store on one study day, least likely to be remembered first.
void BM_DueCards(benchmark::State& state) {
    auto store = ReviewStore::open(library().dir.path()).store;
    size_t due = 0;
    for (auto _ : state) {
        const std::vector<StoredCard> cards = store->dueCards(Today);
        due = cards.size();
        benchmark::DoNotOptimize(cards.data());
    }
    state.counters["due_cards"] = double(due);
}
BENCHMARK(BM_DueCards)->Unit(benchmark::kMillisecond);

// Opening the store as Kovima does at start-up (the file's checks, the schema, the statements).
void BM_OpenStore(benchmark::State& state) {
    library();
    for (auto _ : state) {
        auto opening = ReviewStore::open(library().dir.path());
        benchmark::DoNotOptimize(opening.store.get());
    }
}
BENCHMARK(BM_OpenStore)->Unit(benchmark::kMillisecond);

// What the file grew by for its 1,000,000 reviews, per review (the reviews table and its index).
void BM_BytesPerReview(benchmark::State& state) {
    const kovima::bench::Library& lib = library();
    for (auto _ : state) {
        benchmark::DoNotOptimize(lib.bytesAfterReviews);
    }
    state.counters["bytes_per_review"] =
        double(lib.bytesAfterReviews - lib.bytesBeforeReviews) / (double(Cards) * ReviewsPerCard);
    state.counters["file_mib"] = double(lib.bytesAfterReviews) / (1024.0 * 1024.0);
}
BENCHMARK(BM_BytesPerReview)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
