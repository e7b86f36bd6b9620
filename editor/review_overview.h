// What Quillo's Review view shows of setup/reviews.db: the cards of a subject or topic, the
// reviews they will need, how well they are remembered, and the desired retention, read only.
#pragma once

#include "base/sqlite.h"
#include "session/fsrs_model.h"
#include "session/review_schedule.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace quillo {

namespace fsrs = kovima::fsrs;

// The days the forecast covers: today and the 29 after it.
constexpr int ForecastDays = 30;

// The cards asked about: those last studied in one topic, in one subject (empty topic), or all
// (empty subject).
struct ReviewScope {
    QString subject;
    QString topic;
};

// One card as the Review view lists it.
struct ReviewCardRow {
    // As the learner saw it first (the answer of a swopped card), as Kovima shows it.
    QString question;
    QString answer;
    bool swopped = false;
    QString subject;
    QString topic;
    double stability = 0;
    double difficulty = 0;
    QDate due;
    int reps = 0;
    int lapses = 0;
    QString lastReview; // the stored time, as written ("2024-05-06T14:03:27.125+02:00")
    double recall = 0;  // the probability of recall today
};

struct ReviewOverview {
    QDate today; // the study day the figures are for
    int cards = 0;
    int dueToday = 0; // due today, or due before and not yet reviewed
    // Reviews to come per day: [0] is dueToday, [i] the cards due on today + i.
    std::array<int, ForecastDays> forecast{};
    double averageRecall = 0; // over the cards, today; 0 without cards
    // Measured retention: of the reviews made when their card was due (on or after the due day
    // its previous review gave it), those that remembered it (any rating but Again).
    qint64 dueReviews = 0;
    qint64 rememberedDueReviews = 0;
    double desiredRetention = kovima::DefaultRetention;
    std::vector<ReviewCardRow> rows;

    // remembered / due reviews, or nothing before the first review of a due card.
    std::optional<double> measuredRetention() const;
};

// A review store opened for reading only: nothing is created, changed or moved aside.
class ReviewReader {
  public:
    struct Opening {
        std::unique_ptr<ReviewReader> reader;
        bool missing = false; // there is no store (yet)
        QString problem;      // why an existing store cannot be read, for the person
    };
    // Opens setup/reviews.db of the working folder (its name matched without regard to case).
    static Opening open(const QString& workingFolder);

    // The subjects with cards, and one subject's topics, in case-insensitive order.
    QStringList subjects();
    QStringList topics(const QString& subject);
    // Everything the view shows of `scope` on the study day `today`. Throws sqlite::Error when
    // the file cannot be read.
    ReviewOverview overview(const ReviewScope& scope, const QDate& today);
    // The weights the schedule uses: the `parameters` setting, or the defaults (and `problem`
    // says what is wrong with a bad value). Throws sqlite::Error.
    fsrs::Weights parameters(QString* problem = nullptr);
    // The `desired_retention` setting, or the default when it is missing or out of range.
    double desiredRetention();
    // Every card's memory on the study day `today`, for the cost of a desired retention; cards
    // whose state cannot be used (no finite stability, no readable last review) are counted in
    // `unusable`. Throws sqlite::Error.
    struct Memory {
        double stability = 0;
        double difficulty = 0;
        int elapsed = 0; // whole study days since its last review, 0 or more
    };
    std::vector<Memory> memories(const QDate& today, int* unusable = nullptr);

  private:
    explicit ReviewReader(kovima::sqlite::Database db) : m_db(std::move(db)) {}
    QStringList names(const char* sql, const QString& subject);
    void readCards(const ReviewScope& scope, ReviewOverview& out);
    void readRetention(const ReviewScope& scope, ReviewOverview& out);

    kovima::sqlite::Database m_db;
};

// The desired retention typed by the person: "0.85", "0,85", "85 %" or "85%". nullopt when it is
// no number or lies outside the range the schedule accepts.
std::optional<double> parseRetention(const QString& text);

} // namespace quillo
