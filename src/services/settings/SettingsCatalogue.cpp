/*
 * Holds the texts of the stored settings keys, reads loosely typed stored values as Booleans or
 * integers, and converts the per-Space dictionaries to compact JSON and back. The two scalar reads
 * never fail: they try Boolean, number and string in turn and end at false or 0. The decoders can
 * fail: each first needs a JSON object from jsonObject, then checks the kind of each entry and
 * takes a bad one to skip, which decides between giving up and leaving it out. The skipped list is
 * only appended to, so one list can gather names from several decodes.
 */
#include "services/settings/SettingsCatalogue.h"

#include "platform/LooseValue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace wendlow {

// The texts are the keys under which values are stored, so changing one makes values saved under
// the old text unreachable. Constant and text can differ, as spaceNames and "spaceNamesByID" or
// legacyLabelsUseIcon and "mcLabelsUseIcon" do, so search for both. A static initialiser in
// another source file may run before these objects are built and must not read them.
const QString settingsKeys::spaceNames = QStringLiteral("spaceNamesByID");
const QString settingsKeys::spaceIcons = QStringLiteral("spaceIconsByID");
const QString settingsKeys::spaceColors = QStringLiteral("spaceColorsByID");
const QString settingsKeys::spaceInactive = QStringLiteral("spaceInactiveByID");
const QString settingsKeys::spaceShortcuts = QStringLiteral("spaceShortcutsByID");
const QString settingsKeys::spaceAutomations = QStringLiteral("spaceAutomationsByID");
const QString settingsKeys::spaceGroupMeta = QStringLiteral("spaceGroupMetaByID");
const QString settingsKeys::hideDimmedSpaces = QStringLiteral("hideDimmedSpaces");
const QString settingsKeys::noteNubsEnabled = QStringLiteral("noteNubsEnabled");
const QString settingsKeys::colorBadgesEnabled = QStringLiteral("colorBadgesEnabled");
const QString settingsKeys::showMenuBarLabel = QStringLiteral("showMenuBarLabel");
const QString settingsKeys::keepPopupOpenOnArrowNav = QStringLiteral("keepPopupOpenOnArrowNav");
const QString settingsKeys::showRecentTab = QStringLiteral("showRecentTab");
const QString settingsKeys::quickSwitcherTips = QStringLiteral("quickSwitcherTips");
const QString settingsKeys::fullSpaceNames = QStringLiteral("fullSpaceNames");
const QString settingsKeys::showLastSpaceRow = QStringLiteral("showLastSpaceRow");
const QString settingsKeys::showOnlyCurrentDisplaySpaces = QStringLiteral("showOnlyCurrentDisplaySpaces");
const QString settingsKeys::showSpaceBar = QStringLiteral("showSpaceBar");
const QString settingsKeys::notchSpacesEnabled = QStringLiteral("notchSpacesEnabled");
const QString settingsKeys::topBarBelowMenuBar = QStringLiteral("topBarBelowMenuBar");
const QString settingsKeys::dragToSwitchEnabled = QStringLiteral("dragToSwitchEnabled");
const QString settingsKeys::dragToSwitchTipShown = QStringLiteral("dragToSwitchTipShown");
const QString settingsKeys::dragSwitchOnHover = QStringLiteral("dragSwitchOnHover");
const QString settingsKeys::dragSwitchHoverDelay = QStringLiteral("dragSwitchHoverDelay");
const QString settingsKeys::dragSwitchModifier = QStringLiteral("dragSwitchModifier");
const QString settingsKeys::dragSwitchToggleMode = QStringLiteral("dragSwitchToggleMode");
const QString settingsKeys::missionControlLabelsEnabled = QStringLiteral("missionControlLabelsEnabled");
const QString settingsKeys::mcLabelsFullScreen = QStringLiteral("mcLabelsFullScreen");
const QString settingsKeys::mcCurrentMarker = QStringLiteral("mcCurrentMarker");
const QString settingsKeys::mcLabelsIconStyle = QStringLiteral("mcLabelsIconStyle");
const QString settingsKeys::mcLabelsCoverDesktopNames = QStringLiteral("mcLabelsCoverDesktopNames");
const QString settingsKeys::mcLabelsHideLargeLabels = QStringLiteral("mcLabelsHideLargeLabels");
const QString settingsKeys::mcPreviewBordersEnabled = QStringLiteral("mcPreviewBordersEnabled");
const QString settingsKeys::mcPreviewBorderWidth = QStringLiteral("mcPreviewBorderWidth");
const QString settingsKeys::mcLabelsShowIndex = QStringLiteral("mcLabelsShowIndex");
const QString settingsKeys::mcLabelsUseSpaceColor = QStringLiteral("mcLabelsUseSpaceColor");
const QString settingsKeys::mcLabelsPosition = QStringLiteral("mcLabelsPosition");
const QString settingsKeys::mcLabelsBgColor = QStringLiteral("mcLabelsBgColorHex");
const QString settingsKeys::mcLabelsBgOpacity = QStringLiteral("mcLabelsBgOpacity");
const QString settingsKeys::mcLabelsFontScale = QStringLiteral("mcLabelsFontScale");
const QString settingsKeys::mcLabelsFontColor = QStringLiteral("mcLabelsFontColorHex");
const QString settingsKeys::mcLabelsHideStrategy = QStringLiteral("mcLabelsHideStrategy");
const QString settingsKeys::mcLabelsDetectionMethod = QStringLiteral("mcLabelsDetectionMethod");
const QString settingsKeys::mcLabelsShowCurrentSpace = QStringLiteral("mcLabelsShowCurrentSpace");
const QString settingsKeys::showAllSpacesInMenuBar = QStringLiteral("showAllSpacesInMenuBar");
const QString settingsKeys::allSpacesMenuBarShape = QStringLiteral("allSpacesMenuBarShape");
const QString settingsKeys::allSpacesShowNumbers = QStringLiteral("allSpacesShowNumbers");
const QString settingsKeys::minimalMenuBarIcon = QStringLiteral("minimalMenuBarIcon");
const QString settingsKeys::minimalMenuBarIconMultiDisplayOnly = QStringLiteral("minimalMenuBarIconMultiDisplayOnly");
const QString settingsKeys::allSpacesNameLetters = QStringLiteral("allSpacesNameLetters");
const QString settingsKeys::allSpacesMaxWidth = QStringLiteral("allSpacesMaxWidth");
const QString settingsKeys::menuBarMaxHeight = QStringLiteral("menuBarMaxHeight");
const QString settingsKeys::appearanceMode = QStringLiteral("appearanceMode");
const QString settingsKeys::lastPickerViewMode = QStringLiteral("lastPickerViewMode");
const QString settingsKeys::launchAtLoginConfigured = QStringLiteral("launchAtLoginConfigured");
const QString settingsKeys::legacyLabelsUseIcon = QStringLiteral("mcLabelsUseIcon");
const QString settingsKeys::didMigrateSandboxData = QStringLiteral("didMigrateSandboxData");
const QString focusPlaylistID = QStringLiteral("37i9dQZF1DWZeKCadgRdKQ");

namespace {

// Position after blanks, an optional sign and (when `skipZeros`) leading zeros.
qsizetype skipNumberPrefix(const QString& s, bool* negative, bool skipZeros) {
    // For "  -007" the result is 5 with `skipZeros` and 3 without, and `negative` becomes true.
    // The result can equal the string's length, as for "-" or an empty string, so callers test it
    // before reading a character.
    qsizetype i = 0;
    while (i < s.size() && s.at(i).isSpace()) ++i;
    *negative = false;
    // At most one sign is taken: in "--5" the position stops at the second one, which is no digit,
    // so the integer read gives 0 and the Boolean read false.
    if (i < s.size() && (s.at(i) == u'+' || s.at(i) == u'-')) {
        *negative = s.at(i) == u'-';
        ++i;
    }
    if (skipZeros)
        while (i < s.size() && s.at(i) == u'0') ++i;
    return i;
}

// Reads digits up to the first other character: "12abc" gives 12, "3.9" gives 3, and text with no
// digit after the prefix gives 0.
qint64 stringIntegerValue(const QString& s) {
    bool negative = false;
    qsizetype i = skipNumberPrefix(s, &negative, false);
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    qint64 value = 0;
    for (; i < s.size() && s.at(i) >= u'0' && s.at(i) <= u'9'; ++i) {
        const int digit = s.at(i).unicode() - u'0';
        if (!negative) {
            // Tested before the multiplication, because signed overflow is undefined. With
            // 922337203685477580 read so far, a 7 still fits and gives exactly the maximum; an 8
            // lowers the limit to 922337203685477579, so the maximum is returned at once.
            if (value > (max - digit) / 10) return max;
            value = value * 10 + digit;
        } else {
            // Negative numbers are built downwards, since the minimum has no positive counterpart:
            // after -922337203685477580 an 8 gives exactly the minimum, and a 9 is held there.
            if (value < (min + digit) / 10) return min;
            value = value * 10 - digit;
        }
    }
    return value;
}

// Empty bytes, broken JSON and a top-level array all give none; "{}" gives an empty object, so an
// empty dictionary stays distinct from unreadable data.
std::optional<QJsonObject> jsonObject(const QByteArray& json) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    return doc.object();
}

QByteArray compact(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

// A bad entry fails the whole decode, or with `skipped` given is left out and named there.
bool skip(QStringList* skipped, const QString& what) {
    if (!skipped) return false;
    skipped->append(what);
    return true;
}

// `context` goes in front of the reported key, so that a bad entry inside a nested map can be
// traced: context "g1." and key "name" are reported as "g1.name". A value that is no object gives
// none without adding to `skipped`; reporting that is left to the caller.
std::optional<QMap<QString, QString>> stringMapFrom(const QJsonValue& value, QStringList* skipped = nullptr,
                                                   const QString& context = {}) {
    if (!value.isObject()) return std::nullopt;
    QMap<QString, QString> map;
    const QJsonObject o = value.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!it.value().isString()) {
            if (!skip(skipped, context + it.key())) return std::nullopt;
            continue;
        }
        map.insert(it.key(), it.value().toString());
    }
    return map;
}

QJsonObject stringMapJson(const QMap<QString, QString>& map) {
    QJsonObject o;
    for (auto it = map.cbegin(); it != map.cend(); ++it) o.insert(it.key(), it.value());
    return o;
}

}  // namespace

bool defaultsBoolRead(const QVariant& stored) {
    namespace loose = platform::loose;
    if (const auto b = loose::boolean(stored)) return *b;
    // Not-a-number would read as true, as it compares unequal to 0.0.
    if (const auto n = loose::number(stored)) return *n != 0.0;
    if (const auto s = loose::string(stored)) {
        // Text counts as true when its first character after the number prefix is Y, T or 1-9.
        bool negative = false;
        // Skipping zeros makes "007" true through its 7, while "0" runs out of characters and
        // "0.5" stops at the point, so both are false.
        const qsizetype i = skipNumberPrefix(*s, &negative, true);
        if (i >= s->size()) return false;
        const QChar c = s->at(i);
        return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
    }
    return false;
}

qint64 defaultsIntegerRead(const QVariant& stored) {
    namespace loose = platform::loose;
    if (const auto b = loose::boolean(stored)) return *b ? 1 : 0;
    // Asked before the double read, since a double holds every whole number exactly only up to
    // 2^53: 9007199254740993 would come back as 9007199254740992.
    if (const auto i = loose::integer(stored, loose::Whole::integerKindsOnly)) return *i;
    if (const auto d = loose::number(stored)) {
        // Fractions are cut toward zero and values beyond the range held at its ends; 2^63 is
        // the first double beyond it.
        if (std::isnan(*d)) return 0;
        if (*d >= 9223372036854775808.0) return std::numeric_limits<qint64>::max();
        if (*d <= -9223372036854775808.0) return std::numeric_limits<qint64>::min();
        // Only reached within range, because casting a double outside it is undefined. 2.9 gives 2
        // and -2.9 gives -2.
        return static_cast<qint64>(*d);
    }
    if (const auto s = loose::string(stored)) return stringIntegerValue(*s);
    return 0;
}

QByteArray encodeStringMap(const QMap<QString, QString>& map) { return compact(stringMapJson(map)); }

std::optional<QMap<QString, QString>> decodeStringMap(const QByteArray& json, QStringList* skipped) {
    const auto o = jsonObject(json);
    if (!o) return std::nullopt;
    // The value passed is an object already, so none can only come from an entry that is not a
    // string while `skipped` is null.
    return stringMapFrom(*o, skipped);
}

QByteArray encodeColorMap(const SpaceColorMap& map) {
    QJsonObject o;
    for (auto it = map.cbegin(); it != map.cend(); ++it) o.insert(it.key(), it.value());
    return compact(o);
}

std::optional<SpaceColorMap> decodeColorMap(const QByteArray& json, QStringList* skipped) {
    const auto o = jsonObject(json);
    if (!o) return std::nullopt;
    SpaceColorMap map;
    for (auto it = o->begin(); it != o->end(); ++it) {
        // Whole numbers only (3.0 counts); fractions and numbers beyond 64 bits do not.
        const QVariant v = it.value().toVariant();
        // The variant's type decides, because isDouble() is true for 2.5 as well as for 3. Text
        // such as "3" is refused too.
        if (v.metaType().id() != QMetaType::LongLong) {
            if (!skip(skipped, it.key())) return std::nullopt;
            continue;
        }
        map.insert(it.key(), v.toLongLong());
    }
    return map;
}

QByteArray encodeInactiveMap(const SpaceInactiveMap& map) {
    QJsonObject o;
    for (auto it = map.cbegin(); it != map.cend(); ++it) o.insert(it.key(), it.value());
    return compact(o);
}

std::optional<SpaceInactiveMap> decodeInactiveMap(const QByteArray& json, QStringList* skipped) {
    const auto o = jsonObject(json);
    if (!o) return std::nullopt;
    SpaceInactiveMap map;
    for (auto it = o->begin(); it != o->end(); ++it) {
        // Strict, unlike defaultsBoolRead: 1 or "true" counts as a bad entry here.
        if (!it.value().isBool()) {
            if (!skip(skipped, it.key())) return std::nullopt;
            continue;
        }
        map.insert(it.key(), it.value().toBool());
    }
    return map;
}

QByteArray encodeAutomationMap(const SpaceAutomationMap& map) {
    QJsonObject o;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // The array keeps the order of the list, and a Space with an empty list is still written,
        // as [].
        QJsonArray list;
        for (const SpaceAutomation& a : it.value()) list.append(a.toJson());
        o.insert(it.key(), list);
    }
    return compact(o);
}

std::optional<SpaceAutomationMap> decodeAutomationMap(const QByteArray& json, QStringList* skipped) {
    const auto o = jsonObject(json);
    if (!o) return std::nullopt;
    SpaceAutomationMap map;
    for (auto it = o->begin(); it != o->end(); ++it) {
        if (!it.value().isArray()) {
            if (!skip(skipped, it.key())) return std::nullopt;
            continue;
        }
        QList<SpaceAutomation> list;
        const QJsonArray items = it.value().toArray();
        // `i` counts stored items, not kept ones: of three items under key "s" with a bad second
        // one, "s[1]" is reported and the list ends up with two.
        for (qsizetype i = 0; i < items.size(); ++i) {
            const auto a = SpaceAutomation::fromJson(items[i]);
            if (!a) {
                if (!skip(skipped, QStringLiteral("%1[%2]").arg(it.key()).arg(i))) return std::nullopt;
                continue;
            }
            list.append(*a);
        }
        // Stored even when every item was skipped, so the key then maps to an empty list rather
        // than vanishing.
        map.insert(it.key(), list);
    }
    return map;
}

QByteArray encodeGroupMetaMap(const SpaceGroupMetaMap& map) {
    QJsonObject o;
    for (auto it = map.cbegin(); it != map.cend(); ++it) o.insert(it.key(), stringMapJson(it.value()));
    return compact(o);
}

std::optional<SpaceGroupMetaMap> decodeGroupMetaMap(const QByteArray& json, QStringList* skipped) {
    const auto o = jsonObject(json);
    if (!o) return std::nullopt;
    SpaceGroupMetaMap map;
    for (auto it = o->begin(); it != o->end(); ++it) {
        const auto inner = stringMapFrom(it.value(), skipped, it.key() + QLatin1Char('.'));
        if (!inner) {
            // With `skipped` given, stringMapFrom gives none only for a value that is no object,
            // and has reported nothing then, so the key is named once. Without it, a bad inner
            // entry ends up here too and fails the whole decode.
            if (!skip(skipped, it.key())) return std::nullopt;
            continue;
        }
        map.insert(it.key(), *inner);
    }
    return map;
}

}  // namespace wendlow
