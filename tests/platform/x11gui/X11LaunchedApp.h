#pragma once

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>

namespace wendlow::test {

// The environment of the built app started on display `display` with its own folders under
// `home` and the runtime folder `runtime`, as a user past the first-run window (the settings
// file says onboarding is done, so the switcher is allowed from the start). False when the
// settings file cannot be written. An existing settings file is kept.
inline bool prepareLaunchedApp(QProcessEnvironment& env, const QString& home, const QString& runtime) {
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("XDG_STATE_HOME", home + "/state");
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("WENDLOW_PLATFORM", "x11");
    env.insert("QT_QPA_PLATFORM", "xcb");
    // A restart keeps what the earlier run stored.
    const QString settingsPath = home + "/config/Wendlow/com.corvalen.wendlow.json";
    if (QFile::exists(settingsPath)) return true;
    QDir().mkpath(home + "/config/Wendlow");
    QFile settings(settingsPath);
    if (!settings.open(QIODevice::WriteOnly)) return false;
    settings.write(R"({"hasCompletedOnboarding": {"t": "bool", "v": true}})");
    return true;
}

}  // namespace wendlow::test
