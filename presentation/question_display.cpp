// Showing the current question: its lines, its font code and its number.
#include "app/main_window.h"

using namespace kovima;

void TForm1::ShowCurrentQuestion() {}

void TForm1::ShowQuestionTexts() {}

void TForm1::FontDecodeAndDisplay() {}

void TForm1::ShowQuestionNumber() {}

