// Settings export and import, part of SettingsManager.

#include "services/core/Log.h"
#include "services/settings/SettingsExport.h"
#include "services/settings/SettingsManager.h"
#include "services/usage/UsageTracker.h"
#include "services/windowlayout/WindowTilingManager.h"

#include <QFile>
#include <QSaveFile>

namespace wendlow {

namespace {
const QStringList kJSONFiles{QStringLiteral("json")};
}  // namespace

void SettingsManager::exportSettings(const std::function<void(bool)>& completion) {
    WindowTilingManager& tiling = WindowTilingManager::shared();
    if (tiling.layoutStorageError()) {
        printLine(QStringLiteral("[Settings] Window configuration could not be read for export"));
        completion(false);
        return;
    }

    SettingsExport e;
    e.exportDate = platform_.scheduler->now();
    e.spaceNames = spaceNames_;
    e.spaceIcons = spaceIcons_;
    e.spaceColors = spaceColors_;
    e.spaceAutomations = spaceAutomations_;
    e.spaceGroupMeta = spaceGroupMeta_;
    e.shortcuts = shortcuts();
    e.toggleShortcut = toggleShortcut();
    e.colorBadgesEnabled = colorBadgesEnabled_;
    e.showMenuBarLabel = showMenuBarLabel_;
    e.keepPopupOpenOnArrowNav = keepPopupOpenOnArrowNav_;
    e.showRecentTab = showRecentTab_;
    e.quickSwitcherTips = quickSwitcherTips_;
    e.fullSpaceNames = fullSpaceNames_;
    e.showLastSpaceRow = showLastSpaceRow_;
    e.showOnlyCurrentDisplaySpaces = showOnlyCurrentDisplaySpaces_;
    e.showSpaceBar = showSpaceBar_;
    e.showAllSpacesInMenuBar = showAllSpacesInMenuBar_;
    e.allSpacesMenuBarShape = rawValue(allSpacesMenuBarShape_);
    e.allSpacesShowNumbers = allSpacesShowNumbers_;
    e.allSpacesNameLetters = allSpacesNameLetters_;
    e.allSpacesMaxWidth = allSpacesMaxWidth_;
    e.minimalMenuBarIcon = minimalMenuBarIcon_;
    e.minimalMenuBarIconMultiDisplayOnly = minimalMenuBarIconMultiDisplayOnly_;
    e.appearanceMode = rawValue(appearanceMode_);
    e.templates = templates();
    e.usageData = UsageTracker::shared().exportUsageData();  // includes the time up to now
    e.windowLayouts = tiling.layoutList();

    // The bytes are fixed here: changes made while the panel is open are not in the file.
    const std::optional<QByteArray> bytes = e.encode();
    if (!bytes) {
        printLine(QStringLiteral("[Settings] Failed to encode settings for export"));
        completion(false);
        return;
    }
    const QString path = platform_.filePanels ? platform_.filePanels->runSavePanel(QStringLiteral("Export Wendlow Settings"),
                                                                                  QStringLiteral("Wendlow_Settings.json"),
                                                                                  kJSONFiles)
                                              : QString();
    if (path.isEmpty()) {
        completion(false);
        return;
    }
    // Written beside the target and renamed over it: a failed write leaves an earlier file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit()) {
        printLine(QStringLiteral("[Settings] Failed to write export file: ") + file.errorString());
        file.cancelWriting();
        completion(false);
        return;
    }
    printLine(QStringLiteral("[Settings] Exported settings to: ") + path);
    completion(true);
}

void SettingsManager::importSettings(const std::function<void(bool)>& completion) {
    const QString path = platform_.filePanels
                             ? platform_.filePanels->runOpenPanel(QStringLiteral("Import Wendlow Settings"), kJSONFiles)
                             : QString();
    completion(!path.isEmpty() && importSettings(path));
}

bool SettingsManager::importSettings(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        printLine(QStringLiteral("[Settings] Failed to read import file"));
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        printLine(QStringLiteral("[Settings] Failed to read import file"));
        return false;
    }
    const std::optional<SettingsExport> e = SettingsExport::decode(bytes);
    if (!e) {
        printLine(QStringLiteral("[Settings] Failed to decode settings from import file"));
        return false;
    }

    QString error;
    if (!WindowTilingManager::shared().restoreWindowBackup(e->windowLayouts, e->windowSetups, &error)) {
        printLine(QStringLiteral("[Settings] Failed to restore window setups: ") + error);
        return false;
    }

    // From here on nothing can fail; each value is written through and reacts as usual.
    setSpaceNames(e->spaceNames);
    setSpaceIcons(e->spaceIcons);
    setSpaceColors(e->spaceColors);
    setSpaceAutomations(e->spaceAutomations);
    setSpaceGroupMeta(e->spaceGroupMeta.value_or(SpaceGroupMetaMap{}));
    setShortcuts(e->shortcuts);
    setToggleShortcut(e->toggleShortcut);
    setColorBadgesEnabled(e->colorBadgesEnabled);
    setShowMenuBarLabel(e->showMenuBarLabel);
    setKeepPopupOpenOnArrowNav(e->keepPopupOpenOnArrowNav);
    setShowRecentTab(e->showRecentTab);
    setQuickSwitcherTips(e->quickSwitcherTips.value_or(true));
    setFullSpaceNames(e->fullSpaceNames.value_or(false));
    setShowLastSpaceRow(e->showLastSpaceRow.value_or(true));
    setShowOnlyCurrentDisplaySpaces(e->showOnlyCurrentDisplaySpaces);
    setShowSpaceBar(e->showSpaceBar);
    setShowAllSpacesInMenuBar(e->showAllSpacesInMenuBar);
    if (const auto shape = fromRawValue<AllSpacesShape>(e->allSpacesMenuBarShape)) setAllSpacesMenuBarShape(*shape);
    setAllSpacesShowNumbers(e->allSpacesShowNumbers);
    setAllSpacesNameLetters(e->allSpacesNameLetters);
    setAllSpacesMaxWidth(e->allSpacesMaxWidth);
    setMinimalMenuBarIcon(e->minimalMenuBarIcon);
    setMinimalMenuBarIconMultiDisplayOnly(e->minimalMenuBarIconMultiDisplayOnly);
    if (const auto mode = fromRawValue<AppearanceMode>(e->appearanceMode)) setAppearanceMode(*mode);
    setTemplates(e->templates);

    if (e->usageData) {
        UsageTracker::shared().importUsageData(*e->usageData);
        printLine(QStringLiteral("[Settings] Imported usage & time tracking data"));
    }
    setNamesVersion(namesVersion_ + 1);
    printLine(QStringLiteral("[Settings] Imported settings from: ") + path);
    return true;
}

}  // namespace wendlow
