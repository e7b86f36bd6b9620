// Moving between questions, the box clicks, tooltips and keyboard shortcuts.
#include "app/main_window.h"
#include "app/seams.h"
#include "session/sequencing.h"
#include "session/shortcuts_window.h"

using namespace kovima;

namespace {

// Moves the session between questions and turns clicks and keys into those moves. A move notes the
// media of the row being left, changes state.session.Counter, refreshes the Next and Back state,
// puts the focus on a button that still works, and redraws. The box clicks and the Ctrl keys go
// through the same button handlers, so the limits are kept in one place. In Practice and Test the
// boxes reveal or mark instead, and the marking code then chooses the next question.
bool hasQuestions(const TForm1& f) {
    return f.state.topic.NumberOfQuestions > 0;
}

int questionCount(const TForm1& f) {
    return f.state.topic.NumberOfQuestions;
}

// The media name of the row being left, so a shared picture is not reloaded.
void rememberMedia(TForm1& f) {
    const auto& s = f.state.session;
    // Counter is checked against the array's bounds first; outside 1 to MaxQuestions the
    // remembered name stays unchanged.
    if (s.Counter >= 1 && s.Counter <= MaxQuestions)
        f.state.display.LastMediaFile = f.state.topic.QuestionArray[s.Counter].media;
}

// In a Test the last question's reveal (or its box click) lets the next marking end the test.
void markTestCompleteOnLastQuestion(TForm1& f) {
    // Practice is left out, since there the eliminator decides when the session is complete.
    SessionState& s = f.state.session;
    if (f.isTest() &&
        lastQuestionReached(f.order(), s.Counter, s.ShownCount, f.state.topic.NumberOfQuestions))
        s.SessionComplete = true;
}

bool nextEnds(const TForm1& f) {
    return nextEndsSession(f.state.session.Run, f.isLearning());
}

QString nextTip(const TForm1& f) {
    return nextEnds(f) ? QStringLiteral("Click = End") : QStringLiteral("Click = Next");
}

// None means that the key does nothing on that button, and ButtonKeyDown then reports it as not
// handled.
enum class Move { None, First, Last, Previous, Next };

// Ctrl+Home, Ctrl+End, Ctrl+Page Up, Ctrl+Page Down.
using MoveRow = std::array<Move, 4>;
constexpr MoveRow AllMoves = {Move::First, Move::Last, Move::Previous, Move::Next};
// Random order has no first, last or previous question to go to, so both page keys draw another
// one.
constexpr MoveRow RandomMoves = {Move::None, Move::None, Move::Next, Move::Next};
constexpr MoveRow NoMoves = {Move::None, Move::None, Move::None, Move::None};

// The row depends on the button that got the key as well as on the order. The four general buttons
// move between questions only while a Learning session runs.
MoveRow movesFor(const TForm1& f, const QPushButton* b) {
    if (b == f.BtnNext)
        return f.isRegular() ? AllMoves : f.isRandom() ? RandomMoves : NoMoves;
    if (b == f.BtnPrevious)
        return AllMoves;
    if (b == f.BtnStartStop || b == f.BtnAbout || b == f.BtnBrowser || b == f.BtnClose) {
        if (!f.isLearning() || !f.sessionRunning())
            return NoMoves;
        return f.isRegular() ? AllMoves : f.isRandom() ? RandomMoves : NoMoves;
    }
    if (b == f.BtnSearch)
        return f.isRegular() ? AllMoves : NoMoves;
    return NoMoves;
}

} // namespace

// In Regular order Counter stops at the last question. Otherwise CheckBox1 chooses between drawing
// each question once and drawing any question other than the current one.
void TForm1::BtnNextClick() {
    if (nextEnds(*this)) {
        BtnStartStopClick();
        return;
    }
    if (!hasQuestions(*this))
        return;
    rememberMedia(*this);
    SessionState& s = state.session;
    const int n = questionCount(*this);
    if (isRegular()) {
        if (s.Counter < n)
            ++s.Counter;
    } else if (CheckBox1->isChecked()) {
        // True lets the draw of the last question set the Ended state, so that a further click can
        // end the session.
        ChooseOnceOnly(true);
    } else {
        s.PreviousCounter = s.Counter;
        s.Counter = static_cast<std::uint16_t>(drawOther(n, s.PreviousCounter, seams::randomInt));
    }
    updateNextBack();
    // The refresh may have switched Next off, and a disabled button receives no keys, so the focus
    // goes to Previous.
    if (!nextBack().next)
        focusControl(BtnPrevious);
    ShowCurrentQuestion();
}

void TForm1::BtnPreviousClick() {
    if (!hasQuestions(*this))
        return;
    rememberMedia(*this);
    SessionState& s = state.session;
    if (s.Counter > 1)
        --s.Counter;
    updateNextBack();
    if (!nextBack().back)
        focusControl(BtnNext);
    ShowCurrentQuestion();
}

void TForm1::GoFirst() {
    if (!hasQuestions(*this))
        return;
    rememberMedia(*this);
    state.session.Counter = 1;
    updateNextBack();
    focusControl(BtnNext);
    ShowCurrentQuestion();
}

void TForm1::GoLast() {
    if (!hasQuestions(*this))
        return;
    rememberMedia(*this);
    state.session.Counter = state.topic.NumberOfQuestions;
    updateNextBack();
    // Next is preferred while it is available; at the end of the topic the focus falls back to
    // Previous.
    focusControl(nextBack().next ? BtnNext : BtnPrevious);
    ShowCurrentQuestion();
}

// Draws a question not yet shown and records it in the session's shown list. With endCaptions set,
// drawing the last one also ends the run; Learning asks for this, a Test does not.
void TForm1::ChooseOnceOnly(bool endCaptions) {
    SessionState& s = state.session;
    const bool last =
        chooseOnceOnly(questionCount(*this), {s.Counter, s.ShownCount, s.ShownList, s.ShownFlags},
                       seams::randomInt);
    if (last && endCaptions)
        setRunState(RunState::Ended);
}

void TForm1::MemoQuestionClick() {
    if (isLearning()) {
        // Tested first, because Next then ends the session and the focus must not be moved
        // afterwards.
        if (nextEnds(*this)) {
            BtnNextClick();
        } else if (nextBack().next) {
            BtnNextClick();
            const bool toNext = (nextBack().next && isRegular()) || isRandom();
            focusControl(toNext ? BtnNext : BtnPrevious);
        } else {
            focusControl(BtnPrevious);
        }
        return;
    }
    // Practice and Test: a click before the reveal counts as a correct answer.
    if (!MemoAnswer->isHidden() || !hasQuestions(*this))
        return;
    // Must come before the marking, which reads SessionComplete. In a Regular Test of 10, clicking
    // question 10 without this would redraw question 10 instead of showing the end screen.
    markTestCompleteOnLastQuestion(*this);
    BmbCorrectClick();
    focusControl(BtnStartStop);
}

// In Learning this box goes back in Regular order, but draws another question in Random order,
// where there is no way back.
void TForm1::MemoAnswerClick() {
    if (!isLearning())
        return;
    if (isRegular()) {
        if (nextBack().back) {
            BtnPreviousClick();
            focusControl(nextBack().back ? BtnPrevious : BtnNext);
        } else {
            focusControl(BtnNext);
        }
    } else if (isRandom()) {
        // Read before the click, which may itself set the Ended state by drawing the last
        // question. Read afterwards, that draw would look like the end of the session.
        const bool ending = nextEnds(*this);
        BtnNextClick();
        if (!ending)
            focusControl(BtnNext);
    }
}

void TForm1::PnlAnswerClick() {
    if (revealAnswer())
        focusControl(Panel1);
}

// Returns false and changes nothing when the run state does not allow a reveal. Otherwise it
// undoes what AdvanceAfterMarking closed: the marking buttons come on and the answer replaces its
// panel.
bool TForm1::revealAnswer() {
    if (!answerCanBeRevealed(state.session.Run, isLearning()))
        return false;
    BmbCorrect->setEnabled(true);
    BmbIncorrect->setEnabled(true);
    MemoAnswer->show();
    PnlAnswer->hide();
    markTestCompleteOnLastQuestion(*this);
    return true;
}

// Counter is stored without a range check, so the caller must pass 1 to NumberOfQuestions. Unlike
// GoFirst and GoLast, this leaves the Next and Back state and the focus alone.
void TForm1::goToQuestion(std::uint16_t counter) {
    state.session.Counter = counter;
    // A cleared name makes the media panel redraw even when two questions share a media file.
    state.display.LastMediaFile.clear();
    ShowCurrentQuestion();
}

// Follows the rules of MemoQuestionClick; a click that would do nothing gets an empty tip, which
// clears the old one.
void TForm1::MemoQuestionMouseMove() {
    QString tip;
    if (isLearning()) {
        if (nextBack().next)
            tip = nextTip(*this);
    } else if (MemoAnswer->isHidden()) {
        tip = QStringLiteral("Click = Correct");
    }
    MemoQuestion->setToolTip(tip);
}

void TForm1::MemoAnswerMouseMove() {
    QString tip;
    if (isLearning() && isRegular()) {
        if (nextBack().back)
            tip = QStringLiteral("Click = Back");
    } else if (isLearning() && isRandom()) {
        tip = nextTip(*this);
    }
    MemoAnswer->setToolTip(tip);
}

void TForm1::PnlQuestionMouseMove() {
    const bool ended = endScreenShown(state.session.Run, isLearning());
    PnlQuestion->setToolTip(ended ? QString() : QStringLiteral("Click for quotation"));
}

bool TForm1::FormKeyDown(int key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Escape) {
        BtnCloseClick();
        return true;
    }
    if (key == Qt::Key_F1) {
        Form16->exec();
        return true;
    }
    return false;
}

bool TForm1::ButtonKeyDown(QPushButton* button, int key, Qt::KeyboardModifiers modifiers) {
    if (!(modifiers & Qt::ControlModifier))
        return false;
    // The columns follow the key order of MoveRow. Ctrl+Page Up on Next in Random order gives
    // column 2, which RandomMoves maps to Next.
    size_t column = 0;
    switch (key) {
    case Qt::Key_Home:
        column = 0;
        break;
    case Qt::Key_End:
        column = 1;
        break;
    case Qt::Key_PageUp:
        column = 2;
        break;
    case Qt::Key_PageDown:
        column = 3;
        break;
    default:
        return false;
    }
    switch (movesFor(*this, button)[column]) {
    case Move::None:
        return false;
    case Move::First:
        GoFirst();
        break;
    case Move::Last:
        GoLast();
        break;
    case Move::Previous:
        BtnPreviousClick();
        break;
    case Move::Next:
        BtnNextClick();
        break;
    }
    // The key counts as handled even when the move had no effect, as with Ctrl+Page Up on question
    // 1.
    return true;
}
