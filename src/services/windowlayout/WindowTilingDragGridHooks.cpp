// Least forms of the grid panels' and grid keys' operations that the drag gesture and the
// tiling manager call; the grid's own files replace each.

#include "services/windowlayout/WindowTilingDragController.h"

namespace wendlow {

void WindowTilingDragController::gridStateChanged() {
    // A grid change ends any grid drawing and any gesture in progress.
    editingGrid = false;
    if (gridTimer) platform_.scheduler->cancel(gridTimer);
    gridTimer = 0;
    reset();
}

void WindowTilingDragController::refreshGridStyle() {}

void WindowTilingDragController::updateGridPanels() {}

void WindowTilingDragController::configureLayoutKeys() {}

void WindowTilingDragController::hideDropTargets() {}

void WindowTilingDragController::updateSlotHotkeys() {}

void WindowTilingDragController::updateGridHover() {}

void WindowTilingDragController::handleEscape() { escapeGesture(); }

}  // namespace wendlow
