// Opening the search, quotation and about windows from the main window.
#include "app/gui/main_window.h"
#include "companions/gui/about_window.h"
#include "companions/gui/quotation_window.h"
#include "companions/gui/search_window.h"

using namespace kovima;

void TForm1::BtnSearchClick() {
    // The window's buttons hold still while the search moves through the questions.
    study.setSearchOpen(true);
    Form14->exec();
    study.setSearchOpen(false);
}

void TForm1::PnlQuestionClick() {
    // Only the idle panel offers quotations; during and at the end of a session it does nothing.
    if (!PnlQuestion->isHidden() && PnlQuestion->text().toUpper() == QLatin1String("KOVIMA"))
        Form13->exec();
}

void TForm1::BtnAboutClick() {
    Form4->exec();
}
