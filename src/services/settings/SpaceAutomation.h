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

// What the user reads for each case.
QString label(AutomationType type);
// "On Enter", "On Exit", "On Click".
QString label(AutomationTrigger trigger);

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

    // The On Click group: "group" without blanks at both ends (line breaks stay); "Setup"
    // when absent or blank.
    QString groupName() const;
    // The title: "displayName" whenever present (also empty), else one made from the type's
    // parameters (a script by its first 30 characters as the user counts them).
    QString displayName() const;
    // "typeName" when present, else the type's label.
    QString typeName() const;
    // The symbol of its toasts: a quick action's by "typeName", else the type's.
    QString toastIcon() const;

    // The JSON object with exactly "id", "type", "trigger", "enabled" and "config"; the id as
    // upper-case UUID text, the enumerations by raw value.
    QJsonObject toJson() const;
    // None when a member is missing or of the wrong kind, the id is not a UUID, or a raw
    // value is unknown. Members beyond the five are ignored.
    static std::optional<SpaceAutomation> fromJson(const QJsonValue& json);
};

// The text without tabs and space separators at both ends; line breaks stay. Group names
// are trimmed so.
QString trimBlanks(const QString& text);

// UUID text as stored: upper case, without braces.
QString uuidText(const QUuid& id);

}  // namespace wendlow
