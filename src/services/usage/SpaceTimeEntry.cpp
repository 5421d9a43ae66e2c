#include "services/usage/SpaceTimeEntry.h"

namespace wendlow {

QJsonObject SpaceTimeEntry::toJson() const {
    return QJsonObject{{QStringLiteral("activeSeconds"), activeSeconds},
                       {QStringLiteral("inactiveSeconds"), inactiveSeconds}};
}

std::optional<SpaceTimeEntry> SpaceTimeEntry::fromJson(const QJsonValue& value, QString* error,
                                                       const QString& context) {
    if (!value.isObject()) {
        UsageJson::fail(error, context + QStringLiteral(": not an object"));
        return std::nullopt;
    }
    const QJsonObject o = value.toObject();
    SpaceTimeEntry entry;
    for (auto [key, field] : {std::pair{QStringLiteral("activeSeconds"), &entry.activeSeconds},
                              std::pair{QStringLiteral("inactiveSeconds"), &entry.inactiveSeconds}}) {
        QJsonValue v;
        if (!UsageJson::requireKey(o, key, context, error, &v)) return std::nullopt;
        const std::optional<qint64> n = UsageJson::decodeInteger(v);
        if (!n) {
            UsageJson::fail(error, QStringLiteral("%1.%2: not an integer").arg(context, key));
            return std::nullopt;
        }
        *field = *n;
    }
    return entry;
}

QJsonObject spaceTimeTableToJson(const SpaceTimeTable& table) {
    QJsonObject out;
    for (auto day = table.cbegin(); day != table.cend(); ++day) {
        QJsonObject spaces;
        for (auto s = day.value().cbegin(); s != day.value().cend(); ++s) spaces.insert(s.key(), s.value().toJson());
        out.insert(day.key(), spaces);
    }
    return out;
}

std::optional<SpaceTimeTable> spaceTimeTableFromJson(const QJsonValue& value, QString* error, const QString& context) {
    if (!value.isObject()) {
        UsageJson::fail(error, context + QStringLiteral(": not an object"));
        return std::nullopt;
    }
    SpaceTimeTable table;
    const QJsonObject days = value.toObject();
    for (auto day = days.constBegin(); day != days.constEnd(); ++day) {
        const QString dayContext = context + QLatin1Char('.') + day.key();
        if (!day.value().isObject()) {
            UsageJson::fail(error, dayContext + QStringLiteral(": not an object"));
            return std::nullopt;
        }
        QMap<QString, SpaceTimeEntry>& row = table[day.key()];
        const QJsonObject spaces = day.value().toObject();
        for (auto s = spaces.constBegin(); s != spaces.constEnd(); ++s) {
            const std::optional<SpaceTimeEntry> entry =
                SpaceTimeEntry::fromJson(s.value(), error, dayContext + QLatin1Char('.') + s.key());
            if (!entry) return std::nullopt;
            row.insert(s.key(), *entry);
        }
    }
    return table;
}

QJsonObject dailyCounterTableToJson(const DailyCounterTable& table) {
    QJsonObject out;
    for (auto day = table.cbegin(); day != table.cend(); ++day) {
        QJsonObject counters;
        for (auto c = day.value().cbegin(); c != day.value().cend(); ++c) counters.insert(c.key(), c.value());
        out.insert(day.key(), counters);
    }
    return out;
}

std::optional<DailyCounterTable> dailyCounterTableFromJson(const QJsonValue& value, QString* error,
                                                           const QString& context) {
    if (!value.isObject()) {
        UsageJson::fail(error, context + QStringLiteral(": not an object"));
        return std::nullopt;
    }
    DailyCounterTable table;
    const QJsonObject days = value.toObject();
    for (auto day = days.constBegin(); day != days.constEnd(); ++day) {
        const QString dayContext = context + QLatin1Char('.') + day.key();
        if (!day.value().isObject()) {
            UsageJson::fail(error, dayContext + QStringLiteral(": not an object"));
            return std::nullopt;
        }
        QMap<QString, qint64>& row = table[day.key()];
        const QJsonObject counters = day.value().toObject();
        for (auto c = counters.constBegin(); c != counters.constEnd(); ++c) {
            const std::optional<qint64> n = UsageJson::decodeInteger(c.value());
            if (!n) {
                UsageJson::fail(error, dayContext + QLatin1Char('.') + c.key() + QStringLiteral(": not an integer"));
                return std::nullopt;
            }
            row.insert(c.key(), *n);
        }
    }
    return table;
}

}  // namespace wendlow
