/*
 * Converts the two per-day tables, seconds per Space and named counters, between memory and JSON.
 * Each table pairs the shared day-table helpers with a codec for one cell: `SpaceTimeEntry`'s own
 * functions, or a bare integer for counters. The `readable…` functions do the decoding and collect
 * what they leave out. The `…FromJson` functions run the same pass and refuse the table if that
 * list has an entry, so both accept exactly the same cells.
 */
#include "services/usage/SpaceTimeEntry.h"

#include "services/usage/DayTableJson.h"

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
    // Both fields go through the same checks, and the pointer in each pair writes straight into
    // `entry`. A failure on the second field returns none, so a half-filled entry never reaches
    // the caller.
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
    return usage_detail::dayTableToJson(table, [](const SpaceTimeEntry& e) { return QJsonValue(e.toJson()); });
}

SpaceTimeTable readableSpaceTimeTable(const QJsonValue& value, QStringList* skipped, const QString& context) {
    return usage_detail::readableDayTable<SpaceTimeEntry>(value, context, &SpaceTimeEntry::fromJson, skipped);
}

std::optional<SpaceTimeTable> spaceTimeTableFromJson(const QJsonValue& value, QString* error, const QString& context) {
    QStringList skipped;
    // `wholeTable` takes `skipped` by reference and looks at it only in its body, after the first
    // argument has filled it.
    return usage_detail::wholeTable(readableSpaceTimeTable(value, &skipped, context), skipped, error);
}

QJsonObject dailyCounterTableToJson(const DailyCounterTable& table) {
    return usage_detail::dayTableToJson(table, [](qint64 n) { return QJsonValue(n); });
}

DailyCounterTable readableDailyCounterTable(const QJsonValue& value, QStringList* skipped, const QString& context) {
    return usage_detail::readableDayTable<qint64>(
        value, context,
        [](const QJsonValue& v, QString* err, const QString& ctx) -> std::optional<qint64> {
            const std::optional<qint64> n = UsageJson::decodeInteger(v);
            // `ctx` already names the day and counter, so the text reads like
            // "dailyUsage.2024-05-01.switch: not an integer".
            if (!n) UsageJson::fail(err, ctx + QStringLiteral(": not an integer"));
            return n;
        },
        skipped);
}

std::optional<DailyCounterTable> dailyCounterTableFromJson(const QJsonValue& value, QString* error,
                                                           const QString& context) {
    QStringList skipped;
    return usage_detail::wholeTable(readableDailyCounterTable(value, &skipped, context), skipped, error);
}

}  // namespace wendlow
