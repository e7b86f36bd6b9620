// Writes a few weeks of made-up reviews of a working folder's topics into its setup/reviews.db, so
// that a new demo folder lists DUE FOR REVIEW on its first run.
// Usage: demo_history WORKING_FOLDER
#include "base/kovima_folder.h"
#include "content/catalogue_listing.h"
#include "content/topic_file.h"
#include "session/review_keeper.h"
#include "session/review_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <cstdio>

using namespace kovima;

namespace {

// The learner began five weeks ago and has not studied this last week: what was due then is
// due now, the least learnt cards first.
constexpr int FirstDayAgo = 35;
constexpr int LastDayAgo = 7;
// The first records of each topic, as a learner who has not gone through every topic yet.
constexpr std::uint16_t RecordsPerTopic = 6;
constexpr unsigned Seed = 25;

// One card's history: first seen on a day of the first two weeks, then reviewed whenever due.
int reviewCard(ReviewStore& store, const CardText& card, QRandomGenerator& random) {
    const QDate today = QDate::currentDate();
    QDate day = today.addDays(-FirstDayAgo + random.bounded(14));
    CardState state;
    int reviews = 0;
    while (day <= today.addDays(-LastDayAgo)) {
        // One in five answers wrong; a card wrong at first is more often wrong again.
        const bool right = random.bounded(100) >= (state.lapses > 0 ? 35 : 20);
        const Rating rating = right ? Rating::Good : Rating::Again;
        const QDateTime at(day, QTime(18, random.bounded(60)));
        const QString mode =
            random.bounded(2) == 0 ? QStringLiteral("Practice") : QStringLiteral("Test");
        if (!store.importReview(card, rating, at, mode).recorded)
            return reviews;
        ++reviews;
        state = review(state, rating, studyDayOf(at), DefaultRetention).state;
        day = state.due;
    }
    return reviews;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: demo_history WORKING_FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir::setCurrent(folder)) {
        std::fprintf(stderr, "demo_history: no folder %s\n", argv[1]);
        return 1;
    }
    ReviewStore::Opening opening = ReviewStore::open(QDir::currentPath());
    if (!opening.store) {
        std::fprintf(stderr, "demo_history: %s\n", qPrintable(opening.message));
        return 1;
    }
    QRandomGenerator random(Seed);
    LoadedTopic topic;
    int cards = 0;
    int reviews = 0;
    for (const QString& subject :
         subjectNames(listFolder(KovimaFolder::relative(KovimaFolder::Subjects), false))) {
        // A combined topic holds copies: the same cards as the topics they come from.
        if (subject.compare(QLatin1String("COMBINED TOPICS"), Qt::CaseInsensitive) == 0)
            continue;
        const QString subjectFolder = KovimaFolder::subjectRelative(subject);
        for (const QString& name : topicNames(listFolder(subjectFolder, true))) {
            const std::optional<QByteArray> bytes = readSubjectTopic(subject, name);
            if (!bytes)
                continue;
            LoadOptions options;
            options.mediaExists = [](const QString&) { return true; };
            const LoadResult loaded = loadTopic(*bytes, topic, options);
            for (std::uint16_t row = 1; row <= std::min(loaded.questions, RecordsPerTopic); ++row) {
                reviews +=
                    reviewCard(*opening.store, cardOfRow(topic, row, false, subject, name), random);
                ++cards;
            }
        }
    }
    std::printf("demo_history: %d reviews of %d cards\n", reviews, cards);
    return 0;
}
