#pragma once

#include "services/settings/KeyboardShortcut.h"
#include "services/settings/SettingsCatalogue.h"
#include "services/settings/SpaceTemplate.h"
#include "services/usage/UsageTracker.h"
#include "services/layoutmodel/WindowGridLayout.h"
#include "services/layoutmodel/WindowSetup.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace wendlow {

// The settings backup file ("Wendlow_Settings.json"), version 3: per-Space names, icons,
// colours, automations and groups, the quick-switcher and toggle chords, the display options,
// the appearance, the user's templates, the usage data and the window layouts. Written
// pretty-printed with sorted keys, dates as whole-second UTC ("2024-05-01T09:30:00Z") and
// UUIDs in upper case. Reading is strict: a required member that is missing or of the wrong
// kind, or a date in another form, rejects the whole file; unknown members are ignored.
struct SettingsExport {
    static constexpr qint64 currentVersion = 3;

    qint64 version = currentVersion;  // for information only
    QDateTime exportDate;
    SpaceNameMap spaceNames;
    SpaceIconMap spaceIcons;
    SpaceColorMap spaceColors;
    SpaceAutomationMap spaceAutomations;
    std::optional<SpaceGroupMetaMap> spaceGroupMeta;
    QList<KeyboardShortcut> shortcuts;
    std::optional<KeyboardShortcut> toggleShortcut;
    bool colorBadgesEnabled = true;
    bool showMenuBarLabel = true;
    bool keepPopupOpenOnArrowNav = false;
    bool showRecentTab = false;
    std::optional<bool> quickSwitcherTips;
    std::optional<bool> fullSpaceNames;
    std::optional<bool> showLastSpaceRow;
    bool showOnlyCurrentDisplaySpaces = false;
    bool showSpaceBar = false;
    bool showAllSpacesInMenuBar = false;
    QString allSpacesMenuBarShape;  // raw value; an unknown one is left unapplied
    bool allSpacesShowNumbers = false;
    qint64 allSpacesNameLetters = 0;
    qint64 allSpacesMaxWidth = 0;
    bool minimalMenuBarIcon = false;
    bool minimalMenuBarIconMultiDisplayOnly = false;
    QString appearanceMode;  // raw value; an unknown one is left unapplied
    QList<SpaceTemplate> templates;
    std::optional<UsageTracker::UsageExport> usageData;
    std::optional<QList<WindowGridLayout>> windowLayouts;
    std::optional<QList<WindowSetup>> windowSetups;

    bool operator==(const SettingsExport&) const = default;

    // None when a value cannot be written as JSON (a number that is not finite).
    std::optional<QByteArray> encode() const;
    static std::optional<SettingsExport> decode(const QByteArray& json, QString* error = nullptr);
};

}  // namespace wendlow
