#pragma once

#include "platform/Platform.h"

#include <QString>

#include <memory>

namespace wendlow::app {

// The platform backend the app runs on, chosen at start.
class Backend {
public:
    virtual ~Backend() = default;
    virtual platform::Platform& platform() = 0;
};

// Picks the backend and says why in `*reason`:
// - WENDLOW_PLATFORM=sim: the simulated desktop (seeded from WENDLOW_SIM_DESKTOP when set).
// - WENDLOW_PLATFORM=x11: the X11 desktop on $DISPLAY; failing to connect is an error.
// - unset: the X11 desktop when $DISPLAY is reachable and its window manager announces EWMH
//   desktops (_NET_SUPPORTED lists _NET_NUMBER_OF_DESKTOPS and _NET_CURRENT_DESKTOP) and no
//   simulated-desktop seed is given; the simulated desktop otherwise.
// The X11 desktop talks to the server on a connection of its own, so it works whatever Qt
// platform plugin the QApplication uses: with the default (xcb) the views are real windows on
// the same display; with QT_QPA_PLATFORM=offscreen the Spaces, switching and hotkeys still
// work but the views are not drawn.
// Returns null with `*error` set when the chosen backend cannot start (an unreadable seed,
// an X display that cannot be reached although WENDLOW_PLATFORM=x11 asks for it).
std::unique_ptr<Backend> chooseBackend(QString* reason, QString* error);

}  // namespace wendlow::app
