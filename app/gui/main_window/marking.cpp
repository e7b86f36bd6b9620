// Marking answers, the advance after marking, the end screens and the statistics.
#include "app/gui/main_window.h"
#include "base/seams.h"

using namespace kovima;

void TForm1::BmbCorrectClick() {
    AdvanceAfterMarking(study.markCorrect(seams::now()));
}

void TForm1::BmbIncorrectClick() {
    AdvanceAfterMarking(study.markIncorrect(seams::now()));
}

void TForm1::AdvanceAfterMarking(const MarkOutcome& outcome) {
    if (!outcome.marked)
        return;
    // The next question, or the end screen, is drawn by now (the study said so).
    if (!outcome.ended)
        sounds.resumeAutoAdvance();
    // The marking buttons just disabled and the answer just hidden passed the focus on down the
    // Tab order; it goes to the next answer area, or to Reset on the end screen.
    focusSessionControl();
}
