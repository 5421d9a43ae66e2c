// What the open grid asks of its neighbours: the all-layouts popup, the grid tour and the side
// tray, each answered by its owner.

#include "services/windowlayout/AllLayoutsPopup.h"
#include "services/windowlayout/GridTour.h"
#include "services/windowlayout/WindowTrayPort.h"
#include "services/windowlayout/WindowTilingDragController.h"

namespace wendlow {

// Ends whatever editing state an earlier grid session left behind, as gridStateChanged needs on
// both opening and closing. The setters run only for states that are on, so a grid with nothing
// under way triggers none of them.
void WindowTilingDragController::resetGridEditingState() {
    if (plusTileActive()) setPlusTileActive(false);
    newGridSession = false;
    if (liveGridEditing()) setLiveGridEditing(false);
    commandEditConsumed = false;
    if (hasGridChangesToSave()) setHasGridChangesToSave(false);
    if (helpPanelOpen()) setHelpPanelOpen(false);
}

bool WindowTilingDragController::allLayoutsPopupOpen() const { return AllLayoutsPopup::shared().isOpen(); }
void WindowTilingDragController::closeAllLayoutsPopup() { AllLayoutsPopup::shared().close(); }

bool WindowTilingDragController::gridTourActive() const { return GridTour::shared().active(); }

void WindowTilingDragController::refreshSideTrayHoverCard() { WindowTrayPort::shared().reshowHoverPreview(); }

// Empty when the tray is inactive or its session has no screen. During a session, gridScreens then
// lists no screen and gridTimerTick closes the grid.
std::optional<QRectF> WindowTilingDragController::sideTrayScreenFrame() const {
    const WindowTrayPort& tray = WindowTrayPort::shared();
    if (!tray.active()) return std::nullopt;
    if (const std::optional<platform::ScreenInfo> screen = tray.sessionScreen()) return screen->frame;
    return std::nullopt;
}
// Covers both ends of a tray session, the preparing and the restoring.
bool WindowTilingDragController::sideTrayBusy() const {
    const WindowTrayPort& tray = WindowTrayPort::shared();
    return tray.preparing() || tray.restoring();
}
// Its mere presence matters too: slotPointerStateHolds keeps the digit keys grabbed during a tray
// session just while there is a hovered window id.
std::optional<quint32> WindowTilingDragController::sideTrayHoveredWindowID() const {
    return WindowTrayPort::shared().hoveredCardWindowID();
}
void WindowTilingDragController::placeSideTrayHoveredWindow(int cell) { WindowTrayPort::shared().placeHoveredWindow(cell); }
void WindowTilingDragController::updateSideTrayBackdropHoles() { WindowTrayPort::shared().updateBackdropHoles(); }

}  // namespace wendlow
