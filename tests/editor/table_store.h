// A working folder's review store holding one history of the trainer's oracle tables
// (tests/data/fsrs_trainer): each card of the table a card of the store, each row a review, as
// an imported history brings them in. The tables give the reference's figures for them.
#pragma once

#include "session/review_store.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <gtest/gtest.h>

namespace quillo::test {

inline const QString TrainerTables = QStringLiteral(KOVIMA_TEST_DATA "/fsrs_trainer/");

inline void writeTableHistory(const QString& folder, const QString& name) {
    QFile file(TrainerTables + "histories/" + name + ".csv");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    QTextStream in(&file);
    in.readLine(); // the heading
    std::vector<kovima::ReviewStore::HistoryReview> reviews;
    while (!in.atEnd()) {
        const QStringList f = in.readLine().split(u',');
        if (f.size() != 3)
            continue;
        kovima::ReviewStore::HistoryReview r;
        r.card = {QStringLiteral("Question %1").arg(f[0]),
                  QStringLiteral("Answer %1").arg(f[0]),
                  false,
                  QStringLiteral("Science"),
                  QStringLiteral("Volcanoes"),
                  f[0]};
        r.rating = kovima::Rating(f[2].toInt());
        // The clock as written decides the study day: kept in the table's own offset.
        const QDateTime at = QDateTime::fromString(f[1], Qt::ISODateWithMs);
        r.reviewedAt = QDateTime(at.date(), at.time(), Qt::OffsetFromUTC, at.offsetFromUtc());
        reviews.push_back(r);
    }
    auto opening = kovima::ReviewStore::open(folder);
    ASSERT_TRUE(opening.store) << opening.message.toStdString();
    const auto tally = opening.store->importHistory(reviews, QStringLiteral("Table"));
    ASSERT_TRUE(tally.failure.isEmpty()) << tally.failure.toStdString();
    ASSERT_EQ(tally.added, int(reviews.size()));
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

} // namespace quillo::test
