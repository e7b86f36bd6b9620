// The question's sounds in the main window's time (see the header).
#include "app/question_sounds.h"

#include "base/io_error.h"
#include "session/study.h"

namespace kovima {

namespace {

// How long a sound problem stays in view.
constexpr int ProblemShownMs = 8000;

} // namespace

QuestionSounds::QuestionSounds(Study& study, QTimer& advance, SoundCue::PlayerMaker makePlayer,
                               QString mediaFolder)
    : m_study(study), m_advance(advance), m_cue(std::move(makePlayer), std::move(mediaFolder)) {
    // The automatic advance waits while sounds play: the interval counts from their end (a
    // revealed answer waits for its mark instead).
    m_cue.finished = [this] {
        if (m_study.session().isLearning() || !m_study.session().answerShown())
            runGuarded([this] { resumeAutoAdvance(); });
    };
    // A sound problem is told beside the speaker for a while, without stopping the study.
    m_problemShown.setSingleShot(true);
    connect(&m_problemShown, &QTimer::timeout, this, [this] { m_study.setSoundProblem({}); });
    m_cue.problem = [this](const QString& text) {
        m_study.setSoundProblem(text);
        m_problemShown.start(ProblemShownMs);
    };
}

void QuestionSounds::questionShown(const QStringList& question, const QStringList& answer) {
    ++m_serial;
    m_pending = false;
    m_question = question;
    m_answer = answer;
    const StudySession& s = m_study.session();
    if (!s.running() || s.endScreenShown()) {
        m_cue.stop();
        m_study.setQuestionSounds(false);
        return;
    }
    const bool withAnswer = s.isLearning();
    const bool any = !question.isEmpty() || (withAnswer && !answer.isEmpty());
    // Drawn only when it changes: from one question with sounds to the next nothing is redrawn.
    m_study.setQuestionSounds(any);
    if (!any) {
        // Nothing plays now (what played is stopped); the answer's sounds wait for the reveal.
        m_cue.questionShown({}, answer, false);
        return;
    }
    // The automatic advance counts from the end of the sounds.
    m_advance.stop();
    m_pending = true;
    const unsigned serial = m_serial;
    // The sound before is stopped and these are started from the event loop, after the question
    // and its picture have been painted: a question with sounds draws as fast as one without.
    QTimer::singleShot(0, this, [this, serial, question, answer, withAnswer] {
        if (serial != m_serial)
            return;
        m_pending = false;
        m_cue.questionShown(question, answer, withAnswer);
        if (!m_cue.playing())
            resumeAutoAdvance();
    });
}

void QuestionSounds::hold() {
    ++m_serial;
    m_pending = false;
    m_cue.questionShown(m_question, m_answer, m_study.session().isLearning(),
                        SoundCue::Start::OnReplay);
}

void QuestionSounds::answerRevealed() {
    // An answer without sounds leaves the question's to the speaker and the replay key.
    if (m_answer.isEmpty())
        return;
    // Revealed before the question's sounds began: they are dropped for the answer's.
    if (m_pending)
        hold();
    m_study.setQuestionSounds(true);
    m_cue.answerRevealed();
}

void QuestionSounds::replay() {
    const StudySession& s = m_study.session();
    if (!s.running() || m_pending || !m_cue.hasSounds())
        return;
    m_cue.replay();
    if (m_cue.playing() && (s.isLearning() || !s.answerShown()))
        m_advance.stop();
}

void QuestionSounds::stop() {
    ++m_serial;
    m_pending = false;
    m_cue.stop();
    m_study.setQuestionSounds(false);
}

void QuestionSounds::keepAfterStop() {
    if (!m_study.session().running() || m_study.session().endScreenShown())
        return;
    hold();
    m_study.setQuestionSounds(m_cue.hasSounds());
}

void QuestionSounds::resumeAutoAdvance() {
    // start() on a running timer would begin a new period; the current one keeps running. While
    // sounds play (or are about to) the period begins at their end.
    const StudySession& s = m_study.session();
    if (s.autoAdvance() && s.running() && !m_advance.isActive() && !m_cue.playing() && !m_pending)
        m_advance.start();
}

} // namespace kovima
