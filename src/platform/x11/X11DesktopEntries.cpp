#include "platform/x11/X11DesktopEntries.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QTextStream>

namespace wendlow::platform::x11 {

QStringList X11DesktopEntries::standardFolders() {
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (home.isEmpty() || !QDir::isAbsolutePath(home)) home = QDir::homePath() + "/.local/share";
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty()) dirs = QStringLiteral("/usr/local/share:/usr/share");
    QStringList folders{home + "/applications"};
    for (const QString& d : dirs.split(':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(d)) folders.append(d + "/applications");
    return folders;
}

X11DesktopEntries X11DesktopEntries::scan(const QStringList& folders) {
    X11DesktopEntries result;
    const QLocale locale;
    const QString full = locale.name();            // "de_DE"
    const QString language = full.section('_', 0, 0);  // "de"
    for (const QString& folder : folders) {
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QString id = QDir(folder).relativeFilePath(path);
            id.chop(int(qstrlen(".desktop")));
            id.replace('/', '-');
            if (result.entries_.contains(id)) continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) continue;
            Entry entry;
            entry.path = path;
            QString localized, languageOnly;
            bool inMain = false, hidden = false, application = false;
            QTextStream in(&file);
            while (!in.atEnd()) {
                const QString line = in.readLine().trimmed();
                if (line.startsWith('[')) {
                    inMain = line == QLatin1String("[Desktop Entry]");
                    continue;
                }
                if (!inMain) continue;
                const qsizetype eq = line.indexOf('=');
                if (eq <= 0) continue;
                const QString key = line.left(eq).trimmed();
                const QString value = line.mid(eq + 1).trimmed();
                if (key == QLatin1String("Name")) entry.name = value;
                else if (key == QStringLiteral("Name[%1]").arg(full)) localized = value;
                else if (key == QStringLiteral("Name[%1]").arg(language)) languageOnly = value;
                else if (key == QLatin1String("StartupWMClass")) entry.startupWMClass = value;
                else if (key == QLatin1String("Hidden")) hidden = value == QLatin1String("true");
                else if (key == QLatin1String("Type")) application = value == QLatin1String("Application");
            }
            if (!localized.isEmpty()) entry.name = localized;
            else if (!languageOnly.isEmpty()) entry.name = languageOnly;
            // A hidden entry counts as deleted, and it hides the same id in later folders.
            if (hidden || !application) {
                result.entries_.insert(id, Entry{});
                continue;
            }
            result.entries_.insert(id, entry);
        }
    }
    // Drop the placeholders of hidden entries.
    for (auto it = result.entries_.begin(); it != result.entries_.end();)
        it = it->name.isEmpty() ? result.entries_.erase(it) : std::next(it);
    return result;
}

std::optional<QString> X11DesktopEntries::idForWindow(const QString& gtkApplicationId, const QString& instance,
                                                      const QString& windowClass) const {
    if (!gtkApplicationId.isEmpty() && entries_.contains(gtkApplicationId)) return gtkApplicationId;
    const QStringList names{windowClass, instance};
    for (const QString& n : names) {
        if (n.isEmpty()) continue;
        for (auto it = entries_.cbegin(); it != entries_.cend(); ++it)
            if (it->startupWMClass.compare(n, Qt::CaseInsensitive) == 0) return it.key();
    }
    for (const QString& n : names) {
        if (n.isEmpty()) continue;
        for (auto it = entries_.cbegin(); it != entries_.cend(); ++it)
            if (it.key().compare(n, Qt::CaseInsensitive) == 0) return it.key();
        for (auto it = entries_.cbegin(); it != entries_.cend(); ++it)
            if (it.key().section('.', -1).compare(n, Qt::CaseInsensitive) == 0) return it.key();
    }
    return std::nullopt;
}

std::optional<QString> X11DesktopEntries::path(const QString& id) const {
    auto it = entries_.constFind(id);
    if (it == entries_.cend()) return std::nullopt;
    return it->path;
}

std::optional<QString> X11DesktopEntries::idForPath(const QString& path) const {
    for (auto it = entries_.cbegin(); it != entries_.cend(); ++it)
        if (it->path == path) return it.key();
    return std::nullopt;
}

std::optional<QString> X11DesktopEntries::name(const QString& id) const {
    auto it = entries_.constFind(id);
    if (it == entries_.cend()) return std::nullopt;
    return it->name;
}

X11DesktopEntries::Identity X11DesktopEntries::identify(const QString& gtkApplicationId, const QString& instance,
                                                       const QString& windowClass) const {
    Identity identity;
    if (auto id = idForWindow(gtkApplicationId, instance, windowClass)) {
        identity.bundleID = *id;
        identity.name = name(*id).value_or(QString());
    } else {
        identity.bundleID = windowClass;
    }
    if (identity.name.isEmpty()) identity.name = windowClass;
    return identity;
}

}  // namespace wendlow::platform::x11
