// Moving between questions, the box clicks, tooltips and keyboard shortcuts.
#include "app/gui/main_window.h"
#include "app/seams.h"
#include "session/gui/shortcuts_window.h"
#include "session/sequencing.h"

using namespace kovima;

namespace {

QString nextTip(const TForm1& f) {
    return f.study.session().nextEnds() ? QStringLiteral("Click = End")
                                        : QStringLiteral("Click = Next");
}

enum class Move { None, First, Last, Previous, Next };

// Ctrl+Home, Ctrl+End, Ctrl+Page Up, Ctrl+Page Down.
using MoveRow = std::array<Move, 4>;
constexpr MoveRow AllMoves = {Move::First, Move::Last, Move::Previous, Move::Next};
constexpr MoveRow RandomMoves = {Move::None, Move::None, Move::Next, Move::Next};
constexpr MoveRow NoMoves = {Move::None, Move::None, Move::None, Move::None};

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

void TForm1::BtnNextClick() {
    if (study.session().nextEnds()) {
        BtnStartStopClick();
        return;
    }
    if (study.session().questionCount() == 0)
        return;
    study.next();
    if (!nextBack().next)
        focusControl(BtnPrevious);
}

void TForm1::BtnPreviousClick() {
    if (study.session().questionCount() == 0)
        return;
    study.back();
    if (!nextBack().back)
        focusControl(BtnNext);
}

void TForm1::GoFirst() {
    if (study.session().questionCount() == 0)
        return;
    study.first();
    focusControl(BtnNext);
}

void TForm1::GoLast() {
    if (study.session().questionCount() == 0)
        return;
    study.last();
    focusControl(nextBack().next ? BtnNext : BtnPrevious);
}

void TForm1::MemoQuestionClick() {
    if (isLearning()) {
        if (study.session().nextEnds()) {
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
    // Practice and Test: a click before the reveal counts as a correct answer. The marking moves
    // the focus on to the next question's answer area, or to Reset on the end screen.
    AdvanceAfterMarking(study.markCorrectUnrevealed(seams::now()));
}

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
        const bool ending = study.session().nextEnds();
        BtnNextClick();
        if (!ending)
            focusControl(BtnNext);
    }
}

void TForm1::PnlAnswerClick() {
    if (revealAnswer())
        focusSessionControl();
}

bool TForm1::revealAnswer() {
    // The answer takes the panel's place, and its focus too: hidden with the focus, the panel
    // passes it on down the Tab order. Elsewhere the focus stays where the learner left it.
    const bool panelFocused = PnlAnswer->hasFocus();
    if (!study.reveal())
        return false;
    if (panelFocused)
        focusControl(MemoAnswer);
    CueAnswerSounds();
    return true;
}

void TForm1::focusSessionControl() {
    switch (study.session().run()) {
    case RunState::Idle:
        focusControl(BtnStartStop->isEnabled() ? static_cast<QWidget*>(BtnStartStop)
                                               : static_cast<QWidget*>(CbxSubject));
        return;
    case RunState::Running:
    case RunState::Ended:
        break;
    }
    if (isLearning())
        focusControl(nextBack().next ? BtnNext : BtnPrevious);
    else if (study.session().endScreenShown())
        focusControl(BtnStartStop);
    else
        focusControl(study.session().answerShown() ? static_cast<QWidget*>(MemoAnswer)
                                                   : static_cast<QWidget*>(PnlAnswer));
}

void TForm1::goToQuestion(std::uint16_t counter) {
    study.goTo(counter);
}

void TForm1::MemoQuestionMouseMove() {
    QString tip;
    if (isLearning()) {
        if (nextBack().next)
            tip = nextTip(*this);
    } else if (!study.session().answerShown()) {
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
    const bool ended = study.session().endScreenShown();
    PnlQuestion->setToolTip(ended ? QString() : QStringLiteral("Click for quotation"));
}

bool TForm1::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Escape) {
        BtnCloseClick();
        return true;
    }
    // The replay key while a session runs (the lists, where a letter chooses, are off then).
    if (key == ReplaySoundKey && !(modifiers & ~Qt::ShiftModifier) && sessionRunning()) {
        ReplaySounds();
        return true;
    }
    if (key == Qt::Key_F1) {
        Form16->showKeysOf(study.session().mode());
        Form16->exec();
        return true;
    }
    return false;
}

bool TForm1::studyKeyDown(const QObject* watched, const QKeyEvent& e) {
    const StudyKey asked = studyKeyFor(e.key(), e.modifiers(), e.isAutoRepeat());
    switch (asked) {
    case StudyKey::None:
        return false;
    case StudyKey::Reveal: {
        // A shown answer leaves Space and Enter to the focused control (a marking button presses).
        const bool studyArea = watched == PnlAnswer || watched == MemoAnswer ||
                               watched == MemoQuestion || watched == BmbCorrect ||
                               watched == BmbIncorrect;
        if (!studyArea || study.session().answerShown() || !revealAnswer())
            return false;
        focusSessionControl();
        return true;
    }
    case StudyKey::MarkCorrect:
    case StudyKey::MarkIncorrect:
        // Only a shown answer is marked: a second press finds the next answer hidden.
        if (!study.session().answerShown())
            return false;
        if (asked == StudyKey::MarkCorrect)
            BmbCorrectClick();
        else
            BmbIncorrectClick();
        return true;
    }
    return false;
}

bool TForm1::ButtonKeyDown(QPushButton* button, int key, Qt::KeyboardModifiers modifiers) {
    if (!(modifiers & Qt::ControlModifier))
        return false;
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
    return true;
}
