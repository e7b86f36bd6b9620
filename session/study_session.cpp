// The study session: its choices, where it stands, and the learner's operations on it.
#include "session/study_session.h"

#include <algorithm>
#include <limits>

namespace kovima {

namespace {

// The highest value a 16-bit score field can hold; mark() compares against it before it adds.
constexpr std::uint16_t CounterLimit = std::numeric_limits<std::uint16_t>::max();

} // namespace

QString modeName(Mode mode) {
    switch (mode) {
    case Mode::Learning:
        return QStringLiteral("Learning");
    case Mode::Practice:
        return QStringLiteral("Practice");
    case Mode::Test:
        break;
    }
    return QStringLiteral("Test");
}

QString orderName(Order order) {
    return order == Order::Random ? QStringLiteral("Random") : QStringLiteral("Regular");
}

// The match is exact, case included, because it compares with what modeName() returns: "practice"
// gives nullopt. A new mode has to be added to the list in the loop as well, or its name is never
// found.
std::optional<Mode> modeFromName(const QString& name) {
    for (Mode m : {Mode::Learning, Mode::Practice, Mode::Test}) {
        if (name == modeName(m))
            return m;
    }
    return std::nullopt;
}

std::optional<Order> orderFromName(const QString& name) {
    for (Order o : {Order::Regular, Order::Random}) {
        if (name == orderName(o))
            return o;
    }
    return std::nullopt;
}

StudySession::StudySession(Draw draw) : m_draw(std::move(draw)) {}

// Row 0 is never returned. The clamp is to the table's size, not to the number of questions
// loaded, so with an empty topic this still gives a valid row, though not a question to study.
const QuestionRow& StudySession::current() const {
    return m_topic.QuestionArray[std::clamp<std::uint16_t>(m_counter, 1, MaxQuestions)];
}

NextBack StudySession::nextBack() const {
    return nextBackFor(m_run, isLearning(), m_order, m_counter, m_topic.NumberOfQuestions);
}

bool StudySession::lastQuestionReached() const {
    return kovima::lastQuestionReached(m_order, m_counter, m_shownCount, m_topic.NumberOfQuestions);
}

bool StudySession::start(const QString& subject, const QString& topicName, const QDateTime& now) {
    const int n = questionCount();
    m_answerShown = false;
    m_complete = false;
    m_counter = 1;
    m_shownCount = 1;
    m_score = {};
    m_undo.clear();
    if (n == 0) {
        m_run = RunState::Idle;
        return false;
    }
    m_run = RunState::Running;
    // Marks left in the table by an earlier session would count as questions already eliminated,
    // so the whole table is wiped, not just the first n rows.
    if (eliminator()) {
        for (int r = 1; r <= MaxQuestions; ++r)
            m_topic.QuestionArray[static_cast<size_t>(r)].mark = EliminatorMark::Nothing;
    }
    m_recording = isLearning() ? RecordingState{}
                               : startRecording(subject, topicName, modeName(m_mode),
                                                orderName(m_order), eliminator(), n, now);
    if (isRandom()) {
        m_counter = static_cast<std::uint16_t>(m_draw(n));
        if (isTest() || onceOnly()) {
            // The end of the range is exclusive, hence n + 1: with n = 3, slots 1, 2 and 3 are
            // cleared. The question just drawn is then flagged, as it is already on show.
            std::fill(m_shownFlags.begin() + 1, m_shownFlags.begin() + n + 1, false);
            m_shownFlags[m_counter] = true;
        }
    }
    return true;
}

// The record is written first because finish() reads the score that resetScore() clears at the
// end. With the question count at 0, moves and marks return false or an empty outcome until a
// topic is loaded again.
void StudySession::stop(const QDateTime& now) {
    finish(SessionOutcome::Stopped, now);
    m_run = RunState::Idle;
    m_counter = 1;
    m_shownCount = 1;
    m_answerShown = false;
    m_complete = false;
    m_topic.NumberOfQuestions = 0;
    m_undo.clear();
    resetScore();
}

void StudySession::close(const QDateTime& now) {
    finish(SessionOutcome::Stopped, now);
}

void StudySession::resetScore() {
    m_score = {};
}

// True means there are questions, not that the counter moved: in Regular order on question n it
// stays there and still returns true.
bool StudySession::next() {
    const int n = questionCount();
    if (n == 0)
        return false;
    if (m_order == Order::Regular) {
        if (m_counter < n)
            ++m_counter;
    } else if (onceOnly()) {
        chooseOnceOnly(true);
    } else {
        m_counter = static_cast<std::uint16_t>(drawOther(n, m_counter, m_draw));
    }
    return true;
}

bool StudySession::back() {
    if (questionCount() == 0)
        return false;
    if (m_counter > 1)
        --m_counter;
    return true;
}

bool StudySession::first() {
    if (questionCount() == 0)
        return false;
    m_counter = 1;
    return true;
}

bool StudySession::last() {
    if (questionCount() == 0)
        return false;
    m_counter = m_topic.NumberOfQuestions;
    return true;
}

void StudySession::goTo(std::uint16_t row) {
    m_counter = std::clamp<std::uint16_t>(row, 1, MaxQuestions);
}

bool StudySession::reveal() {
    if (m_answerShown || !answerCanBeRevealed(m_run, isLearning()))
        return false;
    m_answerShown = true;
    // On a Test's last question this sets the flag that makes the coming mark end the session.
    noteTestCompleteOnLastQuestion();
    return true;
}

MarkOutcome StudySession::markCorrect(const QDateTime& now) {
    return m_answerShown ? mark(true, now, beforeMark()) : MarkOutcome{};
}

MarkOutcome StudySession::markIncorrect(const QDateTime& now) {
    return m_answerShown ? mark(false, now, beforeMark()) : MarkOutcome{};
}

MarkOutcome StudySession::markCorrectUnrevealed(const QDateTime& now) {
    if (m_answerShown || questionCount() == 0)
        return {};
    BeforeMark before = beforeMark();
    noteTestCompleteOnLastQuestion();
    return mark(true, now, std::move(before));
}

StudySession::BeforeMark StudySession::beforeMark() const {
    BeforeMark b;
    b.counter = m_counter;
    b.shownCount = m_shownCount;
    b.shownSlot = m_shownList[std::min<size_t>(m_shownCount, m_shownList.size() - 1)];
    // Only a Random Test walks the once-only list on a mark: a Practice keeps a few bytes a mark,
    // however long it runs.
    if (isTest() && isRandom())
        b.shownFlags = m_shownFlags;
    b.complete = m_complete;
    b.answerShown = m_answerShown;
    b.score = m_score;
    b.incorrectLabels = m_recording.incorrectLabels.size();
    b.rowMark = current().mark;
    return b;
}

bool StudySession::undoMark() {
    if (!canUndoMark())
        return false;
    BeforeMark b = std::move(m_undo.back());
    m_undo.pop_back();
    m_counter = b.counter;
    m_shownCount = b.shownCount;
    // The slot index is worked out as in beforeMark(), so m_shownCount has to be restored before
    // this line for the entry to go back where it came from.
    m_shownList[std::min<size_t>(m_shownCount, m_shownList.size() - 1)] = b.shownSlot;
    if (!b.shownFlags.empty())
        m_shownFlags = std::move(b.shownFlags);
    // This matters when the next question was revealed before the undo. In a Regular Test of 3,
    // question 2 is marked and question 3 revealed, which sets the flag; undoing returns to
    // question 2, and without this line marking it again would end the Test with question 3
    // unmarked.
    m_complete = b.complete;
    // The question comes back as it was marked (its answer on show, unless the question itself
    // was clicked), waiting for a mark.
    m_answerShown = b.answerShown;
    m_score = b.score;
    forgetIncorrectAfter(m_recording, b.incorrectLabels);
    m_topic.QuestionArray[std::clamp<std::uint16_t>(m_counter, 1, MaxQuestions)].mark = b.rowMark;
    return true;
}

// The order of steps matters: the score and the listener use m_counter while it still names the
// marked row, then advanceAfterMark() moves it. The end is handled last, so the results include
// this mark.
MarkOutcome StudySession::mark(bool correct, const QDateTime& now, BeforeMark before) {
    if (questionCount() == 0)
        return {};
    m_undo.push_back(std::move(before));
    MarkOutcome outcome;
    outcome.marked = true;
    outcome.leftRow = m_counter;
    // Once 65535 answers have been marked the score stands still: markings still move on, but no
    // counter wraps round to 0 and the figures stay consistent with each other.
    const bool full = m_score.attempted >= CounterLimit;
    if (!full) {
        if (correct) {
            ++m_score.correct;
        } else {
            ++m_score.incorrect;
            // The label and its source are noted together, both for the row being left. Without a
            // sourceOfRow callback the source is nullopt.
            noteIncorrect(m_recording, current().label,
                          m_listener.sourceOfRow ? m_listener.sourceOfRow(m_counter)
                                                 : std::nullopt);
        }
    }
    if (m_listener.questionMarked)
        m_listener.questionMarked({m_counter, correct, now});
    advanceAfterMark(correct);
    if (m_score.attempted < CounterLimit)
        ++m_score.attempted;
    if (m_complete) {
        m_run = RunState::Ended;
        outcome.ended = true;
        m_undo.clear();
        finish(SessionOutcome::Finished, now);
    }
    return outcome;
}

// A Test goes through its questions and leaves the ending to m_complete. With the eliminator, a
// correct answer flags its row and the session completes when chooseEliminator() says so. Any
// other Practice keeps drawing, whatever the order chosen, and never completes by itself, so it
// runs until stopped.
void StudySession::advanceAfterMark(bool correct) {
    const int n = questionCount();
    m_answerShown = false;
    if (isTest()) {
        if (m_order == Order::Regular) {
            if (m_counter < n)
                ++m_counter;
        } else {
            chooseOnceOnly(false);
        }
    } else if (eliminator()) {
        if (correct)
            m_topic.QuestionArray[m_counter].mark = EliminatorMark::Correct;
        // One slot more than there are questions, so that an index equals its row number: n = 3
        // gives slots 0 to 3, with 0 unused.
        std::vector<EliminatorMark> marks(static_cast<size_t>(n) + 1);
        for (size_t r = 1; r < marks.size(); ++r)
            marks[r] = m_topic.QuestionArray[r].mark;
        const EliminatorResult next = chooseEliminator(n, m_counter, marks, m_draw);
        if (next.complete)
            m_complete = true;
        else
            m_counter = static_cast<std::uint16_t>(next.counter);
    } else {
        m_counter = static_cast<std::uint16_t>(drawOther(n, m_counter, m_draw));
    }
}

// With endsSession true, running out of questions ends the session at once, as next() needs in
// Learning. A Test passes false, since its last question must still be marked and mark() ends it.
void StudySession::chooseOnceOnly(bool endsSession) {
    const bool lastTaken = kovima::chooseOnceOnly(
        questionCount(), {m_counter, m_shownCount, m_shownList, m_shownFlags}, m_draw);
    if (lastTaken && endsSession)
        m_run = RunState::Ended;
}

// Has to run before the counter advances, because it judges the question now on show.
void StudySession::noteTestCompleteOnLastQuestion() {
    if (isTest() && lastQuestionReached())
        m_complete = true;
}

// Takes the score as it stands, so callers must not reset it first. When finishRecording() yields
// no record, the listener isn't called.
void StudySession::finish(SessionOutcome outcome, const QDateTime& now) {
    const auto record = finishRecording(m_recording, m_score.correct, m_score.incorrect,
                                        m_score.attempted, outcome, now);
    if (record && m_listener.sessionEnded)
        m_listener.sessionEnded(*record);
}

} // namespace kovima
