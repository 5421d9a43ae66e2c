#include "services/settings/SettingsCatalogue.h"

#include "platform/LooseValue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace wendlow {

namespace {

// Position after blanks, an optional sign and (when `skipZeros`) leading zeros.
qsizetype skipNumberPrefix(const QString& s, bool* negative, bool skipZeros) {
    qsizetype i = 0;
    while (i < s.size() && s.at(i).isSpace()) ++i;
    *negative = false;
    if (i < s.size() && (s.at(i) == u'+' || s.at(i) == u'-')) {
        *negative = s.at(i) == u'-';
        ++i;
    }
    if (skipZeros)
        while (i < s.size() && s.at(i) == u'0') ++i;
    return i;
}

qint64 stringIntegerValue(const QString& s) {
    bool negative = false;
    qsizetype i = skipNumberPrefix(s, &negative, false);
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    qint64 value = 0;
    for (; i < s.size() && s.at(i) >= u'0' && s.at(i) <= u'9'; ++i) {
        const int digit = s.at(i).unicode() - u'0';
        if (!negative) {
            if (value > (max - digit) / 10) return max;
            value = value * 10 + digit;
        } else {
            if (value < (min + digit) / 10) return min;
            value = value * 10 - digit;
        }
    }
    return value;
}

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
    if (const auto n = loose::number(stored)) return *n != 0.0;
    if (const auto s = loose::string(stored)) {
        // Text counts as true when its first character after the number prefix is Y, T or 1-9.
        bool negative = false;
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
    if (const auto i = loose::integer(stored, loose::Whole::integerKindsOnly)) return *i;
    if (const auto d = loose::number(stored)) {
        // Fractions are cut toward zero and values beyond the range held at its ends; 2^63 is
        // the first double beyond it.
        if (std::isnan(*d)) return 0;
        if (*d >= 9223372036854775808.0) return std::numeric_limits<qint64>::max();
        if (*d <= -9223372036854775808.0) return std::numeric_limits<qint64>::min();
        return static_cast<qint64>(*d);
    }
    if (const auto s = loose::string(stored)) return stringIntegerValue(*s);
    return 0;
}

QByteArray encodeStringMap(const QMap<QString, QString>& map) { return compact(stringMapJson(map)); }

std::optional<QMap<QString, QString>> decodeStringMap(const QByteArray& json, QStringList* skipped) {
    const auto o = jsonObject(json);
    if (!o) return std::nullopt;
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
        for (qsizetype i = 0; i < items.size(); ++i) {
            const auto a = SpaceAutomation::fromJson(items[i]);
            if (!a) {
                if (!skip(skipped, QStringLiteral("%1[%2]").arg(it.key()).arg(i))) return std::nullopt;
                continue;
            }
            list.append(*a);
        }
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
            if (!skip(skipped, it.key())) return std::nullopt;
            continue;
        }
        map.insert(it.key(), *inner);
    }
    return map;
}

}  // namespace wendlow
