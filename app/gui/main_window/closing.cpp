// The ways of closing the main window: Close and Esc ask first, the close box does not.
#include "app/gui/main_window.h"
#include "app/gui/shutdown_window.h"

#include <QCloseEvent>

void TForm1::BtnCloseClick() {
    sounds.stop();
    // Silent while the confirmation is asked; a learner who stays keeps the speaker and the
    // replay key for the question on show.
    if (Form12->exec() == QDialog::Rejected)
        sounds.keepAfterStop();
}

void TForm1::closeEvent(QCloseEvent* e) {
    // The close box ends the program at once, without the confirmation.
    e->accept();
    sounds.stop();
    endProgram();
}
