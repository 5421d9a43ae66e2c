#include "views/common/ScreenUnderMouse.h"

namespace wendlow {

std::optional<platform::ScreenInfo> screenUnderMouse(const platform::Platform& platform) {
    if (!platform.screens) return std::nullopt;
    const QList<platform::ScreenInfo> screens = platform.screens->screens();
    if (screens.isEmpty()) return std::nullopt;
    if (platform.input) {
        const QPointF mouse = platform.input->mouseLocation();
        for (const platform::ScreenInfo& screen : screens)
            if (screen.contains(mouse)) return screen;
    }
    const std::optional<quint32> main = platform.screens->mainDisplayID();
    for (const platform::ScreenInfo& screen : screens)
        if (main && screen.displayNumber == main) return screen;
    return screens.first();
}

}  // namespace wendlow
