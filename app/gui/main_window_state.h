// The main window's own state beside the study: the look it shows and the start-up's findings.
#pragma once

#include "appearance/settings_file.h"

namespace kovima {

// The main window's state besides the study session (which owns the loaded topic).
struct KovimaState {
    // The look as applied: read from the settings file, or chosen in the customise window.
    settings::Look look;
    bool DiskNotWritable = false;
    bool activationDone = false;
};

} // namespace kovima
