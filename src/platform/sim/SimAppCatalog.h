#pragma once

#include "platform/AppCatalog.h"

#include <QHash>

namespace wendlow::platform::sim {

// A seeded catalogue: a few installed apps in memory; running apps follow the simulated
// workspace and window list.
class SimAppCatalog final : public AppCatalog {
public:
    SimAppCatalog(const Workspace* workspace, const WindowServer* windowServer);

    QList<CatalogApp> runningApps() const override;
    QList<CatalogApp> installedApps() const override { return installed_; }
    QIcon icon(const QString& bundleID) const override { return icons_.value(bundleID); }
    std::optional<QString> displayName(const QString& bundleID) const override;

    // --- driving API ---
    void setInstalledApps(const QList<CatalogApp>& apps) { installed_ = apps; }
    void setIcon(const QString& bundleID, const QIcon& icon) { icons_.insert(bundleID, icon); }

private:
    const Workspace* workspace_;
    const WindowServer* windowServer_;
    QList<CatalogApp> installed_;
    QHash<QString, QIcon> icons_;
};

}  // namespace wendlow::platform::sim
