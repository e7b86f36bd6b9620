// Automatic advance: arming, the interval timer's tick, pausing and resuming.
#include "app/gui/main_window.h"

#include "session/gui/interval_window.h"

using namespace kovima;

void TForm1::BtnClockClick() {
    switch (Form9->ask(modeName(study.session().mode()), study.session().autoAdvance())) {
    case TForm9::Outcome::Set:
        study.armClock(Form9->chosenIndex());
        break;
    case TForm9::Outcome::Unset:
        study.disarmClock();
        break;
    case TForm9::Outcome::None:
        break;
    }
}

void TForm1::TimerTimer() {
    if (study.session().isLearning()) {
        if (!study.session().isRandom() && study.session().lastQuestionReached())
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
