/*
 * Turns a settings backup into JSON bytes and back. Encoding builds one object, adds an optional
 * member only when it holds a value, and gives up if a number anywhere in the tree is not finite.
 * Decoding parses the bytes and hands the members one by one to a Reader, which checks each with a
 * converter for its kind and stops at the first problem. The caller therefore gets a complete
 * backup, or none and a message naming the member. The key strings are written out separately in
 * both directions and must stay the same in each.
 */
#include "services/integration/SettingsExport.h"

#include "services/usage/UsageJson.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <functional>

namespace wendlow {

namespace {

// Reads the members of the file's top object, remembering the first problem.
class Reader {
public:
    // The object is held by value, so the Reader does not depend on the document it came from.
    // `error` may be null; otherwise it must outlive the Reader.
    Reader(const QJsonObject& object, QString* error) : object_(object), error_(error) {}
    bool ok() const { return ok_; }

    // A required member: present, not null, and `read` accepts it.
    template <class T>
    void required(const char* key, T* out, const std::function<std::optional<T>(const QJsonValue&)>& read) {
        // After one failure every later read does nothing, so the message stays on the first bad
        // member in the order decode() asks for them, whatever their order in the file.
        if (!ok_) return;
        const QJsonValue v = object_.value(QLatin1String(key));
        // An absent key and an explicit null are treated alike.
        if (v.isUndefined() || v.isNull()) return failWith(key, "missing");
        std::optional<T> value = read(v);
        // On failure `*out` is not written and keeps its earlier value.
        if (!value) return failWith(key, "not of the expected kind");
        *out = std::move(*value);
    }
    // An optional member: absent or null gives none; anything else must read.
    template <class T>
    void optional(const char* key, std::optional<T>* out, const std::function<std::optional<T>(const QJsonValue&)>& read) {
        if (!ok_) return;
        const QJsonValue v = object_.value(QLatin1String(key));
        // Not a failure: `*out` stays as it was, which is none for the fields of a fresh
        // SettingsExport.
        if (v.isUndefined() || v.isNull()) return;
        std::optional<T> value = read(v);
        // Being optional excuses absence only. "showLastSpaceRow": "yes" is present but no bool,
        // so it rejects the whole file just as a required member would.
        if (!value) return failWith(key, "not of the expected kind");
        *out = std::move(value);
    }

private:
    void failWith(const char* key, const char* why) {
        // Set even when the caller passed no `error`, since decode() judges the result by ok()
        // alone.
        ok_ = false;
        // Gives messages such as "shortcuts: missing", which the import shows the user inside its
        // own sentence.
        if (error_) *error_ = QStringLiteral("%1: %2").arg(QLatin1String(key), QLatin1String(why));
    }
    QJsonObject object_;
    QString* error_;
    bool ok_ = true;
};

// The kind is tested first because toBool() answers false for a value that is no bool; a 0 or 1 in
// the file is refused, not converted.
std::optional<bool> boolOf(const QJsonValue& v) { return v.isBool() ? std::optional(v.toBool()) : std::nullopt; }
// An empty string is still a string and is accepted; only another kind gives none.
std::optional<QString> stringOf(const QJsonValue& v) { return v.isString() ? std::optional(v.toString()) : std::nullopt; }
std::optional<qint64> integerOf(const QJsonValue& v) { return UsageJson::decodeInteger(v); }
std::optional<QDateTime> dateOf(const QJsonValue& v) { return UsageJson::decodeDate(v, JsonDateForm::Iso8601); }

// An object whose every member reads with `read`.
template <class T>
std::optional<QMap<QString, T>> mapOf(const QJsonValue& v, const std::function<std::optional<T>(const QJsonValue&)>& read) {
    // Another kind gives none, while an empty object gives an empty map, which is a valid value.
    if (!v.isObject()) return std::nullopt;
    QMap<QString, T> map;
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        std::optional<T> value = read(it.value());
        // One unreadable member discards the whole map, and through the Reader the whole file;
        // entries are not skipped one by one.
        if (!value) return std::nullopt;
        map.insert(it.key(), std::move(*value));
    }
    return map;
}

// An array whose every element reads with `read`.
template <class T>
std::optional<QList<T>> listOf(const QJsonValue& v, const std::function<std::optional<T>(const QJsonValue&)>& read) {
    // As in mapOf, [] is a valid empty list and differs from none.
    if (!v.isArray()) return std::nullopt;
    QList<T> list;
    for (const QJsonValue& element : v.toArray()) {
        std::optional<T> value = read(element);
        // A single bad element refuses the list, so a shortened list is never returned.
        if (!value) return std::nullopt;
        list.append(std::move(*value));
    }
    return list;
}

std::optional<QList<SpaceAutomation>> automationsOf(const QJsonValue& v) {
    // The element type is spelled out because it cannot be deduced from a function pointer where a
    // std::function is expected.
    return listOf<SpaceAutomation>(v, &SpaceAutomation::fromJson);
}
std::optional<QMap<QString, QString>> stringMapOf(const QJsonValue& v) { return mapOf<QString>(v, stringOf); }
std::optional<WindowGridLayout> layoutOf(const QJsonValue& v) {
    // The kind is checked here because toObject() on any other value gives an empty object, which
    // would hide the mistake from fromJson.
    return v.isObject() ? WindowGridLayout::fromJson(v.toObject()) : std::nullopt;
}
std::optional<UsageTracker::UsageExport> usageOf(const QJsonValue& v) {
    // The date form must be the one encode() passes to toJson, or a backup's own usage data would
    // not read back.
    return UsageTracker::UsageExport::fromJson(v, JsonDateForm::Iso8601);
}

// Takes any callable, so lambdas can be passed directly; the list's order is kept.
template <class T, class F>
QJsonArray arrayOf(const QList<T>& list, F toJson) {
    QJsonArray array;
    for (const T& item : list) array.append(toJson(item));
    return array;
}

QJsonObject stringMapJson(const QMap<QString, QString>& map) {
    QJsonObject o;
    for (auto it = map.cbegin(); it != map.cend(); ++it) o.insert(it.key(), it.value());
    return o;
}

// JSON has no form for infinities and NaN; the encoder refuses them instead of writing null.
bool allFinite(const QJsonValue& v) {
    // Calls itself through arrays and objects down to the single numbers, so one infinity deep in
    // the usage data is enough to refuse the backup.
    if (v.isDouble()) return std::isfinite(v.toDouble());
    if (v.isArray()) {
        const QJsonArray a = v.toArray();
        return std::all_of(a.begin(), a.end(), [](const QJsonValue& e) { return allFinite(e); });
    }
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        return std::all_of(o.begin(), o.end(), [](const QJsonValue& e) { return allFinite(e); });
    }
    // Strings, bools and null hold no number and pass.
    return true;
}

}  // namespace

std::optional<QByteArray> SettingsExport::encode() const {
    // The maps that need a conversion for each entry are built first; the initializer below can
    // then list them as plain members.
    QJsonObject automations;
    for (auto it = spaceAutomations.cbegin(); it != spaceAutomations.cend(); ++it)
        automations.insert(it.key(), arrayOf(it.value(), [](const SpaceAutomation& a) { return a.toJson(); }));
    QJsonObject colors;
    for (auto it = spaceColors.cbegin(); it != spaceColors.cend(); ++it) colors.insert(it.key(), it.value());

    // These members are the ones decode() requires, so they are written whatever their value. The
    // version comes from the field and not from currentVersion, so a decoded backup encoded again
    // keeps its number.
    QJsonObject o{
        {"version", version},
        {"exportDate", UsageJson::encodeDate(exportDate, JsonDateForm::Iso8601)},
        {"spaceNames", stringMapJson(spaceNames)},
        {"spaceIcons", stringMapJson(spaceIcons)},
        {"spaceColors", colors},
        {"spaceAutomations", automations},
        {"shortcuts", arrayOf(shortcuts, [](const KeyboardShortcut& s) { return s.toJson(); })},
        {"colorBadgesEnabled", colorBadgesEnabled},
        {"showMenuBarLabel", showMenuBarLabel},
        {"keepPopupOpenOnArrowNav", keepPopupOpenOnArrowNav},
        {"showRecentTab", showRecentTab},
        {"showOnlyCurrentDisplaySpaces", showOnlyCurrentDisplaySpaces},
        {"showSpaceBar", showSpaceBar},
        {"showAllSpacesInMenuBar", showAllSpacesInMenuBar},
        {"allSpacesMenuBarShape", allSpacesMenuBarShape},
        {"allSpacesShowNumbers", allSpacesShowNumbers},
        {"allSpacesNameLetters", allSpacesNameLetters},
        {"allSpacesMaxWidth", allSpacesMaxWidth},
        {"minimalMenuBarIcon", minimalMenuBarIcon},
        {"minimalMenuBarIconMultiDisplayOnly", minimalMenuBarIconMultiDisplayOnly},
        {"appearanceMode", appearanceMode},
        {"templates", arrayOf(templates, [](const SpaceTemplate& t) { return t.toJson(); })},
    };
    // None leaves the key out, while an empty map is written as {}, so reading back keeps the two
    // apart.
    if (spaceGroupMeta) {
        QJsonObject groups;
        for (auto it = spaceGroupMeta->cbegin(); it != spaceGroupMeta->cend(); ++it)
            groups.insert(it.key(), stringMapJson(it.value()));
        o.insert("spaceGroupMeta", groups);
    }
    if (toggleShortcut) o.insert("toggleShortcut", toggleShortcut->toJson());
    // The test asks whether a value is present, not whether it is true: a stored false is written
    // as false.
    if (quickSwitcherTips) o.insert("quickSwitcherTips", *quickSwitcherTips);
    if (fullSpaceNames) o.insert("fullSpaceNames", *fullSpaceNames);
    if (showLastSpaceRow) o.insert("showLastSpaceRow", *showLastSpaceRow);
    if (usageData) o.insert("usageData", usageData->toJson(JsonDateForm::Iso8601));
    if (windowLayouts) o.insert("windowLayouts", arrayOf(*windowLayouts, [](const WindowGridLayout& l) { return l.toJson(); }));
    if (windowSetups) o.insert("windowSetups", arrayOf(*windowSetups, [](const WindowSetup& s) { return s.toJson(); }));

    // Comes after the last insert so that it also covers the optional members.
    if (!allFinite(o)) return std::nullopt;
    // Objects keep their keys sorted, so the indented form is the sorted, pretty one.
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

std::optional<SettingsExport> SettingsExport::decode(const QByteArray& json, QString* error) {
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // A text that parses but has an array at the top has no parse error, so it gets its own
    // message.
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        if (error) *error = parseError.error != QJsonParseError::NoError ? parseError.errorString() : "not an object";
        return std::nullopt;
    }
    SettingsExport e;
    Reader r(doc.object(), error);
    // The number is read but not compared with currentVersion; a file is accepted or refused by
    // its members alone. The type argument is needed because T cannot be deduced from the
    // converters.
    r.required<qint64>("version", &e.version, integerOf);
    r.required<QDateTime>("exportDate", &e.exportDate, dateOf);
    r.required<SpaceNameMap>("spaceNames", &e.spaceNames, stringMapOf);
    r.required<SpaceIconMap>("spaceIcons", &e.spaceIcons, stringMapOf);
    r.required<SpaceColorMap>("spaceColors", &e.spaceColors, [](const QJsonValue& v) { return mapOf<qint64>(v, integerOf); });
    // Two levels are checked: each key must hold an array and each element must read as an
    // automation, so one bad automation rejects the file.
    r.required<SpaceAutomationMap>("spaceAutomations", &e.spaceAutomations,
                                   [](const QJsonValue& v) { return mapOf<QList<SpaceAutomation>>(v, automationsOf); });
    r.optional<SpaceGroupMetaMap>("spaceGroupMeta", &e.spaceGroupMeta,
                                  [](const QJsonValue& v) { return mapOf<QMap<QString, QString>>(v, stringMapOf); });
    r.required<QList<KeyboardShortcut>>("shortcuts", &e.shortcuts,
                                        [](const QJsonValue& v) { return listOf<KeyboardShortcut>(v, &KeyboardShortcut::fromJson); });
    r.optional<KeyboardShortcut>("toggleShortcut", &e.toggleShortcut, &KeyboardShortcut::fromJson);
    r.required<bool>("colorBadgesEnabled", &e.colorBadgesEnabled, boolOf);
    r.required<bool>("showMenuBarLabel", &e.showMenuBarLabel, boolOf);
    r.required<bool>("keepPopupOpenOnArrowNav", &e.keepPopupOpenOnArrowNav, boolOf);
    r.required<bool>("showRecentTab", &e.showRecentTab, boolOf);
    r.optional<bool>("quickSwitcherTips", &e.quickSwitcherTips, boolOf);
    r.optional<bool>("fullSpaceNames", &e.fullSpaceNames, boolOf);
    r.optional<bool>("showLastSpaceRow", &e.showLastSpaceRow, boolOf);
    r.required<bool>("showOnlyCurrentDisplaySpaces", &e.showOnlyCurrentDisplaySpaces, boolOf);
    r.required<bool>("showSpaceBar", &e.showSpaceBar, boolOf);
    r.required<bool>("showAllSpacesInMenuBar", &e.showAllSpacesInMenuBar, boolOf);
    // Any string passes here; whether it names a known shape is decided when the settings are
    // applied.
    r.required<QString>("allSpacesMenuBarShape", &e.allSpacesMenuBarShape, stringOf);
    r.required<bool>("allSpacesShowNumbers", &e.allSpacesShowNumbers, boolOf);
    r.required<qint64>("allSpacesNameLetters", &e.allSpacesNameLetters, integerOf);
    r.required<qint64>("allSpacesMaxWidth", &e.allSpacesMaxWidth, integerOf);
    r.required<bool>("minimalMenuBarIcon", &e.minimalMenuBarIcon, boolOf);
    r.required<bool>("minimalMenuBarIconMultiDisplayOnly", &e.minimalMenuBarIconMultiDisplayOnly, boolOf);
    r.required<QString>("appearanceMode", &e.appearanceMode, stringOf);
    r.required<QList<SpaceTemplate>>("templates", &e.templates,
                                     [](const QJsonValue& v) { return listOf<SpaceTemplate>(v, &SpaceTemplate::fromJson); });
    r.optional<UsageTracker::UsageExport>("usageData", &e.usageData, usageOf);
    r.optional<QList<WindowGridLayout>>("windowLayouts", &e.windowLayouts,
                                        [](const QJsonValue& v) { return listOf<WindowGridLayout>(v, layoutOf); });
    r.optional<QList<WindowSetup>>("windowSetups", &e.windowSetups,
                                   [](const QJsonValue& v) { return listOf<WindowSetup>(v, &WindowSetup::fromJson); });
    // `e` may be partly filled by now, so it is dropped rather than returned.
    if (!r.ok()) return std::nullopt;
    return e;
}

}  // namespace wendlow
