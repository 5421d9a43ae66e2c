#pragma once

#include "platform/SurfaceHints.h"

namespace wendlow {

// An ordinary window with the window manager's title bar, on every desktop and listed in
// taskbars: what the settings and onboarding windows are on the desktop.
inline platform::SurfaceSpec ordinaryWindowSurface() {
    platform::SurfaceSpec spec;
    spec.kind = platform::SurfaceKind::Normal;
    spec.level = platform::WindowLevel::Normal;
    spec.allSpaces = true;
    spec.takesFocus = true;
    spec.offTaskbar = false;
    spec.frameless = false;
    return spec;
}

}  // namespace wendlow
