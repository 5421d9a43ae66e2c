#pragma once

#include <QDir>
#include <QString>

#include <unistd.h>

namespace wendlow::platform {

// The user's private runtime folder (the instance lock and socket): $XDG_RUNTIME_DIR, else
// one of the app's own under /tmp. Header-only, so a start that only hands a request to the
// running instance needs no platform library.
inline QString runtimeFolderFromEnvironment() {
    const QString v = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The XDG rules ignore relative paths.
    if (!v.isEmpty() && QDir::isAbsolutePath(v)) return v;
    return QStringLiteral("/tmp/wendlow-") + QString::number(getuid());
}

}  // namespace wendlow::platform
