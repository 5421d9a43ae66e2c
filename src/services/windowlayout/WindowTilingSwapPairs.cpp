// The drag controller's side of the swap buttons: they reach the platform and their views
// through it.

#include "services/windowlayout/WindowTilingDragController.h"

namespace wendlow {

void WindowTilingDragController::setGridSwapFactory(GridSwapFactory* factory) {
    swapButton.attach(&platform_, factory);
}

}  // namespace wendlow
