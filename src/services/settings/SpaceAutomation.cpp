#include "services/settings/SpaceAutomation.h"

namespace wendlow {

QString uuidText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

QJsonObject SpaceAutomation::toJson() const {
    QJsonObject cfg;
    for (auto it = config.cbegin(); it != config.cend(); ++it) cfg.insert(it.key(), it.value());
    return QJsonObject{{QStringLiteral("id"), uuidText(id)},
                       {QStringLiteral("type"), rawValue(type)},
                       {QStringLiteral("trigger"), rawValue(trigger)},
                       {QStringLiteral("enabled"), enabled},
                       {QStringLiteral("config"), cfg}};
}

std::optional<SpaceAutomation> SpaceAutomation::fromJson(const QJsonValue& json) {
    if (!json.isObject()) return std::nullopt;
    const QJsonObject o = json.toObject();
    const QJsonValue id = o.value(QStringLiteral("id"));
    const QJsonValue type = o.value(QStringLiteral("type"));
    const QJsonValue trigger = o.value(QStringLiteral("trigger"));
    const QJsonValue enabled = o.value(QStringLiteral("enabled"));
    const QJsonValue config = o.value(QStringLiteral("config"));
    if (!id.isString() || !type.isString() || !trigger.isString() || !enabled.isBool() || !config.isObject())
        return std::nullopt;

    SpaceAutomation a;
    // Only the plain 36-character form is a UUID here (no braces, no other spellings).
    const QString idText = id.toString();
    a.id = QUuid::fromString(idText);
    if (idText.size() != 36 || (a.id.isNull() && idText != QStringLiteral("00000000-0000-0000-0000-000000000000")))
        return std::nullopt;
    const auto t = fromRawValue<AutomationType>(type.toString());
    const auto g = fromRawValue<AutomationTrigger>(trigger.toString());
    if (!t || !g) return std::nullopt;
    a.type = *t;
    a.trigger = *g;
    a.enabled = enabled.toBool();
    const QJsonObject cfg = config.toObject();
    for (auto it = cfg.begin(); it != cfg.end(); ++it) {
        if (!it.value().isString()) return std::nullopt;
        a.config.insert(it.key(), it.value().toString());
    }
    return a;
}

}  // namespace wendlow
