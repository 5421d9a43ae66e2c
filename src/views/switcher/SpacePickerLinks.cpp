#include "views/switcher/SpacePickerLinks.h"

#include "services/core/AnalyticsManager.h"
#include "services/core/SpaceSwitcher.h"
#include "services/notes/SpaceNoteWindowController.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "views/settings/SettingsWindowController.h"

#include <QVariantList>

namespace wendlow {

namespace {

WindowTilingManager& tiling() { return WindowTilingManager::shared(); }

// A tiling-off message stays up longer than the manager's usual five seconds.
constexpr double kTilingOffMessageLifetime = 8;

SettingsShowOptions layoutsPage() {
    SettingsShowOptions options;
    options.section = QStringLiteral("Windows");
    options.windowPage = QStringLiteral("Layouts");
    options.automationSpaceIndex = 0;
    return options;
}

}  // namespace

void SpacePickerLinks::switchTo(qint64 spaceID) { SpaceSwitcher::shared().switchTo(spaceID); }

void SpacePickerLinks::trackSpaceSwitch(qint64 from, qint64 to, const QString& method) {
    AnalyticsManager::shared().trackSpaceSwitch(from, to, method);
}

void SpacePickerLinks::toggleNotesForCurrentSpace() { SpaceNoteWindowController::shared().toggleNotesForCurrentSpace(); }

bool SpacePickerLinks::tilingEnabled() const { return tiling().tilingEnabled(); }

QList<WindowGridLayout> SpacePickerLinks::layouts() const { return tiling().layouts(); }

std::optional<WindowGridLayout> SpacePickerLinks::gridLayout(const std::optional<QString>& displayUUID) const {
    return tiling().gridLayout(displayUUID);
}

std::pair<QStringList, QStringList> SpacePickerLinks::recentLayoutIDs(const SpaceTracker::SpaceInfo& space) const {
    const WindowTilingManager::RecentLayoutIDs ids = tiling().recentLayoutIDs(space);
    return {ids.space, ids.overall};
}

std::optional<QString> SpacePickerLinks::spaceKey(const SpaceTracker::SpaceInfo& space,
                                                  const QList<SpaceTracker::SpaceInfo>& in) const {
    return WindowTilingManager::spaceKey(space, in);
}

QSet<QString> SpacePickerLinks::spaceKeys(const QString& usingLayoutID) const {
    return tiling().spaceKeys(usingLayoutID);
}

void SpacePickerLinks::smartArrange(const WindowGridLayout& layout, const std::optional<QString>& displayUUID) {
    WindowTilingManager& t = tiling();
    t.selectLayout(layout, displayUUID);
    if (!t.tilingEnabled()) {
        t.setNextMessageLifetime(kTilingOffMessageLifetime);
        t.setMessage(tilingOffArrangeMessage);
        return;
    }
    t.setRepeatAction({WindowRepeatAction::Kind::arrange, layout.id});
    t.setGridRotationState(std::nullopt);
    t.setArrangementMode(QStringLiteral("arrange"));
    t.selectLayout(layout, displayUUID);
    t.noteRecentLayoutOnDisplay(displayUUID);
    // The manager runs it as its one window command, or says why it cannot.
    t.arrange(layout, displayUUID, /*smart=*/true, /*keepGridOpen=*/false, /*onlyIfNeeded=*/false);
}

void SpacePickerLinks::manualArrange(const WindowGridLayout& layout, const std::optional<QString>& displayUUID) {
    tiling().selectLayout(layout, displayUUID);
    tiling().openGrid(layout);
}

void SpacePickerLinks::placeCurrentWindow(WindowTile tile) { tiling().snap(tile, /*viaHotkey=*/false); }

void SpacePickerLinks::openLayoutsSettings() { SettingsWindowController::shared().show(layoutsPage()); }

void SpacePickerLinks::openSettingsLayoutEditor(const WindowLayoutRequest& request) {
    SettingsShowOptions options = layoutsPage();
    options.layoutRequest = toVariantMap(request);
    SettingsWindowController::shared().show(options);
}

QVariantMap SpacePickerLinks::toVariantMap(const WindowLayoutRequest& request) {
    QVariantMap map{{QStringLiteral("id"), request.id}, {QStringLiteral("autofill"), request.autofill}};
    if (request.layoutID) map.insert(QStringLiteral("layoutID"), *request.layoutID);
    if (request.spaceID) map.insert(QStringLiteral("spaceID"), *request.spaceID);
    if (request.displayUUID) map.insert(QStringLiteral("displayUUID"), *request.displayUUID);
    if (request.snapshot) {
        QVariantList windows;
        for (const WindowSnapshot& w : *request.snapshot)
            windows << QVariantMap{{QStringLiteral("frame"), w.frame}, {QStringLiteral("bundleID"), w.bundleID}};
        map.insert(QStringLiteral("snapshot"), windows);
    }
    return map;
}

}  // namespace wendlow
