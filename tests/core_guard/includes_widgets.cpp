// Compiled as part of the core would be: a Widgets header reached through the Qt include root.
// The build must stop at the core's guard (tests/CMakeLists.txt, core_rejects_widget_headers).
#include "base/paths.h"

#include <QtWidgets/QPushButton>

int coreWidgetGuardProbe() {
    return sizeof(QPushButton) > 0 ? 1 : 0;
}
