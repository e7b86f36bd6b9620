// Writes a made-up learner's review history of a working folder's topics into its
// setup/reviews.db: every topic begun some weeks ago and its cards reviewed when due, a few days
// late now and then, remembered as often as the schedule expects. For pictures of the Review view.
// Usage: demo_review_history WORKING_FOLDER [WEEKS]   (default 6 weeks, ending yesterday)
#include "app/kovima_folder.h"
#include "editor/topic_store.h"
#include "session/review_store.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <random>

using namespace kovima;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fputs("usage: demo_review_history WORKING_FOLDER [WEEKS]\n", stderr);
        return 2;
    }
    if (!QDir::setCurrent(args[1])) {
        std::fprintf(stderr, "%s: no such folder\n", qPrintable(args[1]));
        return 1;
    }
    const int weeks = args.size() > 2 ? args[2].toInt() : 6;
    auto opening = ReviewStore::open(QDir::currentPath());
    if (!opening.store) {
        std::fprintf(stderr, "%s\n", qPrintable(opening.message));
        return 1;
    }
    ReviewStore& store = *opening.store;
    const QDate today = studyDayOf(QDateTime::currentDateTime());
    std::mt19937 random(2024);
    auto chance = [&random] { return std::uniform_real_distribution<double>(0, 1)(random); };
    auto evening = [&random](const QDate& day) {
        return QDateTime(day, QTime(18 + int(random() % 4), int(random() % 60)));
    };

    int topicIndex = 0;
    int reviews = 0;
    for (const QString& subject : quillo::subjects()) {
        if (subject == quillo::CombinedSubject)
            continue; // its questions are copies of the others'
        for (const QString& topic : quillo::topics(subject)) {
            // Topics begun a few days apart, the last a week ago.
            const QDate begun = today.addDays(-7 * weeks + (topicIndex++ * 3) % (7 * weeks - 7));
            for (const quillo::Record& r : quillo::readTopic(subject, topic).records) {
                const CardText card{r.question, r.answer, false, subject, topic, r.label};
                QDate day = begun;
                bool first = true;
                while (day < today) {
                    const auto stored = store.find(card);
                    const double recall =
                        stored ? retrievabilityOn(stored->state, day) : (first ? 0.7 : 1.0);
                    const Rating rating = chance() < recall ? Rating::Good : Rating::Again;
                    if (!store.importReview(card, rating, evening(day), QStringLiteral("Practice"))
                             .recorded) {
                        std::fprintf(stderr, "a review could not be recorded\n");
                        return 1;
                    }
                    ++reviews;
                    first = false;
                    // On its due day, or up to three days late.
                    const int late = chance() < 0.7 ? 0 : 1 + int(random() % 3);
                    day = store.find(card)->state.due.addDays(late);
                }
            }
        }
    }
    std::printf("%s: %d reviews of %d topics\n",
                qPrintable(KovimaFolder::relative(KovimaFolder::ReviewsFile)), reviews, topicIndex);
    return 0;
}
