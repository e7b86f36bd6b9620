// The question's sounds in the main window: when they start and stop, the speaker, their problems.
#include "app/gui/main_window.h"

#include "presentation/sound_marks.h"

using namespace kovima;

namespace {

QStringList questionSounds(const StudySession& s) {
    const QuestionRow& row = s.current();
    return questionSoundsOf(row.question, row.media);
}

QStringList answerSounds(const StudySession& s) {
    return answerSoundsOf(s.current().answer);
}

} // namespace

void TForm1::CueQuestionSounds() {
    ++m_soundCue;
    m_soundPending = false;
    if (!study.session().running() || study.session().endScreenShown()) {
        sounds.stop();
        study.setQuestionSounds(false);
        return;
    }
    const QStringList question = questionSounds(study.session());
    const QStringList answer = answerSounds(study.session());
    const bool withAnswer = study.session().isLearning();
    const bool any = !question.isEmpty() || (withAnswer && !answer.isEmpty());
    // Drawn only when it changes: from one question with sounds to the next nothing is redrawn.
    study.setQuestionSounds(any);
    if (!any) {
        // Nothing plays now (what played is stopped); the answer's sounds wait for the reveal.
        sounds.questionShown({}, answer, false);
        return;
    }
    // The automatic advance counts from the end of the sounds.
    Timer->stop();
    m_soundPending = true;
    const unsigned cue = m_soundCue;
    // The sound before is stopped and these are started from the event loop, after the question
    // and its picture have been painted: a question with sounds draws as fast as one without.
    QTimer::singleShot(0, this, [this, cue, question, answer, withAnswer] {
        if (cue != m_soundCue)
            return;
        m_soundPending = false;
        sounds.questionShown(question, answer, withAnswer);
        if (!sounds.playing())
            ResumeAutoAdvance();
    });
}

void TForm1::HoldQuestionSounds() {
    ++m_soundCue;
    m_soundPending = false;
    sounds.questionShown(questionSounds(study.session()), answerSounds(study.session()),
                         study.session().isLearning(), SoundCue::Start::OnReplay);
}

void TForm1::CueAnswerSounds() {
    // An answer without sounds leaves the question's to the speaker and the replay key.
    if (answerSounds(study.session()).isEmpty())
        return;
    // Revealed before the question's sounds began: they are dropped for the answer's.
    if (m_soundPending)
        HoldQuestionSounds();
    study.setQuestionSounds(true);
    sounds.answerRevealed();
}

void TForm1::ReplaySounds() {
    if (!study.session().running() || m_soundPending || !sounds.hasSounds())
        return;
    sounds.replay();
    if (sounds.playing() && (study.session().isLearning() || !study.session().answerShown()))
        Timer->stop();
}

void TForm1::StopSounds() {
    ++m_soundCue;
    m_soundPending = false;
    sounds.stop();
    study.setQuestionSounds(false);
}

void TForm1::ResumeAutoAdvance() {
    // start() on a running timer would begin a new period; the current one keeps running. While
    // sounds play (or are about to) the period begins at their end.
    if (study.session().autoAdvance() && study.session().running() && !Timer->isActive() &&
        !sounds.playing() && !m_soundPending)
        Timer->start();
}
