#pragma once

#include <QProcessEnvironment>

namespace wendlow::test {

// The environment of a `wendlow` started by a test: headless on the simulated desktop, with its
// own HOME and runtime folder, nothing of the caller's desktop or folders.
inline QProcessEnvironment headlessAppEnvironment(const QString& home, const QString& runtime) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME",
                             "XDG_DOCUMENTS_DIR", "WENDLOW_SIM_DESKTOP"})
        env.remove(name);
    env.insert("HOME", home);
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("WENDLOW_PLATFORM", "sim");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

}  // namespace wendlow::test
