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
extern const QString spaceNames;
extern const QString spaceIcons;
extern const QString spaceColors;
extern const QString spaceInactive;
extern const QString spaceShortcuts;
extern const QString spaceAutomations;
extern const QString spaceGroupMeta;
// Quick switcher and lists.
extern const QString hideDimmedSpaces;
extern const QString noteNubsEnabled;
extern const QString colorBadgesEnabled;
extern const QString showMenuBarLabel;
extern const QString keepPopupOpenOnArrowNav;
extern const QString showRecentTab;
extern const QString quickSwitcherTips;
extern const QString fullSpaceNames;
extern const QString showLastSpaceRow;
extern const QString showOnlyCurrentDisplaySpaces;
extern const QString showSpaceBar;
// Notch strips and drag-to-switch.
extern const QString notchSpacesEnabled;
extern const QString topBarBelowMenuBar;
extern const QString dragToSwitchEnabled;
extern const QString dragToSwitchTipShown;
extern const QString dragSwitchOnHover;
extern const QString dragSwitchHoverDelay;
extern const QString dragSwitchModifier;
extern const QString dragSwitchToggleMode;
// Mission Control labels.
extern const QString missionControlLabelsEnabled;
extern const QString mcLabelsFullScreen;
extern const QString mcCurrentMarker;
extern const QString mcLabelsIconStyle;
extern const QString mcLabelsCoverDesktopNames;
extern const QString mcLabelsHideLargeLabels;
extern const QString mcPreviewBordersEnabled;
extern const QString mcPreviewBorderWidth;
extern const QString mcLabelsShowIndex;
extern const QString mcLabelsUseSpaceColor;
extern const QString mcLabelsPosition;
extern const QString mcLabelsBgColor;
extern const QString mcLabelsBgOpacity;
extern const QString mcLabelsFontScale;
extern const QString mcLabelsFontColor;
extern const QString mcLabelsHideStrategy;
extern const QString mcLabelsDetectionMethod;
extern const QString mcLabelsShowCurrentSpace;
// Menu-bar item.
extern const QString showAllSpacesInMenuBar;
extern const QString allSpacesMenuBarShape;
extern const QString allSpacesShowNumbers;
extern const QString minimalMenuBarIcon;
extern const QString minimalMenuBarIconMultiDisplayOnly;
extern const QString allSpacesNameLetters;
extern const QString allSpacesMaxWidth;
extern const QString menuBarMaxHeight;
// Application.
extern const QString appearanceMode;
extern const QString lastPickerViewMode;
// Keys that are not settings.
extern const QString launchAtLoginConfigured;
extern const QString legacyLabelsUseIcon;
extern const QString didMigrateSandboxData;
}  // namespace settingsKeys

// The focus playlist that the built-in templates play and the Focus Music repair uses.
extern const QString focusPlaylistID;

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
