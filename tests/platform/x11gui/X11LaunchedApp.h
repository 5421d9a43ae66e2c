#pragma once

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>

namespace wendlow::test {

// The environment of the built app started on display `display` with its own folders under
// `home` and the runtime folder `runtime`, as a user past the first-run window (the settings
// file says onboarding is done, so the switcher is allowed from the start). False when the
// settings file cannot be written.
inline bool prepareLaunchedApp(QProcessEnvironment& env, const QString& home, const QString& runtime) {
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("XDG_STATE_HOME", home + "/state");
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("WENDLOW_PLATFORM", "x11");
    env.insert("QT_QPA_PLATFORM", "xcb");
    QDir().mkpath(home + "/config/Wendlow");
    QFile settings(home + "/config/Wendlow/com.corvalen.wendlow.json");
    if (!settings.open(QIODevice::WriteOnly)) return false;
    settings.write(R"({"hasCompletedOnboarding": {"t": "bool", "v": true}})");
    return true;
}

}  // namespace wendlow::test
