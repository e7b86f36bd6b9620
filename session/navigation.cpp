// Moving between questions, the box clicks, tooltips and keyboard shortcuts.
#include "app/main_window.h"
#include "app/seams.h"
#include "session/sequencing.h"
#include "session/shortcuts_window.h"

using namespace kovima;

namespace {

const QString EndCaption = QStringLiteral("&End");

bool hasQuestions(const TForm1& f) {
    return f.state.topic.NumberOfQuestions > 0;
}

int questionCount(const TForm1& f) {
    return f.state.topic.NumberOfQuestions;
}

// The media name of the row being left, so a shared picture is not reloaded.
void rememberMedia(TForm1& f) {
    const auto& s = f.state.session;
    if (s.Counter >= 1 && s.Counter <= MaxQuestions)
        f.state.display.LastMediaFile = f.state.topic.QuestionArray[s.Counter].media;
}

// In a Test the last question's reveal (or its box click) lets the next marking end the test.
void markTestCompleteOnLastQuestion(TForm1& f) {
    if (!f.isTest())
        return;
    const auto& s = f.state.session;
    const int n = questionCount(f);
    if ((f.isRegular() && s.Counter == n) || (f.isRandom() && s.ShownCount == n))
        f.state.session.SessionComplete = true;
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
        if (!f.isLearning() || f.BtnStartStop->text() != QLatin1String("&Stop"))
            return NoMoves;
        return f.isRegular() ? AllMoves : f.isRandom() ? RandomMoves : NoMoves;
    }
    if (b == f.BtnSearch)
        return f.isRegular() ? AllMoves : NoMoves;
    return NoMoves;
}

} // namespace

void TForm1::BtnNextClick() {
    if (BtnNext->text() == EndCaption) {
        BtnNext->setText(QStringLiteral("&Next"));
        BtnStartStopClick();
        return;
    }
    if (!hasQuestions(*this))
        return;
    rememberMedia(*this);
    SessionState& s = state.session;
    const int n = questionCount(*this);
    if (isRegular()) {
        BtnPrevious->setEnabled(true);
        if (s.Counter < n)
            ++s.Counter;
        if (s.Counter == n) {
            BtnNext->setEnabled(false);
            focusControl(BtnPrevious);
        }
    } else if (isRandom()) {
        if (CheckBox1->isChecked()) {
            ChooseOnceOnly(true);
        } else {
            s.PreviousCounter = s.Counter;
            s.Counter =
                static_cast<std::uint16_t>(drawOther(n, s.PreviousCounter, seams::randomInt));
            BtnPrevious->setEnabled(false);
        }
    }
    ShowCurrentQuestion();
}

void TForm1::BtnPreviousClick() {
    if (!hasQuestions(*this))
        return;
    rememberMedia(*this);
    SessionState& s = state.session;
    BtnNext->setEnabled(true);
    if (s.Counter > 1)
        --s.Counter;
    if (s.Counter == 1) {
        BtnPrevious->setEnabled(false);
        focusControl(BtnNext);
    }
    ShowCurrentQuestion();
}

void TForm1::GoFirst() {
    if (!hasQuestions(*this))
        return;
    rememberMedia(*this);
    state.session.Counter = 1;
    BtnNext->setEnabled(true);
    BtnPrevious->setEnabled(false);
    focusControl(BtnNext);
    ShowCurrentQuestion();
}

void TForm1::GoLast() {
    if (!hasQuestions(*this))
        return;
    rememberMedia(*this);
    state.session.Counter = state.topic.NumberOfQuestions;
    BtnPrevious->setEnabled(true);
    BtnNext->setEnabled(false);
    focusControl(BtnPrevious);
    ShowCurrentQuestion();
}

void TForm1::ChooseOnceOnly(bool endCaptions) {
    SessionState& s = state.session;
    const bool last =
        chooseOnceOnly(questionCount(*this), {s.Counter, s.ShownCount, s.ShownList, s.ShownFlags},
                       seams::randomInt);
    if (last && endCaptions) {
        BtnStartStop->setText(QStringLiteral("&Reset"));
        BtnNext->setText(EndCaption);
    }
}

void TForm1::MemoQuestionClick() {
    if (isLearning()) {
        if (BtnNext->text() == EndCaption) {
            BtnNextClick();
        } else if (BtnNext->isEnabled()) {
            BtnNextClick();
            const bool toNext = (BtnNext->isEnabled() && isRegular()) || isRandom();
            focusControl(toNext ? BtnNext : BtnPrevious);
        } else {
            focusControl(BtnPrevious);
        }
        return;
    }
    // Practice and Test: a click before the reveal counts as a correct answer.
    if (!MemoAnswer->isHidden() || !hasQuestions(*this))
        return;
    markTestCompleteOnLastQuestion(*this);
    BmbCorrectClick();
    focusControl(BtnStartStop);
}

void TForm1::MemoAnswerClick() {
    if (!isLearning())
        return;
    if (isRegular()) {
        if (BtnPrevious->isEnabled()) {
            BtnPreviousClick();
            focusControl(BtnPrevious->isEnabled() ? BtnPrevious : BtnNext);
        } else {
            focusControl(BtnNext);
        }
    } else if (isRandom()) {
        const bool ending = BtnNext->text() == EndCaption;
        BtnNextClick();
        if (!ending)
            focusControl(BtnNext);
    }
}

void TForm1::PnlAnswerClick() {
    const QString caption = PnlAnswer->text().toUpper();
    if (caption == QLatin1String("KNOWLEDGE SYSTEM") || caption == QLatin1String("THANK YOU!"))
        return;
    BmbCorrect->setEnabled(true);
    BmbIncorrect->setEnabled(true);
    MemoAnswer->show();
    PnlAnswer->hide();
    markTestCompleteOnLastQuestion(*this);
    focusControl(Panel1);
}

void TForm1::MemoQuestionMouseMove() {
    QString tip;
    if (isLearning()) {
        if (BtnNext->isEnabled())
            tip = BtnNext->text() == EndCaption ? QStringLiteral("Click = End")
                                                : QStringLiteral("Click = Next");
    } else if (MemoAnswer->isHidden()) {
        tip = QStringLiteral("Click = Correct");
    }
    MemoQuestion->setToolTip(tip);
}

void TForm1::MemoAnswerMouseMove() {
    QString tip;
    if (isLearning() && isRegular()) {
        if (BtnPrevious->isEnabled())
            tip = QStringLiteral("Click = Back");
    } else if (isLearning() && isRandom()) {
        tip = BtnNext->text() == EndCaption ? QStringLiteral("Click = End")
                                            : QStringLiteral("Click = Next");
    }
    MemoAnswer->setToolTip(tip);
}

void TForm1::PnlQuestionMouseMove() {
    const QString caption = PnlQuestion->text();
    const bool ended =
        caption == QLatin1String("End of Test") || caption == QLatin1String("End of Practice");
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
