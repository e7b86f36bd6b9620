// The review store the review benchmarks measure: 100,000 cards in 200 topics of 20 subjects
// with 1,000,000 reviews, written once into a temporary setup/reviews.db in one transaction.
#pragma once

#include "base/kovima_folder.h"
#include "base/sqlite.h"
#include "session/results_record.h"
#include "session/review_store.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace kovima::bench {

// Builds, on first use, a review store that benchmarks share, and offers the means to recreate its
// cards. Card texts follow from the card number alone, while review histories come from a seeded
// generator and the real scheduling function. The histories are simulated in memory, moved around
// the fixed study day and sorted, then cards and reviews are inserted in separate transactions,
// with the file size taken after each.
inline constexpr int Cards = 100000;
inline constexpr int ReviewsPerCard = 10;
inline constexpr int Topics = 200;
inline const QDate Today(2026, 3, 1);

// Card 1234 falls in topic 34, subject 3, with label 7, and is not swopped. Labels run from 1 to
// 500 within a topic. Since the number decides everything, a benchmark can rebuild the text of a
// stored card without reading the store.
inline CardText cardText(int n) {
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

// Position 19 is just past the seconds of a time such as 2026-03-01T09:00:00, so the milliseconds
// land before the offset.
inline QString timeText(const QDateTime& time) {
    return isoTimeWithOffset(time).insert(19, QStringLiteral(".000"));
}

// The working folder with the store, written once for every benchmark of the run.
struct Library {
    QTemporaryDir dir;
    qint64 bytesBeforeReviews = 0;
    qint64 bytesAfterReviews = 0;

    Library() {
        // The result is dropped at once, which closes this store before the direct connection
        // below opens the same file.
        ReviewStore::open(dir.path()); // the schema, as Kovima makes it
        const QString path =
            QDir(dir.path()).filePath(KovimaFolder::relative(KovimaFolder::ReviewsFile));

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
                // Gives -1 to 3, and the -1 is raised to 0 below, so two reviews in five fall on
                // the due day and the rest one to three days late, none early.
                const int late = int(random() % 5) - 1;
                at = QDateTime(state.due.addDays(std::max(0, late)),
                               QTime(8 + int(random() % 12), 0), Qt::UTC);
                at = at.addSecs(qint64(random() % 3600));
            }
            const int interval = int(state.lastReview.daysTo(state.due));
            // The draw gives -7 to 120 days from Today. Capping it at interval - 1 keeps the last
            // review before Today: with an interval of 3 and a draw of 43, the card falls due in 2
            // days and was last reviewed yesterday.
            const int ahead = std::min(interval - 1, -7 + int(random() % 128));
            const qint64 shift = state.due.daysTo(Today.addDays(ahead));
            // Starts at this card's first review, so earlier cards stay put. The review time and
            // due day are the only dates the insert below takes from a review, so only they are
            // moved.
            for (size_t i = first; i < reviews.size(); ++i) {
                reviews[i].at = reviews[i].at.addDays(shift);
                reviews[i].outcome.state.due = reviews[i].outcome.state.due.addDays(shift);
            }
            // The final state is a separate copy from the one in the last review, so it needs the
            // same shift before it is kept.
            state.due = state.due.addDays(shift);
            state.lastReview = state.lastReview.addDays(shift);
            finals[c] = state;
        }
        std::sort(reviews.begin(), reviews.end(),
                  [](const Review& a, const Review& b) { return a.at < b.at; });

        sqlite::Database db = sqlite::Database::open(path);
        db.execute("PRAGMA journal_mode=WAL");
        // Skips waiting for the disk. A crash could damage the file, but it is temporary and
        // rebuilt on each run. The setting belongs to this connection, so stores opened later do
        // not inherit it.
        db.execute("PRAGMA synchronous=OFF");
        {
            // One transaction spares a commit per row. The block ends both the statement and the
            // transaction before the checkpoint, which cannot run inside a transaction.
            sqlite::Transaction t(db);
            sqlite::Statement card = db.prepare(
                "INSERT INTO cards(id, question, answer, direction, subject, topic, label, "
                "stability, difficulty, due, reps, lapses, last_review) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
            for (int c = 0; c < Cards; ++c) {
                const CardText text = cardText(c);
                const CardState& s = finals[c];
                // Ids are the card number plus one, and the reviews below use the same sum to
                // point at their card.
                card.bind(1, qint64(c) + 1).bind(2, cardIdentityText(text.question));
                card.bind(3, cardIdentityText(text.answer)).bind(4, text.swopped ? 1 : 0);
                card.bind(5, text.subject).bind(6, text.topic).bind(7, text.label);
                card.bind(8, s.stability).bind(9, s.difficulty);
                card.bind(10, s.due.toString(Qt::ISODate)).bind(11, s.reps).bind(12, s.lapses);
                // The state holds only the day of the last review, so noon stands for its time;
                // the reviews table keeps the simulated time.
                card.bind(13, timeText(QDateTime(s.lastReview, QTime(12, 0), Qt::UTC))).run();
            }
            t.commit();
        }
        // Moves the log's pages into the main file. Without this the size read next would leave
        // out whatever was still in the log.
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
                // The mode depends on the card, not on a draw: cards divisible by 3 have all their
                // reviews in Test, the others in Practice.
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

// Built on the first call and shared until the program ends, so call it before a timed loop to
// keep the building out of the figures. Marks recorded by one benchmark stay in the store for
// those that follow.
inline Library& library() {
    static Library instance;
    return instance;
}

} // namespace kovima::bench
