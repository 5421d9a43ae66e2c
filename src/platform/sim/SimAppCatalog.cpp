/*
 * Answers app lookups from two sources: running apps are worked out on each call from the
 * workspace and window server, while names come from a seeded list that setInstalledApps()
 * replaces.
 */
#include "platform/sim/SimAppCatalog.h"

namespace wendlow::platform::sim {

SimAppCatalog::SimAppCatalog(const Workspace* workspace, const WindowServer* windowServer)
    : workspace_(workspace),
      windowServer_(windowServer),
      installed_{
          {QStringLiteral("com.apple.finder"), QStringLiteral("Finder")},
          {QStringLiteral("com.apple.Safari"), QStringLiteral("Safari")},
          {QStringLiteral("com.apple.mail"), QStringLiteral("Mail")},
          {QStringLiteral("com.microsoft.VSCode"), QStringLiteral("Visual Studio Code")},
          {QStringLiteral("com.apple.Notes"), QStringLiteral("Notes")},
          {QStringLiteral("com.apple.Terminal"), QStringLiteral("Terminal")},
          {QStringLiteral("com.apple.iCal"), QStringLiteral("Calendar")},
          {QStringLiteral("com.spotify.client"), QStringLiteral("Spotify")},
      }
{
}

QList<CatalogApp> SimAppCatalog::runningApps() const
{
    // Both sources are needed to work out the list, so with either pointer null no app counts as
    // running.
    if (!workspace_ || !windowServer_)
        return {};
    return regularRunningApps(*workspace_, *windowServer_);
}

std::optional<QString> SimAppCatalog::displayName(const QString& bundleID) const
{
    // The match is exact and case-sensitive; an app that runs but is not in this list has no name
    // here.
    for (const CatalogApp& app : installed_)
        if (app.id == bundleID)
            return app.name;
    return std::nullopt;
}

}  // namespace wendlow::platform::sim
