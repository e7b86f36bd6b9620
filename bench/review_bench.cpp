// The review store at scale: 100,000 cards with 1,000,000 reviews written once into a temporary
// setup/reviews.db, then one mark recorded, the due cards listed, the due topics built, a due
// topic loaded, and the bytes a review takes.
#include "app/sqlite.h"
#include "app/text_codec.h"
#include "content/topic_file.h"
#include "session/results_record.h"
#include "session/review_keeper.h"
#include "session/review_store.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace kovima;

constexpr int Cards = 100000;
constexpr int ReviewsPerCard = 10;
constexpr int Topics = 200;
const QDate Today(2026, 3, 1);

CardText cardText(int n) {
    const int topic = n % Topics;
    return {QStringLiteral("Which word of the list means %1 in the language of topic %2?")
                .arg(n)
                .arg(topic),
            QStringLiteral("Answer number %1, as written in the topic").arg(n),
            n % 7 == 0,
            QStringLiteral("Subject %1").arg(topic / 10),
            QStringLiteral("Topic %1").arg(topic),
            QString::number(n / Topics + 1)};
}

QString timeText(const QDateTime& time) {
    return isoTimeWithOffset(time).insert(19, QStringLiteral(".000"));
}

// The working folder with the store, written once for every benchmark of the run.
struct Library {
    QTemporaryDir dir;
    qint64 bytesBeforeReviews = 0;
    qint64 bytesAfterReviews = 0;

    Library() {
        ReviewStore::open(dir.path()); // the schema, as Kovima makes it
        const QString path = QDir(dir.path()).filePath(ReviewStoreFileName);

        // Each card's history: reviewed roughly when due, Good four times in five; the whole
        // history then moved in time (whole days, the schedule is unchanged) so that the card
        // falls due between a week ago and four months ahead, having last been reviewed before
        // today. Reviews are written in time order across cards, as sessions would write them.
        struct Review {
            QDateTime at;
            int card;
            Rating rating;
            ReviewOutcome outcome;
        };
        std::vector<Review> reviews;
        reviews.reserve(size_t(Cards) * ReviewsPerCard);
        std::vector<CardState> finals(Cards);
        std::mt19937 random(25);
        const QDateTime origin(Today, QTime(9, 0), Qt::UTC);
        for (int c = 0; c < Cards; ++c) {
            CardState state;
            QDateTime at = origin;
            const size_t first = reviews.size();
            for (int r = 0; r < ReviewsPerCard; ++r) {
                const Rating rating = random() % 5 == 0 ? Rating::Again : Rating::Good;
                const ReviewOutcome out = review(state, rating, studyDayOf(at), 0.9);
                reviews.push_back({at, c, rating, out});
                state = out.state;
                const int late = int(random() % 5) - 1;
                at = QDateTime(state.due.addDays(std::max(0, late)),
                               QTime(8 + int(random() % 12), 0), Qt::UTC);
                at = at.addSecs(qint64(random() % 3600));
            }
            const int interval = int(state.lastReview.daysTo(state.due));
            const int ahead = std::min(interval - 1, -7 + int(random() % 128));
            const qint64 shift = state.due.daysTo(Today.addDays(ahead));
            for (size_t i = first; i < reviews.size(); ++i) {
                reviews[i].at = reviews[i].at.addDays(shift);
                reviews[i].outcome.state.due = reviews[i].outcome.state.due.addDays(shift);
            }
            state.due = state.due.addDays(shift);
            state.lastReview = state.lastReview.addDays(shift);
            finals[c] = state;
        }
        std::sort(reviews.begin(), reviews.end(),
                  [](const Review& a, const Review& b) { return a.at < b.at; });

        sqlite::Database db = sqlite::Database::open(path);
        db.execute("PRAGMA journal_mode=WAL");
        db.execute("PRAGMA synchronous=OFF");
        {
            sqlite::Transaction t(db);
            sqlite::Statement card = db.prepare(
                "INSERT INTO cards(id, question, answer, direction, subject, topic, label, "
                "stability, difficulty, due, reps, lapses, last_review) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
            for (int c = 0; c < Cards; ++c) {
                const CardText text = cardText(c);
                const CardState& s = finals[c];
                card.bind(1, qint64(c) + 1).bind(2, cardIdentityText(text.question));
                card.bind(3, cardIdentityText(text.answer)).bind(4, text.swopped ? 1 : 0);
                card.bind(5, text.subject).bind(6, text.topic).bind(7, text.label);
                card.bind(8, s.stability).bind(9, s.difficulty);
                card.bind(10, s.due.toString(Qt::ISODate)).bind(11, s.reps).bind(12, s.lapses);
                card.bind(13, timeText(QDateTime(s.lastReview, QTime(12, 0), Qt::UTC))).run();
            }
            t.commit();
        }
        db.execute("PRAGMA wal_checkpoint(TRUNCATE)");
        bytesBeforeReviews = QFileInfo(path).size();
        {
            sqlite::Transaction t(db);
            sqlite::Statement insert = db.prepare(
                "INSERT INTO reviews(card, reviewed_at, rating, mode, elapsed_days, stability, "
                "difficulty, due) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
            for (const Review& r : reviews) {
                insert.bind(1, qint64(r.card) + 1).bind(2, timeText(r.at));
                insert.bind(3, int(r.rating));
                insert.bind(4, r.card % 3 ? QStringLiteral("Practice") : QStringLiteral("Test"));
                insert.bind(5, r.outcome.elapsedDays).bind(6, r.outcome.state.stability);
                insert.bind(7, r.outcome.state.difficulty);
                insert.bind(8, r.outcome.state.due.toString(Qt::ISODate)).run();
            }
            t.commit();
        }
        db.execute("PRAGMA wal_checkpoint(TRUNCATE)");
        bytesAfterReviews = QFileInfo(path).size();
    }
};

Library& library() {
    static Library instance;
    return instance;
}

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
            dir.mkpath(QStringLiteral("subjects/") + text.subject);
            writeTextLines(
                dir.filePath(QStringLiteral("subjects/%1/%2.txt").arg(text.subject, text.topic)),
                topics[size_t(t)] << TopicEndMark, TextEncoding::Windows1252);
        }
        return dir.path();
    }();
    return folder;
}

std::optional<QByteArray> readBenchTopic(const QString& subject, const QString& topic) {
    FileRead file =
        readFile(QStringLiteral("%1/subjects/%2/%3.txt").arg(topicFolder(), subject, topic),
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
        const QByteArray bytes = dueTopicBytes(*all);
        const TopicCheck check = checkTopic(bytes);
        LoadOptions options;
        options.mediaExists = [](const QString&) { return true; };
        const LoadResult result = loadTopic(bytes, *loaded, options);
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
    const Library& lib = library();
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
