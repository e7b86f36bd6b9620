// The programs the main window starts: the Editor, and the Browser's starter page in the desktop's
// own browser.
#pragma once

namespace kovima {

class Study;

// Starts Quillo; a missing one is reported through the study's problem report, a failed start in
// an error box.
void launchEditor(Study& study);
// Opens the Browser's page; nothing happens while it is missing.
void openBrowserPage();

} // namespace kovima
