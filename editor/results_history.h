// Kovima's results file as Quillo shows it: the sessions of a subject or topic, the points of the
// chart, and the topic of the questions the chosen sessions missed.
#pragma once

#include "editor/topic_model.h"
#include "session/results_record.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace quillo {

// Larger results files are not read (about 600,000 sessions).
constexpr qint64 MaxResultsBytes = 64LL * 1024 * 1024;

// Every readable session, oldest first, and what could not be read.
struct ResultsHistory {
    std::vector<kovima::ResultsRecord> records;
    std::vector<qint64> endedMs; // records[i].ended in ms since the epoch, for sorting and charts
    std::vector<int> unreadableLines;
    bool missing = false; // there is no results file (yet)
    QString problem;      // why the file could not be read at all, for the person
};

// Sorts the records of a parsed file by their end time.
ResultsHistory historyFrom(kovima::ResultsReading reading);

// Reads a results file: only a regular file of at most MaxResultsBytes, never waiting on a pipe
// or device. A missing file gives `missing`; an unreadable one gives `problem`.
ResultsHistory readResultsFile(const QString& path);

// The subjects with sessions, and a subject's topics with sessions, by name without regard to case.
QStringList recordedSubjects(const ResultsHistory& history);
QStringList recordedTopics(const ResultsHistory& history, const QString& subject);

// Indices into history.records: the sessions of one topic, latest first.
std::vector<int> topicSessions(const ResultsHistory& history, const QString& subject,
                               const QString& topic);

// The sessions of a subject topic by topic: the topic with the latest session first, and each
// topic's sessions latest first.
struct TopicSessions {
    QString topic;
    std::vector<int> sessions;
};
std::vector<TopicSessions> subjectSessions(const ResultsHistory& history, const QString& subject);

// One line of the chart. x is the session's number among the sessions shown, oldest first
// (1, 2, 3 ...), so that sessions close in time still stand apart; y is the percentage achieved.
struct ChartLine {
    QString name;
    QString mode; // "Practice" or "Test"
    QList<QPointF> points;
    std::vector<int> sessions; // the index into history.records of each point
};
// For a topic: "Practice" and "Test", always both. For a whole subject (empty topic): for each
// topic, latest first, "<topic>: Practice" and "<topic>: Test", where it has such sessions.
std::vector<ChartLine> chartLines(const ResultsHistory& history, const QString& subject,
                                  const QString& topic);

// The sessions' numbers on the chart: record index -> 1, 2, 3 ... in the order they ended.
std::map<int, int> sessionNumbers(std::vector<int> sessions);

// The step between the numbered ticks of an axis of `sessions` sessions: 1, 2 or 5 times a
// power of ten, so that at most about a dozen numbers stand under the chart.
int sessionTickStep(int sessions);

// The questions marked incorrect in the chosen sessions, as one topic: each question once, topic
// by topic in the order the sessions come, in its topic's own order, labelled 1, 2, 3 ...
struct MissedQuestions {
    Topic topic;
    QStringList notFound; // "<topic>: <label>" of labels its topic no longer has
    QStringList missingTopics;
};
// `read` gives a topic's records, or nullopt when the topic is gone.
using TopicReader =
    std::function<std::optional<Topic>(const QString& subject, const QString& topic)>;
MissedQuestions missedQuestions(const std::vector<const kovima::ResultsRecord*>& sessions,
                                const TopicReader& read);

// What one session marked incorrect, as its topic says today: each label once, in the order first
// marked, with its question's text, or none when the topic no longer has that label.
// A due session's questions come from several topics: each is told with its own topic, those of
// one topic together in the order the topic was first met.
struct MissedText {
    QString label;
    int times = 0; // how often it was marked incorrect in the session
    std::optional<QString> question;
    QString subject; // a due session's: the question's own topic; empty for any other session
    QString topic;
    bool topicGone = false; // a due session's: its own topic no longer exists
};
struct SessionMisses {
    bool topicGone = false;
    int questionsNow = 0;  // the topic's questions today; the session had record.questions
    bool bySource = false; // a due session: each question with its own topic
    std::vector<MissedText> missed;
};
SessionMisses sessionMisses(const kovima::ResultsRecord& session, const TopicReader& read);
// Those misses for the person: one line per question, with what became of the topic.
QStringList describeMisses(const kovima::ResultsRecord& session, const SessionMisses& misses);

} // namespace quillo
