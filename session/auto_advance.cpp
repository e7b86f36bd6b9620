// Automatic advance: arming, the interval timer's tick, pausing and resuming.
#include "app/main_window.h"

#include "session/interval_window.h"

using namespace kovima;

namespace {

bool sessionRunning(const TForm1& f) {
    return f.BtnStartStop->text() == QLatin1String("&Stop");
}

// A session that has ended shows one of these in the answer panel.
bool sessionEndShown(const TForm1& f) {
    const QString text = f.PnlAnswer->text().toUpper();
    return text == QLatin1String("KNOWLEDGE SYSTEM") || text == QLatin1String("THANK YOU!");
}

} // namespace

void TForm1::BtnClockClick() {
    Form9->exec();
}

void TForm1::DisarmAutoAdvance() {
    state.AutoAdvanceArmed = false;
    setBackground(PnlTimer, buttonFace());
    BtnClock->setText(isPractice() ? QStringLiteral("Au&to")
                                   : QStringLiteral("Au&tomatic   Advance"));
}

void TForm1::ResumeAutoAdvance() {
    // start() on a running timer would begin a new period; the current one keeps running.
    if (state.AutoAdvanceArmed && sessionRunning(*this) && !Timer->isActive())
        Timer->start();
}

void TForm1::TimerTimer() {
    if (isLearning()) {
        if (isRegular() && state.session.Counter == state.topic.NumberOfQuestions)
            BtnStartStopClick();
        else
            BtnNextClick();
        return;
    }

    // Practice and Test: reveal the answer, then wait for the learner's mark.
    Timer->stop();
    if (sessionEndShown(*this))
        return;
    BmbCorrect->setEnabled(true);
    BmbIncorrect->setEnabled(true);
    MemoAnswer->show();
    PnlAnswer->hide();
    if (isTest()) {
        const std::uint16_t n = state.topic.NumberOfQuestions;
        SessionState& s = state.session;
        if ((isRegular() && s.Counter == n) || (isRandom() && s.ShownCount == n))
            s.SessionComplete = true;
    }
}
