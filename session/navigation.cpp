// Moving between questions, the box clicks, tooltips and keyboard shortcuts.
#include "app/main_window.h"

using namespace kovima;

void TForm1::BtnNextClick() {}
void TForm1::BtnPreviousClick() {}
void TForm1::GoFirst() {}
void TForm1::GoLast() {}
void TForm1::ChooseOnceOnly(bool) {}
void TForm1::MemoQuestionClick() {}
void TForm1::MemoAnswerClick() {}
void TForm1::PnlAnswerClick() {}
void TForm1::MemoQuestionMouseMove() {}
void TForm1::MemoAnswerMouseMove() {}
void TForm1::PnlQuestionMouseMove() {}
bool TForm1::FormKeyDown(int, Qt::KeyboardModifiers) { return false; }
bool TForm1::ButtonKeyDown(QPushButton*, int, Qt::KeyboardModifiers) { return false; }
