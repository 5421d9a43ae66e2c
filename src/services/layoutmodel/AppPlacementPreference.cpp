/*
 * Folds each new placement into a capped running average, and turns a map of such averages into
 * JSON bytes and back.
 */
#include "services/layoutmodel/AppPlacementPreference.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace wendlow {

AppPlacementPreference AppPlacementPreference::adding(double cx, double cy) const {
    // The old average weighs at most 19, so a newcomer keeps a 1/20 share and old habits fade: x
    // 0.5 at 20 samples with cx 0.9 gives (0.9 + 19 * 0.5) / 20 = 0.52. With 0 samples the result
    // is the new centre itself.
    const int n = std::min(samples, maxSamples - 1);
    return {(cx + n * x) / (n + 1), (cy + n * y) / (n + 1), std::min(samples + 1, maxSamples)};
}

QByteArray AppPlacementPreference::encode(const QMap<QString, AppPlacementPreference>& preferences) {
    QJsonObject json;
    for (auto it = preferences.cbegin(); it != preferences.cend(); ++it)
        json.insert(it.key(), QJsonObject{{QStringLiteral("x"), it->x},
                                          {QStringLiteral("y"), it->y},
                                          {QStringLiteral("samples"), it->samples}});
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

std::optional<QMap<QString, AppPlacementPreference>> AppPlacementPreference::decode(const QByteArray& data) {
    const QJsonDocument doc = QJsonDocument::fromJson(data);
    // Malformed text and a top-level array both end here; an empty object gives an empty map
    // instead.
    if (!doc.isObject()) return std::nullopt;
    QMap<QString, AppPlacementPreference> out;
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        const QJsonValue x = entry.value(QStringLiteral("x")), y = entry.value(QStringLiteral("y")),
                         samples = entry.value(QStringLiteral("samples"));
        // One bad entry rejects the whole map, so no partial result is returned.
        if (!it.value().isObject() || !x.isDouble() || !y.isDouble() || !samples.isDouble()) return std::nullopt;
        out.insert(it.key(), {x.toDouble(), y.toDouble(), samples.toInt()});
    }
    return out;
}

}  // namespace wendlow
