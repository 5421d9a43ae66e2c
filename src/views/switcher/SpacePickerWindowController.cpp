/*
 * Flips the shown flag on each call; the display is looked up only on the flip to shown, so
 * closing the panel leaves the last UUID in place.
 */
#include "views/switcher/SpacePickerWindowController.h"

#include "services/core/Shared.h"
#include "views/common/ScreenUnderMouse.h"

namespace wendlow {

WENDLOW_DEFINE_SHARED(SpacePickerWindowController)

SpacePickerWindowController::SpacePickerWindowController(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {}

void SpacePickerWindowController::toggle() {
    if (shown_) {
        shown_ = false;
        return;
    }
    const std::optional<platform::ScreenInfo> screen = screenUnderMouse(platform_);
    displayUUID_ = screen ? screen->uuid : QString();
    shown_ = true;
}

}  // namespace wendlow
