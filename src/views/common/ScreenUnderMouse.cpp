/*
 * Finds a screen by trying the pointer, then the main display, then the first in the list.
 */
#include "views/common/ScreenUnderMouse.h"

namespace wendlow {

std::optional<platform::ScreenInfo> screenUnderMouse(const platform::Platform& platform,
                                                     std::optional<QPointF> pointer) {
    if (!platform.screens) return std::nullopt;
    const QList<platform::ScreenInfo> screens = platform.screens->screens();
    if (screens.isEmpty()) return std::nullopt;
    // The caller's pointer takes precedence; with no input service either, the search moves on to
    // the main display.
    if (!pointer && platform.input) pointer = platform.input->mouseLocation();
    if (pointer) {
        const QPointF mouse = *pointer;
        for (const platform::ScreenInfo& screen : screens)
            if (screen.contains(mouse)) return screen;
    }
    const std::optional<quint32> main = platform.screens->mainDisplayID();
    for (const platform::ScreenInfo& screen : screens)
        if (main && screen.displayNumber == main) return screen;
    // Reached when no listed screen matches; the list is known not to be empty here.
    return screens.first();
}

}  // namespace wendlow
