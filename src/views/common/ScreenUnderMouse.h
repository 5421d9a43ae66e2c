#pragma once

#include "platform/Platform.h"

#include <optional>

namespace wendlow {

// The screen under the mouse pointer, else the main screen, else the first; none when the
// platform knows no screen. `pointer` is where the pointer is known to be (a key event tells
// it); without it the desktop is asked.
std::optional<platform::ScreenInfo> screenUnderMouse(const platform::Platform& platform,
                                                     std::optional<QPointF> pointer = std::nullopt);

}  // namespace wendlow
