#pragma once

#include "services/settings/SpaceAutomation.h"
#include "services/settings/EnumRawValues.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The stored enumerations of the settings, their defaults keys, and the rules by which a
// stored value of each form is read.

namespace wendlow {

// --- Enumerations stored by raw value ------------------------------------------------

enum class MCLabelIconStyle { off, iconOnly, iconAndName };
enum class MCCurrentMarker { ring, label, both, off };
// Label looks the user can pick in one go; never stored.
enum class MCLabelPreset { framed, namesOnly, below, bold };
enum class MCLabelPosition { top, center, bottom };
enum class MCLabelsHideStrategy { legacy, hiddenProp, stable };
enum class MCDetectionMethod { notification, layer18, layer20, exposeShield, axObserver, force };
enum class AppearanceMode { system, light, dark };
enum class AllSpacesShape { circles, rectangles, none };
enum class DragSwitchModifier { command, option, control, shift };

template <>
struct RawValues<MCLabelIconStyle> {
    static constexpr std::array<std::pair<MCLabelIconStyle, const char*>, 3> cases{{
        {MCLabelIconStyle::off, "off"},
        {MCLabelIconStyle::iconOnly, "iconOnly"},
        {MCLabelIconStyle::iconAndName, "iconAndName"},
    }};
};

template <>
struct RawValues<MCCurrentMarker> {
    static constexpr std::array<std::pair<MCCurrentMarker, const char*>, 4> cases{{
        {MCCurrentMarker::ring, "ring"},
        {MCCurrentMarker::label, "label"},
        {MCCurrentMarker::both, "both"},
        {MCCurrentMarker::off, "off"},
    }};
};

template <>
struct RawValues<MCLabelPreset> {
    static constexpr std::array<std::pair<MCLabelPreset, const char*>, 4> cases{{
        {MCLabelPreset::framed, "framed"},
        {MCLabelPreset::namesOnly, "namesOnly"},
        {MCLabelPreset::below, "below"},
        {MCLabelPreset::bold, "bold"},
    }};
};

template <>
struct RawValues<MCLabelPosition> {
    static constexpr std::array<std::pair<MCLabelPosition, const char*>, 3> cases{{
        {MCLabelPosition::top, "Top"},
        {MCLabelPosition::center, "Center"},
        {MCLabelPosition::bottom, "Bottom"},
    }};
};

template <>
struct RawValues<MCLabelsHideStrategy> {
    static constexpr std::array<std::pair<MCLabelsHideStrategy, const char*>, 3> cases{{
        {MCLabelsHideStrategy::legacy, "Legacy"},
        {MCLabelsHideStrategy::hiddenProp, "IsHidden only"},
        {MCLabelsHideStrategy::stable, "Stable (alpha + clean binding)"},
    }};
};

template <>
struct RawValues<MCDetectionMethod> {
    static constexpr std::array<std::pair<MCDetectionMethod, const char*>, 6> cases{{
        {MCDetectionMethod::notification, "Notification"},
        {MCDetectionMethod::layer18, "Layer 18"},
        {MCDetectionMethod::layer20, "Layer 20 (Dock)"},
        {MCDetectionMethod::exposeShield, "Expose Shield"},
        {MCDetectionMethod::axObserver, "AX Observer"},
        {MCDetectionMethod::force, "Force ON"},
    }};
};

template <>
struct RawValues<AppearanceMode> {
    static constexpr std::array<std::pair<AppearanceMode, const char*>, 3> cases{{
        {AppearanceMode::system, "System"},
        {AppearanceMode::light, "Light"},
        {AppearanceMode::dark, "Dark"},
    }};
};

template <>
struct RawValues<AllSpacesShape> {
    static constexpr std::array<std::pair<AllSpacesShape, const char*>, 3> cases{{
        {AllSpacesShape::circles, "Circles"},
        {AllSpacesShape::rectangles, "Rectangles"},
        {AllSpacesShape::none, "None"},
    }};
};

template <>
struct RawValues<DragSwitchModifier> {
    static constexpr std::array<std::pair<DragSwitchModifier, const char*>, 4> cases{{
        {DragSwitchModifier::command, "⌘ Cmd"},
        {DragSwitchModifier::option, "⌥ Option"},
        {DragSwitchModifier::control, "⌃ Control"},
        {DragSwitchModifier::shift, "⇧ Shift"},
    }};
};

// --- Per-Space dictionaries, keyed by space key ----------------------------------------

using SpaceNameMap = QMap<QString, QString>;
using SpaceIconMap = QMap<QString, QString>;
using SpaceColorMap = QMap<QString, qint64>;
using SpaceInactiveMap = QMap<QString, bool>;
using SpaceAutomationMap = QMap<QString, QList<SpaceAutomation>>;
using SpaceGroupMetaMap = QMap<QString, QMap<QString, QString>>;

// --- Defaults keys -----------------------------------------------------------------------

namespace settingsKeys {
// Per-Space data.
inline const QString spaceNames = QStringLiteral("spaceNamesByID");
inline const QString spaceIcons = QStringLiteral("spaceIconsByID");
inline const QString spaceColors = QStringLiteral("spaceColorsByID");
inline const QString spaceInactive = QStringLiteral("spaceInactiveByID");
inline const QString spaceShortcuts = QStringLiteral("spaceShortcutsByID");
inline const QString spaceAutomations = QStringLiteral("spaceAutomationsByID");
inline const QString spaceGroupMeta = QStringLiteral("spaceGroupMetaByID");
// Quick switcher and lists.
inline const QString hideDimmedSpaces = QStringLiteral("hideDimmedSpaces");
inline const QString noteNubsEnabled = QStringLiteral("noteNubsEnabled");
inline const QString colorBadgesEnabled = QStringLiteral("colorBadgesEnabled");
inline const QString showMenuBarLabel = QStringLiteral("showMenuBarLabel");
inline const QString keepPopupOpenOnArrowNav = QStringLiteral("keepPopupOpenOnArrowNav");
inline const QString showRecentTab = QStringLiteral("showRecentTab");
inline const QString quickSwitcherTips = QStringLiteral("quickSwitcherTips");
inline const QString fullSpaceNames = QStringLiteral("fullSpaceNames");
inline const QString showLastSpaceRow = QStringLiteral("showLastSpaceRow");
inline const QString showOnlyCurrentDisplaySpaces = QStringLiteral("showOnlyCurrentDisplaySpaces");
inline const QString showSpaceBar = QStringLiteral("showSpaceBar");
// Notch strips and drag-to-switch.
inline const QString notchSpacesEnabled = QStringLiteral("notchSpacesEnabled");
inline const QString topBarBelowMenuBar = QStringLiteral("topBarBelowMenuBar");
inline const QString dragToSwitchEnabled = QStringLiteral("dragToSwitchEnabled");
inline const QString dragToSwitchTipShown = QStringLiteral("dragToSwitchTipShown");
inline const QString dragSwitchOnHover = QStringLiteral("dragSwitchOnHover");
inline const QString dragSwitchHoverDelay = QStringLiteral("dragSwitchHoverDelay");
inline const QString dragSwitchModifier = QStringLiteral("dragSwitchModifier");
inline const QString dragSwitchToggleMode = QStringLiteral("dragSwitchToggleMode");
// Mission Control labels.
inline const QString missionControlLabelsEnabled = QStringLiteral("missionControlLabelsEnabled");
inline const QString mcLabelsFullScreen = QStringLiteral("mcLabelsFullScreen");
inline const QString mcCurrentMarker = QStringLiteral("mcCurrentMarker");
inline const QString mcLabelsIconStyle = QStringLiteral("mcLabelsIconStyle");
inline const QString mcLabelsCoverDesktopNames = QStringLiteral("mcLabelsCoverDesktopNames");
inline const QString mcLabelsHideLargeLabels = QStringLiteral("mcLabelsHideLargeLabels");
inline const QString mcPreviewBordersEnabled = QStringLiteral("mcPreviewBordersEnabled");
inline const QString mcPreviewBorderWidth = QStringLiteral("mcPreviewBorderWidth");
inline const QString mcLabelsShowIndex = QStringLiteral("mcLabelsShowIndex");
inline const QString mcLabelsUseSpaceColor = QStringLiteral("mcLabelsUseSpaceColor");
inline const QString mcLabelsPosition = QStringLiteral("mcLabelsPosition");
inline const QString mcLabelsBgColor = QStringLiteral("mcLabelsBgColorHex");
inline const QString mcLabelsBgOpacity = QStringLiteral("mcLabelsBgOpacity");
inline const QString mcLabelsFontScale = QStringLiteral("mcLabelsFontScale");
inline const QString mcLabelsFontColor = QStringLiteral("mcLabelsFontColorHex");
inline const QString mcLabelsHideStrategy = QStringLiteral("mcLabelsHideStrategy");
inline const QString mcLabelsDetectionMethod = QStringLiteral("mcLabelsDetectionMethod");
inline const QString mcLabelsShowCurrentSpace = QStringLiteral("mcLabelsShowCurrentSpace");
// Menu-bar item.
inline const QString showAllSpacesInMenuBar = QStringLiteral("showAllSpacesInMenuBar");
inline const QString allSpacesMenuBarShape = QStringLiteral("allSpacesMenuBarShape");
inline const QString allSpacesShowNumbers = QStringLiteral("allSpacesShowNumbers");
inline const QString minimalMenuBarIcon = QStringLiteral("minimalMenuBarIcon");
inline const QString minimalMenuBarIconMultiDisplayOnly = QStringLiteral("minimalMenuBarIconMultiDisplayOnly");
inline const QString allSpacesNameLetters = QStringLiteral("allSpacesNameLetters");
inline const QString allSpacesMaxWidth = QStringLiteral("allSpacesMaxWidth");
inline const QString menuBarMaxHeight = QStringLiteral("menuBarMaxHeight");
// Application.
inline const QString appearanceMode = QStringLiteral("appearanceMode");
inline const QString lastPickerViewMode = QStringLiteral("lastPickerViewMode");
// Keys that are not settings.
inline const QString launchAtLoginConfigured = QStringLiteral("launchAtLoginConfigured");
inline const QString legacyLabelsUseIcon = QStringLiteral("mcLabelsUseIcon");
inline const QString didMigrateSandboxData = QStringLiteral("didMigrateSandboxData");
}  // namespace settingsKeys

// The focus playlist that the built-in templates play and the Focus Music repair uses.
inline const QString focusPlaylistID = QStringLiteral("37i9dQZF1DWZeKCadgRdKQ");

// --- Read rules by stored form -----------------------------------------------------------

// The defaults database's Boolean read: a Boolean as stored, a number is true when not 0, a
// string is true when (after blanks, a sign and leading zeros) it starts with Y, y, T, t or
// a digit 1 to 9; anything else, or nothing, is false.
bool defaultsBoolRead(const QVariant& stored);
// The defaults database's integer read: an integer as stored, a Boolean as 0 or 1, a double
// truncated toward zero (not-a-number gives 0, beyond the range saturates), a string by its
// leading decimal number (saturating); anything else, or nothing, is 0.
qint64 defaultsIntegerRead(const QVariant& stored);

// JSON of the per-Space dictionaries: compact objects. A decode gives none for data that is
// not a JSON object. An entry of the wrong kind makes it give none too, unless `skipped` is
// given: the entry (or the one bad automation of a list) is then left out and its key
// appended there, so one bad entry does not cost the good ones.
QByteArray encodeStringMap(const QMap<QString, QString>& map);
std::optional<QMap<QString, QString>> decodeStringMap(const QByteArray& json, QStringList* skipped = nullptr);
QByteArray encodeColorMap(const SpaceColorMap& map);
std::optional<SpaceColorMap> decodeColorMap(const QByteArray& json, QStringList* skipped = nullptr);
QByteArray encodeInactiveMap(const SpaceInactiveMap& map);
std::optional<SpaceInactiveMap> decodeInactiveMap(const QByteArray& json, QStringList* skipped = nullptr);
QByteArray encodeAutomationMap(const SpaceAutomationMap& map);
std::optional<SpaceAutomationMap> decodeAutomationMap(const QByteArray& json, QStringList* skipped = nullptr);
QByteArray encodeGroupMetaMap(const SpaceGroupMetaMap& map);
std::optional<SpaceGroupMetaMap> decodeGroupMetaMap(const QByteArray& json, QStringList* skipped = nullptr);

}  // namespace wendlow
