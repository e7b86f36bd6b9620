// The programs the main window starts (see the header).
#include "app/gui/launches.h"

#include "base/kovima_folder.h"
#include "base/seams.h"
#include "session/study.h"

#include <QFileInfo>

namespace kovima {

// Finds each target through KovimaFolder and launches it only if it is an existing file; a failed
// launch shows the error it returned.
void launchEditor(Study& study) {
    // Cleared first, so an earlier miss does not outlast the file's return.
    study.problems().EditorMissing = false;
    const auto editor = KovimaFolder().find(KovimaFolder::EditorProgram);
    if (editor && QFileInfo(*editor).isFile()) {
        const auto result = seams::launch(*editor, seams::LaunchKind::Program);
        if (!result.ok)
            seams::showErrorBox(result.error);
        // Also taken after a failed start: the file is there, so EditorMissing stays false.
        return;
    }
    study.problems().EditorMissing = true;
    study.reportProblems();
}

void openBrowserPage() {
    const auto page = KovimaFolder().find(KovimaFolder::BrowserPage);
    if (!page || !QFileInfo(*page).isFile())
        return;
    const auto result = seams::launch(*page, seams::LaunchKind::File);
    if (!result.ok)
        seams::showErrorBox(result.error);
}

} // namespace kovima
