// Opening the search, quotation and about windows from the main window.
#include "app/main_window.h"

using namespace kovima;

void TForm1::BtnSearchClick() {}

void TForm1::PnlQuestionClick() {}

void TForm1::BtnAboutClick() {}

