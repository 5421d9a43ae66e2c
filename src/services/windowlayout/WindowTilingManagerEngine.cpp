/*
 * Creates the tiling engine on first use and hands out the same instance from then on.
 */
#include "services/arrangement/WindowTilingEngine.h"
#include "services/windowlayout/WindowTilingManager.h"

namespace wendlow {

WindowTilingEngine& WindowTilingManager::engine() const {
    if (!engine_) engine_ = new WindowTilingEngine(platform_, const_cast<WindowTilingManager*>(this));
    return *engine_;
}

}  // namespace wendlow
