// Automatic advance: arming, the interval timer's tick, pausing and resuming.
#include "app/main_window.h"

#include "session/interval_window.h"

using namespace kovima;

void TForm1::BtnClockClick() {
    Form9->exec();
}

void TForm1::DisarmAutoAdvance() {
    state.AutoAdvanceArmed = false;
    setBackground(PnlTimer, buttonFace());
    BtnClock->setText(unarmedClockCaption(isPractice()));
}

void TForm1::ResumeAutoAdvance() {
    // start() on a running timer would begin a new period; the current one keeps running.
    if (state.AutoAdvanceArmed && sessionRunning() && !Timer->isActive())
        Timer->start();
}

void TForm1::TimerTimer() {
    const SessionState& s = state.session;
    if (isLearning()) {
        if (isRegular() &&
            lastQuestionReached(order(), s.Counter, s.ShownCount, state.topic.NumberOfQuestions))
            BtnStartStopClick();
        else
            BtnNextClick();
        return;
    }

    // Practice and Test: reveal the answer (unless the session has ended), then wait for the
    // learner's mark.
    Timer->stop();
    revealAnswer();
}
