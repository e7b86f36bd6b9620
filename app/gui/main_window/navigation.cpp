// Moving between questions, the box clicks, tooltips and keyboard shortcuts.
#include "app/gui/main_window.h"
#include "base/seams.h"
#include "session/gui/shortcuts_window.h"
#include "session/sequencing.h"

using namespace kovima;

namespace {

enum class Move { None, First, Last, Previous, Next };

// Ctrl+Home, Ctrl+End, Ctrl+Page Up, Ctrl+Page Down.
using MoveRow = std::array<Move, 4>;
constexpr MoveRow AllMoves = {Move::First, Move::Last, Move::Previous, Move::Next};
constexpr MoveRow RandomMoves = {Move::None, Move::None, Move::Next, Move::Next};
constexpr MoveRow NoMoves = {Move::None, Move::None, Move::None, Move::None};

// The buttons the Ctrl moves work from.
enum class Keyed { Next, Previous, Session, Search, Other };

MoveRow movesFor(const StudySession& s, Keyed button) {
    const MoveRow& byOrder = s.isRandom() ? RandomMoves : AllMoves;
    switch (button) {
    case Keyed::Next:
        return byOrder;
    case Keyed::Previous:
        return AllMoves;
    case Keyed::Session:
        return s.isLearning() && s.running() ? byOrder : NoMoves;
    case Keyed::Search:
        return s.isRandom() ? NoMoves : AllMoves;
    case Keyed::Other:
        break;
    }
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
    if (!study.session().nextBack().next)
        focusControl(BtnPrevious);
}

void TForm1::BtnPreviousClick() {
    if (study.session().questionCount() == 0)
        return;
    study.back();
    if (!study.session().nextBack().back)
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
    focusControl(study.session().nextBack().next ? BtnNext : BtnPrevious);
}

void TForm1::MemoQuestionClick() {
    const StudySession& s = study.session();
    if (s.isLearning()) {
        if (s.nextEnds()) {
            BtnNextClick();
        } else if (s.nextBack().next) {
            BtnNextClick();
            const bool toNext = s.nextBack().next || s.isRandom();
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
    const StudySession& s = study.session();
    if (!s.isLearning())
        return;
    if (!s.isRandom()) {
        if (s.nextBack().back) {
            BtnPreviousClick();
            focusControl(s.nextBack().back ? BtnPrevious : BtnNext);
        } else {
            focusControl(BtnNext);
        }
    } else {
        const bool ending = s.nextEnds();
        BtnNextClick();
        if (!ending)
            focusControl(BtnNext);
    }
}

bool TForm1::revealAnswer() {
    // The answer takes the panel's place, and its focus too: hidden with the focus, the panel
    // passes it on down the Tab order. Elsewhere the focus stays where the learner left it.
    const bool panelFocused = PnlAnswer->hasFocus();
    if (!study.reveal())
        return false;
    if (panelFocused)
        focusControl(MemoAnswer);
    sounds.answerRevealed();
    return true;
}

void TForm1::goToQuestion(std::uint16_t counter) {
    study.goTo(counter);
}

bool TForm1::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Escape) {
        BtnCloseClick();
        return true;
    }
    // The replay key while a session runs (the lists, where a letter chooses, are off then).
    if (key == ReplaySoundKey && !(modifiers & ~Qt::ShiftModifier) && study.session().running()) {
        sounds.replay();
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
    case StudyKey::UndoMark:
        if (!study.session().canUndoMark())
            return false;
        study.undoMark();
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
    const Keyed keyed =
        button == BtnNext       ? Keyed::Next
        : button == BtnPrevious ? Keyed::Previous
        : button == BtnStartStop || button == BtnAbout || button == BtnBrowser || button == BtnClose
            ? Keyed::Session
        : button == BtnSearch ? Keyed::Search
                              : Keyed::Other;
    switch (movesFor(study.session(), keyed)[column]) {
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
