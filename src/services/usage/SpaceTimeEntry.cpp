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

namespace {

// Both day tables are "day → key → cell"; only how one cell is written and read differs.
template <class Cell, class Encode>
QJsonObject dayTableToJson(const QMap<QString, QMap<QString, Cell>>& table, Encode encode) {
    QJsonObject out;
    for (auto day = table.cbegin(); day != table.cend(); ++day) {
        QJsonObject row;
        for (auto c = day.value().cbegin(); c != day.value().cend(); ++c) row.insert(c.key(), encode(c.value()));
        out.insert(day.key(), row);
    }
    return out;
}

// `decode(value, error, context)` gives the cell or none (having set the error).
template <class Cell, class Decode>
std::optional<QMap<QString, QMap<QString, Cell>>> dayTableFromJson(const QJsonValue& value, QString* error,
                                                                  const QString& context, Decode decode) {
    if (!value.isObject()) {
        UsageJson::fail(error, context + QStringLiteral(": not an object"));
        return std::nullopt;
    }
    QMap<QString, QMap<QString, Cell>> table;
    const QJsonObject days = value.toObject();
    for (auto day = days.constBegin(); day != days.constEnd(); ++day) {
        const QString dayContext = context + QLatin1Char('.') + day.key();
        if (!day.value().isObject()) {
            UsageJson::fail(error, dayContext + QStringLiteral(": not an object"));
            return std::nullopt;
        }
        QMap<QString, Cell>& row = table[day.key()];
        const QJsonObject cells = day.value().toObject();
        for (auto c = cells.constBegin(); c != cells.constEnd(); ++c) {
            const std::optional<Cell> cell = decode(c.value(), error, dayContext + QLatin1Char('.') + c.key());
            if (!cell) return std::nullopt;
            row.insert(c.key(), *cell);
        }
    }
    return table;
}

}  // namespace

QJsonObject spaceTimeTableToJson(const SpaceTimeTable& table) {
    return dayTableToJson(table, [](const SpaceTimeEntry& e) { return QJsonValue(e.toJson()); });
}

std::optional<SpaceTimeTable> spaceTimeTableFromJson(const QJsonValue& value, QString* error, const QString& context) {
    return dayTableFromJson<SpaceTimeEntry>(value, error, context, &SpaceTimeEntry::fromJson);
}

QJsonObject dailyCounterTableToJson(const DailyCounterTable& table) {
    return dayTableToJson(table, [](qint64 n) { return QJsonValue(n); });
}

std::optional<DailyCounterTable> dailyCounterTableFromJson(const QJsonValue& value, QString* error,
                                                           const QString& context) {
    return dayTableFromJson<qint64>(value, error, context,
                                    [](const QJsonValue& v, QString* err, const QString& ctx) -> std::optional<qint64> {
                                        const std::optional<qint64> n = UsageJson::decodeInteger(v);
                                        if (!n) UsageJson::fail(err, ctx + QStringLiteral(": not an integer"));
                                        return n;
                                    });
}

}  // namespace wendlow
