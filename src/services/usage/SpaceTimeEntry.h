#pragma once

#include "services/usage/UsageJson.h"

#include <QMap>
#include <QStringList>

namespace wendlow {

// Whole seconds spent in one Space, active and idle.
struct SpaceTimeEntry {
    qint64 activeSeconds = 0;
    qint64 inactiveSeconds = 0;
    bool operator==(const SpaceTimeEntry&) const = default;

    // {"activeSeconds": integer, "inactiveSeconds": integer}, both required.
    QJsonObject toJson() const;
    static std::optional<SpaceTimeEntry> fromJson(const QJsonValue& value, QString* error = nullptr,
                                                  const QString& context = QStringLiteral("entry"));
};

// Day key ("yyyy-MM-dd") to Space ID as decimal text to its seconds.
using SpaceTimeTable = QMap<QString, QMap<QString, SpaceTimeEntry>>;
// Day key to counter name ("shortcut", "switch") to count.
using DailyCounterTable = QMap<QString, QMap<QString, qint64>>;

// The stored tables are read with `readable…`: what decodes is kept, and every day or cell
// left out is named in `skipped`. `…FromJson` takes a table whole or not at all.
QJsonObject spaceTimeTableToJson(const SpaceTimeTable& table);
SpaceTimeTable readableSpaceTimeTable(const QJsonValue& value, QStringList* skipped,
                                      const QString& context = QStringLiteral("timeBySpaceDaily"));
std::optional<SpaceTimeTable> spaceTimeTableFromJson(const QJsonValue& value, QString* error = nullptr,
                                                     const QString& context = QStringLiteral("timeBySpaceDaily"));
QJsonObject dailyCounterTableToJson(const DailyCounterTable& table);
DailyCounterTable readableDailyCounterTable(const QJsonValue& value, QStringList* skipped,
                                            const QString& context = QStringLiteral("dailyUsage"));
std::optional<DailyCounterTable> dailyCounterTableFromJson(const QJsonValue& value, QString* error = nullptr,
                                                           const QString& context = QStringLiteral("dailyUsage"));

}  // namespace wendlow
