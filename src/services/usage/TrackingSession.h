#pragma once

#include "services/usage/SpaceTimeEntry.h"

#include <QUuid>

namespace wendlow {

// A named stretch of work with its seconds per Space.
struct TrackingSession {
    QUuid id;
    QString name;
    QDateTime startTime;
    std::optional<QDateTime> endTime;  // none while the session is open
    QMap<qint64, SpaceTimeEntry> spaceTimeData;
    bool operator==(const TrackingSession&) const = default;

    // Whole wall-clock seconds from the start to the end, or to `now` while open.
    qint64 duration(const QDateTime& now) const;
    qint64 totalActiveSeconds() const;

    // "id" as upper-case hyphenated text; "endTime" left out while open; "spaceTimeData" as
    // an array alternating a Space ID (integer) and its entry, [] when empty.
    QJsonObject toJson(JsonDateForm dates) const;
    static std::optional<TrackingSession> fromJson(const QJsonValue& value, JsonDateForm dates,
                                                   QString* error = nullptr,
                                                   const QString& context = QStringLiteral("session"));
};

QJsonArray sessionsToJson(const QList<TrackingSession>& sessions, JsonDateForm dates);
// One bad record makes the whole array unreadable.
std::optional<QList<TrackingSession>> sessionsFromJson(const QJsonValue& value, JsonDateForm dates,
                                                       QString* error = nullptr,
                                                       const QString& context = QStringLiteral("sessions"));

}  // namespace wendlow
