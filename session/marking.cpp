// Marking answers, the advance after marking, the end screens and the statistics.
#include "app/main_window.h"
#include "app/seams.h"
#include "session/results_record.h"
#include "session/sequencing.h"

#include <limits>

using namespace kovima;

namespace {

// Takes a Correct or Incorrect marking, moves the session on to another question or an end screen,
// and keeps the score display in step. Both click handlers count the mark, call
// AdvanceAfterMarking, then UpdatePercentage, and write the session down last, once it is
// complete. They share state.session, whose Counter is the 1-based index of the current question
// in QuestionArray. AttemptedCount rises in UpdatePercentage, after the other counters, so the
// handlers test the limit against the total before the current mark.
constexpr std::uint16_t CounterLimit = std::numeric_limits<std::uint16_t>::max();

// Once 65535 answers have been marked the score stands still: markings still move on, but no
// counter wraps round to 0 and the figures stay consistent with each other.
bool scoreFull(const TForm1& f) {
    return f.state.session.AttemptedCount >= CounterLimit;
}

// The eight labels, the gauge and the eleven scale marks.
std::vector<QWidget*> statisticsControls(TForm1& f) {
    std::vector<QWidget*> controls = {f.Label7,       f.LblCorrect,    f.Label8,
                                      f.LblIncorrect, f.Label10,       f.LblAttempted,
                                      f.Label9,       f.LblPercentage, f.Gauge1};
    for (size_t i = 1; i < f.Shape.size(); ++i)
        controls.push_back(f.Shape[i]);
    return controls;
}

// The end screen is on show with the final score: the session is written down.
void recordIfEnded(SessionState& s) {
    if (!s.SessionComplete)
        return;
    if (const auto record = finishRecording(s, SessionOutcome::Finished, seams::now()))
        recordResults(*record);
}

std::vector<QString> eliminatorMarks(const TForm1& f) {
    // One slot more than there are questions, so that index r is question r and slot 0 stays
    // empty.
    std::vector<QString> marks(static_cast<size_t>(f.state.topic.NumberOfQuestions) + 1);
    for (size_t r = 1; r < marks.size(); ++r)
        marks[r] = f.state.topic.QuestionArray[r].mark;
    return marks;
}

} // namespace

void TForm1::BmbCorrectClick() {
    if (state.topic.NumberOfQuestions == 0)
        return;
    SessionState& s = state.session;
    if (!scoreFull(*this))
        ++s.CorrectCount;
    // Set before the advance, which reads it to decide whether the eliminator marks the question
    // as correct.
    s.LastMarkCorrect = true;
    AdvanceAfterMarking();
    LblCorrect->setCaption(QString::number(s.CorrectCount));
    UpdatePercentage();
    recordIfEnded(s);
}

void TForm1::BmbIncorrectClick() {
    if (state.topic.NumberOfQuestions == 0)
        return;
    SessionState& s = state.session;
    if (!scoreFull(*this)) {
        ++s.IncorrectCount;
        // Noted before the advance, while Counter still points at the question just marked. Once
        // the score is full, labels stop together with the count.
        noteIncorrect(s.Recording, state.topic.QuestionArray[s.Counter].label);
    }
    s.LastMarkCorrect = false;
    AdvanceAfterMarking();
    LblIncorrect->setCaption(QString::number(s.IncorrectCount));
    UpdatePercentage();
    recordIfEnded(s);
}

void TForm1::AdvanceAfterMarking() {
    SessionState& s = state.session;
    const int n = state.topic.NumberOfQuestions;
    // The marking buttons stay off until revealAnswer turns them on again, so a button cannot mark
    // the new question before its answer is shown.
    BmbCorrect->setEnabled(false);
    BmbIncorrect->setEnabled(false);
    MemoAnswer->hide();
    PnlAnswer->show();
    MemoQuestion->clearLines();
    MemoAnswer->clearLines();
    // Must be read before Counter moves, as it names the media of the question being left.
    state.display.LastMediaFile = state.topic.QuestionArray[s.Counter].media;

    if (isTest()) {
        if (isRegular()) {
            // With 10 questions, 9 becomes 10 and 10 stays 10. The end comes from SessionComplete,
            // which the reveal or the box click sets before the marking arrives here.
            if (s.Counter < n)
                ++s.Counter;
        } else if (isRandom()) {
            // False, because the last question drawn still has to be answered; ShowEndScreen sets
            // the Ended state later.
            ChooseOnceOnly(false);
        }
        if (s.SessionComplete) {
            ShowEndScreen(QStringLiteral("End of Test"));
            return;
        }
    } else if (CheckBox1->isChecked()) {
        s.PreviousCounter = s.Counter;
        // An incorrect answer leaves the mark as it was. The mark must be written before
        // eliminatorMarks copies the marks, or the draw would not see this answer.
        if (s.LastMarkCorrect)
            state.topic.QuestionArray[s.Counter].mark = QStringLiteral("correct");
        const EliminatorResult next =
            chooseEliminator(n, s.PreviousCounter, eliminatorMarks(*this), seams::randomInt);
        if (next.complete)
            s.SessionComplete = true;
        else
            s.Counter = static_cast<std::uint16_t>(next.counter);
        if (s.SessionComplete) {
            ShowEndScreen(QStringLiteral("End of Practice"));
            return;
        }
    } else {
        s.PreviousCounter = s.Counter;
        s.Counter = static_cast<std::uint16_t>(drawOther(n, s.PreviousCounter, seams::randomInt));
    }
    ShowCurrentQuestion();
    ResumeAutoAdvance();
}

// Replaces the question with the closing text. It does not show PnlAnswer itself:
// AdvanceAfterMarking has already done so and hidden MemoAnswer.
void TForm1::ShowEndScreen(const QString& text) {
    MemoQuestion->hide();
    PnlQuestion->setText(text);
    PnlQuestion->show();
    PnlAnswer->setText(QStringLiteral("Thank You!"));
    setRunState(RunState::Ended);
    focusControl(BtnStartStop);
    showRestingNumber();
    ShowDefaultPicture();
}

// Counts one attempt as well as redrawing the figures, so it must run once per marking and after
// CorrectCount is updated. With 3 correct and 3 attempted before, an incorrect mark makes it 3 of
// 4, shown as 75 %. The increment also keeps the divisor above zero.
void TForm1::UpdatePercentage() {
    SessionState& s = state.session;
    if (s.AttemptedCount < CounterLimit)
        ++s.AttemptedCount;
    LblAttempted->setCaption(QString::number(s.AttemptedCount));
    const int percentage = roundedPercentage(s.CorrectCount, s.AttemptedCount);
    LblPercentage->setCaption(QString::number(percentage) + QStringLiteral(" %"));
    Gauge1->setValue(percentage);
    Gauge1->setBarColour(barColourFor(percentage));
}

// Writes the zero captions directly, since UpdatePercentage would count an attempt.
void TForm1::ResetStatistics() {
    SessionState& s = state.session;
    s.CorrectCount = 0;
    s.IncorrectCount = 0;
    s.AttemptedCount = 0;
    LblCorrect->setCaption(QStringLiteral("0"));
    LblIncorrect->setCaption(QStringLiteral("0"));
    LblAttempted->setCaption(QStringLiteral("0"));
    LblPercentage->setCaption(QStringLiteral("0 %"));
    Gauge1->setValue(0);
    state.topic.HasCustomFonts = false;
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
