#include "services/integration/SettingsManagerExport.h"

#include "services/core/Log.h"
#include "services/core/Shared.h"
#include "services/integration/SettingsExport.h"
#include "services/settings/SettingsManager.h"
#include "services/usage/UsageTracker.h"
#include "services/windowlayout/WindowTilingManager.h"

#include <QFile>
#include <QSaveFile>

namespace wendlow {

WENDLOW_DEFINE_SHARED(SettingsManagerExport)

namespace {
const QStringList kJSONFiles{QStringLiteral("json")};
}  // namespace

SettingsManagerExport::SettingsManagerExport(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {}

void SettingsManagerExport::exportSettings(const std::function<void(bool)>& completion) {
    const SettingsManager& settings = SettingsManager::shared();
    WindowTilingManager& tiling = WindowTilingManager::shared();
    if (tiling.layoutStorageError()) {
        printLine(QStringLiteral("[Settings] Window configuration could not be read for export"));
        completion(false);
        return;
    }

    SettingsExport e;
    e.exportDate = platform_.scheduler->now();
    e.spaceNames = settings.spaceNames();
    e.spaceIcons = settings.spaceIcons();
    e.spaceColors = settings.spaceColors();
    e.spaceAutomations = settings.spaceAutomations();
    e.spaceGroupMeta = settings.spaceGroupMeta();
    e.shortcuts = settings.shortcuts();
    e.toggleShortcut = settings.toggleShortcut();
    e.colorBadgesEnabled = settings.colorBadgesEnabled();
    e.showMenuBarLabel = settings.showMenuBarLabel();
    e.keepPopupOpenOnArrowNav = settings.keepPopupOpenOnArrowNav();
    e.showRecentTab = settings.showRecentTab();
    e.quickSwitcherTips = settings.quickSwitcherTips();
    e.fullSpaceNames = settings.fullSpaceNames();
    e.showLastSpaceRow = settings.showLastSpaceRow();
    e.showOnlyCurrentDisplaySpaces = settings.showOnlyCurrentDisplaySpaces();
    e.showSpaceBar = settings.showSpaceBar();
    e.showAllSpacesInMenuBar = settings.showAllSpacesInMenuBar();
    e.allSpacesMenuBarShape = rawValue(settings.allSpacesMenuBarShape());
    e.allSpacesShowNumbers = settings.allSpacesShowNumbers();
    e.allSpacesNameLetters = settings.allSpacesNameLetters();
    e.allSpacesMaxWidth = settings.allSpacesMaxWidth();
    e.minimalMenuBarIcon = settings.minimalMenuBarIcon();
    e.minimalMenuBarIconMultiDisplayOnly = settings.minimalMenuBarIconMultiDisplayOnly();
    e.appearanceMode = rawValue(settings.appearanceMode());
    e.templates = settings.templates();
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

void SettingsManagerExport::importSettings(const std::function<void(bool)>& completion) {
    const QString path = platform_.filePanels
                             ? platform_.filePanels->runOpenPanel(QStringLiteral("Import Wendlow Settings"), kJSONFiles)
                             : QString();
    completion(!path.isEmpty() && importSettings(path));
}

bool SettingsManagerExport::importSettings(const QString& path) {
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
    SettingsManager& settings = SettingsManager::shared();
    settings.setSpaceNames(e->spaceNames);
    settings.setSpaceIcons(e->spaceIcons);
    settings.setSpaceColors(e->spaceColors);
    settings.setSpaceAutomations(e->spaceAutomations);
    settings.setSpaceGroupMeta(e->spaceGroupMeta.value_or(SpaceGroupMetaMap{}));
    settings.setShortcuts(e->shortcuts);
    settings.setToggleShortcut(e->toggleShortcut);
    settings.setColorBadgesEnabled(e->colorBadgesEnabled);
    settings.setShowMenuBarLabel(e->showMenuBarLabel);
    settings.setKeepPopupOpenOnArrowNav(e->keepPopupOpenOnArrowNav);
    settings.setShowRecentTab(e->showRecentTab);
    settings.setQuickSwitcherTips(e->quickSwitcherTips.value_or(true));
    settings.setFullSpaceNames(e->fullSpaceNames.value_or(false));
    settings.setShowLastSpaceRow(e->showLastSpaceRow.value_or(true));
    settings.setShowOnlyCurrentDisplaySpaces(e->showOnlyCurrentDisplaySpaces);
    settings.setShowSpaceBar(e->showSpaceBar);
    settings.setShowAllSpacesInMenuBar(e->showAllSpacesInMenuBar);
    if (const auto shape = fromRawValue<AllSpacesShape>(e->allSpacesMenuBarShape)) settings.setAllSpacesMenuBarShape(*shape);
    settings.setAllSpacesShowNumbers(e->allSpacesShowNumbers);
    settings.setAllSpacesNameLetters(e->allSpacesNameLetters);
    settings.setAllSpacesMaxWidth(e->allSpacesMaxWidth);
    settings.setMinimalMenuBarIcon(e->minimalMenuBarIcon);
    settings.setMinimalMenuBarIconMultiDisplayOnly(e->minimalMenuBarIconMultiDisplayOnly);
    if (const auto mode = fromRawValue<AppearanceMode>(e->appearanceMode)) settings.setAppearanceMode(*mode);
    settings.setTemplates(e->templates);

    if (e->usageData) {
        UsageTracker::shared().importUsageData(*e->usageData);
        printLine(QStringLiteral("[Settings] Imported usage & time tracking data"));
    }
    settings.setNamesVersion(settings.namesVersion() + 1);
    printLine(QStringLiteral("[Settings] Imported settings from: ") + path);
    return true;
}

}  // namespace wendlow
