// Sending the front window to a cell and restoring a window's original frame in
// WindowTilingManager.

#include "services/windowlayout/WindowTilingManager.h"

namespace wendlow {

void WindowTilingManager::sendFrontWindowToCell() {}

std::optional<WindowTilingManager::CellChoice> WindowTilingManager::sendToCellTargetIndex(
    int, const QList<QStringList>&, const QSet<int>&, const QString&, int, bool, bool) {
    return std::nullopt;
}

Async<void> WindowTilingManager::restoreOriginalFrame() { co_return; }

}  // namespace wendlow
