// A working folder's review store holding one history of the trainer's oracle tables
// (tests/data/fsrs_trainer): each card of the table a card of the store, each row a review, as
// an imported history brings them in. The tables give the reference's figures for them.
#pragma once

#include "session/fsrs_trainer.h"
#include "session/review_store.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <gtest/gtest.h>

namespace quillo::test {

inline const QString TrainerTables = QStringLiteral(KOVIMA_TEST_DATA "/fsrs_trainer/");

// A review of card `card` (a number) as the tables give it.
struct TableReview {
    int card = 0;
    QDateTime at;
    kovima::Rating rating = kovima::Rating::Good;
};

inline void writeReviews(const QString& folder, const std::vector<TableReview>& given) {
    std::vector<kovima::ReviewStore::HistoryReview> reviews;
    for (const TableReview& g : given) {
        kovima::ReviewStore::HistoryReview r;
        const QString n = QString::number(g.card);
        r.card = {QStringLiteral("Question ") + n, QStringLiteral("Answer ") + n, false,
                  QStringLiteral("Science"),       QStringLiteral("Volcanoes"),   n};
        r.rating = g.rating;
        r.reviewedAt = g.at;
        reviews.push_back(r);
    }
    auto opening = kovima::ReviewStore::open(folder);
    ASSERT_TRUE(opening.store) << opening.message.toStdString();
    const auto tally = opening.store->importHistory(reviews, QStringLiteral("Table"));
    ASSERT_TRUE(tally.failure.isEmpty()) << tally.failure.toStdString();
    ASSERT_EQ(tally.added, int(reviews.size()));
}

inline void writeTableHistory(const QString& folder, const QString& name) {
    QFile file(TrainerTables + "histories/" + name + ".csv");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    QTextStream in(&file);
    in.readLine(); // the heading
    std::vector<TableReview> reviews;
    while (!in.atEnd()) {
        const QStringList f = in.readLine().split(u',');
        if (f.size() != 3)
            continue;
        // The clock as written decides the study day: kept in the table's own offset.
        const QDateTime at = QDateTime::fromString(f[1], Qt::ISODateWithMs);
        reviews.push_back({f[0].toInt(),
                           QDateTime(at.date(), at.time(), Qt::OffsetFromUTC, at.offsetFromUtc()),
                           kovima::Rating(f[2].toInt())});
    }
    writeReviews(folder, reviews);
}

// The reference's figures of the table `name`: "defaults_evaluation" or "one_batch_evaluation".
inline std::pair<double, double> tableFigures(const QString& name, const char* which) {
    QFile file(TrainerTables + "reference.json");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    for (const auto& h : QJsonDocument::fromJson(file.readAll()).object()["histories"].toArray()) {
        const QJsonObject o = h.toObject();
        if (o["name"].toString() == name) {
            const QJsonObject e = o[QLatin1String(which)].toObject();
            return {e["log_loss"].toDouble(), e["rmse_bins"].toDouble()};
        }
    }
    ADD_FAILURE() << "no table " << name.toStdString();
    return {};
}

inline double tableNumber(const QString& name, const char* key) {
    QFile file(TrainerTables + "reference.json");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    for (const auto& h : QJsonDocument::fromJson(file.readAll()).object()["histories"].toArray()) {
        if (h.toObject()["name"].toString() == name)
            return h.toObject()[QLatin1String(key)].toDouble();
    }
    ADD_FAILURE() << "no table " << name.toStdString();
    return 0;
}

// Weights fitted on the store's own reviews without the pull toward the defaults, on all of them
// at once and for longer than Optimize trains: they fit those reviews better than what Optimize
// finds. Saved as the store's parameters; returned as saved.
inline fsrs::Weights saveCloserFit(const QString& folder, qint64 nowMs) {
    auto opened = kovima::ReviewStore::open(folder);
    EXPECT_TRUE(opened.store) << opened.message.toStdString();
    if (!opened.store)
        return {};
    const auto items = fsrs::itemsFromHistory(opened.store->reviewHistory(), nowMs).items;
    fsrs::TrainingOptions closer;
    closer.gamma = 0;
    closer.epochs = 40;
    closer.batchSize = 100000;
    closer.orders = 1;
    const fsrs::Weights fitted = fsrs::train(items, closer).weights;
    EXPECT_TRUE(opened.store->setParameters(fitted).isEmpty());
    return fitted;
}

} // namespace quillo::test
