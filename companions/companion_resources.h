// The companion windows' resources (pictures and texts), registered before their first use.
#pragma once

namespace kovima {
// The resources are compiled into a static library, whose unreferenced objects the linker drops;
// this registers them explicitly, once.
void ensureCompanionResources();
} // namespace kovima
