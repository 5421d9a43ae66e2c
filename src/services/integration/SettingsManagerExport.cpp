/*
 * Saves the app's settings to a backup file and restores them from one. An export takes a snapshot
 * of the stores, encodes it, asks for a path and writes the bytes. An import reads and decodes the
 * entire file before it touches a store, then applies layouts, settings and usage data, in that
 * order, inside one transaction on the stored defaults. If the commit fails, the values noted
 * beforehand are handed back to the objects that hold them. The order of these steps is what lets
 * a refused import leave things as they were.
 */
#include "services/integration/SettingsManagerExport.h"

#include "services/core/Log.h"
#include "services/core/Shared.h"
#include "services/integration/SettingsExport.h"
#include "services/settings/SettingsManager.h"
#include "services/usage/UsageTracker.h"
#include "services/layoutmodel/WindowLayoutStore.h"
#include "services/windowlayout/WindowTilingManager.h"

#include "platform/AtomicFileWriter.h"
#include "platform/RegularFileReader.h"

namespace wendlow {

namespace {

const QStringList kJSONFiles{QStringLiteral("json")};

// Fields 3 to 27 of a backup from the store's current values (without usage data and layouts).
SettingsExport currentSettings(const SettingsManager& s, const QDateTime& now) {
    // The version keeps the struct's default. Usage data, layouts and setups stay none: an export
    // adds what it needs, and an import keeps its copies of them apart from this snapshot.
    SettingsExport e;
    e.exportDate = now;
    e.spaceNames = s.spaceNames();
    e.spaceIcons = s.spaceIcons();
    e.spaceColors = s.spaceColors();
    e.spaceAutomations = s.spaceAutomations();
    e.spaceGroupMeta = s.spaceGroupMeta();
    e.shortcuts = s.shortcuts();
    e.toggleShortcut = s.toggleShortcut();
    e.colorBadgesEnabled = s.colorBadgesEnabled();
    e.showMenuBarLabel = s.showMenuBarLabel();
    e.keepPopupOpenOnArrowNav = s.keepPopupOpenOnArrowNav();
    e.showRecentTab = s.showRecentTab();
    e.quickSwitcherTips = s.quickSwitcherTips();
    e.fullSpaceNames = s.fullSpaceNames();
    e.showLastSpaceRow = s.showLastSpaceRow();
    e.showOnlyCurrentDisplaySpaces = s.showOnlyCurrentDisplaySpaces();
    e.showSpaceBar = s.showSpaceBar();
    e.showAllSpacesInMenuBar = s.showAllSpacesInMenuBar();
    // Enumerations travel as their raw strings; applySettings turns them back with fromRawValue.
    e.allSpacesMenuBarShape = rawValue(s.allSpacesMenuBarShape());
    e.allSpacesShowNumbers = s.allSpacesShowNumbers();
    e.allSpacesNameLetters = s.allSpacesNameLetters();
    e.allSpacesMaxWidth = s.allSpacesMaxWidth();
    e.minimalMenuBarIcon = s.minimalMenuBarIcon();
    e.minimalMenuBarIconMultiDisplayOnly = s.minimalMenuBarIconMultiDisplayOnly();
    e.appearanceMode = rawValue(s.appearanceMode());
    e.templates = s.templates();
    return e;
}

// Assigns a backup's settings, each written through with its reaction.
void applySettings(SettingsManager& s, const SettingsExport& e) {
    // Each value is written through and reacts as usual.
    s.setSpaceNames(e.spaceNames);
    s.setSpaceIcons(e.spaceIcons);
    s.setSpaceColors(e.spaceColors);
    s.setSpaceAutomations(e.spaceAutomations);
    // A backup without groups clears the present ones, because an import replaces and does not
    // merge.
    s.setSpaceGroupMeta(e.spaceGroupMeta.value_or(SpaceGroupMetaMap{}));
    s.setShortcuts(e.shortcuts);
    s.setToggleShortcut(e.toggleShortcut);
    s.setColorBadgesEnabled(e.colorBadgesEnabled);
    s.setShowMenuBarLabel(e.showMenuBarLabel);
    s.setKeepPopupOpenOnArrowNav(e.keepPopupOpenOnArrowNav);
    s.setShowRecentTab(e.showRecentTab);
    // When the file lacks one of these three members it gets the fixed value given here, not the
    // user's current setting: true for the tips and the last-Space row, false for full names.
    s.setQuickSwitcherTips(e.quickSwitcherTips.value_or(true));
    s.setFullSpaceNames(e.fullSpaceNames.value_or(false));
    s.setShowLastSpaceRow(e.showLastSpaceRow.value_or(true));
    s.setShowOnlyCurrentDisplaySpaces(e.showOnlyCurrentDisplaySpaces);
    s.setShowSpaceBar(e.showSpaceBar);
    s.setShowAllSpacesInMenuBar(e.showAllSpacesInMenuBar);
    // A raw value that matches no known shape leaves the current shape in place, and the rest of
    // the backup is still applied.
    if (const auto shape = fromRawValue<AllSpacesShape>(e.allSpacesMenuBarShape)) s.setAllSpacesMenuBarShape(*shape);
    s.setAllSpacesShowNumbers(e.allSpacesShowNumbers);
    s.setAllSpacesNameLetters(e.allSpacesNameLetters);
    s.setAllSpacesMaxWidth(e.allSpacesMaxWidth);
    s.setMinimalMenuBarIcon(e.minimalMenuBarIcon);
    s.setMinimalMenuBarIconMultiDisplayOnly(e.minimalMenuBarIconMultiDisplayOnly);
    // Same rule as for the shape: an unknown mode keeps the current one.
    if (const auto mode = fromRawValue<AppearanceMode>(e.appearanceMode)) s.setAppearanceMode(*mode);
    s.setTemplates(e.templates);
}

}  // namespace

WENDLOW_DEFINE_SHARED(SettingsManagerExport)

SettingsManagerExport::SettingsManagerExport(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {}

void SettingsManagerExport::exportSettings(const std::function<void(bool)>& completion) {
    WindowTilingManager& tiling = WindowTilingManager::shared();
    // Checked before the panel opens, so the user is not asked for a path when no backup can be
    // made.
    if (tiling.layoutStorageError()) {
        printLine(QStringLiteral("[Settings] Window configuration could not be read for export"));
        completion(false);
        return;
    }

    // windowSetups is left none in an export, so the written file has no such member; an import
    // still accepts it.
    SettingsExport e = currentSettings(SettingsManager::shared(), platform_.scheduler->now());
    e.usageData = UsageTracker::shared().exportUsageData();  // includes the time up to now
    e.windowLayouts = tiling.layoutList();

    // The bytes are fixed here: changes made while the panel is open are not in the file.
    const std::optional<QByteArray> bytes = e.encode();
    if (!bytes) {
        printLine(QStringLiteral("[Settings] Failed to encode settings for export"));
        completion(false);
        return;
    }
    // Without file panels the path is empty, which then counts as a cancelled panel.
    const QString path = platform_.filePanels ? platform_.filePanels->runSavePanel(QStringLiteral("Export Wendlow Settings"),
                                                                                  QStringLiteral("Wendlow_Settings.json"),
                                                                                  kJSONFiles)
                                              : QString();
    // A cancel is reported as false but not logged, unlike the real failures around it.
    if (path.isEmpty()) {
        completion(false);
        return;
    }
    QString error;
    if (!platform::AtomicFileWriter::write(path, *bytes, &error)) {
        printLine(QStringLiteral("[Settings] Failed to write export file: ") + error);
        completion(false);
        return;
    }
    printLine(QStringLiteral("[Settings] Exported settings to: ") + path);
    completion(true);
}

void SettingsManagerExport::importSettings(const std::function<void(bool ok, const QString& reason)>& completion) {
    const QString path = platform_.filePanels
                             ? platform_.filePanels->runOpenPanel(QStringLiteral("Import Wendlow Settings"), kJSONFiles)
                             : QString();
    QString reason;
    // With an empty path the second operand is not evaluated, so `reason` stays empty; that is how
    // the completion tells a cancel from a refusal.
    const bool ok = !path.isEmpty() && importSettings(path, &reason);
    completion(ok, reason);
}

bool SettingsManagerExport::importSettings(const QString& path, QString* reason) {
    // Returns false so that each failure below can set the reason and leave in one statement; a
    // null `reason` is allowed.
    const auto refuse = [reason](const QString& why) {
        if (reason) *reason = why;
        return false;
    };
    QString readError;
    const std::optional<QByteArray> bytes = platform::RegularFileReader::read(path, &readError);
    if (!bytes) {
        printLine(QStringLiteral("[Settings] Failed to read import file"));
        return refuse(QStringLiteral("The file could not be read: ") + readError);
    }
    QString decodeError;
    // Decoding is all or nothing, so from here on the values are complete and a malformed file has
    // changed nothing.
    const std::optional<SettingsExport> e = SettingsExport::decode(*bytes, &decodeError);
    if (!e) {
        printLine(QStringLiteral("[Settings] Failed to decode settings from import file"));
        return refuse(QStringLiteral("This is not a Wendlow settings backup, or it is damaged (%1).").arg(decodeError));
    }

    // The import is one transaction: its values reach the disk in one write, or the stored
    // settings stay exactly as they were. What it replaces is kept to be put back.
    SettingsManager& settings = SettingsManager::shared();
    platform::Defaults& stored = platform_.defaults->standard();
    WindowTilingManager& tiling = WindowTilingManager::shared();
    UsageTracker& usage = UsageTracker::shared();
    // Taken before the first change, as the source for the undo below. Its export date plays no
    // part there, since applySettings does not read it.
    const SettingsExport settingsBefore = currentSettings(settings, platform_.scheduler->now());
    const QList<WindowGridLayout> layoutsBefore = tiling.layoutList();
    // Either member alone can replace the layouts, so either one makes the undo below necessary.
    const bool replacesLayouts = e->windowLayouts || e->windowSetups;
    // Done before the transaction opens: if this fails, the import is refused with nothing yet
    // applied.
    if (!stored.synchronize()) {
        printLine(QStringLiteral("[Settings] Failed to save imported settings: ") + stored.lastError());
        return refuse(QStringLiteral("The settings could not be saved: ") + stored.lastError());
    }

    stored.beginTransaction();
    QString error;
    // Goes first because it is the step that can refuse the file's content. Settings and usage
    // data are still untouched at this point, so dropping the transaction is the only undo needed
    // here.
    if (!tiling.restoreWindowBackup(e->windowLayouts, e->windowSetups, &error)) {
        stored.rollbackTransaction();
        printLine(QStringLiteral("[Settings] Failed to restore window setups: ") + error);
        return refuse(QStringLiteral("The window layouts in the file cannot be used: ") + error);
    }
    applySettings(settings, *e);
    std::optional<UsageTracker::UsageExport> usageBefore;
    if (e->usageData) {
        // Must be noted before the import on the next line replaces it. A file without usage data
        // leaves the tracker alone, and `usageBefore` stays none.
        usageBefore = usage.exportUsageData();
        usage.importUsageData(*e->usageData);
    }
    if (!stored.commitTransaction()) {
        // Copied at once, because the store is used again below before the message is returned.
        const QString saveError = stored.lastError();
        printLine(QStringLiteral("[Settings] Failed to save imported settings: ") + saveError);
        // The store has its old values back; the objects that hold them take them again in
        // a transaction that is dropped, so nothing more is written.
        stored.beginTransaction();
        // The same function that applied the file puts the old values back, so a setting added to
        // it must also be added to currentSettings, or this undo would restore a default instead.
        applySettings(settings, settingsBefore);
        if (usageBefore) usage.importUsageData(*usageBefore);
        stored.rollbackTransaction();
        // Layouts are not part of the settings snapshot, so they are put back separately, and only
        // when the file carried layouts or setups.
        if (replacesLayouts) tiling.layoutStore().saveLayouts(layoutsBefore, nullptr);
        return refuse(QStringLiteral("The settings could not be saved: ") + saveError);
    }

    if (e->usageData) printLine(QStringLiteral("[Settings] Imported usage & time tracking data"));
    // Reached only after a successful commit, so a refused import does not take this step.
    settings.setNamesVersion(settings.namesVersion() + 1);
    printLine(QStringLiteral("[Settings] Imported settings from: ") + path);
    return true;
}

}  // namespace wendlow

#include "moc_SettingsManagerExport.cpp"
