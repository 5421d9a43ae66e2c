#pragma once

#include "services/usage/UsageJson.h"

#include <QMap>
#include <QStringList>

namespace wendlow {

// Whole active seconds of one app within one Space.
struct AppTimeEntry {
    QString bundleID;
    QString appName;
    qint64 activeSeconds = 0;
    bool operator==(const AppTimeEntry&) const = default;

    // {"bundleID", "appName", "activeSeconds"}, all required.
    QJsonObject toJson() const;
    static std::optional<AppTimeEntry> fromJson(const QJsonValue& value, QString* error = nullptr,
                                                const QString& context = QStringLiteral("app"));
};

// Bundle ID to the app's seconds.
using AppTimes = QMap<QString, AppTimeEntry>;
// Space ID to its apps: today's split in memory.
using AppTimeBySpace = QMap<qint64, AppTimes>;
// Day key to Space ID as decimal text to bundle ID to the app's seconds.
using AppTimeTable = QMap<QString, QMap<QString, AppTimes>>;

QJsonObject appTimeTableToJson(const AppTimeTable& table);
// What decodes of a stored table; every day, Space row or app entry left out is named in
// `skipped`. `appTimeTableFromJson` takes a table whole or not at all.
AppTimeTable readableAppTimeTable(const QJsonValue& value, QStringList* skipped,
                                  const QString& context = QStringLiteral("appTimeBySpaceDaily"));
std::optional<AppTimeTable> appTimeTableFromJson(const QJsonValue& value, QString* error = nullptr,
                                                 const QString& context = QStringLiteral("appTimeBySpaceDaily"));

// Active seconds from largest to smallest; equal seconds by bundle ID.
void sortAppEntries(QList<AppTimeEntry>& entries);

}  // namespace wendlow
