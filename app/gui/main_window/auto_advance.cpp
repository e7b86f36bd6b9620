// Automatic advance: the interval timer's tick (its arming is the interval window's, its pauses
// the question sounds').
#include "app/gui/main_window.h"

using namespace kovima;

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
