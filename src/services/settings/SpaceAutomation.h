#pragma once

#include "services/settings/EnumRawValues.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>

namespace wendlow {

enum class AutomationType { launchApp, openFolder, runShortcut, runScript, arrangeWindows };

// When an automation runs; `manual` is shown as "On Click".
enum class AutomationTrigger { onEnter, onExit, manual };

template <>
struct RawValues<AutomationType> {
    static constexpr std::array<std::pair<AutomationType, const char*>, 5> cases{{
        {AutomationType::launchApp, "launchApp"},
        {AutomationType::openFolder, "openFolder"},
        {AutomationType::runShortcut, "runShortcut"},
        {AutomationType::runScript, "runScript"},
        {AutomationType::arrangeWindows, "arrangeWindows"},
    }};
};

template <>
struct RawValues<AutomationTrigger> {
    static constexpr std::array<std::pair<AutomationTrigger, const char*>, 3> cases{{
        {AutomationTrigger::onEnter, "onEnter"},
        {AutomationTrigger::onExit, "onExit"},
        {AutomationTrigger::manual, "manual"},
    }};
};

// One automation of a Space. The same automation placed in several Spaces keeps one `id`
// in every copy. Well-known `config` entries: "group", "script", "typeName",
// "displayName", "bundleID", "appName".
struct SpaceAutomation {
    QUuid id;
    AutomationType type = AutomationType::launchApp;
    AutomationTrigger trigger = AutomationTrigger::onEnter;
    bool enabled = true;
    QMap<QString, QString> config;

    bool operator==(const SpaceAutomation&) const = default;

    // The JSON object with exactly "id", "type", "trigger", "enabled" and "config"; the id as
    // upper-case UUID text, the enumerations by raw value.
    QJsonObject toJson() const;
    // None when a member is missing or of the wrong kind, the id is not a UUID, or a raw
    // value is unknown. Members beyond the five are ignored.
    static std::optional<SpaceAutomation> fromJson(const QJsonValue& json);
};

// UUID text as stored: upper case, without braces.
QString uuidText(const QUuid& id);

}  // namespace wendlow
