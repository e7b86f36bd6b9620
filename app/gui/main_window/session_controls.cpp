// Starting, stopping and resetting sessions: what the window shows beside the study's view.
#include "app/gui/main_window.h"
#include "app/seams.h"

using namespace kovima;

void TForm1::BtnStartStopClick() {
    // A session that ends leaves the screen as the render shows it; a start goes on here.
    if (study.startStop(seams::now()) != StartStop::Started)
        return;
    // The media files that failed are reported over the first question, the advance held meanwhile.
    if (!study.problems().MediaFilesOk)
        study.reportProblems();
    ResumeAutoAdvance();
    sounds.newSession();
}
