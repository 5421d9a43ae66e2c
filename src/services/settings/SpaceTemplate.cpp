/*
 * Converts Space templates to and from JSON and supplies the four built-in ones. A single template
 * is handled by toJson and fromJson, which leave its automations to SpaceAutomation, and
 * encodeList and decodeList apply them to whole arrays. Decoding is all or nothing: one bad
 * member, automation or element yields no result, which a caller can tell from a valid empty list.
 * The built-ins are put together by small helpers once per process.
 */
#include "services/settings/SpaceTemplate.h"

#include "services/settings/SettingsCatalogue.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace wendlow {

namespace {

// A whole JSON number, as the per-Space colour dictionary reads them.
std::optional<qint64> integerOf(const QJsonValue& v) {
    // QJsonValue holds a whole number as a 64-bit integer and a fraction as a double, and the
    // variant's type shows which: 3 passes, 3.5 and the text "3" do not. Reading it as an integer
    // also keeps values beyond 2^53 exact, which a detour through double would not.
    const QVariant n = v.toVariant();
    if (n.metaType().id() != QMetaType::LongLong) return std::nullopt;
    return n.toLongLong();
}

// Makes an enabled runScript automation with a random id, so two calls with equal arguments still
// give automations that compare unequal. The config keys are the ones SpaceAutomation reads for
// its title and type name.
SpaceAutomation script(AutomationTrigger trigger, const char* displayName, const char* typeName, const QString& script) {
    SpaceAutomation a;
    a.id = QUuid::createUuid();
    a.type = AutomationType::runScript;
    a.trigger = trigger;
    a.enabled = true;
    a.config = {{QStringLiteral("script"), script},
                {QStringLiteral("typeName"), QString::fromUtf8(typeName)},
                {QStringLiteral("displayName"), QString::fromUtf8(displayName)}};
    return a;
}

// The braces fill SpaceTemplate by position, so their order has to follow its member declarations;
// the closing true marks the template as built in.
SpaceTemplate builtIn(const char* name, const char* icon, qint64 colorIndex, QList<SpaceAutomation> automations) {
    return SpaceTemplate{QUuid::createUuid(), QString::fromUtf8(name), QString::fromUtf8(icon), colorIndex,
                         std::move(automations), true};
}

// In a script of the form "A || B || true", the shell runs B only if A fails, and the final true
// gives a successful exit status even if neither shortcut exists. The 2>/dev/null parts discard
// the error text of the attempts.
QList<SpaceTemplate> makeBuiltIns() {
    using T = AutomationTrigger;
    // The playlist ID replaces %1, and the finished command is shared by Focus and Deep Work.
    const QString playlist = QStringLiteral(
                                 "osascript -e 'tell application \"Spotify\" to play track "
                                 "\"spotify:playlist:%1\"'")
                                 .arg(focusPlaylistID);

    // Filled in by hand because the script helper only makes runScript automations; launching an
    // app needs "bundleID" and "appName" in its config instead of a script.
    SpaceAutomation calendar;
    calendar.id = QUuid::createUuid();
    calendar.type = AutomationType::launchApp;
    calendar.trigger = T::onEnter;
    calendar.enabled = true;
    calendar.config = {{QStringLiteral("bundleID"), QStringLiteral("com.apple.iCal")},
                       {QStringLiteral("appName"), QStringLiteral("Calendar")}};

    // clang-format off
    return {
        builtIn("Focus", "moon.stars.fill", 0, {
            script(T::onEnter, "Enable Stage Manager", "Stage Manager", R"(shortcuts run "Wendlow Stage Manager On" 2>/dev/null || true)"),
            script(T::onExit, "Disable Stage Manager", "Stage Manager", R"(shortcuts run "Wendlow Stage Manager Off" 2>/dev/null || true)"),
            script(T::onEnter, "Start 25-min focus timer", "Pomodoro", "pomodoro:start"),
            script(T::onExit, "Cancel timer", "Pomodoro", "pomodoro:stop"),
            script(T::onEnter, "Play focus playlist", "Focus Music", playlist),
            script(T::onEnter, "Enable Focus mode", "Focus Mode", R"(shortcuts run "Wendlow Enable Focus" 2>/dev/null || shortcuts run "Enable Focus" 2>/dev/null || true)"),
            script(T::onExit, "Disable Focus mode", "Focus Mode", R"(shortcuts run "Wendlow Disable Focus" 2>/dev/null || shortcuts run "Disable Focus" 2>/dev/null || true)"),
        }),
        builtIn("Deep Work", "brain.head.profile", 3, {
            script(T::onEnter, "Enable Do Not Disturb", "Focus Mode", R"(shortcuts run "Wendlow Enable Focus" 2>/dev/null || shortcuts run "Turn On Do Not Disturb" 2>/dev/null || true)"),
            script(T::onExit, "Disable Do Not Disturb", "Focus Mode", R"(shortcuts run "Wendlow Disable Focus" 2>/dev/null || shortcuts run "Turn Off Do Not Disturb" 2>/dev/null || true)"),
            script(T::onEnter, "Play focus playlist", "Focus Music", playlist),
            script(T::onEnter, "Start 25-min focus timer", "Pomodoro", "pomodoro:start"),
            script(T::onExit, "Cancel timer", "Pomodoro", "pomodoro:stop"),
        }),
        builtIn("Meeting Mode", "video.fill", 1, {
            script(T::onEnter, "Enable Do Not Disturb", "Focus Mode", R"(shortcuts run "Turn On Do Not Disturb" 2>/dev/null || true)"),
            script(T::onExit, "Disable Do Not Disturb", "Focus Mode", R"(shortcuts run "Turn Off Do Not Disturb" 2>/dev/null || true)"),
            calendar,
            script(T::onEnter, "Pause music", "Media Control", R"(osascript -e 'tell application "Spotify" to pause' -e 'tell application "Music" to pause' 2>/dev/null || true)"),
        }),
        builtIn("Break Time", "cup.and.saucer.fill", 4, {
            script(T::onEnter, "Disable Focus mode", "Focus Mode", R"(shortcuts run "Wendlow Disable Focus" 2>/dev/null || shortcuts run "Turn Off Do Not Disturb" 2>/dev/null || true)"),
            script(T::onEnter, "Show stretch reminder", "Notification", R"(osascript -e 'display notification "Time to stretch and rest your eyes!" with title "Break Time" sound name "Glass"')"),
            script(T::onEnter, "Start 5-min break timer", "Timer", "pomodoro:start:5"),
            script(T::onExit, "Cancel timer", "Timer", "pomodoro:stop"),
        }),
    };
    // clang-format on
}

}  // namespace

QJsonObject SpaceTemplate::toJson() const {
    QJsonArray list;
    for (const SpaceAutomation& a : automations) list.append(a.toJson());
    QJsonObject o{{QStringLiteral("id"), uuidText(id)},
                  {QStringLiteral("name"), name},
                  {QStringLiteral("automations"), list},
                  {QStringLiteral("isBuiltIn"), isBuiltIn}};
    // Absent values are left out instead of written as null, though fromJson accepts both forms.
    if (icon) o.insert(QStringLiteral("icon"), *icon);
    if (colorIndex) o.insert(QStringLiteral("colorIndex"), *colorIndex);
    return o;
}

std::optional<SpaceTemplate> SpaceTemplate::fromJson(const QJsonValue& json) {
    if (!json.isObject()) return std::nullopt;
    const QJsonObject o = json.toObject();
    const QJsonValue id = o.value(QStringLiteral("id"));
    const QJsonValue name = o.value(QStringLiteral("name"));
    const QJsonValue list = o.value(QStringLiteral("automations"));
    const QJsonValue builtIn = o.value(QStringLiteral("isBuiltIn"));
    if (!id.isString() || !name.isString() || !list.isArray() || !builtIn.isBool()) return std::nullopt;

    SpaceTemplate t;
    const QString idText = id.toString();
    t.id = QUuid::fromString(idText);
    // QUuid::fromString also accepts braces, so the length test limits the text to the plain
    // 36-character form; a braced one has 38. It returns a null id for unreadable text as well as
    // for the all-zero UUID, so the text itself has to tell the two apart.
    if (idText.size() != 36 || (t.id.isNull() && idText != QStringLiteral("00000000-0000-0000-0000-000000000000")))
        return std::nullopt;
    t.name = name.toString();
    t.isBuiltIn = builtIn.toBool();
    // An optional member may be missing or null; any other kind fails the decode.
    const QJsonValue icon = o.value(QStringLiteral("icon"));
    if (icon.isString()) t.icon = icon.toString();
    else if (!icon.isUndefined() && !icon.isNull()) return std::nullopt;
    const QJsonValue color = o.value(QStringLiteral("colorIndex"));
    if (!color.isUndefined() && !color.isNull()) {
        // The range is not checked: a negative or large index is kept as read.
        // spaceColorPaletteIndex takes such values too, turning -20 into 2.
        t.colorIndex = integerOf(color);
        if (!t.colorIndex) return std::nullopt;
    }
    // Automations keep their stored order, and one that cannot be read rejects the whole template,
    // so none is dropped unnoticed.
    for (const QJsonValue& a : list.toArray()) {
        auto automation = SpaceAutomation::fromJson(a);
        if (!automation) return std::nullopt;
        t.automations.append(*automation);
    }
    return t;
}

QByteArray SpaceTemplate::encodeList(const QList<SpaceTemplate>& templates) {
    QJsonArray list;
    for (const SpaceTemplate& t : templates) list.append(t.toJson());
    // An empty list becomes "[]", which decodeList reads back as an empty list, not as a failure.
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

std::optional<QList<SpaceTemplate>> SpaceTemplate::decodeList(const QByteArray& json) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // Empty input is a parse error, and a valid document whose top level is an object is refused
    // as well.
    if (error.error != QJsonParseError::NoError || !doc.isArray()) return std::nullopt;
    QList<SpaceTemplate> templates;
    for (const QJsonValue& v : doc.array()) {
        auto t = fromJson(v);
        if (!t) return std::nullopt;
        templates.append(*t);
    }
    return templates;
}

const QList<SpaceTemplate>& SpaceTemplate::builtIns() {
    // Running makeBuiltIns again would produce new ids, so the single static list keeps them
    // stable within a run. They differ in the next run, so a built-in's id is no lasting key.
    static const QList<SpaceTemplate> list = makeBuiltIns();
    return list;
}

}  // namespace wendlow
