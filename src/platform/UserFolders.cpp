/*
 * Works out the per-user folders from one snapshot of the process environment. The home folder is
 * settled first because the fallbacks are built on it, then the state and config bases, and from
 * those the log, preferences and autostart folders. The config base also locates user-dirs.dirs,
 * which is read for the Documents folder.
 */
#include "platform/UserFolders.h"

#include "platform/ApplicationSupportFolder.h"
#include "platform/RuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>


namespace wendlow::platform {

namespace {

// The Documents folder named in user-dirs.dirs: a line XDG_DOCUMENTS_DIR="$HOME/…" or
// ="/absolute/…"; anything else (a relative path, another variable) is not a folder.
QString documentsFromUserDirs(const QString& configHome, const QString& home) {
    // A file that cannot be opened gives an empty string, which the caller takes as "not named"
    // and replaces with its own default.
    QFile file(configHome + QStringLiteral("/user-dirs.dirs"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QString found;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (!line.startsWith(QLatin1String("XDG_DOCUMENTS_DIR="))) continue;
        QString value = line.mid(int(qstrlen("XDG_DOCUMENTS_DIR=")));
        // The size check keeps a lone quote character, which both starts and ends with a quote,
        // from passing as a quoted value.
        if (value.size() < 2 || !value.startsWith(QLatin1Char('"')) || !value.endsWith(QLatin1Char('"'))) continue;
        value = value.mid(1, value.size() - 2);
        // The loop does not stop at a match, so the last usable line wins. For "$HOME/Docs",
        // mid(5) keeps "/Docs", slash included, and home is put before it.
        if (value == QLatin1String("$HOME")) found = home;
        else if (value.startsWith(QLatin1String("$HOME/"))) found = home + value.mid(5);
        else if (value.startsWith(QLatin1Char('/'))) found = value;
    }
    return found;
}

}  // namespace

UserFolders UserFolders::fromEnvironment() {
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    UserFolders f;
    f.home = env.value("HOME");
    // With an empty home the fallbacks would start at the root, as in "/.config".
    if (f.home.isEmpty()) f.home = QDir::currentPath();
    auto xdg = [&](const char* name, const QString& fallback) {
        const QString v = env.value(name);
        // The XDG rules ignore relative paths.
        return (!v.isEmpty() && QDir::isAbsolutePath(v)) ? v : fallback;
    };
    const QString state = xdg("XDG_STATE_HOME", f.home + "/.local/state");
    const QString config = xdg("XDG_CONFIG_HOME", f.home + "/.config");
    f.applicationSupport = applicationSupportFolderFromEnvironment();
    f.logs = state + "/Wendlow";
    f.preferences = config + "/Wendlow";
    f.autostart = config + "/autostart";
    QString documents = documentsFromUserDirs(config, f.home);
    if (documents.isEmpty()) documents = f.home + "/Documents";
    // An absolute path in the environment variable wins over the one in user-dirs.dirs, which in
    // turn wins over the Documents folder under home.
    f.documents = xdg("XDG_DOCUMENTS_DIR", documents);
    f.temporary = QStringLiteral("/tmp");
    f.runtime = runtimeFolderFromEnvironment();
    return f;
}

}  // namespace wendlow::platform
