// Starting, stopping and resetting sessions: what the window shows beside the study's view.
#include "app/gui/main_window.h"
#include "app/io_error.h"
#include "app/seams.h"

using namespace kovima;

void TForm1::showIdle() {
    Timer->stop();
    StopSounds();
    MemoQuestion->clearLines();
    MemoAnswer->clearLines();
    PnlPicture->setText(QString());
    ShowDefaultPicture();
    // The session's controls were disabled or hidden under the focus (Next at the end of a
    // Learning session, a marking button or the answer by Alt+S); the focus goes to Start rather
    // than on down the Tab order to Close.
    focusSessionControl();
}

void TForm1::BtnStartStopClick() {
    StartStop outcome = StartStop::Stopped;
    try {
        outcome = study.startStop(seams::now());
    } catch (const IoError&) {
        // The error box reports it; the window goes back to idle rather than stay half-started.
        showIdle();
        throw;
    }
    switch (outcome) {
    case StartStop::Refreshed:
        return;
    case StartStop::Refused:
    case StartStop::Stopped:
        showIdle();
        return;
    case StartStop::Started:
        break;
    }
    focusSessionControl();
    // The media files that failed are reported over the first question, the advance held meanwhile.
    if (!study.problems().MediaFilesOk)
        study.reportProblems();
    ResumeAutoAdvance();
    sounds.newSession();
}
