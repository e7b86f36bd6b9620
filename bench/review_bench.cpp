// The review store at scale: 100,000 cards with 1,000,000 reviews written once into a temporary
// setup/reviews.db, then one mark recorded, the due cards listed, the due topics built, a due
// topic loaded, and the bytes a review takes.
#include "base/kovima_folder.h"
#include "base/text_codec.h"
#include "bench/review_library.h"
#include "content/topic_file.h"
#include "session/review_keeper.h"

#include <benchmark/benchmark.h>

namespace {

using namespace kovima;
using kovima::bench::Cards;
using kovima::bench::cardText;
using kovima::bench::library;
using kovima::bench::ReviewsPerCard;
using kovima::bench::Today;
using kovima::bench::Topics;

// The topic files the cards come from: 200 topics of 500 records, in 20 subjects.
const QString& topicFolder() {
    static const QString folder = [] {
        const QDir dir(library().dir.path());
        std::vector<QStringList> topics(Topics);
        for (int n = 0; n < Cards; ++n) {
            const CardText text = cardText(n);
            topics[size_t(n % Topics)] << QStringLiteral("[Q") + text.label
                                       << QStringLiteral("MEDIA") << QStringLiteral("FONT")
                                       << text.question << QStringLiteral("[A") << text.answer;
        }
        for (int t = 0; t < Topics; ++t) {
            const CardText text = cardText(t);
            dir.mkpath(KovimaFolder::subjectRelative(text.subject));
            writeTextLines(dir.filePath(KovimaFolder::topicRelative(text.subject, text.topic)),
                           topics[size_t(t)] << TopicEndMark, TextEncoding::Windows1252);
        }
        return dir.path();
    }();
    return folder;
}

std::optional<QByteArray> readBenchTopic(const QString& subject, const QString& topic) {
    FileRead file =
        readFile(topicFolder() + QLatin1Char('/') + KovimaFolder::topicRelative(subject, topic),
                 MaxTopicFileBytes);
    return file.ok() ? std::optional<QByteArray>(std::move(file.bytes)) : std::nullopt;
}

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

// What the due lists add to the start-up: the due cards listed as All subjects and one list per
// subject, each shown once two of its cards are found in their topic files.
void BM_DueListsAtStartUp(benchmark::State& state) {
    ReviewKeeper keeper;
    keeper.open(topicFolder());
    size_t cards = 0;
    for (auto _ : state) {
        keeper.recompute(Today, readBenchTopic);
        const DueList* all = keeper.dueList(AllSubjectsTopic);
        cards = all ? all->due.size() : 0;
    }
    state.counters["due_lists"] = double(keeper.dueTopicNames().size());
    state.counters["due_cards"] = double(cards);
}
BENCHMARK(BM_DueListsAtStartUp)->Unit(benchmark::kMillisecond);

// All subjects chosen and started: its 1000 least remembered cards found in 200 topic files, made
// into a topic file in memory, checked and loaded as any topic.
void BM_LoadDueTopic(benchmark::State& state) {
    ReviewKeeper keeper;
    keeper.open(topicFolder());
    auto loaded = std::make_unique<LoadedTopic>();
    size_t cards = 0;
    QStringList topics;
    for (auto _ : state) {
        state.PauseTiming();
        keeper.recompute(Today, readBenchTopic); // the lists as the start-up leaves them
        state.ResumeTiming();
        const DueTopic* all = keeper.dueTopic(AllSubjectsTopic);
        if (!all) {
            state.SkipWithError("no due topic");
            return;
        }
        const std::vector<QuestionRow> rows = dueTopicRows(*all);
        const TopicCheck check = checkRecords(rows);
        LoadOptions options;
        options.mediaExists = [](const QString&) { return true; };
        const LoadResult result = loadRecords(rows, *loaded, options);
        benchmark::DoNotOptimize(check.counters.questionLines);
        benchmark::DoNotOptimize(result.questions);
        cards = all->cards.size();
        if (topics.isEmpty()) {
            for (const DueCard& card : all->cards)
                topics << card.stored.text.topic;
            topics.removeDuplicates();
        }
    }
    state.counters["cards"] = double(cards);
    state.counters["source_topics"] = double(topics.size());
}
BENCHMARK(BM_LoadDueTopic)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
