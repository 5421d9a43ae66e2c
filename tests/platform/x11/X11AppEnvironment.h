#pragma once

#include <QProcessEnvironment>

namespace wendlow::test {

// How long a test waits for the started app to register its hotkeys before it fails. A bound,
// not a delay: a plain build is there in a second or two, but the sanitizer build's program
// (about 500 MB, millions of relocations) costs seconds of CPU before its first line, and on a
// busy machine those seconds stretch far past them.
inline constexpr int kAppStartBoundMs = 60000;

// The environment of the built app started by a test on an X session: its own HOME and
// folders under `home`, the X11 backend on `display`, no Wayland and no session bus (so no
// StatusNotifierItem host either: the menu-bar item docks through XEmbed).
inline QProcessEnvironment x11AppEnvironment(const QString& display, const QString& home, const QString& runtime) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"WAYLAND_DISPLAY", "XDG_SESSION_TYPE"}) env.remove(name);
    // A bus address that cannot be reached, rather than none: with none, libdbus forks to
    // launch a bus for the display and frees memory in the child before its exec, which under
    // the address sanitizer can wait forever for a lock another thread held at the fork, and
    // the app with it.
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + runtime + "/no-session-bus");
    env.insert("DISPLAY", display);
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("XDG_STATE_HOME", home + "/state");
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("WENDLOW_PLATFORM", "x11");
    env.insert("QT_QPA_PLATFORM", "xcb");
    return env;
}

}  // namespace wendlow::test
