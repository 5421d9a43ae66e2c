#include "services/windowlayout/WindowTilingDragController.h"

#include "services/core/Shared.h"

namespace wendlow {

WENDLOW_DEFINE_SHARED(WindowTilingDragController)

WindowTilingDragController::WindowTilingDragController(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {}

}  // namespace wendlow
