/*
 * Builds a lookup of application entries keyed by id and matches windows and file paths against
 * it. A scan fills the table through a reader callback, and after that the queries only read it.
 * One shared table for the standard folders is built on demand under a lock, while identify()
 * chains idForWindow() and name() and falls back on the window class.
 */
#include "platform/x11/X11DesktopEntries.h"

#include "platform/DesktopEntryReader.h"

#include <QMutex>

namespace wendlow::platform::x11 {

QStringList X11DesktopEntries::standardFolders() { return DesktopEntryReader::standardFolders(); }

namespace {
QMutex standardLock;
std::shared_ptr<const X11DesktopEntries> standardEntries;
}  // namespace

// The lock is held through the scan, so a second caller waits for the first table instead of
// building another. Callers share ownership: one still holding the old table can go on using it
// after forgetStandard().
std::shared_ptr<const X11DesktopEntries> X11DesktopEntries::standard() {
    const QMutexLocker lock(&standardLock);
    if (!standardEntries) standardEntries = std::make_shared<const X11DesktopEntries>(scan(standardFolders()));
    return standardEntries;
}

void X11DesktopEntries::forgetStandard() {
    const QMutexLocker lock(&standardLock);
    standardEntries.reset();
}

X11DesktopEntries X11DesktopEntries::scan(const QStringList& folders) {
    X11DesktopEntries result;
    // A hidden entry counts as deleted: it still takes its id, so the same id in a later
    // folder stays hidden too.
    DesktopEntryReader::scan(folders, -1, [&result](const DesktopEntry& entry) {
        if (entry.hidden || !entry.isApplication() || entry.name.isEmpty()) return;
        // An insert replaces an equal id, so the rule that the earlier folder wins rests on the
        // reader passing each id once.
        result.entries_.insert(entry.id, Entry{entry.name, entry.startupWMClass, entry.path});
    });
    return result;
}

std::optional<QString> X11DesktopEntries::idForWindow(const QString& gtkApplicationId, const QString& instance,
                                                      const QString& windowClass) const {
    if (!gtkApplicationId.isEmpty() && entries_.contains(gtkApplicationId)) return gtkApplicationId;
    // The class comes first, so within each pass it beats the instance.
    const QStringList names{windowClass, instance};
    for (const QString& n : names) {
        // An empty name would match any entry whose startupWMClass is empty.
        if (n.isEmpty()) continue;
        for (auto it = entries_.cbegin(); it != entries_.cend(); ++it)
            if (it->startupWMClass.compare(n, Qt::CaseInsensitive) == 0) return it.key();
    }
    for (const QString& n : names) {
        if (n.isEmpty()) continue;
        for (auto it = entries_.cbegin(); it != entries_.cend(); ++it)
            if (it.key().compare(n, Qt::CaseInsensitive) == 0) return it.key();
        // A class of "nautilus" finds "org.gnome.Nautilus" here by its last part, once no whole id
        // has matched it.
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

// A linear search that compares the path exactly as the reader gave it, so another spelling of the
// same file finds nothing.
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
