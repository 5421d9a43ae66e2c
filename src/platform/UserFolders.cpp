#include "platform/UserFolders.h"

#include <QDir>
#include <QProcessEnvironment>

#include <unistd.h>

namespace wendlow::platform {

UserFolders UserFolders::fromEnvironment() {
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    UserFolders f;
    f.home = env.value("HOME");
    if (f.home.isEmpty()) f.home = QDir::currentPath();
    auto xdg = [&](const char* name, const QString& fallback) {
        const QString v = env.value(name);
        // The XDG rules ignore relative paths.
        return (!v.isEmpty() && QDir::isAbsolutePath(v)) ? v : fallback;
    };
    const QString data = xdg("XDG_DATA_HOME", f.home + "/.local/share");
    const QString state = xdg("XDG_STATE_HOME", f.home + "/.local/state");
    const QString config = xdg("XDG_CONFIG_HOME", f.home + "/.config");
    f.applicationSupport = data + "/Wendlow";
    f.logs = state + "/Wendlow";
    f.preferences = config + "/Wendlow";
    f.autostart = config + "/autostart";
    f.documents = xdg("XDG_DOCUMENTS_DIR", f.home + "/Documents");
    f.temporary = QStringLiteral("/tmp");
    f.runtime = xdg("XDG_RUNTIME_DIR", f.temporary + "/wendlow-" + QString::number(getuid()));
    return f;
}

}  // namespace wendlow::platform
