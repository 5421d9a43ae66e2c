// Dropping a window into a cell and exchanging two windows' cells in WindowTilingManager.

#include "services/windowlayout/WindowTilingManager.h"

namespace wendlow {

Async<bool> WindowTilingManager::drop(TileWindow, QRectF, LayoutDisplay, bool, bool, std::optional<QRectF>, CancelToken) {
    co_return false;
}

Async<bool> WindowTilingManager::dropSwapping(TileWindow, QRectF, LayoutDisplay, std::optional<QRectF>, QList<QRectF>,
                                              std::optional<QRectF>, CancelToken) {
    co_return false;
}

Async<bool> WindowTilingManager::swapPlace(TileWindow, QRectF, QRectF, TileWindow, QRectF, QRectF, LayoutDisplay) {
    co_return false;
}

void WindowTilingManager::swapWindows(const QRectF&, const QRectF&, const LayoutDisplay&) {}

}  // namespace wendlow
