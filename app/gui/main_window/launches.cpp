// The Editor and Browser buttons, and the ways of closing the main window.
#include "app/gui/main_window.h"
#include "app/gui/shutdown_window.h"
#include "base/io_error.h"
#include "base/kovima_folder.h"
#include "base/seams.h"

#include <QFileInfo>

using namespace kovima;

void TForm1::BtnEditClick() {
    study.problems().EditorMissing = false;
    const auto editor = KovimaFolder().find(KovimaFolder::EditorProgram);
    if (editor && QFileInfo(*editor).isFile()) {
        const auto result = seams::launch(*editor, seams::LaunchKind::Program);
        if (!result.ok)
            seams::showErrorBox(result.error);
        return;
    }
    study.problems().EditorMissing = true;
    study.reportProblems();
}

void TForm1::BtnBrowserClick() {
    const auto page = KovimaFolder().find(KovimaFolder::BrowserPage);
    if (!page || !QFileInfo(*page).isFile())
        return;
    const auto result = seams::launch(*page, seams::LaunchKind::File);
    if (!result.ok)
        seams::showErrorBox(result.error);
}

void TForm1::BtnCloseClick() {
    sounds.stop();
    // Silent while the confirmation is asked; a learner who stays keeps the speaker and the
    // replay key for the question on show.
    if (Form12->exec() == QDialog::Rejected)
        sounds.keepAfterStop();
}
