#pragma once

#include "platform/Platform.h"
#include "platform/SurfaceHints.h"

class QWidget;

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

// Makes the app an accessory app again unless one of its ordinary windows (visible, at the
// normal level, not a panel, popup or bar) is still on screen.
void restoreAccessoryPolicyIfNoWindows(platform::Platform& platform = platform::Platform::current());

// Lets a closed window go on a later turn; once it is gone the memory it held goes back to
// the system, so a window shown once costs nothing after it closes.
void letGoOfClosedWindow(QWidget* window);

}  // namespace wendlow
