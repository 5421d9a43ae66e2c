/*
 * Answers true whenever reordering is reported or cannot be ruled out, even without a workspace.
 */
#include "services/core/SpaceOrder.h"

namespace wendlow {

bool spacesReorderByUse(const platform::Platform& platform) {
    if (platform.capabilities && platform.capabilities->reordersSpaces()) return true;
    if (!platform.workspace) return true;
    return platform.workspace->dockMruSpaces().value_or(true);
}

}  // namespace wendlow
