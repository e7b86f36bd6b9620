// Marking answers, the advance after marking, the end screens and the statistics.
#include "app/gui/main_window.h"
#include "app/seams.h"
#include "session/sequencing.h"

using namespace kovima;

namespace {

// The eight labels, the gauge and the eleven scale marks.
std::vector<QWidget*> statisticsControls(TForm1& f) {
    std::vector<QWidget*> controls = {f.Label7,       f.LblCorrect,    f.Label8,
                                      f.LblIncorrect, f.Label10,       f.LblAttempted,
                                      f.Label9,       f.LblPercentage, f.Gauge1};
    for (size_t i = 1; i < f.Shape.size(); ++i)
        controls.push_back(f.Shape[i]);
    return controls;
}

} // namespace

void TForm1::BmbCorrectClick() {
    AdvanceAfterMarking(study.markCorrect(seams::now()));
}

void TForm1::BmbIncorrectClick() {
    AdvanceAfterMarking(study.markIncorrect(seams::now()));
}

void TForm1::AdvanceAfterMarking(const MarkOutcome& outcome) {
    if (!outcome.marked)
        return;
    // The focus moves on before the buttons are disabled and the answer hidden: a disabled or
    // hidden control that holds the focus would pass it on down the Tab order, to Close.
    PnlAnswer->show();
    focusSessionControl();
    BmbCorrect->setEnabled(false);
    BmbIncorrect->setEnabled(false);
    MemoAnswer->hide();
    MemoQuestion->clearLines();
    MemoAnswer->clearLines();
    state.display.LastMediaFile = study.topic().QuestionArray[outcome.leftRow].media;
    if (outcome.ended) {
        ShowEndScreen(isTest() ? QStringLiteral("End of Test") : QStringLiteral("End of Practice"));
    } else {
        ShowCurrentQuestion();
        ResumeAutoAdvance();
    }
    showScore();
    writeEndedSessions();
}

void TForm1::ShowEndScreen(const QString& text) {
    StopSounds();
    MemoQuestion->hide();
    PnlQuestion->setText(text);
    PnlQuestion->show();
    PnlAnswer->setText(QStringLiteral("Thank You!"));
    showRunState();
    focusControl(BtnStartStop);
    showRestingNumber();
    ShowDefaultPicture();
}

void TForm1::showScore() {
    const StudySession::Score& score = study.score();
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
    study.resetScore();
    showScore();
}

void TForm1::ShowStatistics() {
    for (QWidget* w : statisticsControls(*this))
        w->show();
}

void TForm1::HideStatistics() {
    for (QWidget* w : statisticsControls(*this))
        w->hide();
}

void TForm1::EnableStatistics() {
    for (QWidget* w : statisticsControls(*this))
        w->setEnabled(true);
}

void TForm1::DisableStatistics() {
    for (QWidget* w : statisticsControls(*this))
        w->setEnabled(false);
}
