// Least forms of what the strip and the live editor ask of the grid toolbar and the side
// tray (the tour, the all-layouts popup, the tray's hover card); each becomes a call into its
// owner once that lands.

#include "services/windowlayout/WindowTilingDragController.h"

namespace wendlow {

bool WindowTilingDragController::gridTourActive() { return false; }

void WindowTilingDragController::gridTourAdvance() {}

void WindowTilingDragController::gridTourBack() {}

void WindowTilingDragController::closeAllLayoutsPopup() {}

void WindowTilingDragController::refreshSideTrayHoverCard() {}

}  // namespace wendlow
