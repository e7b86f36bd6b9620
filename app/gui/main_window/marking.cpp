// Marking answers, the advance after marking, the end screens and the statistics.
#include "app/gui/main_window.h"
#include "app/seams.h"
#include "session/sequencing.h"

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
    MemoQuestion->clearLines();
    MemoAnswer->clearLines();
    state.display.LastMediaFile = study.session().topic().QuestionArray[outcome.leftRow].media;
    if (outcome.ended) {
        ShowEndScreen();
    } else {
        ShowCurrentQuestion();
        ResumeAutoAdvance();
    }
    showScore();
    // The marking buttons just disabled and the answer just hidden passed the focus on down the
    // Tab order; it goes to the next answer area, or to Reset on the end screen.
    focusSessionControl();
}

void TForm1::ShowEndScreen() {
    StopSounds();
    showRestingNumber();
    ShowDefaultPicture();
}

void TForm1::showScore() {
    const StudySession::Score& score = study.session().score();
    LblCorrect->setCaption(QString::number(score.correct));
    LblIncorrect->setCaption(QString::number(score.incorrect));
    LblAttempted->setCaption(QString::number(score.attempted));
    const int percentage = score.percentage();
    LblPercentage->setCaption(QString::number(percentage) + QStringLiteral(" %"));
    Gauge1->setValue(percentage);
    if (score.attempted > 0)
        Gauge1->setBarColour(barColourFor(percentage));
}

void TForm1::ResetStatistics() {
    study.session().resetScore();
    showScore();
}
