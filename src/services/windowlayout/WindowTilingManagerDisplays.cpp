// Moving windows between displays, and putting placed windows back after the screens changed,
// in WindowTilingManager.

#include "services/windowlayout/WindowTilingManager.h"

namespace wendlow {

Async<void> WindowTilingManager::moveWindowToOtherDisplay(int, bool) { co_return; }

Async<void> WindowTilingManager::reapplyPlacementIntents() {
    setBusy(false);
    co_return;
}

}  // namespace wendlow
