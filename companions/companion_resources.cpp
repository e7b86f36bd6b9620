// The companion windows' resources (pictures and texts), registered before their first use.
#include "companions/companion_resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares its function where it is used, so it must stand outside a namespace.
static void registerCompanionResources() {
    Q_INIT_RESOURCE(companions);
}

namespace kovima {

void ensureCompanionResources() {
    static const bool registered = [] {
        registerCompanionResources();
        return true;
    }();
    (void)registered;
}

} // namespace kovima
