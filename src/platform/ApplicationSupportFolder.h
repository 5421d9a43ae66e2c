#pragma once

#include <QDir>
#include <QString>

namespace wendlow::platform {

// The app's own data folder ("$XDG_DATA_HOME/Wendlow", else "~/.local/share/Wendlow"), where
// the instance lock lives beside the user's data. Header-only, so a start that only hands a
// request to the running instance needs no platform library.
inline QString applicationSupportFolderFromEnvironment() {
    QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty()) home = QDir::currentPath();
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    // The XDG rules ignore relative paths.
    const QString data = !xdg.isEmpty() && QDir::isAbsolutePath(xdg) ? xdg : home + QStringLiteral("/.local/share");
    return data + QStringLiteral("/Wendlow");
}

}  // namespace wendlow::platform
