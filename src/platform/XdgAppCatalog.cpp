/*
 * Answers catalog queries by reading desktop entries afresh on each call; no result is kept here.
 * The list, the icon and the name share one visibility filter, so an entry left out of the list
 * has neither icon nor name. Running apps come from the workspace and window server instead,
 * without that filter being applied here.
 */
#include "platform/XdgAppCatalog.h"

#include "platform/DesktopEntryReader.h"

#include <QDir>
#include <QFileInfo>

namespace wendlow::platform {

namespace {

bool listed(const DesktopEntry& entry)
{
    return entry.isApplication() && !entry.hidden && !entry.noDisplay;
}

}  // namespace

// Both pointers are kept without ownership and must outlive the catalog; either may be null, in
// which case no running apps are reported.
XdgAppCatalog::XdgAppCatalog(const Workspace* workspace, const WindowServer* windowServer, QStringList folders)
    : workspace_(workspace), windowServer_(windowServer), folders_(std::move(folders))
{
}

QStringList XdgAppCatalog::folders() const
{
    return folders_.isEmpty() ? DesktopEntryReader::standardFolders() : folders_;
}

QList<CatalogApp> XdgAppCatalog::runningApps() const
{
    if (!workspace_ || !windowServer_)
        return {};
    return regularRunningApps(*workspace_, *windowServer_);
}

QList<CatalogApp> XdgAppCatalog::installedApps() const
{
    QList<CatalogApp> apps;
    DesktopEntryReader::scan(folders(), 1, [&apps](const DesktopEntry& entry) {
        // An entry without a name is listed under its id, whereas displayName gives none for it.
        if (listed(entry))
            apps.append(CatalogApp{entry.id, entry.name.isEmpty() ? entry.id : entry.name});
    });
    return apps;
}

std::optional<DesktopEntry> XdgAppCatalog::listedEntry(const QString& bundleID) const
{
    // The filter is applied to the one entry found; if that is hidden, no further search follows.
    auto entry = DesktopEntryReader::find(folders(), bundleID);
    if (!entry || !listed(*entry))
        return std::nullopt;
    return entry;
}

QIcon XdgAppCatalog::icon(const QString& bundleID) const
{
    const auto entry = listedEntry(bundleID);
    if (!entry || entry->icon.isEmpty())
        return {};
    // An absolute path must name an existing file, else the icon is null; other values are looked
    // up as theme names.
    if (QDir::isAbsolutePath(entry->icon))
        return QFileInfo(entry->icon).isFile() ? QIcon(entry->icon) : QIcon();
    return QIcon::fromTheme(entry->icon);
}

std::optional<QString> XdgAppCatalog::displayName(const QString& bundleID) const
{
    const auto entry = listedEntry(bundleID);
    if (!entry || entry->name.isEmpty())
        return std::nullopt;
    return entry->name;
}

}  // namespace wendlow::platform
