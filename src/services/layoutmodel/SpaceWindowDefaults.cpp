/*
 * Converts a Space's default grid to and from JSON. Reading checks types, not content: a missing
 * member fails as a non-string, while an unfamiliar mode or layout id passes through.
 */
#include "services/layoutmodel/SpaceWindowDefaults.h"

namespace wendlow {

QJsonObject SpaceWindowDefaults::toJson() const {
    return {{QStringLiteral("layoutID"), layoutID}, {QStringLiteral("mode"), mode}};
}

std::optional<SpaceWindowDefaults> SpaceWindowDefaults::fromJson(const QJsonObject& json) {
    const QJsonValue layoutID = json.value(QStringLiteral("layoutID"));
    const QJsonValue mode = json.value(QStringLiteral("mode"));
    if (!layoutID.isString() || !mode.isString()) return std::nullopt;
    return SpaceWindowDefaults{layoutID.toString(), mode.toString()};
}

}  // namespace wendlow
