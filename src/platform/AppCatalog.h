#pragma once

#include <QIcon>
#include <QList>
#include <QString>

#include <optional>

namespace wendlow::platform {

class Workspace;
class WindowServer;

// One app as pickers list it, keyed by its bundle ID (on Linux the desktop-file id).
struct CatalogApp {
    QString id;
    QString name;  // may be empty for a running app that has none
    bool operator==(const CatalogApp&) const = default;
};

// The apps a user can pick: running apps of the regular kind, installed apps, and an app's
// icon and display name. Lists come unsorted; callers order them.
class AppCatalog {
public:
    virtual ~AppCatalog() = default;
    // Running apps that have a normal window and a bundle ID, in the workspace's order.
    virtual QList<CatalogApp> runningApps() const = 0;
    // Installed apps, each ID once.
    virtual QList<CatalogApp> installedApps() const = 0;
    // The installed app's icon; a null icon when there is none.
    virtual QIcon icon(const QString& bundleID) const = 0;
    // The installed app's display name; none when no installed app has this ID.
    virtual std::optional<QString> displayName(const QString& bundleID) const = 0;

    // The rule both catalogues share: an app is of the regular kind when one of its windows
    // is a normal one (layer 0), on any Space.
    static QList<CatalogApp> regularRunningApps(const Workspace& workspace, const WindowServer& windowServer);
};

}  // namespace wendlow::platform
