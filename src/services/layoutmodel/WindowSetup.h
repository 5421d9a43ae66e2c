#pragma once

#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace wendlow {

// A window setup of older versions: a grid layout with preferred apps per cell and the
// Spaces that used it. Only read (from a settings file) and folded into the layouts.
struct WindowSetup {
    QUuid id;
    QString name;
    QString layoutID;
    QMap<int, QStringList> preferredApps;  // cell index to bundle IDs
    QSet<QString> spaceUUIDs;
    bool operator==(const WindowSetup&) const = default;

    // All five members; "preferredApps" as arrays, "spaceUUIDs" sorted.
    QJsonObject toJson() const;
    // "name" and "layoutID" are required. A missing "id" gets a new one; "preferredApps" may
    // also hold one bundle ID per cell, and reads as empty when it cannot be read; missing
    // "spaceUUIDs" are none. A present member of the wrong kind fails the record.
    static std::optional<WindowSetup> fromJson(const QJsonValue& value);
};

}  // namespace wendlow
