// Starting, stopping and resetting sessions: what the window shows beside the study's view.
#include "app/gui/main_window.h"
#include "app/gui/problem_report.h"
#include "base/seams.h"

#include <QListWidget>

using namespace kovima;

void TForm1::BtnStartStopClick() {
    // A session that ends leaves the screen as the render shows it; a start goes on here.
    if (study.startStop(seams::now()) != StartStop::Started)
        return;
    // The report lists the media lines of this load that failed.
    Form10->ListBox->clear();
    Form10->ListBox->addItems(study.mediaProblems());
    // The media files that failed are reported over the first question, the advance held meanwhile.
    if (!study.problems().MediaFilesOk)
        study.reportProblems();
    sounds.resumeAutoAdvance();
    sounds.newSession();
}
