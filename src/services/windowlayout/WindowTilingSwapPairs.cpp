// The drag controller's side of the swap buttons: they reach the platform and their views
// through it.

#include "services/windowlayout/WindowTilingDragController.h"

namespace wendlow {

void WindowTilingDragController::setGridSwapFactory(GridSwapFactory* factory) {
    swapButton.attach(&platform_, factory);
}

void WindowTilingDragController::hideSwapButtons() { swapButton.hideAll(); }

void WindowTilingDragController::updateSwapButtonsFor(const WindowGridLayout& layout,
                                                      const platform::ScreenInfo& screen, double gap) {
    swapButton.update(layout, screen, gap);
}

bool WindowTilingDragController::swapButtonsContain(QPointF at) const { return swapButton.contains(at); }

}  // namespace wendlow
