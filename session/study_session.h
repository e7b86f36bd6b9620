// The study session: the loaded topic, the learner's choices, where the session stands, its score,
// and the operations a learner has (start, move, reveal, mark, stop). No widget: the main window
// draws what it holds.
#pragma once

#include "content/loaded_topic.h"
#include "session/results_record.h"
#include "session/sequencing.h"
#include "session/session_rules.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace kovima {

enum class Mode { Learning, Practice, Test };

// The names the mode and sequence lists show (and the results file keeps).
QString modeName(Mode mode);
QString orderName(Order order);
std::optional<Mode> modeFromName(const QString& name);
std::optional<Order> orderFromName(const QString& name);

// One question marked in a Practice or Test: which row, how, and when.
struct MarkEvent {
    std::uint16_t row = 0;
    bool correct = false;
    QDateTime at;
};

// What a mark did to the session.
struct MarkOutcome {
    bool marked = false;       // false when there was nothing to mark
    std::uint16_t leftRow = 0; // the row that was marked (the question being left)
    bool ended = false;        // the end screen follows
};

// Told what happened, in the order it happened. Either may be empty.
struct SessionListener {
    std::function<void(const MarkEvent&)> questionMarked;
    // The one place a Practice or Test is written down: finished, stopped or the program closed,
    // once per session and only when something was marked.
    std::function<void(const ResultsRecord&)> sessionEnded;
    // Where the question of a row marked incorrect comes from, for its results line; nullopt for
    // a topic whose labels are its own (any but a due topic).
    std::function<std::optional<MissedSource>(std::uint16_t row)> sourceOfRow;
};

class StudySession {
  public:
    // `draw` picks a question 1..n at random; the program passes seams::randomInt.
    explicit StudySession(Draw draw);

    void setListener(SessionListener listener) { m_listener = std::move(listener); }

    // ---- The learner's choices, kept from one session to the next.
    Mode mode() const { return m_mode; }
    void setMode(Mode mode) { m_mode = mode; }
    Order order() const { return m_order; }
    void setOrder(Order order) { m_order = order; }
    bool isLearning() const { return m_mode == Mode::Learning; }
    bool isPractice() const { return m_mode == Mode::Practice; }
    bool isTest() const { return m_mode == Mode::Test; }
    bool isRandom() const { return m_order == Order::Random; }
    // The one option box: "Display each question once only" in Learning, "Eliminator" in
    // Practice. Its tick is kept when the mode changes, as the box keeps it.
    bool optionTicked() const { return m_optionTicked; }
    void setOptionTicked(bool ticked) { m_optionTicked = ticked; }
    bool onceOnly() const { return isLearning() && isRandom() && m_optionTicked; }
    // A review (a due topic) is practised as with Eliminator, ticked or not, so that every card is
    // marked and the session ends.
    bool eliminator() const { return isPractice() && (m_optionTicked || m_review); }
    bool review() const { return m_review; }
    void setReview(bool review) { m_review = review; }
    bool swop() const { return m_swop; }
    void setSwop(bool swop) { m_swop = swop; }
    bool autoAdvance() const { return m_autoAdvance; }
    void setAutoAdvance(bool armed) { m_autoAdvance = armed; }

    // ---- The topic. The reader fills it before start(); the window reads it to draw.
    LoadedTopic& topic() { return m_topic; }
    const LoadedTopic& topic() const { return m_topic; }
    int questionCount() const { return m_topic.NumberOfQuestions; }

    // ---- Where the session stands.
    RunState run() const { return m_run; }
    bool running() const { return m_run == RunState::Running; }
    std::uint16_t counter() const { return m_counter; }
    // The row on show, kept inside the tables.
    const QuestionRow& current() const;
    // The answer of a Practice or Test question is on show, waiting for its mark.
    bool answerShown() const { return m_answerShown; }
    // The last question's answer has been seen in a Test, or every question eliminated: the next
    // mark ends the session.
    bool complete() const { return m_complete; }
    NextBack nextBack() const;
    bool nextEnds() const { return nextEndsSession(m_run, isLearning()); }
    bool endScreenShown() const { return kovima::endScreenShown(m_run, isLearning()); }
    bool lastQuestionReached() const;

    struct Score {
        std::uint16_t correct = 0;
        std::uint16_t incorrect = 0;
        std::uint16_t attempted = 0;
        int percentage() const { return roundedPercentage(correct, attempted); }
    };
    const Score& score() const { return m_score; }

    // ---- Operations.
    // Begins a session on the loaded topic; false (and idle) when it holds no question.
    bool start(const QString& subject, const QString& topicName, const QDateTime& now);
    // Ends a running or ended session: back to idle, the score at 0, the topic's count at 0
    // until the next load. A Practice or Test with marks is written down as stopped.
    void stop(const QDateTime& now);
    // The program closes: a Practice or Test still pending is written down as stopped.
    void close(const QDateTime& now);
    // The score back to 0 without ending anything (a new choice of mode, sequence or topic).
    void resetScore();

    // Learning moves; each returns false when there is nothing to move to.
    bool next();
    bool back();
    bool first();
    bool last();
    // Shows the given question (the search's matches).
    void goTo(std::uint16_t row);

    // Shows the answer of the question on show for marking; false when no answer is waiting.
    bool reveal();
    // Marks the answer on show. Only a shown answer is marked, so a second press of a marking key
    // (or button) before the next reveal marks nothing.
    MarkOutcome markCorrect(const QDateTime& now);
    MarkOutcome markIncorrect(const QDateTime& now);
    // A click on a Practice or Test question before its answer is shown counts as correct.
    MarkOutcome markCorrectUnrevealed(const QDateTime& now);
    // The last mark of the running session taken back: the score, the order of the questions and
    // the question it left, back on show as it was marked. Each mark once, back to the session's
    // start; none once the session has ended.
    bool canUndoMark() const { return m_run == RunState::Running && !m_undo.empty(); }
    bool undoMark();

  private:
    // What a mark changes, as it stood before the mark.
    struct BeforeMark {
        std::uint16_t counter = 1;
        std::uint16_t shownCount = 1;
        std::uint16_t shownSlot = 0;  // the once-only list's entry at shownCount
        std::vector<bool> shownFlags; // kept only where a mark can change them
        bool complete = false;
        bool answerShown = false;
        Score score;
        qsizetype incorrectLabels = 0;
        EliminatorMark rowMark = EliminatorMark::Nothing;
    };
    BeforeMark beforeMark() const;
    MarkOutcome mark(bool correct, const QDateTime& now, BeforeMark before);
    void advanceAfterMark(bool correct);
    void chooseOnceOnly(bool endsSession);
    void noteTestCompleteOnLastQuestion();
    void finish(SessionOutcome outcome, const QDateTime& now);

    Draw m_draw;
    SessionListener m_listener;

    Mode m_mode = Mode::Learning;
    Order m_order = Order::Regular;
    bool m_optionTicked = false;
    bool m_swop = false;
    bool m_autoAdvance = false;
    bool m_review = false;

    LoadedTopic m_topic;

    RunState m_run = RunState::Idle;
    std::uint16_t m_counter = 1;
    std::uint16_t m_shownCount = 1;
    std::vector<std::uint16_t> m_shownList = std::vector<std::uint16_t>(MaxQuestions + 1);
    std::vector<bool> m_shownFlags = std::vector<bool>(MaxQuestions + 1);
    bool m_complete = false;
    bool m_answerShown = false;
    Score m_score;
    RecordingState m_recording;
    std::vector<BeforeMark> m_undo; // one per mark of the running session
};

} // namespace kovima
