#pragma once

#include "platform/Platform.h"
#include "services/settings/SpaceAutomation.h"
#include "services/core/RGBColor.h"
#include "services/core/SpaceColorPalette.h"
#include "services/core/SpaceTracker.h"
#include "services/settings/KeyboardShortcut.h"
#include "services/settings/SettingsCatalogue.h"
#include "services/settings/SpaceKeys.h"
#include "services/settings/SpaceTemplate.h"
#include "services/settings/StoredValueBackup.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace wendlow {

// The one store of every user setting. It reads the standard defaults domain once, when it is
// created, and from then on writes every assignment through at once (also when the value is
// unchanged). Each setting is a getter, a setter and a `…Changed` signal that is emitted on
// every assignment, after the value is set and before the write. The store only stores and
// emits: the labels, the notch panels and the notes connect to the signals they react to.
// Everything runs on the main thread.
// The header is long because it holds one getter, setter and signal per stored setting (about
// a hundred): the settings are one observable store, and splitting it would split that.
class SettingsManager : public QObject {
    Q_OBJECT
public:
    static SettingsManager& shared();
    explicit SettingsManager(platform::Platform& platform, QObject* parent = nullptr);

    // Set during this process when the one-time migration copied an old store; the app then
    // relaunches itself before anything else.
    static bool relaunchRequested();

    // The error of a settings file that could not be read (the app then runs on defaults and
    // leaves the file untouched); empty when it was read.
    QString storageError() const { return storageError_; }

    // --- Per-Space data, keyed by space key; each assignment writes the whole dictionary ---
    const SpaceNameMap& spaceNames() const { return spaceNames_; }
    void setSpaceNames(const SpaceNameMap& value);
    const SpaceIconMap& spaceIcons() const { return spaceIcons_; }
    void setSpaceIcons(const SpaceIconMap& value);
    const SpaceColorMap& spaceColors() const { return spaceColors_; }
    void setSpaceColors(const SpaceColorMap& value);
    const SpaceInactiveMap& spaceInactive() const { return spaceInactive_; }
    void setSpaceInactive(const SpaceInactiveMap& value);
    // Keyed by the decimal Space ID.
    const SpaceAutomationMap& spaceAutomations() const { return spaceAutomations_; }
    void setSpaceAutomations(const SpaceAutomationMap& value);
    // Keyed by the decimal Space ID: On Click group name to its description.
    const SpaceGroupMetaMap& spaceGroupMeta() const { return spaceGroupMeta_; }
    void setSpaceGroupMeta(const SpaceGroupMetaMap& value);

    // The automations of a Space in their order, empty when it has none.
    QList<SpaceAutomation> automations(qint64 spaceID) const;

    // --- Shortcuts ---
    // Called right after every assignment of a stored chord; the app re-registers its
    // hotkeys here. One consumer at a time.
    std::function<void()> onShortcutsChanged;

    // --- Quick switcher and lists ---
    bool hideDimmedSpaces() const { return hideDimmedSpaces_; }
    void setHideDimmedSpaces(bool value);
    bool noteNubsEnabled() const { return noteNubsEnabled_; }
    void setNoteNubsEnabled(bool value);
    bool colorBadgesEnabled() const { return colorBadgesEnabled_; }
    void setColorBadgesEnabled(bool value);
    bool showMenuBarLabel() const { return showMenuBarLabel_; }
    void setShowMenuBarLabel(bool value);
    bool keepPopupOpenOnArrowNav() const { return keepPopupOpenOnArrowNav_; }
    void setKeepPopupOpenOnArrowNav(bool value);
    bool showRecentTab() const { return showRecentTab_; }
    void setShowRecentTab(bool value);
    bool quickSwitcherTips() const { return quickSwitcherTips_; }
    void setQuickSwitcherTips(bool value);
    bool fullSpaceNames() const { return fullSpaceNames_; }
    void setFullSpaceNames(bool value);
    bool showLastSpaceRow() const { return showLastSpaceRow_; }
    void setShowLastSpaceRow(bool value);
    bool showOnlyCurrentDisplaySpaces() const { return showOnlyCurrentDisplaySpaces_; }
    void setShowOnlyCurrentDisplaySpaces(bool value);
    bool showSpaceBar() const { return showSpaceBar_; }
    void setShowSpaceBar(bool value);

    // --- Notch strips and drag-to-switch ---
    bool notchSpacesEnabled() const { return notchSpacesEnabled_; }
    void setNotchSpacesEnabled(bool value);
    bool topBarBelowMenuBar() const { return topBarBelowMenuBar_; }
    void setTopBarBelowMenuBar(bool value);
    bool dragToSwitchEnabled() const { return dragToSwitchEnabled_; }
    void setDragToSwitchEnabled(bool value);
    bool dragToSwitchTipShown() const { return dragToSwitchTipShown_; }
    void setDragToSwitchTipShown(bool value);
    bool dragSwitchOnHover() const { return dragSwitchOnHover_; }
    void setDragSwitchOnHover(bool value);
    // Milliseconds.
    double dragSwitchHoverDelay() const { return dragSwitchHoverDelay_; }
    void setDragSwitchHoverDelay(double value);
    DragSwitchModifier dragSwitchModifier() const { return dragSwitchModifier_; }
    void setDragSwitchModifier(DragSwitchModifier value);
    bool dragSwitchToggleMode() const { return dragSwitchToggleMode_; }
    void setDragSwitchToggleMode(bool value);

    // --- Mission Control labels ---
    bool missionControlLabelsEnabled() const { return missionControlLabelsEnabled_; }
    void setMissionControlLabelsEnabled(bool value);
    bool mcLabelsFullScreen() const { return mcLabelsFullScreen_; }
    void setMcLabelsFullScreen(bool value);
    MCCurrentMarker mcCurrentMarker() const { return mcCurrentMarker_; }
    void setMcCurrentMarker(MCCurrentMarker value);
    MCLabelIconStyle mcLabelsIconStyle() const { return mcLabelsIconStyle_; }
    void setMcLabelsIconStyle(MCLabelIconStyle value);
    bool mcLabelsCoverDesktopNames() const { return mcLabelsCoverDesktopNames_; }
    void setMcLabelsCoverDesktopNames(bool value);
    bool mcLabelsHideLargeLabels() const { return mcLabelsHideLargeLabels_; }
    void setMcLabelsHideLargeLabels(bool value);
    bool mcPreviewBordersEnabled() const { return mcPreviewBordersEnabled_; }
    void setMcPreviewBordersEnabled(bool value);
    // Limited to 1…8 only when loaded; the setter keeps what it is given.
    double mcPreviewBorderWidth() const { return mcPreviewBorderWidth_; }
    void setMcPreviewBorderWidth(double value);
    bool mcLabelsShowIndex() const { return mcLabelsShowIndex_; }
    void setMcLabelsShowIndex(bool value);
    bool mcLabelsUseSpaceColor() const { return mcLabelsUseSpaceColor_; }
    void setMcLabelsUseSpaceColor(bool value);
    MCLabelPosition mcLabelsPosition() const { return mcLabelsPosition_; }
    void setMcLabelsPosition(MCLabelPosition value);
    RGBColor mcLabelsBgColor() const { return mcLabelsBgColor_; }
    void setMcLabelsBgColor(const RGBColor& value);
    double mcLabelsBgOpacity() const { return mcLabelsBgOpacity_; }
    void setMcLabelsBgOpacity(double value);
    double mcLabelsFontScale() const { return mcLabelsFontScale_; }
    void setMcLabelsFontScale(double value);
    RGBColor mcLabelsFontColor() const { return mcLabelsFontColor_; }
    void setMcLabelsFontColor(const RGBColor& value);
    MCLabelsHideStrategy mcLabelsHideStrategy() const { return mcLabelsHideStrategy_; }
    void setMcLabelsHideStrategy(MCLabelsHideStrategy value);
    MCDetectionMethod mcLabelsDetectionMethod() const { return mcLabelsDetectionMethod_; }
    void setMcLabelsDetectionMethod(MCDetectionMethod value);
    bool mcLabelsShowCurrentSpace() const { return mcLabelsShowCurrentSpace_; }
    void setMcLabelsShowCurrentSpace(bool value);

    // --- Menu-bar item ---
    bool showAllSpacesInMenuBar() const { return showAllSpacesInMenuBar_; }
    void setShowAllSpacesInMenuBar(bool value);
    AllSpacesShape allSpacesMenuBarShape() const { return allSpacesMenuBarShape_; }
    void setAllSpacesMenuBarShape(AllSpacesShape value);
    bool allSpacesShowNumbers() const { return allSpacesShowNumbers_; }
    void setAllSpacesShowNumbers(bool value);
    bool minimalMenuBarIcon() const { return minimalMenuBarIcon_; }
    void setMinimalMenuBarIcon(bool value);
    bool minimalMenuBarIconMultiDisplayOnly() const { return minimalMenuBarIconMultiDisplayOnly_; }
    void setMinimalMenuBarIconMultiDisplayOnly(bool value);
    qint64 allSpacesNameLetters() const { return allSpacesNameLetters_; }
    void setAllSpacesNameLetters(qint64 value);
    qint64 allSpacesMaxWidth() const { return allSpacesMaxWidth_; }
    void setAllSpacesMaxWidth(qint64 value);
    qint64 menuBarMaxHeight() const { return menuBarMaxHeight_; }
    void setMenuBarMaxHeight(qint64 value);

    // --- Application ---
    // Mirrors the app's login item; not kept in the defaults database. When registering or
    // unregistering fails it falls back to the login item's real status.
    bool launchAtLogin() const { return launchAtLogin_; }
    void setLaunchAtLogin(bool value);
    AppearanceMode appearanceMode() const { return appearanceMode_; }
    void setAppearanceMode(AppearanceMode value);
    QString lastPickerViewMode() const { return lastPickerViewMode_; }
    void setLastPickerViewMode(const QString& value);

    // Bumped by renames, icon changes and imports so that views showing names redraw; starts
    // at 0 at every launch and is never stored.
    qint64 namesVersion() const { return namesVersion_; }
    void setNamesVersion(qint64 value);

    // --- Label presets and appearance ---
    // The preset whose look the settings show now, or none for a look of the user's own.
    std::optional<MCLabelPreset> currentMCLabelPreset() const;
    void applyMCLabelPreset(MCLabelPreset preset);
    // Applies `appearanceMode` to the app, then emits appearanceDidChange.
    void applyAppearance();

    // --- Old store and login item ---
    // Copies the former sandbox container's preferences once; called by the load.
    void migrateSandboxDataIfNeeded();
    // Registers (true) or unregisters the app as a login item and prints the outcome; on
    // failure `launchAtLogin` is set back to the login item's real status.
    void updateLaunchAtLogin(bool enabled);

    // ===== Desktop-name recovery (SettingsManagerRecovery.cpp) =====
    // Older versions kept some names under the decimal Space ID or the display position,
    // which change after a restart. The review offers to copy them to the stable keys.
    struct LegacyDesktopNameRecoveryItem {
        // Where the suggested name came from; stored by raw value.
        enum class Source { stableUUID, position, managedSpaceID, none };
        qint64 spaceID = 0;
        QString uuid;  // never empty
        int displayIndex = 1;
        int indexOnDisplay = 1;
        QString suggestedName;  // empty when there is none
        Source source = Source::none;
        bool operator==(const LegacyDesktopNameRecoveryItem&) const = default;
    };
    // The Spaces to review, empty when there is nothing to review. Without `force` the list is
    // built only while the review is unanswered, a legacy name key exists and some candidate
    // Space lacks a stable name.
    QList<LegacyDesktopNameRecoveryItem> legacyDesktopNameRecoveryItems(bool force) const;
    std::optional<LegacyDesktopNameRecoveryItem> legacyDesktopNameRecoveryItem(const SpaceTracker::SpaceInfo& space) const;
    // Stores the names (UUID to name) under the stable keys of the Spaces listed now and marks
    // the review answered.
    void applyLegacyDesktopNameRecovery(const QMap<QString, QString>& namesByUUID);
    void markLegacyDesktopNameRecoveryReviewed();
    // A key of `spaceNames` in one of the old forms: "pos:…" or a whole signed 64-bit decimal.
    static bool isLegacyNameKey(const QString& key);

signals:
    void spaceNamesChanged();
    void spaceIconsChanged();
    void spaceColorsChanged();
    void spaceInactiveChanged();
    void spaceAutomationsChanged();
    void spaceGroupMetaChanged();

    void hideDimmedSpacesChanged();
    void noteNubsEnabledChanged();
    void colorBadgesEnabledChanged();
    void showMenuBarLabelChanged();
    void keepPopupOpenOnArrowNavChanged();
    void showRecentTabChanged();
    void quickSwitcherTipsChanged();
    void fullSpaceNamesChanged();
    void showLastSpaceRowChanged();
    void showOnlyCurrentDisplaySpacesChanged();
    void showSpaceBarChanged();

    void notchSpacesEnabledChanged();
    void topBarBelowMenuBarChanged();
    void dragToSwitchEnabledChanged();
    void dragToSwitchTipShownChanged();
    void dragSwitchOnHoverChanged();
    void dragSwitchHoverDelayChanged();
    void dragSwitchModifierChanged();
    void dragSwitchToggleModeChanged();

    void missionControlLabelsEnabledChanged();
    void mcLabelsFullScreenChanged();
    void mcCurrentMarkerChanged();
    void mcLabelsIconStyleChanged();
    void mcLabelsCoverDesktopNamesChanged();
    void mcLabelsHideLargeLabelsChanged();
    void mcPreviewBordersEnabledChanged();
    void mcPreviewBorderWidthChanged();
    void mcLabelsShowIndexChanged();
    void mcLabelsUseSpaceColorChanged();
    void mcLabelsPositionChanged();
    void mcLabelsBgColorChanged();
    void mcLabelsBgOpacityChanged();
    void mcLabelsFontScaleChanged();
    void mcLabelsFontColorChanged();
    void mcLabelsHideStrategyChanged();
    void mcLabelsDetectionMethodChanged();
    void mcLabelsShowCurrentSpaceChanged();

    void showAllSpacesInMenuBarChanged();
    void allSpacesMenuBarShapeChanged();
    void allSpacesShowNumbersChanged();
    void minimalMenuBarIconChanged();
    void minimalMenuBarIconMultiDisplayOnlyChanged();
    void allSpacesNameLettersChanged();
    void allSpacesMaxWidthChanged();
    void menuBarMaxHeightChanged();

    void launchAtLoginChanged();
    void appearanceModeChanged();
    void lastPickerViewModeChanged();
    void namesVersionChanged();

    // Posted by applyAppearance() after the app's appearance was set.
    void appearanceDidChange();
    // Names recovered from old keys were stored (applyLegacyDesktopNameRecovery).
    void legacyDesktopNamesRecovered();

public:
    // The one guard against losing stored values that did not decode, for every reader of
    // the standard defaults domain: mark such a key at load, call beforeWrite before writing
    // it. The store's own writes go through it.
    StoredValueBackup& storedValueBackup() { return backup_; }

private:
    void load();
    void loadPerSpaceData();
    void repairFocusMusicAutomations();
    void loadMissionControlLabels();

    // Reads by stored form; each gives `fallback` for an absent or unusable value.
    bool readBool(const QString& key) const;
    bool readBoolWithDefault(const QString& key, bool fallback) const;
    double readDouble(const QString& key, double fallback) const;
    qint64 readInteger(const QString& key) const;
    RGBColor readColor(const QString& key, const RGBColor& fallback) const;
    template <class E>
    std::optional<E> readEnum(const QString& key) const {
        return fromRawValue<E>(defaults().stringValue(key));
    }

    void write(const QString& key, const QVariant& value);
    // Sets a one-value setting, emits its change signal and writes it (see Descriptor).
    struct Descriptor;
    template <class T>
    void assign(T SettingsManager::*field, const T& value);
    void loadOneValueSettings();
    // Runs a reaction on the main queue after the current event; dropped with the store.
    void onMainQueue(std::function<void()> work);

    platform::Defaults& defaults() const { return platform_.defaults->standard(); }

    platform::Platform& platform_;
    QString storageError_;
    StoredValueBackup backup_;

    // Per-Space data.
    SpaceNameMap spaceNames_;
    SpaceIconMap spaceIcons_;
    SpaceColorMap spaceColors_;
    SpaceInactiveMap spaceInactive_;
    SpaceAutomationMap spaceAutomations_;
    SpaceGroupMetaMap spaceGroupMeta_;

    // One-value settings; their defaults are in the descriptor table (SettingsManager.cpp).
    // Quick switcher and lists.
    bool hideDimmedSpaces_{};
    bool noteNubsEnabled_{};
    bool colorBadgesEnabled_{};
    bool showMenuBarLabel_{};
    bool keepPopupOpenOnArrowNav_{};
    bool showRecentTab_{};
    bool quickSwitcherTips_{};
    bool fullSpaceNames_{};
    bool showLastSpaceRow_{};
    bool showOnlyCurrentDisplaySpaces_{};
    bool showSpaceBar_{};

    // Notch strips and drag-to-switch.
    bool notchSpacesEnabled_{};
    bool topBarBelowMenuBar_{};
    bool dragToSwitchEnabled_{};
    bool dragToSwitchTipShown_{};
    bool dragSwitchOnHover_{};
    double dragSwitchHoverDelay_{};
    DragSwitchModifier dragSwitchModifier_{};
    bool dragSwitchToggleMode_{};

    // Mission Control labels.
    bool missionControlLabelsEnabled_{};
    bool mcLabelsFullScreen_{};
    MCCurrentMarker mcCurrentMarker_{};
    MCLabelIconStyle mcLabelsIconStyle_{};
    bool mcLabelsCoverDesktopNames_{};
    bool mcLabelsHideLargeLabels_{};
    bool mcPreviewBordersEnabled_{};
    double mcPreviewBorderWidth_{};
    bool mcLabelsShowIndex_{};
    bool mcLabelsUseSpaceColor_{};
    MCLabelPosition mcLabelsPosition_{};
    RGBColor mcLabelsBgColor_{};
    double mcLabelsBgOpacity_{};
    double mcLabelsFontScale_{};
    RGBColor mcLabelsFontColor_{};
    MCLabelsHideStrategy mcLabelsHideStrategy_{};
    MCDetectionMethod mcLabelsDetectionMethod_{};
    bool mcLabelsShowCurrentSpace_{};

    // Menu-bar item.
    bool showAllSpacesInMenuBar_{};
    AllSpacesShape allSpacesMenuBarShape_{};
    bool allSpacesShowNumbers_{};
    bool minimalMenuBarIcon_{};
    bool minimalMenuBarIconMultiDisplayOnly_{};
    qint64 allSpacesNameLetters_{};
    qint64 allSpacesMaxWidth_{};
    qint64 menuBarMaxHeight_{};

    // Application.
    bool launchAtLogin_ = false;
    AppearanceMode appearanceMode_{};
    QString lastPickerViewMode_{};

    qint64 namesVersion_ = 0;

public:
    // ===== Per-Space names, icons, colours, chords and marks; the shortcut settings; On Click
    // groups and automation operations; templates. Kept in SettingsManagerSpaces.cpp,
    // SettingsManagerShortcuts.cpp, SettingsManagerAutomations.cpp and
    // SettingsManagerTemplates.cpp. A Space is given by its window-server ID and found in the
    // space tracker's current list. =====

    // The keys of a Space (see SpaceKeys); none when that form does not apply.
    std::optional<QString> spaceKey(qint64 spaceID) const;
    std::optional<QString> fullscreenSpaceKey(qint64 spaceID) const;
    std::optional<QString> positionSpaceKey(qint64 spaceID) const;

    // The name to show; `index` is the Space's position on its display.
    QString name(qint64 spaceID, qint64 index) const;
    // The user's own name, none when the Space shows its default.
    std::optional<QString> customName(qint64 spaceID) const;
    // Trims the text; an empty text or one starting with "Desktop " clears the name.
    void setName(const QString& name, qint64 spaceID);
    void resetName(qint64 spaceID);
    // Drops the names under the decimal and position keys and lists the stable key as reset.
    void forgetLegacyNameKeys(const QString& uuidKey, qint64 spaceID);

    // Reads look under the stable, decimal, then position key; a value found only under the
    // position key is copied to the stable key (one write). Writes store under every key the
    // Space has; none (an empty icon, false) removes.
    std::optional<QString> icon(qint64 spaceID);
    void setIcon(const std::optional<QString>& icon, qint64 spaceID);
    std::optional<qint64> colorIndex(qint64 spaceID);
    void setColorIndex(std::optional<qint64> index, qint64 spaceID);
    // The palette entry (0 ... 17) of the Space's colour: its chosen index, else one by position.
    int colorPaletteIndex(qint64 spaceID, qint64 index);
    const SpaceColor& color(qint64 spaceID, qint64 index);
    std::optional<KeyboardShortcut> shortcut(qint64 spaceID);
    void setShortcut(const std::optional<KeyboardShortcut>& shortcut, qint64 spaceID);
    bool isInactive(qint64 spaceID);
    void setInactive(bool inactive, qint64 spaceID);

    // Stable keys ("uuid:…") of Spaces whose name the user reset.
    static const QString explicitlyResetSpaceUUIDsKey;

    // The stored chords. Every assignment writes at once and then calls onShortcutsChanged.
    const SpaceShortcutMap& spaceShortcuts() const { return spaceShortcuts_; }
    void setSpaceShortcuts(const SpaceShortcutMap& value);
    // The chords that open the quick switcher, registered in this order.
    const QList<KeyboardShortcut>& shortcuts() const { return shortcuts_; }
    void setShortcuts(const QList<KeyboardShortcut>& value);
    // None is stored as "cleared".
    const std::optional<KeyboardShortcut>& toggleShortcut() const { return toggleShortcut_; }
    void setToggleShortcut(const std::optional<KeyboardShortcut>& value);
    const std::optional<KeyboardShortcut>& noteShortcut() const { return noteShortcut_; }
    void setNoteShortcut(const std::optional<KeyboardShortcut>& value);
    const std::optional<KeyboardShortcut>& dimShortcut() const { return dimShortcut_; }
    void setDimShortcut(const std::optional<KeyboardShortcut>& value);

    void addPickerShortcut(const KeyboardShortcut& chord);
    void removePickerShortcut(const KeyboardShortcut& chord);
    void replacePickerShortcut(const KeyboardShortcut& old, const KeyboardShortcut& replacement);
    // What already uses the chord, in words; none when it is free. Pass the Space being
    // recorded, or the id of the chord being replaced, so a chord never conflicts with itself.
    std::optional<QString> shortcutConflict(const KeyboardShortcut& chord, std::optional<qint64> excludingSpaceID,
                                            const std::optional<QString>& excludingPickerShortcutID);

    // Automations and On Click group descriptions, keyed by the decimal Space ID.
    qint64 enabledAutomationCount(qint64 spaceID) const;
    // An empty list removes the Space's entry.
    void setAutomations(const QList<SpaceAutomation>& automations, qint64 spaceID);
    void addAutomation(const SpaceAutomation& automation, qint64 spaceID);
    void removeAutomation(const QUuid& id, qint64 spaceID);
    // Edits the automation here and its copies in other Spaces; each copy keeps its own
    // trigger and "group".
    void updateAutomation(const SpaceAutomation& automation, qint64 spaceID);
    // For each of `spaceIDs`: with a trigger, the Space gets (or keeps, with that trigger) a
    // copy; without one, its copies are removed.
    void placeAutomation(const SpaceAutomation& automation, const QHash<qint64, AutomationTrigger>& triggersBySpace,
                         const QSet<qint64>& spaceIDs);
    void removeAutomationEverywhere(const QUuid& id);
    QMap<QString, QString> groupDescriptions(qint64 spaceID) const;
    std::optional<QString> groupDescription(const QString& group, qint64 spaceID) const;
    // True when the (trimmed) group name was new.
    bool addGroup(const QString& group, const QString& description, qint64 spaceID);
    void setGroupDescription(const QString& description, const QString& group, qint64 spaceID);
    void removeGroupDescription(const QString& group, qint64 spaceID);
    void renameGroupDescription(const QString& from, const QString& to, qint64 spaceID);

    // The user's templates in the order saved (the built-in ones are SpaceTemplate::builtIns()).
    const QList<SpaceTemplate>& templates() const { return templates_; }
    void setTemplates(const QList<SpaceTemplate>& value);
    void saveAsTemplate(qint64 spaceID, const QString& name);
    // Icon and colour only where the Space has none; the automations are replaced by copies.
    void applyTemplate(const SpaceTemplate& spaceTemplate, qint64 spaceID);
    void deleteTemplate(const QUuid& id);

signals:
    void spaceShortcutsChanged();
    void shortcutsChanged();
    void toggleShortcutChanged();
    void noteShortcutChanged();
    void dimShortcutChanged();
    void templatesChanged();

private:
    SpaceKeys keysOf(qint64 spaceID) const;
    // Loading, each called at its place in load().
    void loadPickerAndToggleShortcuts();
    void loadNoteAndDimShortcuts();
    void loadTemplates();
    std::optional<KeyboardShortcut> readSingleShortcut(const QString& key, const KeyboardShortcut& fallback) const;
    void writeSingleShortcut(const QString& key, const std::optional<KeyboardShortcut>& chord);
    void shortcutsWritten();
    void trackSpaceConfigured(const QString& field);
    void bumpNamesVersion();
    QStringList resetSpaceUUIDs() const;
    void writeResetSpaceUUIDs(const QStringList& keys);

    SpaceShortcutMap spaceShortcuts_;
    QList<KeyboardShortcut> shortcuts_;
    std::optional<KeyboardShortcut> toggleShortcut_;
    std::optional<KeyboardShortcut> noteShortcut_;
    std::optional<KeyboardShortcut> dimShortcut_;
    QList<SpaceTemplate> templates_;
};

}  // namespace wendlow
