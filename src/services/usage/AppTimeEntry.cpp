/*
 * Converts app usage entries, and day tables of them, to and from JSON, and orders entries for
 * display. Both table readers go through the same lenient decoding, which keeps what it can and
 * collects a message for each entry it leaves out; the strict one then hands the result and those
 * messages to wholeTable.
 */
#include "services/usage/AppTimeEntry.h"

#include "services/usage/DayTableJson.h"

#include <algorithm>

namespace wendlow {

QJsonObject AppTimeEntry::toJson() const {
    return QJsonObject{{QStringLiteral("bundleID"), bundleID},
                       {QStringLiteral("appName"), appName},
                       {QStringLiteral("activeSeconds"), activeSeconds}};
}

// Stops at the first problem, so a failed entry is never returned half filled. Messages begin with
// the context, so a context of "a.b" gives "a.b.appName: not a string".
std::optional<AppTimeEntry> AppTimeEntry::fromJson(const QJsonValue& value, QString* error, const QString& context) {
    if (!value.isObject()) {
        UsageJson::fail(error, context + QStringLiteral(": not an object"));
        return std::nullopt;
    }
    const QJsonObject o = value.toObject();
    AppTimeEntry entry;
    QJsonValue v;
    // Pairs each key with the field it fills, so both strings go through the same checks. An empty
    // string is accepted.
    for (auto [key, field] : {std::pair{QStringLiteral("bundleID"), &entry.bundleID},
                              std::pair{QStringLiteral("appName"), &entry.appName}}) {
        if (!UsageJson::requireKey(o, key, context, error, &v)) return std::nullopt;
        if (!v.isString()) {
            UsageJson::fail(error, QStringLiteral("%1.%2: not a string").arg(context, key));
            return std::nullopt;
        }
        *field = v.toString();
    }
    if (!UsageJson::requireKey(o, QStringLiteral("activeSeconds"), context, error, &v)) return std::nullopt;
    const std::optional<qint64> n = UsageJson::decodeInteger(v);
    if (!n) {
        UsageJson::fail(error, context + QStringLiteral(".activeSeconds: not an integer"));
        return std::nullopt;
    }
    entry.activeSeconds = *n;
    return entry;
}

QJsonObject appTimeTableToJson(const AppTimeTable& table) {
    return usage_detail::dayTableToJson(table, [](const AppTimes& apps) {
        QJsonObject o;
        for (auto it = apps.cbegin(); it != apps.cend(); ++it) o.insert(it.key(), it.value().toJson());
        return QJsonValue(o);
    });
}

AppTimeTable readableAppTimeTable(const QJsonValue& value, QStringList* skipped, const QString& context) {
    // A cell is one Space's apps: an app entry that does not decode is left out on its own.
    return usage_detail::readableDayTable<AppTimes>(
        value, context,
        [skipped](const QJsonValue& v, QString* err, const QString& ctx) -> std::optional<AppTimes> {
            if (!v.isObject()) {
                UsageJson::fail(err, ctx + QStringLiteral(": not an object"));
                return std::nullopt;
            }
            AppTimes apps;
            const QJsonObject o = v.toObject();
            for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
                // Declared inside the loop so that each entry reports its own message.
                QString error;
                const std::optional<AppTimeEntry> e =
                    AppTimeEntry::fromJson(it.value(), &error, ctx + QLatin1Char('.') + it.key());
                if (e) apps.insert(it.key(), *e);
                else if (skipped) skipped->append(error);
            }
            // An object whose entries all failed still gives an empty map, not nullopt; only a
            // cell that is not an object fails as a whole.
            return apps;
        },
        skipped);
}

std::optional<AppTimeTable> appTimeTableFromJson(const QJsonValue& value, QString* error, const QString& context) {
    // Collected here even though the caller wants one error, because wholeTable needs the list to
    // judge the result.
    QStringList skipped;
    return usage_detail::wholeTable(readableAppTimeTable(value, &skipped, context), skipped, error);
}

void sortAppEntries(QList<AppTimeEntry>& entries) {
    // Longest time first. std::sort is not stable, so the bundleID settles ties: two apps at 60
    // seconds come out in the same order every time, whatever order they arrived in.
    std::sort(entries.begin(), entries.end(), [](const AppTimeEntry& a, const AppTimeEntry& b) {
        if (a.activeSeconds != b.activeSeconds) return a.activeSeconds > b.activeSeconds;
        return a.bundleID < b.bundleID;
    });
}

}  // namespace wendlow
