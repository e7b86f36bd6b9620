// A small review history written into a working folder's setup/reviews.db through the store's own
// import, with fixed times: the Review view's tests read it back.
#pragma once

#include "session/review_store.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace quillo::test {

// A time of 2024 on a clock one hour ahead of UTC, as the store writes it.
inline QDateTime reviewTime(int month, int day, int hour, int minute = 0) {
    return {QDate(2024, month, day), QTime(hour, minute), Qt::OffsetFromUTC, 3600};
}

inline kovima::CardText reviewCard(const char* subject, const char* topic, const char* question,
                                   bool swopped = false) {
    return {QString::fromUtf8(question),
            QStringLiteral("Answer to ") + QString::fromUtf8(question),
            swopped,
            QString::fromUtf8(subject),
            QString::fromUtf8(topic),
            QStringLiteral("1")};
}

struct Review {
    kovima::CardText card;
    kovima::Rating rating;
    QDateTime at;
};

inline void importReviews(const QString& folder, const std::vector<Review>& reviews) {
    auto opening = kovima::ReviewStore::open(folder);
    ASSERT_TRUE(opening.store) << opening.message.toStdString();
    for (const Review& r : reviews) {
        const auto done =
            opening.store->importReview(r.card, r.rating, r.at, QStringLiteral("Practice"));
        ASSERT_TRUE(done.recorded) << r.card.question.toStdString();
    }
}

// Two subjects, three topics, six cards, eleven reviews. Of the second reviews, Magma's (Good on
// its due day), Delta's (Again at 02:00 the day after its due day: still its due study day) and
// Major's (Hard, late) were made when due; Lava's came a day early, and Minor's at 03:30 on its
// due date, which is the study day before. Delta's history is imported latest first.
inline void writeMixedHistory(const QString& folder) {
    using kovima::Rating;
    const auto magma = reviewCard("Science", "Volcanoes", "Magma");
    const auto lava = reviewCard("Science", "Volcanoes", "Lava");
    const auto delta = reviewCard("Science", "Rivers", "Delta");
    const auto minor = reviewCard("Music", "Scales", "Minor");
    const auto major = reviewCard("Music", "Scales", "Major");
    const auto fifth = reviewCard("Music", "Scales", "Fifth", true);
    importReviews(folder, {{magma, Rating::Good, reviewTime(3, 1, 10)},
                           {magma, Rating::Good, reviewTime(3, 3, 10)},
                           {lava, Rating::Good, reviewTime(3, 1, 10)},
                           {lava, Rating::Again, reviewTime(3, 2, 10)},
                           {delta, Rating::Again, reviewTime(3, 4, 2)},
                           {delta, Rating::Good, reviewTime(3, 1, 10)},
                           {minor, Rating::Good, reviewTime(3, 1, 10)},
                           {minor, Rating::Good, reviewTime(3, 3, 3, 30)},
                           {major, Rating::Hard, reviewTime(3, 1, 10)},
                           {major, Rating::Hard, reviewTime(3, 5, 10)},
                           {fifth, Rating::Easy, reviewTime(3, 1, 10)}});
}

} // namespace quillo::test
