// The study: the topic chosen, the session on it, the reviews each mark records and the results
// line each Practice or Test leaves. The windows show it and pass the learner's input on; it saves
// the learner's data itself and says what changed.
#pragma once

#include "content/topic_file.h"
#include "presentation/font_code.h"
#include "session/catalogue.h"
#include "session/problem_verdict.h"
#include "session/review_keeper.h"
#include "session/screen_state.h"
#include "session/study_session.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <optional>

namespace kovima {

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

// What Start or Stop did.
enum class StartStop {
    Refreshed, // the chosen topic had vanished: the catalogue was read again
    Started,   // a session began on its first question
    Refused,   // the topic could not be studied after all (reported), the window idle
    Stopped    // the session ended, the window idle
};

// The question put on show last: each new showing (a move, a mark that goes on, a start, a
// search's match) counts, so the window draws it again even when it is the same question.
struct QuestionShowing {
    unsigned serial = 0;
    // Counts the showings whose media is drawn again even when the media line is the one on show
    // (a start, a search's match); other showings keep a shared picture as the learner left it.
    unsigned mediaSerial = 0;
    // The question's sounds wait for the replay (a search's match is shown silently).
    bool soundsHeld = false;
};

// The control the learner's next key goes to, asked for by the operation that just ran. Session:
// the one that carries the session on from where it stands.
enum class FocusTarget { None, Session, StartStop, Subject, Topic, Edit };
struct FocusRequest {
    FocusTarget target = FocusTarget::None;
    unsigned serial = 0; // counts requests, so the same target may be asked for twice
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

    // ---- What the window shows beside the session.
    const Catalogue& catalogue() const { return m_catalogue; }
    // The problems raised and not yet reported (and the two told once).
    ProblemFlags& problems() { return m_problems; }
    const ProblemFlags& problems() const { return m_problems; }
    const ScreenFacts& facts() const { return m_facts; }
    // The topic label's caption.
    const QString& topicCaption() const { return m_topicCaption; }
    // The count the number panel shows while no question is on show: the last check's, or the
    // loaded topic's once started; none before the first check.
    std::optional<std::uint16_t> restingTotal() const {
        return m_totalShown ? std::optional(m_session.topic().TotalQuestions) : std::nullopt;
    }
    // The subject and topic lists stand out (yellow) after a problem with them.
    bool subjectListMarked() const { return m_subjectMarked; }
    bool topicListMarked() const { return m_topicMarked; }
    // The media files the last load could not find.
    const QStringList& mediaProblems() const { return m_mediaProblems; }
    // The automatic advance interval chosen last (an index into IntervalChoices), and whether the
    // button still reads as at start-up.
    int clockInterval() const { return m_clockInterval; }
    // Counts the armings: each takes its interval anew.
    unsigned clockArmings() const { return m_clockArmings; }
    bool firstClockCaption() const { return m_firstClockCaption; }
    const FocusRequest& focusRequest() const { return m_focus; }
    const QuestionShowing& showing() const { return m_showing; }
    // The appearance settings' fonts, for questions without a font code of their own.
    const FontSettings& fontSettings() const { return m_fontSettings; }
    void setFontSettings(const FontSettings& settings) { m_fontSettings = settings; }

    // ---- The catalogue, as the learner uses it. Each ends with `changed`; a problem that keeps
    // the chosen topic from being studied is reported by `problemsFound` on the way.
    // The subjects folder read at start: DUE FOR REVIEW and its "All subjects" chosen while cards
    // are due, otherwise the first subject and topic; the choice checked.
    void fillCatalogue(const QDateTime& now);
    // Refresh: the catalogue read again and judged, the choices back to Learning, Regular.
    // `dueFirst` (the program's start): DUE FOR REVIEW chosen while cards are due.
    void refresh(const QDateTime& now, bool dueFirst = false);
    // A subject or topic chosen from its list (an index into the lists as shown).
    void chooseSubject(int index, const QDateTime& now);
    void chooseTopic(int index, const QDateTime& now);
    // The problems raised are reported: the screen takes the state they call for, then
    // `problemsFound` asks for the report, then they are cleared.
    void reportProblems();

    // ---- What only the window learns: it cannot go on, the search is open over it, the question
    // on show has sounds to play again, a sound problem is being told.
    void halt(Halt why);
    void setSearchOpen(bool open);
    void setQuestionSounds(bool shown);
    // A sound problem told beside the speaker (an empty text: no longer told).
    void setSoundProblem(const QString& text);
    const QString& soundProblem() const { return m_soundProblem; }

    // ---- The choices.
    void chooseMode(Mode mode);
    void chooseOrder(Order order);
    void tickOption(bool ticked);
    void setSwop(bool ticked);
    // The automatic advance armed with an interval, or disarmed.
    void armClock(int interval);
    void disarmClock();
    // The score back to 0 (a new choice).
    void resetScore();

    // ---- The topic source.
    void choose(TopicRef topic) { m_chosen = std::move(topic); }
    const TopicRef& chosen() const { return m_chosen; }
    // Checks the chosen topic (the quick check of a choice): its counters and the number of
    // questions a load would give are kept until the next check.
    const TopicCheck& check();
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
    // Start, Stop or Reset: loads the chosen topic and starts on it from idle, otherwise ends the
    // session; a vanished topic reads the catalogue again instead. A topic file that cannot be
    // read throws the I/O error, the study left idle.
    StartStop startStop(const QDateTime& now);
    MarkOutcome markCorrect(const QDateTime& now);
    MarkOutcome markIncorrect(const QDateTime& now);
    MarkOutcome markCorrectUnrevealed(const QDateTime& now);
    // The last mark of the running Practice or Test taken back, its review with it (the card as
    // it was, the review row gone); false when there is none, or the store could not take the
    // review back (told by `failure`, the mark kept).
    bool undoMark();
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
    // Problems to report; the screen already shows the state they call for.
    void problemsFound(const kovima::ProblemVerdict& verdict);
    // What could not be saved, in the learner's words; the study goes on.
    void failure(const QString& text);

  private:
    // Reads the chosen topic's file (not a due list's). A missing or unreadable file throws the
    // I/O error.
    TopicBytes readChosen();
    // The chosen due list's rows, found in their topics (none when it is no longer listed).
    std::vector<QuestionRow> dueRows();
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
    // The catalogue's steps, each without `changed`. `dueFirst`: DUE FOR REVIEW chosen when listed.
    void fill(const QDateTime& now, bool dueFirst = false);
    void checkChosen();
    // The due lists built again after a session, the lists showing them.
    void updateDue(const QDateTime& now);
    void disarm();
    bool chosenVanished() const;
    void reportRaised();
    void requestFocus(FocusTarget target);
    // The count the number panel rests on (TotalQuestions): a check's, or the loaded topic's.
    void showTotal(std::uint16_t questions);
    // A question put on show; `again`: its media drawn again too.
    void show(bool again, bool soundsHeld = false);
    MarkOutcome marked(MarkOutcome outcome, const QDateTime& now);
    // A review that ended with nothing left due today: what the end screen says next.
    void noteDayDone(const QDateTime& now);
    // DUE FOR REVIEW chosen with nothing left due: it stays, with nothing to start.
    void showDayDone();
    bool moved(bool moved);
    // Back to idle after Stop or a refused Start.
    void becomeIdle();
    // The load at Start: false when the topic could not be studied (reported).
    bool loadAndStart(const QDateTime& now);
    void recordMark(const MarkEvent& mark);
    void writeResults(const ResultsRecord& record);
    // Where a due topic's row comes from, for the results line; nullopt for any other topic.
    std::optional<MissedSource> sourceOfRow(std::uint16_t row);
    // Ends an operation: `changed`, then what failed on the way.
    void finishOperation();
    template <class Op> auto operation(Op op);

    StudySession m_session;
    ReviewKeeper m_reviews;
    Catalogue m_catalogue;
    ProblemFlags m_problems;
    ScreenFacts m_facts;
    QString m_topicCaption = QStringLiteral("TOPIC");
    bool m_totalShown = false;
    bool m_subjectMarked = false;
    bool m_topicMarked = false;
    QStringList m_mediaProblems;
    int m_clockInterval = DefaultIntervalIndex;
    unsigned m_clockArmings = 0;
    bool m_firstClockCaption = true;
    FocusRequest m_focus;
    QString m_soundProblem;
    QuestionShowing m_showing;
    FontSettings m_fontSettings;
    TopicRef m_chosen;
    TopicCheck m_checked;
    CheckedFile m_checkedFile;
    // The topic the running session was started on (the lists may move meanwhile).
    TopicRef m_started;
    QStringList m_failures;
    // The reviews of the running session's marks, in order (none for a mark not recorded).
    std::vector<std::optional<ReviewUndo>> m_markReviews;
};

} // namespace kovima
