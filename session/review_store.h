// The review store, setup/reviews.db: every card ever marked with its schedule, and every review,
// in an SQLite 3 database that other programs may read (its format is in the README).
#pragma once

#include "base/sqlite.h"
#include "session/fsrs_trainer.h"
#include "session/review_schedule.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kovima {

// The layout this Kovima writes; a file of a later one is left alone.
inline constexpr int ReviewStoreVersion = 1;

// A card as a session sees it: one direction of one question, and where it was seen last.
struct CardText {
    QString question; // as written in the topic (not swopped), lines joined by line breaks
    QString answer;
    bool swopped = false; // studied answer first
    QString subject;
    QString topic;
    QString label;
};

// The texts a card is known by: NFC, each run of white space one blank, no blanks at the ends.
QString cardIdentityText(const QString& text);

// A stored day, "YYYY-MM-DD" at the start of `text` (invalid when it is not one).
QDate storedDay(QStringView text);
// The study day of a stored time ("2024-05-07T02:30:00.000+02:00" is 6 May): the clock as
// written decides, so a file read in another time zone gives the same days.
QDate storedStudyDay(QStringView text);

// A card of the store with its schedule; question and answer in their identity form.
struct StoredCard {
    qint64 id = 0;
    CardText text;
    CardState state;
    QDateTime lastReviewedAt; // read by find() only
    double recall = 1.0;      // the probability of recall on the study day asked about (due lists)
    bool textsRead = true;    // false: question, answer and label not read yet (due lists)
};

// The texts of a card that the due lists read only when they need them.
struct DueTexts {
    QString question;
    QString answer;
    QString label;
};

// What one recorded review changed, so that it can be taken back: the review row, and the card's
// row as it stood before (or that the review made the card).
struct ReviewUndo {
    qint64 review = 0;
    qint64 card = 0;
    bool cardAdded = false;
    bool stepped = true; // the card took one step (else it was rescheduled from its history)
    QString subject, topic, label, due, lastReview;
    double stability = 0;
    double difficulty = 0;
    qint64 reps = 0;
    qint64 lapses = 0;
};

class ReviewStore {
  public:
    // What opening found. A store, or none and a message why nothing can be recorded. A message
    // with a store tells that a damaged file was moved aside and a new one begun.
    struct Opening {
        std::unique_ptr<ReviewStore> store;
        QString message;
    };
    // Opens setup/reviews.db of the working folder, creating it when missing.
    static Opening open(const QString& workingFolder);

    ~ReviewStore();
    ReviewStore(const ReviewStore&) = delete;
    ReviewStore& operator=(const ReviewStore&) = delete;

    struct Recorded {
        bool recorded = false;
        bool duplicate = false; // an imported review the store already had
        QString failure;        // set once, when recording has just stopped
        ReviewUndo undo;        // what taking it back restores (when recorded)
    };
    // One mark of a session: the card's new schedule and the review, in one transaction. After a
    // failure (a full disk, a file gone read-only) recording is off for the store's lifetime.
    Recorded record(const CardText& card, Rating rating, const QDateTime& reviewedAt,
                    const QString& mode);
    // A review of a history brought in from elsewhere: recorded unless the card already has one
    // at that moment with that rating. One older than the card's last review reschedules the
    // card from its whole history.
    Recorded importReview(const CardText& card, Rating rating, const QDateTime& reviewedAt,
                          const QString& mode);
    // A whole history brought in from elsewhere, as importReview takes each review, in one
    // transaction: all recorded, or (a failure, then told) none.
    struct HistoryReview {
        CardText card;
        Rating rating = Rating::Good;
        QDateTime reviewedAt;
    };
    struct HistoryTally {
        int added = 0;
        int known = 0;   // already in the store
        QString failure; // set when recording has just stopped; nothing was added
    };
    HistoryTally importHistory(const std::vector<HistoryReview>& reviews, const QString& mode);

    // A recorded review taken back, in one transaction: the review row gone, the card as it was
    // before it (gone, when the review made it). Empty on success; a failure stops recording as
    // record() does, and is told once.
    QString takeBack(const ReviewUndo& undo);

    bool isRecording() const { return m_recording; }

    // The cards due on `studyDay` or before, the least likely to be remembered first, without
    // their texts (textsRead false): dueTexts reads them topic by topic.
    std::vector<StoredCard> dueCards(const QDate& studyDay);
    // The texts of the cards of one topic due on `studyDay` or before, by card id.
    std::vector<std::pair<qint64, DueTexts>> dueTexts(const QDate& studyDay, const QString& subject,
                                                      const QString& topic);
    // The card due first after `studyDay`, of one subject or (empty) of all.
    std::optional<StoredCard> nextDue(const QDate& studyDay, const QString& subject = {});
    // How many cards are due on `studyDay` or before.
    qint64 dueCount(const QDate& studyDay);
    // The stored card with that identity.
    std::optional<StoredCard> find(const CardText& card);
    qint64 reviewCount();

    // Every review as the trainer reads it, in no particular order: card, moment, study day,
    // rating and the state stored with it. A time that cannot be read has the study day
    // fsrs::UnreadableDay. Nothing (and `failure` set) when the file cannot be read.
    std::vector<fsrs::HistoryReview> reviewHistory(QString* failure = nullptr);

    // The weights the schedule uses: the `parameters` setting when it is 21 numbers within
    // their ranges, else the defaults (and `problem`, when given, says what is wrong with it).
    fsrs::Weights parameters(QString* problem = nullptr);
    // New weights, checked as above; every card's schedule is worked out again from its own
    // history with them, in one transaction: all, or (the failure told) nothing changed. The
    // reviews keep the schedule they were given at the time. Empty on success.
    QString setParameters(const fsrs::Weights& weights);

    double desiredRetention();
    // Refused (false) outside MinimumRetention..MaximumRetention or when it cannot be written.
    bool setDesiredRetention(double retention);

  private:
    explicit ReviewStore(sqlite::Database db);
    Recorded add(const CardText& card, Rating rating, const QDateTime& reviewedAt,
                 const QString& mode);
    Recorded addWithin(const CardText& card, Rating rating, const QDateTime& reviewedAt,
                       const QString& mode, double retention);
    void reschedule(qint64 card, double retention);
    fsrs::Weights m_weights = fsrs::defaultWeights(); // read at opening, changed by setParameters
    StoredCard readCard(const sqlite::Statement& row, const QDate& studyDay) const;
    Recorded stop(const sqlite::Error& error);

    sqlite::Database m_db;
    bool m_recording = true;
    struct Statements;
    std::unique_ptr<Statements> m_statements;
};

} // namespace kovima
