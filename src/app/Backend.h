#pragma once

#include "platform/Platform.h"

#include <QProcessEnvironment>
#include <QString>

#include <memory>

namespace wendlow::app {

// The platform backend the app runs on, chosen at start.
class Backend {
public:
    virtual ~Backend() = default;
    virtual platform::Platform& platform() = 0;
    // Opens what the start does not wait for, once the app's icon shows (see X11Desktop).
    virtual void finishOpening() {}
};

// Picks the backend and says why in `*reason`:
// - WENDLOW_PLATFORM=sim: the simulated desktop (seeded from WENDLOW_SIM_DESKTOP when set).
// - WENDLOW_PLATFORM=x11: the X11 desktop on $DISPLAY; failing to connect is an error.
// - unset: the X11 desktop when $DISPLAY is reachable, no simulated-desktop seed is given and
//   the session is not a Wayland one; the simulated desktop otherwise. A window manager need
//   not run yet (at login the app's autostart entry can win that race): the desktops are
//   taken up once one announces them, and followed when another replaces it.
// The X11 desktop talks to the server on a connection of its own, so it works whatever Qt
// platform plugin the QApplication uses: with the default (xcb) the views are real windows on
// the same display; with QT_QPA_PLATFORM=offscreen the Spaces, switching and hotkeys still
// work but the views are not drawn.
// Returns null with `*error` set when the chosen backend cannot start (an unreadable seed,
// an X display that cannot be reached although WENDLOW_PLATFORM=x11 asks for it).
std::unique_ptr<Backend> chooseBackend(QString* reason, QString* error);

// The choice chooseBackend() makes from the environment alone, before it looks at a display.
enum class BackendPick {
    Sim,       // the simulated desktop
    X11,       // the X11 desktop, asked for by name
    X11IfReachable,  // the X11 desktop when the display can be reached, else the sim
};
struct BackendDecision {
    BackendPick pick = BackendPick::Sim;
    QString reason;
};
// A Wayland session (XDG_SESSION_TYPE=wayland or WAYLAND_DISPLAY set) does not pick X11 by
// itself: through XWayland only the X clients' part of the desktop is visible.
BackendDecision decideBackend(const QProcessEnvironment& env, bool x11Built);
// Whether chooseBackend() may pick the X11 desktop here, from the environment alone.
bool mayPickX11();

}  // namespace wendlow::app
