// The main window's side of the problem report: the report over the window, and the program's end
// when it cannot go on.
#include "app/gui/main_window.h"

#include "app/gui/problem_report.h"

using namespace kovima;

void TForm1::showProblemReport(const ProblemVerdict& verdict) {
    Form10->report(verdict);
    Form10->exec();
    if (verdict.endsProgram()) {
        endProgram();
        return;
    }
    sounds.resumeAutoAdvance();
}
