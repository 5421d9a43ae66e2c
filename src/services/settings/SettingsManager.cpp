#include "services/settings/SettingsManager.h"

#include "services/core/Log.h"
#include "services/core/Shared.h"

#include <algorithm>
#include <cmath>

namespace wendlow {

WENDLOW_DEFINE_SHARED(SettingsManager)

namespace {

bool g_relaunchRequested = false;

void requestRelaunch() {
    if (g_relaunchRequested) return;
    g_relaunchRequested = true;
    // The app never resets shared state; tests start each case without the request.
    SharedRegistry::add([] { g_relaunchRequested = false; });
}

// Automations of the built-in "Focus Music" kind once opened the playlist through a command
// line; that repeats the track on every visit. They now start it only when nothing plays.
QString focusMusicScript() {
    return QStringLiteral(
               "tell application \"Spotify\"\n"
               "    if player state is not playing then\n"
               "        play track \"spotify:playlist:%1\"\n"
               "    end if\n"
               "end tell")
        .arg(focusPlaylistID);
}

struct PresetLook {
    MCLabelPreset preset;
    bool coverDesktopNames;
    bool fullScreen;
    bool bordersEnabled;
    std::optional<double> borderWidth;  // none: left as it is
    double backgroundOpacity;
};

constexpr PresetLook kPresetLooks[] = {
    {MCLabelPreset::framed, false, false, true, 3.0, 1.0},
    {MCLabelPreset::namesOnly, false, false, false, std::nullopt, 0.9},
    {MCLabelPreset::below, true, false, false, std::nullopt, 1.0},
    {MCLabelPreset::bold, false, true, true, 4.0, 0.85},
};

}  // namespace

SettingsManager::SettingsManager(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {
    load();
}

bool SettingsManager::relaunchRequested() { return g_relaunchRequested; }

// --- Loading ---------------------------------------------------------------------------

void SettingsManager::load() {
    platform::Defaults& stored = defaults();
    const bool readable = stored.isReadable();
    if (!readable) {
        storageError_ = stored.lastError();
        WLOG(QStringLiteral("[Settings] Could not read the settings file, running on defaults and leaving it "
                            "untouched: %1")
                 .arg(storageError_));
    }

    // The single shortcuts start empty, namesVersion at 0 and onShortcutsChanged unset (see
    // the members). An old store is carried over before anything is read.
    migrateSandboxDataIfNeeded();
    if (relaunchRequested()) stored.synchronize();

    loadPerSpaceData();

    loadPickerAndToggleShortcuts();
    hideDimmedSpaces_ = readBool(settingsKeys::hideDimmedSpaces);
    noteNubsEnabled_ = readBoolWithDefault(settingsKeys::noteNubsEnabled, true);
    loadNoteAndDimShortcuts();

    colorBadgesEnabled_ = readBoolWithDefault(settingsKeys::colorBadgesEnabled, true);
    showMenuBarLabel_ = readBoolWithDefault(settingsKeys::showMenuBarLabel, true);
    keepPopupOpenOnArrowNav_ = readBool(settingsKeys::keepPopupOpenOnArrowNav);
    showRecentTab_ = readBoolWithDefault(settingsKeys::showRecentTab, false);
    quickSwitcherTips_ = readBoolWithDefault(settingsKeys::quickSwitcherTips, true);
    fullSpaceNames_ = readBoolWithDefault(settingsKeys::fullSpaceNames, false);
    showLastSpaceRow_ = readBoolWithDefault(settingsKeys::showLastSpaceRow, true);
    showOnlyCurrentDisplaySpaces_ = readBool(settingsKeys::showOnlyCurrentDisplaySpaces);
    showSpaceBar_ = readBoolWithDefault(settingsKeys::showSpaceBar, false);

    notchSpacesEnabled_ = readBoolWithDefault(settingsKeys::notchSpacesEnabled, true);
    topBarBelowMenuBar_ = readBoolWithDefault(settingsKeys::topBarBelowMenuBar, false);
    dragToSwitchEnabled_ = readBoolWithDefault(settingsKeys::dragToSwitchEnabled, true);
    dragToSwitchTipShown_ = readBool(settingsKeys::dragToSwitchTipShown);
    dragSwitchOnHover_ = readBool(settingsKeys::dragSwitchOnHover);
    dragSwitchHoverDelay_ = readDouble(settingsKeys::dragSwitchHoverDelay, 500.0);
    dragSwitchModifier_ = readEnum<DragSwitchModifier>(settingsKeys::dragSwitchModifier).value_or(DragSwitchModifier::shift);
    dragSwitchToggleMode_ = readBoolWithDefault(settingsKeys::dragSwitchToggleMode, true);

    loadMissionControlLabels();

    showAllSpacesInMenuBar_ = readBool(settingsKeys::showAllSpacesInMenuBar);
    allSpacesMenuBarShape_ = readEnum<AllSpacesShape>(settingsKeys::allSpacesMenuBarShape).value_or(AllSpacesShape::circles);
    allSpacesShowNumbers_ = readBool(settingsKeys::allSpacesShowNumbers);
    minimalMenuBarIcon_ = readBool(settingsKeys::minimalMenuBarIcon);
    minimalMenuBarIconMultiDisplayOnly_ = readBool(settingsKeys::minimalMenuBarIconMultiDisplayOnly);
    allSpacesNameLetters_ = readInteger(settingsKeys::allSpacesNameLetters);
    allSpacesMaxWidth_ = readInteger(settingsKeys::allSpacesMaxWidth);
    if (allSpacesMaxWidth_ <= 0) allSpacesMaxWidth_ = 250;
    menuBarMaxHeight_ = readInteger(settingsKeys::menuBarMaxHeight);

    launchAtLogin_ = platform_.loginItems && platform_.loginItems->status() == platform::LoginItems::Status::Enabled;
    appearanceMode_ = readEnum<AppearanceMode>(settingsKeys::appearanceMode).value_or(AppearanceMode::system);
    lastPickerViewMode_ = stored.stringValue(settingsKeys::lastPickerViewMode, QStringLiteral("all"));
    loadTemplates();

    // First launch registers the login item once. With an unreadable settings file there is
    // no telling whether this is the first launch, so the user's choice is left alone.
    if (readable && !readBool(settingsKeys::launchAtLoginConfigured)) {
        write(settingsKeys::launchAtLoginConfigured, true);
        setLaunchAtLogin(true);
    }

    applyAppearance();
}

void SettingsManager::loadPerSpaceData() {
    const platform::Defaults& stored = defaults();
    spaceNames_ = decodeStringMap(stored.dataValue(settingsKeys::spaceNames)).value_or(SpaceNameMap{});
    spaceIcons_ = decodeStringMap(stored.dataValue(settingsKeys::spaceIcons)).value_or(SpaceIconMap{});
    spaceColors_ = decodeColorMap(stored.dataValue(settingsKeys::spaceColors)).value_or(SpaceColorMap{});
    spaceInactive_ = decodeInactiveMap(stored.dataValue(settingsKeys::spaceInactive)).value_or(SpaceInactiveMap{});
    loadSpaceShortcuts();
    spaceAutomations_ =
        decodeAutomationMap(stored.dataValue(settingsKeys::spaceAutomations)).value_or(SpaceAutomationMap{});
    repairFocusMusicAutomations();
    spaceGroupMeta_ = decodeGroupMetaMap(stored.dataValue(settingsKeys::spaceGroupMeta)).value_or(SpaceGroupMetaMap{});
}

void SettingsManager::repairFocusMusicAutomations() {
    bool changed = false;
    for (auto it = spaceAutomations_.begin(); it != spaceAutomations_.end(); ++it) {
        for (SpaceAutomation& a : it.value()) {
            if (a.config.value(QStringLiteral("typeName")) != QStringLiteral("Focus Music")) continue;
            if (a.trigger != AutomationTrigger::onEnter) continue;
            if (!a.config.value(QStringLiteral("script")).contains(QStringLiteral("open "))) continue;
            a.config.insert(QStringLiteral("script"), focusMusicScript());
            changed = true;
        }
    }
    if (changed) write(settingsKeys::spaceAutomations, encodeAutomationMap(spaceAutomations_));
}

void SettingsManager::loadMissionControlLabels() {
    missionControlLabelsEnabled_ = defaults().contains(settingsKeys::missionControlLabelsEnabled)
                                       ? readBool(settingsKeys::missionControlLabelsEnabled)
                                       : true;
    mcLabelsFullScreen_ = readBool(settingsKeys::mcLabelsFullScreen);
    mcCurrentMarker_ = readEnum<MCCurrentMarker>(settingsKeys::mcCurrentMarker).value_or(MCCurrentMarker::label);
    // Older versions only had an on/off switch for the icon.
    mcLabelsIconStyle_ = readEnum<MCLabelIconStyle>(settingsKeys::mcLabelsIconStyle)
                             .value_or(readBool(settingsKeys::legacyLabelsUseIcon) ? MCLabelIconStyle::iconOnly
                                                                                   : MCLabelIconStyle::off);
    mcLabelsCoverDesktopNames_ = readBool(settingsKeys::mcLabelsCoverDesktopNames);
    mcLabelsHideLargeLabels_ = readBoolWithDefault(settingsKeys::mcLabelsHideLargeLabels, true);
    mcPreviewBordersEnabled_ = readBoolWithDefault(settingsKeys::mcPreviewBordersEnabled, true);
    const double width = readDouble(settingsKeys::mcPreviewBorderWidth, 3.0);
    mcPreviewBorderWidth_ = std::isfinite(width) ? std::clamp(width, 1.0, 8.0) : 3.0;
    mcLabelsShowIndex_ = readBool(settingsKeys::mcLabelsShowIndex);
    mcLabelsUseSpaceColor_ = readBoolWithDefault(settingsKeys::mcLabelsUseSpaceColor, true);
    mcLabelsPosition_ = readEnum<MCLabelPosition>(settingsKeys::mcLabelsPosition).value_or(MCLabelPosition::bottom);
    mcLabelsBgColor_ = readColor(settingsKeys::mcLabelsBgColor, RGBColor{0, 0, 0, 1});
    mcLabelsBgOpacity_ = readDouble(settingsKeys::mcLabelsBgOpacity, 1.0);
    mcLabelsFontScale_ = readDouble(settingsKeys::mcLabelsFontScale, 1.1);
    mcLabelsFontColor_ = readColor(settingsKeys::mcLabelsFontColor, RGBColor{1, 1, 1, 1});
    mcLabelsHideStrategy_ =
        readEnum<MCLabelsHideStrategy>(settingsKeys::mcLabelsHideStrategy).value_or(MCLabelsHideStrategy::hiddenProp);

    // From OS major version 27 on only the shield detection works, whatever was picked before;
    // the stored choice stays so that an older system still finds it.
    const bool shieldOnly = platform_.system && platform_.system->osMajorVersion() >= 27;
    const std::optional<MCDetectionMethod> method = readEnum<MCDetectionMethod>(settingsKeys::mcLabelsDetectionMethod);
    if (!method) {
        mcLabelsDetectionMethod_ = shieldOnly ? MCDetectionMethod::exposeShield : MCDetectionMethod::layer18;
    } else if (shieldOnly && *method != MCDetectionMethod::exposeShield) {
        mcLabelsDetectionMethod_ = MCDetectionMethod::exposeShield;
        WLOG(QStringLiteral("[Settings] Migrated MC detection method %1 -> exposeShield for macOS 27+").arg(rawValue(*method)));
    } else {
        mcLabelsDetectionMethod_ = *method;
    }
    mcLabelsShowCurrentSpace_ = readBoolWithDefault(settingsKeys::mcLabelsShowCurrentSpace, true);
}

// --- Read rules ------------------------------------------------------------------------

bool SettingsManager::readBool(const QString& key) const { return defaultsBoolRead(defaults().value(key)); }

bool SettingsManager::readBoolWithDefault(const QString& key, bool fallback) const {
    return defaults().boolValue(key, fallback);
}

double SettingsManager::readDouble(const QString& key, double fallback) const {
    return defaults().doubleValue(key, fallback);
}

qint64 SettingsManager::readInteger(const QString& key) const { return defaultsIntegerRead(defaults().value(key)); }

RGBColor SettingsManager::readColor(const QString& key, const RGBColor& fallback) const {
    const QVariant v = defaults().value(key);
    return v.metaType().id() == QMetaType::QString ? colorFromHex(v.toString()) : fallback;
}

// --- Write-through and reactions -------------------------------------------------------

void SettingsManager::write(const QString& key, const QVariant& value) { defaults().setValue(key, value); }

void SettingsManager::onMainQueue(std::function<void()> work) { platform_.scheduler->post(std::move(work), this); }

void SettingsManager::setSpaceNames(const SpaceNameMap& value) {
    spaceNames_ = value;
    emit spaceNamesChanged();
    write(settingsKeys::spaceNames, encodeStringMap(value));
}

void SettingsManager::setSpaceIcons(const SpaceIconMap& value) {
    spaceIcons_ = value;
    emit spaceIconsChanged();
    write(settingsKeys::spaceIcons, encodeStringMap(value));
}

void SettingsManager::setSpaceColors(const SpaceColorMap& value) {
    spaceColors_ = value;
    emit spaceColorsChanged();
    write(settingsKeys::spaceColors, encodeColorMap(value));
}

void SettingsManager::setSpaceInactive(const SpaceInactiveMap& value) {
    spaceInactive_ = value;
    emit spaceInactiveChanged();
    write(settingsKeys::spaceInactive, encodeInactiveMap(value));
}

void SettingsManager::setSpaceAutomations(const SpaceAutomationMap& value) {
    spaceAutomations_ = value;
    emit spaceAutomationsChanged();
    write(settingsKeys::spaceAutomations, encodeAutomationMap(value));
}

void SettingsManager::setSpaceGroupMeta(const SpaceGroupMetaMap& value) {
    spaceGroupMeta_ = value;
    emit spaceGroupMetaChanged();
    write(settingsKeys::spaceGroupMeta, encodeGroupMetaMap(value));
}

QList<SpaceAutomation> SettingsManager::automations(qint64 spaceID) const {
    return spaceAutomations_.value(QString::number(spaceID));
}

// Settings of one value each: store, announce, write, then react.

void SettingsManager::setHideDimmedSpaces(bool value) {
    hideDimmedSpaces_ = value;
    emit hideDimmedSpacesChanged();
    write(settingsKeys::hideDimmedSpaces, QVariant(value));
}

void SettingsManager::setNoteNubsEnabled(bool value) {
    noteNubsEnabled_ = value;
    emit noteNubsEnabledChanged();
    write(settingsKeys::noteNubsEnabled, QVariant(value));
}

void SettingsManager::setColorBadgesEnabled(bool value) {
    colorBadgesEnabled_ = value;
    emit colorBadgesEnabledChanged();
    write(settingsKeys::colorBadgesEnabled, QVariant(value));
}

void SettingsManager::setShowMenuBarLabel(bool value) {
    showMenuBarLabel_ = value;
    emit showMenuBarLabelChanged();
    write(settingsKeys::showMenuBarLabel, QVariant(value));
}

void SettingsManager::setKeepPopupOpenOnArrowNav(bool value) {
    keepPopupOpenOnArrowNav_ = value;
    emit keepPopupOpenOnArrowNavChanged();
    write(settingsKeys::keepPopupOpenOnArrowNav, QVariant(value));
}

void SettingsManager::setShowRecentTab(bool value) {
    showRecentTab_ = value;
    emit showRecentTabChanged();
    write(settingsKeys::showRecentTab, QVariant(value));
}

void SettingsManager::setQuickSwitcherTips(bool value) {
    quickSwitcherTips_ = value;
    emit quickSwitcherTipsChanged();
    write(settingsKeys::quickSwitcherTips, QVariant(value));
}

void SettingsManager::setFullSpaceNames(bool value) {
    fullSpaceNames_ = value;
    emit fullSpaceNamesChanged();
    write(settingsKeys::fullSpaceNames, QVariant(value));
}

void SettingsManager::setShowLastSpaceRow(bool value) {
    showLastSpaceRow_ = value;
    emit showLastSpaceRowChanged();
    write(settingsKeys::showLastSpaceRow, QVariant(value));
}

void SettingsManager::setShowOnlyCurrentDisplaySpaces(bool value) {
    showOnlyCurrentDisplaySpaces_ = value;
    emit showOnlyCurrentDisplaySpacesChanged();
    write(settingsKeys::showOnlyCurrentDisplaySpaces, QVariant(value));
}

void SettingsManager::setShowSpaceBar(bool value) {
    showSpaceBar_ = value;
    emit showSpaceBarChanged();
    write(settingsKeys::showSpaceBar, QVariant(value));
}

void SettingsManager::setNotchSpacesEnabled(bool value) {
    notchSpacesEnabled_ = value;
    emit notchSpacesEnabledChanged();
    write(settingsKeys::notchSpacesEnabled, QVariant(value));
}

void SettingsManager::setTopBarBelowMenuBar(bool value) {
    topBarBelowMenuBar_ = value;
    emit topBarBelowMenuBarChanged();
    write(settingsKeys::topBarBelowMenuBar, QVariant(value));
}

void SettingsManager::setDragToSwitchEnabled(bool value) {
    dragToSwitchEnabled_ = value;
    emit dragToSwitchEnabledChanged();
    write(settingsKeys::dragToSwitchEnabled, QVariant(value));
}

void SettingsManager::setDragToSwitchTipShown(bool value) {
    dragToSwitchTipShown_ = value;
    emit dragToSwitchTipShownChanged();
    write(settingsKeys::dragToSwitchTipShown, QVariant(value));
}

void SettingsManager::setDragSwitchOnHover(bool value) {
    dragSwitchOnHover_ = value;
    emit dragSwitchOnHoverChanged();
    write(settingsKeys::dragSwitchOnHover, QVariant(value));
}

void SettingsManager::setDragSwitchHoverDelay(double value) {
    dragSwitchHoverDelay_ = value;
    emit dragSwitchHoverDelayChanged();
    write(settingsKeys::dragSwitchHoverDelay, QVariant(value));
}

void SettingsManager::setDragSwitchModifier(DragSwitchModifier value) {
    dragSwitchModifier_ = value;
    emit dragSwitchModifierChanged();
    write(settingsKeys::dragSwitchModifier, rawValue(value));
}

void SettingsManager::setDragSwitchToggleMode(bool value) {
    dragSwitchToggleMode_ = value;
    emit dragSwitchToggleModeChanged();
    write(settingsKeys::dragSwitchToggleMode, QVariant(value));
}

void SettingsManager::setMissionControlLabelsEnabled(bool value) {
    missionControlLabelsEnabled_ = value;
    emit missionControlLabelsEnabledChanged();
    write(settingsKeys::missionControlLabelsEnabled, QVariant(value));
}

void SettingsManager::setMcLabelsFullScreen(bool value) {
    mcLabelsFullScreen_ = value;
    emit mcLabelsFullScreenChanged();
    write(settingsKeys::mcLabelsFullScreen, QVariant(value));
}

void SettingsManager::setMcCurrentMarker(MCCurrentMarker value) {
    mcCurrentMarker_ = value;
    emit mcCurrentMarkerChanged();
    write(settingsKeys::mcCurrentMarker, rawValue(value));
}

void SettingsManager::setMcLabelsIconStyle(MCLabelIconStyle value) {
    mcLabelsIconStyle_ = value;
    emit mcLabelsIconStyleChanged();
    write(settingsKeys::mcLabelsIconStyle, rawValue(value));
}

void SettingsManager::setMcLabelsCoverDesktopNames(bool value) {
    mcLabelsCoverDesktopNames_ = value;
    emit mcLabelsCoverDesktopNamesChanged();
    write(settingsKeys::mcLabelsCoverDesktopNames, QVariant(value));
}

void SettingsManager::setMcLabelsHideLargeLabels(bool value) {
    mcLabelsHideLargeLabels_ = value;
    emit mcLabelsHideLargeLabelsChanged();
    write(settingsKeys::mcLabelsHideLargeLabels, QVariant(value));
}

void SettingsManager::setMcPreviewBordersEnabled(bool value) {
    mcPreviewBordersEnabled_ = value;
    emit mcPreviewBordersEnabledChanged();
    write(settingsKeys::mcPreviewBordersEnabled, QVariant(value));
}

void SettingsManager::setMcPreviewBorderWidth(double value) {
    mcPreviewBorderWidth_ = value;
    emit mcPreviewBorderWidthChanged();
    write(settingsKeys::mcPreviewBorderWidth, QVariant(value));
}

void SettingsManager::setMcLabelsShowIndex(bool value) {
    mcLabelsShowIndex_ = value;
    emit mcLabelsShowIndexChanged();
    write(settingsKeys::mcLabelsShowIndex, QVariant(value));
}

void SettingsManager::setMcLabelsUseSpaceColor(bool value) {
    mcLabelsUseSpaceColor_ = value;
    emit mcLabelsUseSpaceColorChanged();
    write(settingsKeys::mcLabelsUseSpaceColor, QVariant(value));
}

void SettingsManager::setMcLabelsPosition(MCLabelPosition value) {
    mcLabelsPosition_ = value;
    emit mcLabelsPositionChanged();
    write(settingsKeys::mcLabelsPosition, rawValue(value));
}

void SettingsManager::setMcLabelsBgColor(const RGBColor& value) {
    mcLabelsBgColor_ = value;
    emit mcLabelsBgColorChanged();
    write(settingsKeys::mcLabelsBgColor, hexString(value));
}

void SettingsManager::setMcLabelsBgOpacity(double value) {
    mcLabelsBgOpacity_ = value;
    emit mcLabelsBgOpacityChanged();
    write(settingsKeys::mcLabelsBgOpacity, QVariant(value));
}

void SettingsManager::setMcLabelsFontScale(double value) {
    mcLabelsFontScale_ = value;
    emit mcLabelsFontScaleChanged();
    write(settingsKeys::mcLabelsFontScale, QVariant(value));
}

void SettingsManager::setMcLabelsFontColor(const RGBColor& value) {
    mcLabelsFontColor_ = value;
    emit mcLabelsFontColorChanged();
    write(settingsKeys::mcLabelsFontColor, hexString(value));
}

void SettingsManager::setMcLabelsHideStrategy(MCLabelsHideStrategy value) {
    mcLabelsHideStrategy_ = value;
    emit mcLabelsHideStrategyChanged();
    write(settingsKeys::mcLabelsHideStrategy, rawValue(value));
}

void SettingsManager::setMcLabelsDetectionMethod(MCDetectionMethod value) {
    mcLabelsDetectionMethod_ = value;
    emit mcLabelsDetectionMethodChanged();
    write(settingsKeys::mcLabelsDetectionMethod, rawValue(value));
}

void SettingsManager::setMcLabelsShowCurrentSpace(bool value) {
    mcLabelsShowCurrentSpace_ = value;
    emit mcLabelsShowCurrentSpaceChanged();
    write(settingsKeys::mcLabelsShowCurrentSpace, QVariant(value));
}

void SettingsManager::setShowAllSpacesInMenuBar(bool value) {
    showAllSpacesInMenuBar_ = value;
    emit showAllSpacesInMenuBarChanged();
    write(settingsKeys::showAllSpacesInMenuBar, QVariant(value));
}

void SettingsManager::setAllSpacesMenuBarShape(AllSpacesShape value) {
    allSpacesMenuBarShape_ = value;
    emit allSpacesMenuBarShapeChanged();
    write(settingsKeys::allSpacesMenuBarShape, rawValue(value));
    // Without shapes the numbers are all that is left to show.
    onMainQueue([this, value] {
        if (value == AllSpacesShape::none && !allSpacesShowNumbers_) setAllSpacesShowNumbers(true);
    });
}

void SettingsManager::setAllSpacesShowNumbers(bool value) {
    allSpacesShowNumbers_ = value;
    emit allSpacesShowNumbersChanged();
    write(settingsKeys::allSpacesShowNumbers, QVariant(value));
}

void SettingsManager::setMinimalMenuBarIcon(bool value) {
    minimalMenuBarIcon_ = value;
    emit minimalMenuBarIconChanged();
    write(settingsKeys::minimalMenuBarIcon, QVariant(value));
}

void SettingsManager::setMinimalMenuBarIconMultiDisplayOnly(bool value) {
    minimalMenuBarIconMultiDisplayOnly_ = value;
    emit minimalMenuBarIconMultiDisplayOnlyChanged();
    write(settingsKeys::minimalMenuBarIconMultiDisplayOnly, QVariant(value));
}

void SettingsManager::setAllSpacesNameLetters(qint64 value) {
    allSpacesNameLetters_ = value;
    emit allSpacesNameLettersChanged();
    write(settingsKeys::allSpacesNameLetters, QVariant(value));
}

void SettingsManager::setAllSpacesMaxWidth(qint64 value) {
    allSpacesMaxWidth_ = value;
    emit allSpacesMaxWidthChanged();
    write(settingsKeys::allSpacesMaxWidth, QVariant(value));
}

void SettingsManager::setMenuBarMaxHeight(qint64 value) {
    menuBarMaxHeight_ = value;
    emit menuBarMaxHeightChanged();
    write(settingsKeys::menuBarMaxHeight, QVariant(value));
}

void SettingsManager::setAppearanceMode(AppearanceMode value) {
    appearanceMode_ = value;
    emit appearanceModeChanged();
    write(settingsKeys::appearanceMode, rawValue(value));
    applyAppearance();
}

void SettingsManager::setLastPickerViewMode(const QString& value) {
    lastPickerViewMode_ = value;
    emit lastPickerViewModeChanged();
    write(settingsKeys::lastPickerViewMode, QVariant(value));
}

void SettingsManager::setLaunchAtLogin(bool value) {
    // Not kept in the defaults: the login item itself is the record.
    launchAtLogin_ = value;
    emit launchAtLoginChanged();
    updateLaunchAtLogin(value);
}

void SettingsManager::setNamesVersion(qint64 value) {
    namesVersion_ = value;
    emit namesVersionChanged();
}

// --- Label presets and appearance ------------------------------------------------------

std::optional<MCLabelPreset> SettingsManager::currentMCLabelPreset() const {
    if (mcCurrentMarker_ != MCCurrentMarker::label) return std::nullopt;
    for (const PresetLook& look : kPresetLooks)
        if (look.coverDesktopNames == mcLabelsCoverDesktopNames_ && look.fullScreen == mcLabelsFullScreen_ &&
            look.bordersEnabled == mcPreviewBordersEnabled_)
            return look.preset;
    return std::nullopt;
}

void SettingsManager::applyMCLabelPreset(MCLabelPreset preset) {
    for (const PresetLook& look : kPresetLooks) {
        if (look.preset != preset) continue;
        setMcLabelsCoverDesktopNames(look.coverDesktopNames);
        setMcLabelsFullScreen(look.fullScreen);
        setMcPreviewBordersEnabled(look.bordersEnabled);
        setMcCurrentMarker(MCCurrentMarker::label);
        if (look.borderWidth) setMcPreviewBorderWidth(*look.borderWidth);
        setMcLabelsBgOpacity(look.backgroundOpacity);
        return;
    }
}

void SettingsManager::applyAppearance() {
    if (platform_.appearance) {
        switch (appearanceMode_) {
        case AppearanceMode::system:
            platform_.appearance->setAppAppearance(platform::AppAppearance::System);
            break;
        case AppearanceMode::light:
            platform_.appearance->setAppAppearance(platform::AppAppearance::Light);
            break;
        case AppearanceMode::dark:
            platform_.appearance->setAppAppearance(platform::AppAppearance::Dark);
            break;
        }
    }
    emit appearanceDidChange();
}

// --- Old store and login item ----------------------------------------------------------

void SettingsManager::migrateSandboxDataIfNeeded() {
    platform::Defaults& stored = defaults();
    if (readBool(settingsKeys::didMigrateSandboxData)) return;
    // Without a readable settings file nothing copied could be kept, and a relaunch would
    // only run the migration again.
    if (!stored.isReadable()) return;

    const std::optional<QVariantMap> old =
        platform_.system ? platform_.system->legacyContainerPreferences() : std::nullopt;
    if (!old || old->size() <= 2) {
        write(settingsKeys::didMigrateSandboxData, true);
        return;
    }
    for (auto it = old->cbegin(); it != old->cend(); ++it) stored.setValue(it.key(), it.value());
    write(settingsKeys::didMigrateSandboxData, true);
    if (!stored.synchronize()) {
        // Relaunching would lose the copy and start over; carry on with it in memory.
        WLOG(QStringLiteral("[Migration] Copied %1 keys but could not save them: %2").arg(old->size()).arg(stored.lastError()));
        return;
    }
    requestRelaunch();
    printLine(QStringLiteral("[Migration] Complete — %1 keys migrated").arg(old->size()));
}

void SettingsManager::updateLaunchAtLogin(bool enabled) {
    QString error;
    bool ok = false;
    if (!platform_.loginItems)
        error = QStringLiteral("login items are not available on this desktop");
    else
        ok = enabled ? platform_.loginItems->registerApp(&error) : platform_.loginItems->unregisterApp(&error);
    if (!ok)
        printLine(QStringLiteral("[Settings] Failed to update launch at login: %1").arg(error));
    else
        printLine(enabled ? QStringLiteral("[Settings] Registered app for launch at login")
                          : QStringLiteral("[Settings] Unregistered app from launch at login"));
}

}  // namespace wendlow
