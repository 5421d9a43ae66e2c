/*
 * Joins two lists by process ID: the window server tells which processes own a normal window, and
 * the workspace supplies each app's ID and name.
 */
#include "platform/AppCatalog.h"

#include "platform/LooseValue.h"
#include "platform/WindowServer.h"
#include "platform/Workspace.h"

#include <QSet>
#include <QVariantMap>

namespace wendlow::platform {

QList<CatalogApp> AppCatalog::regularRunningApps(const Workspace& workspace, const WindowServer& windowServer)
{
    QSet<qint64> withNormalWindow;
    const QVariantList windows = windowServer.copyWindowList(WindowListOptions::All).toList();
    for (const QVariant& window : windows) {
        const QVariantMap map = window.toMap();
        const auto layer = loose::integer(map.value(QLatin1String(WindowKeys::Layer)));
        const auto pid = loose::integer(map.value(QLatin1String(WindowKeys::OwnerPID)));
        // The layer is tested for presence first, so a window without a readable layer doesn't
        // count as layer 0.
        if (layer && *layer == 0 && pid)
            withNormalWindow.insert(*pid);
    }
    QList<CatalogApp> apps;
    // Walking the workspace's list rather than the set keeps its order; two processes with one
    // bundle ID give two entries.
    for (const RunningApp& app : workspace.runningApplications())
        if (!app.bundleID.isEmpty() && withNormalWindow.contains(app.pid))
            apps.append(CatalogApp{app.bundleID, app.localizedName});
    return apps;
}

}  // namespace wendlow::platform
