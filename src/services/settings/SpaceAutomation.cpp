/*
 * Turns a Space automation into display texts, an icon name and JSON, and reads it back from JSON.
 * The display methods look in the string map config first and fall back to the automation's type.
 * Reading is strict: one wrong field rejects the whole automation, so a result has had its id,
 * type, trigger and config values checked.
 */
#include "services/settings/SpaceAutomation.h"

#include "services/core/TextCharacters.h"

#include <QHash>

namespace wendlow {

QString label(AutomationType type) {
    switch (type) {
    case AutomationType::launchApp: return QStringLiteral("Launch App");
    case AutomationType::openFolder: return QStringLiteral("Open Folder");
    case AutomationType::runShortcut: return QStringLiteral("Run Shortcut");
    case AutomationType::runScript: return QStringLiteral("Run Script");
    case AutomationType::arrangeWindows: return QStringLiteral("Arrange windows");
    }
    // Reached only with a value outside the enumerators above. As the switch has no default, a
    // compiler can warn when a new type lacks a label.
    return {};
}

QString label(AutomationTrigger trigger) {
    switch (trigger) {
    case AutomationTrigger::onEnter: return QStringLiteral("On Enter");
    case AutomationTrigger::onExit: return QStringLiteral("On Exit");
    case AutomationTrigger::manual: return QStringLiteral("On Click");
    }
    return {};
}

// Strips tabs and Unicode space separators but keeps line breaks, unlike QString::trimmed: "
// \tWork\n" becomes "Work\n". A text of blanks alone ends with start equal to end and gives an
// empty string.
QString trimBlanks(const QString& text) {
    const auto blank = [](QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text.at(start))) ++start;
    while (end > start && blank(text.at(end - 1))) --end;
    return text.mid(start, end - start);
}

QString SpaceAutomation::groupName() const {
    const QString name = trimBlanks(config.value(QStringLiteral("group")));
    // A missing group and a blank one both land in "Setup".
    return name.isEmpty() ? QStringLiteral("Setup") : name;
}

QString SpaceAutomation::displayName() const {
    const auto it = config.constFind(QStringLiteral("displayName"));
    // A stored display name wins over the type's own text, even when it is empty.
    if (it != config.cend()) return it.value();
    // The fallback replaces only a missing key; a value stored as empty is kept.
    const auto valueOr = [this](const char* key, const QString& fallback) {
        const auto found = config.constFind(QLatin1String(key));
        return found == config.cend() ? fallback : found.value();
    };
    switch (type) {
    case AutomationType::launchApp: return QStringLiteral("Launch ") + valueOr("appName", QStringLiteral("App"));
    case AutomationType::openFolder:
        // Falls back in two steps: with no folder name but a path of "/tmp" the result is "Open
        // /tmp", and with neither it is "Open Folder".
        return QStringLiteral("Open ") + valueOr("folderName", valueOr("path", QStringLiteral("Folder")));
    case AutomationType::runShortcut:
        return QStringLiteral("Run \"%1\"").arg(valueOr("name", QStringLiteral("Shortcut")));
    case AutomationType::runScript: {
        const QString script = config.value(QStringLiteral("script"));
        constexpr qsizetype kShown = 30;
        // A script of exactly 30 characters is shown whole; one of 31 is cut to its first 30 plus
        // three dots.
        if (characterCount(script) <= kShown) return script;
        return firstCharacters(script, kShown) + QStringLiteral("...");
    }
    case AutomationType::arrangeWindows: {
        const QString layout = config.value(QStringLiteral("layoutName"));
        // Here an empty layout name counts as missing, so the text does not end in a bare colon.
        return layout.isEmpty() ? QStringLiteral("Arrange windows") : QStringLiteral("Arrange windows: ") + layout;
    }
    }
    return {};
}

QString SpaceAutomation::typeName() const {
    const auto it = config.constFind(QStringLiteral("typeName"));
    return it == config.cend() ? label(type) : it.value();
}

QString SpaceAutomation::toastIcon() const {
    // Built on the first call and shared by later ones.
    static const QHash<QString, QString> byTypeName{
        {QStringLiteral("Mute"), QStringLiteral("speaker.slash.fill")},
        {QStringLiteral("Unmute"), QStringLiteral("speaker.wave.2.fill")},
        {QStringLiteral("Focus Mode"), QStringLiteral("moon.fill")},
        {QStringLiteral("Focus Music"), QStringLiteral("music.note")},
        {QStringLiteral("Pomodoro"), QStringLiteral("timer")},
        {QStringLiteral("Stage Manager"), QStringLiteral("rectangle.3.group")},
        {QStringLiteral("Stage Manager Off"), QStringLiteral("rectangle.3.group")},
        {QStringLiteral("Dark Mode"), QStringLiteral("moon.circle.fill")},
        {QStringLiteral("Light Mode"), QStringLiteral("sun.max.fill")},
        {QStringLiteral("Hide Desktop"), QStringLiteral("eye.slash.fill")},
        {QStringLiteral("Night Shift"), QStringLiteral("moon.stars.fill")},
        {QStringLiteral("True Tone Off"), QStringLiteral("circle.lefthalf.filled")},
    };
    const auto it = config.constFind(QStringLiteral("typeName"));
    if (it != config.cend()) {
        // A type name outside the table falls through to the icon of the type: "Mute" gives its
        // own symbol, while an unlisted name on a script gives "terminal".
        const auto icon = byTypeName.constFind(it.value());
        if (icon != byTypeName.cend()) return icon.value();
    }
    switch (type) {
    case AutomationType::launchApp: return QStringLiteral("app.badge");
    case AutomationType::openFolder: return QStringLiteral("folder");
    case AutomationType::runShortcut: return QStringLiteral("bolt.fill");
    case AutomationType::runScript: return QStringLiteral("terminal");
    case AutomationType::arrangeWindows: return QStringLiteral("rectangle.3.group");
    }
    return {};
}

// Gives the 36-character form without braces, the only length fromJson accepts.
QString uuidText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

QJsonObject SpaceAutomation::toJson() const {
    QJsonObject cfg;
    for (auto it = config.cbegin(); it != config.cend(); ++it) cfg.insert(it.key(), it.value());
    return QJsonObject{{QStringLiteral("id"), uuidText(id)},
                       {QStringLiteral("type"), rawValue(type)},
                       {QStringLiteral("trigger"), rawValue(trigger)},
                       {QStringLiteral("enabled"), enabled},
                       {QStringLiteral("config"), cfg}};
}

std::optional<SpaceAutomation> SpaceAutomation::fromJson(const QJsonValue& json) {
    if (!json.isObject()) return std::nullopt;
    const QJsonObject o = json.toObject();
    const QJsonValue id = o.value(QStringLiteral("id"));
    const QJsonValue type = o.value(QStringLiteral("type"));
    const QJsonValue trigger = o.value(QStringLiteral("trigger"));
    const QJsonValue enabled = o.value(QStringLiteral("enabled"));
    const QJsonValue config = o.value(QStringLiteral("config"));
    // Types are checked before conversion because QJsonValue would silently turn a wrong one into
    // a default, such as false for an enabled flag stored as the text "true".
    if (!id.isString() || !type.isString() || !trigger.isString() || !enabled.isBool() || !config.isObject())
        return std::nullopt;

    SpaceAutomation a;
    // Only the plain 36-character form is a UUID here (no braces, no other spellings).
    const QString idText = id.toString();
    a.id = QUuid::fromString(idText);
    // QUuid::fromString returns the null id for text it cannot parse, so a null id passes only
    // when the text spells it out. The length check turns away the braced form, which has 38
    // characters.
    if (idText.size() != 36 || (a.id.isNull() && idText != QStringLiteral("00000000-0000-0000-0000-000000000000")))
        return std::nullopt;
    const auto t = fromRawValue<AutomationType>(type.toString());
    const auto g = fromRawValue<AutomationTrigger>(trigger.toString());
    // An unknown type or trigger rejects the automation instead of falling back to some default
    // action.
    if (!t || !g) return std::nullopt;
    a.type = *t;
    a.trigger = *g;
    a.enabled = enabled.toBool();
    const QJsonObject cfg = config.toObject();
    for (auto it = cfg.begin(); it != cfg.end(); ++it) {
        // A single value that is not a string rejects the whole automation rather than being
        // dropped from its config.
        if (!it.value().isString()) return std::nullopt;
        a.config.insert(it.key(), it.value().toString());
    }
    return a;
}

}  // namespace wendlow
