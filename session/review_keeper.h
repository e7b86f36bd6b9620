// The study's reviews: the one store it keeps, the card each mark is, and the DUE FOR REVIEW
// subject built from the due cards found again in their topic files.
#pragma once

#include "content/loaded_topic.h"
#include "session/review_store.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kovima {

inline const QString DueSubjectName = QStringLiteral("DUE FOR REVIEW");
inline const QString AllSubjectsTopic = QStringLiteral("All subjects");
// A due topic is a topic like any other: no more questions than one holds, and at least two.
inline constexpr size_t MaxDueCards = MaxQuestions;
inline constexpr size_t MinDueCards = 2;

// The card that row `row` of a loaded topic is, studied swopped or not. The loaded texts are
// already swopped when `swopped`; the card keeps them as written.
CardText cardOfRow(const LoadedTopic& topic, std::uint16_t row, bool swopped,
                   const QString& subject, const QString& topicName);

// A due card and the record of its topic file it stands for.
struct DueCard {
    StoredCard stored;
    QuestionRow record; // label, media and font lines as written; texts joined, as written
};

// The cards a due topic is made of: its due cards, the least likely remembered first, and the
// card due next after them (for a list of one).
struct DueList {
    QString name; // "All subjects" or a subject's name
    std::vector<StoredCard> due;
    std::optional<StoredCard> next;
};

struct DueTopic {
    QString name;
    std::vector<DueCard> cards;
};

// The due lists: "All subjects", then one per subject in the catalogue's order, each of the due
// cards of its list in the given order. A list of one card asks `nextDue` for the card due next
// (empty subject: of all); a list that cannot reach MinDueCards is left out.
std::vector<DueList>
dueLists(std::vector<StoredCard> due,
         const std::function<std::optional<StoredCard>(const QString& subject)>& nextDue);

// A due list's topic: its cards that `find` finds with their records, in order, at most
// MaxDueCards; a topic of one card takes the next card as its second when it is found.
DueTopic dueTopicOf(const DueList& list,
                    const std::function<std::optional<DueCard>(const StoredCard& card)>& find);

// A due topic's records, each card in the direction it is studied: the rows a load takes.
std::vector<QuestionRow> dueTopicRows(const DueTopic& topic);

// A topic file's bytes by subject and topic name, or none when it is gone or cannot be read.
using TopicFileReader =
    std::function<std::optional<QByteArray>(const QString& subject, const QString& topic)>;
// subjects/<subject>/<topic>.txt of the working folder, in whatever case it is spelt.
std::optional<QByteArray> readSubjectTopic(const QString& subject, const QString& topic);

// Finds the records of stored cards again in their topic files, reading each file once.
class RecordFinder {
  public:
    explicit RecordFinder(TopicFileReader read);
    ~RecordFinder();
    RecordFinder(const RecordFinder&) = delete;
    RecordFinder& operator=(const RecordFinder&) = delete;
    // The record of a stored card (texts in their identity form) in its topic, or none when the
    // topic or the record is gone. A topic's records are read once, only those of `wanted` cards
    // kept.
    std::optional<QuestionRow> find(const CardText& card);
    // The cards that will be asked for, so that a topic read keeps their records only.
    void want(const CardText& card);

  private:
    struct Topics;
    std::unique_ptr<Topics> m_topics;
};

class ReviewKeeper {
  public:
    // Opens setup/reviews.db of the working folder. Returns what the learner is to be told once
    // (a damaged file moved aside, or that nothing can be recorded), or nothing.
    QString open(const QString& workingFolder);
    ReviewStore* store() { return m_store.get(); }

    // Records one mark of a Practice or Test. `failure` is the message to show when recording has
    // just stopped (afterwards marks are not recorded); `undo` takes the review back.
    struct Recorded {
        QString failure;
        std::optional<ReviewUndo> undo;
    };
    Recorded recordMark(const CardText& card, bool correct, const QString& mode,
                        const QDateTime& at);
    // A recorded mark taken back; the message to show when it could not be.
    QString takeBack(const ReviewUndo& undo);
    // How many cards are due on the study day of the last recompute, by the store.
    qint64 dueToday() const { return m_dueToday; }
    // The day after: the count due by then, and the first day after the study day with a card due.
    struct Ahead {
        qint64 dueTomorrow = 0;
        QDate next;
    };
    Ahead ahead();
    // The card that row `row` of the due list `list` was built from, turned as it is shown; none
    // when the list or the row is not there.
    std::optional<CardText> cardOfDueRow(const QString& list, std::uint16_t row, bool swop);

    // Lists the due cards again for the study day: a list is shown when two of its cards are
    // found in their topic files (`read`). The rest are found when a due topic is asked for.
    void recompute(const QDate& studyDay, const TopicFileReader& read = readSubjectTopic);
    // The same, unless the lists are already those of that day with no mark recorded or taken back
    // since (the end of a due session lists them; its Reset then has nothing new to find).
    void refresh(const QDate& studyDay);
    bool hasDue() const { return !m_lists.empty(); }
    QStringList dueTopicNames() const;
    const DueList* dueList(const QString& name) const;
    // The due topic of that name, its records found on the first call; none when not listed.
    const DueTopic* dueTopic(const QString& name);

  private:
    // A due card's record, its texts read first (with those of its topic's other due cards).
    std::optional<QuestionRow> findRecord(StoredCard& card);

    std::unique_ptr<ReviewStore> m_store;
    std::unique_ptr<RecordFinder> m_finder; // the topic files read since the last recompute
    QDate m_studyDay;                       // of the last recompute
    bool m_marksSince = true;               // a mark was recorded or taken back since it
    qint64 m_dueToday = 0;
    QHash<qint64, DueTexts> m_texts; // the due cards' texts read so far, by card id
    QSet<std::pair<QString, QString>> m_topicsWithTexts; // subject, topic
    std::vector<DueList> m_lists;
    std::map<QString, DueTopic> m_topics; // built so far
};

} // namespace kovima
