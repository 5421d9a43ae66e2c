#pragma once

#include "services/settings/SpaceAutomation.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace wendlow {

// A reusable Space setup: an icon, a colour and automations under a name. The user's own
// templates live in the settings store; the four built-in ones are made fresh every run.
struct SpaceTemplate {
    QUuid id;
    QString name;
    std::optional<QString> icon;
    std::optional<qint64> colorIndex;
    QList<SpaceAutomation> automations;
    bool isBuiltIn = false;

    bool operator==(const SpaceTemplate&) const = default;

    // {"id", "name", "icon"?, "colorIndex"?, "automations", "isBuiltIn"}; the optional members
    // are left out when absent. Decoding needs the other four.
    QJsonObject toJson() const;
    static std::optional<SpaceTemplate> fromJson(const QJsonValue& json);
    // A list as one compact JSON array, the stored form of the user's templates.
    static QByteArray encodeList(const QList<SpaceTemplate>& templates);
    static std::optional<QList<SpaceTemplate>> decodeList(const QByteArray& json);

    // Focus, Deep Work, Meeting Mode and Break Time, built once per process with fresh ids.
    static const QList<SpaceTemplate>& builtIns();
};

}  // namespace wendlow
