/*
 * Passes the switcher's requests on to the shared managers for switching, analytics, notes and
 * tiling, and to the settings window. The class keeps no state of its own, so each answer is what
 * the manager reports at the time of the call. smartArrange and manualArrange are the ones that
 * take several ordered steps: both select the layout for the display first, then act on it.
 */
#include "views/switcher/SpacePickerLinks.h"

#include "services/core/AnalyticsManager.h"
#include "services/core/SpaceSwitcher.h"
#include "views/notes/SpaceNoteWindowController.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "views/settingskit/SettingsWindowOpener.h"

namespace wendlow {

const QString SpacePickerLinks::tilingOffArrangeMessage =
    QStringLiteral("Enable window tiling in Windows to arrange windows.");

namespace {

WindowTilingManager& tiling() { return WindowTilingManager::shared(); }

// A tiling-off message stays up longer than the manager's usual five seconds.
constexpr double kTilingOffMessageLifetime = 8;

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
    // The order is fixed: the Space's own ids first, the overall ones second. Callers unpack the
    // pair by position.
    return {ids.space, ids.overall};
}

std::optional<QString> SpacePickerLinks::spaceKey(const SpaceTracker::SpaceInfo& space,
                                                  const QList<SpaceTracker::SpaceInfo>& in) const {
    return WindowTilingManager::spaceKey(space, in);
}

QSet<QString> SpacePickerLinks::spaceKeys(const QString& usingLayoutID) const {
    return tiling().spaceKeys(usingLayoutID);
}

// The layout is selected even with tiling off, so the choice is made although only a message
// follows. With tiling on, the repeat action, rotation and mode are set before arrange starts.
void SpacePickerLinks::smartArrange(const WindowGridLayout& layout, const std::optional<QString>& displayUUID) {
    WindowTilingManager& t = tiling();
    t.selectLayout(layout, displayUUID);
    if (!t.tilingEnabled()) {
        // Comes before setMessage because it is meant for the next message shown.
        t.setNextMessageLifetime(kTilingOffMessageLifetime);
        t.setMessage(tilingOffArrangeMessage);
        return;
    }
    t.setRepeatAction({WindowRepeatAction::Kind::arrange, layout.id});
    t.setGridRotationState(std::nullopt);
    t.setArrangementMode(QStringLiteral("arrange"));
    t.selectLayout(layout, displayUUID);
    t.spaceLayouts().noteRecentLayoutOnDisplay(displayUUID);
    // The manager runs it as its one window command, or says why it cannot.
    t.arrange(layout, displayUUID, /*smart=*/true, /*keepGridOpen=*/false, /*onlyIfNeeded=*/false);
}

// Selects the layout, then opens the grid with it; unlike smartArrange it does not call arrange.
void SpacePickerLinks::manualArrange(const WindowGridLayout& layout, const std::optional<QString>& displayUUID) {
    tiling().selectLayout(layout, displayUUID);
    tiling().openGrid(layout);
}

// The call comes from the picker, so it is marked as not made through a hotkey.
void SpacePickerLinks::placeCurrentWindow(WindowTile tile) { tiling().snap(tile, /*viaHotkey=*/false); }

void SpacePickerLinks::openLayoutsSettings() {
    SettingsWindowOpener::show(SettingsSection::Windows, std::nullopt, WindowSettingsPage::Layouts);
}

void SpacePickerLinks::openSettingsLayoutEditor(const WindowLayoutRequest& request) {
    // Leads to the same page as openLayoutsSettings; the arguments in between are filler so that
    // the request can be handed over last.
    SettingsWindowOpener::show(SettingsSection::Windows, std::nullopt, WindowSettingsPage::Layouts,
                               std::nullopt, 0, request);
}

}  // namespace wendlow
