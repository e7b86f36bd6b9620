// The study: the topic chosen, the session on it, the reviews each mark records and the results
// line each Practice or Test leaves. The windows show it and pass the learner's input on; it saves
// the learner's data itself and says what changed.
#pragma once

#include "content/topic_file.h"
#include "session/review_keeper.h"
#include "session/study_session.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <optional>

namespace kovima {

// The topic a session is started on: a topic file of a subject, or a due list of DUE FOR REVIEW.
// The kind is a fact of its own, so a real subject folder of that name is a subject like any.
struct TopicRef {
    enum class Kind { Subject, Due };
    Kind kind = Kind::Subject;
    QString subject; // the subject's name as listed (DueSubjectName for a due list)
    QString topic;
    bool isDue() const { return kind == Kind::Due; }
    static TopicRef ofSubject(QString subject, QString topic) {
        return {Kind::Subject, std::move(subject), std::move(topic)};
    }
    static TopicRef due(QString list) { return {Kind::Due, DueSubjectName, std::move(list)}; }
    bool operator==(const TopicRef&) const = default;
};

// The chosen topic's bytes as read: refused when the file is no regular file or larger than any
// topic (never read, and corrupt for the check).
struct TopicBytes {
    QByteArray bytes;
    bool refused = false;
};

// How a load at Start went.
struct StudyLoad {
    bool refused = false;      // the file turned into something that cannot be a topic
    QStringList mediaProblems; // the media files that failed
};

class Study : public QObject {
    Q_OBJECT
  public:
    // `draw` picks a question 1..n at random; the program passes seams::randomInt.
    explicit Study(Draw draw, QObject* parent = nullptr);

    // The session: its choices are set through it; what it holds is read to draw.
    StudySession& session() { return m_session; }
    const StudySession& session() const { return m_session; }
    ReviewKeeper& reviews() { return m_reviews; }
    const ReviewKeeper& reviews() const { return m_reviews; }

    // ---- The topic source.
    void choose(TopicRef topic) { m_chosen = std::move(topic); }
    const TopicRef& chosen() const { return m_chosen; }
    // Checks the chosen topic (the quick check of a choice): its counters and the number of
    // questions a load would give are kept until the next check.
    const TopicCheck& check();
    // No topic to check (an empty topic list): nothing counted.
    void clearCheck() { m_checked = {}; }
    const TopicCheck& lastCheck() const { return m_checked; }
    // The questions the last check counted (the number a Start will load, not yet loaded).
    std::uint16_t checkedQuestions() const { return checkedQuestionCount(m_checked); }
    // The chosen topic turned out, at its load, to be no regular file or too large: corrupt.
    void refuseChecked();
    // Loads the chosen topic into the session's tables.
    StudyLoad load(const LoadOptions& options);
    // The due lists built again for the study day of `now`.
    void recomputeDue(const QDateTime& now);

    // ---- The learner's operations: the session's (StudySession has what each does), on the
    // chosen topic. Each mark of a Practice or Test is recorded as a review, and a session that
    // ends with marks (finished, stopped, or pending when the program closes) leaves its results
    // line; what could not be saved is told by `failure` after `changed`.
    bool start(const QDateTime& now);
    MarkOutcome markCorrect(const QDateTime& now);
    MarkOutcome markIncorrect(const QDateTime& now);
    MarkOutcome markCorrectUnrevealed(const QDateTime& now);
    void stop(const QDateTime& now);
    void close(const QDateTime& now);
    bool next();
    bool back();
    bool first();
    bool last();
    void goTo(std::uint16_t row);
    bool reveal();

    // The position of the question on show in a due list (1-based), or 0 for any other topic:
    // a due topic's records keep the labels of their own topics.
    std::uint16_t duePosition() const;

  signals:
    void changed();
    // What could not be saved, in the learner's words; the study goes on.
    void failure(const QString& text);

  private:
    // Reads the chosen topic: a due list's from its due cards, any other from its file. A missing
    // or unreadable file throws the I/O error.
    TopicBytes readChosen();
    // The chosen topic's file as the check read it: a load finds it there while the file is as it
    // was then (the same size and time of change), and reads it again only when it changed.
    struct CheckedFile {
        TopicRef topic;
        QString path;
        qint64 size = -1;
        QDateTime modified;
        QByteArray bytes;
    };
    std::optional<QByteArray> checkedBytesIfUnchanged() const;
    void recordMark(const MarkEvent& mark);
    void writeResults(const ResultsRecord& record);
    // Ends an operation: `changed`, then what failed on the way.
    void finishOperation();
    template <class Op> auto operation(Op op);

    StudySession m_session;
    ReviewKeeper m_reviews;
    TopicRef m_chosen;
    TopicCheck m_checked;
    CheckedFile m_checkedFile;
    // The topic the running session was started on (the lists may move meanwhile).
    TopicRef m_started;
    QStringList m_failures;
};

} // namespace kovima
