// Least forms of what the open grid calls in its neighbours: the layout strip, live editing,
// the swap buttons and the cell picker, the toolbar's popup, the grid tour and the side tray.
// Each owner replaces its forms with a call of its own member.

#include "services/windowlayout/AllLayoutsPopup.h"
#include "services/windowlayout/GridTour.h"
#include "services/windowlayout/WindowSideTray.h"
#include "services/windowlayout/WindowTilingDragController.h"

namespace wendlow {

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

void WindowTilingDragController::refreshSideTrayHoverCard() {}

std::optional<QRectF> WindowTilingDragController::sideTrayScreenFrame() const {
    // The tray opens on the screen under the pointer.
    if (!WindowSideTray::shared().active() || !platform_.screens) return std::nullopt;
    const QPointF at = platform_.input ? platform_.input->mouseLocation() : QPointF();
    const QList<platform::ScreenInfo> all = platform_.screens->screens();
    for (const platform::ScreenInfo& s : all)
        if (s.contains(at)) return s.frame;
    return all.isEmpty() ? std::nullopt : std::optional<QRectF>(all.first().frame);
}
bool WindowTilingDragController::sideTrayBusy() const { return false; }
std::optional<quint32> WindowTilingDragController::sideTrayHoveredWindowID() const { return std::nullopt; }
void WindowTilingDragController::placeSideTrayHoveredWindow(int) {}
void WindowTilingDragController::updateSideTrayBackdropHoles() {}

}  // namespace wendlow
