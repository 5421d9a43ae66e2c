#pragma once

#include "platform/Platform.h"

#include <optional>

namespace wendlow {

// The screen under the mouse pointer, else the main screen, else the first; none when the
// platform knows no screen.
std::optional<platform::ScreenInfo> screenUnderMouse(const platform::Platform& platform);

}  // namespace wendlow
