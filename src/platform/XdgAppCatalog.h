#pragma once

#include "platform/AppCatalog.h"
#include "platform/DesktopEntryReader.h"

#include <QStringList>

namespace wendlow::platform {

// Installed apps from the desktop entries of the XDG "applications" folders, in XDG
// precedence (the user's folder first), each folder and its direct subfolders; running apps
// from the workspace and the window list. Works on any Linux backend.
class XdgAppCatalog final : public AppCatalog {
public:
    XdgAppCatalog(const Workspace* workspace, const WindowServer* windowServer,
                  QStringList folders = {});  // empty: the standard folders at each call

    QList<CatalogApp> runningApps() const override;
    // Applications only; entries marked Hidden or NoDisplay are left out.
    QList<CatalogApp> installedApps() const override;
    // The entry's theme icon or absolute image path.
    QIcon icon(const QString& bundleID) const override;
    std::optional<QString> displayName(const QString& bundleID) const override;

private:
    QStringList folders() const;
    std::optional<DesktopEntry> listedEntry(const QString& bundleID) const;

    const Workspace* workspace_;
    const WindowServer* windowServer_;
    QStringList folders_;
};

}  // namespace wendlow::platform
