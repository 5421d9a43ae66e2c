#include "services/settings/SpaceKeys.h"

namespace wendlow {

SpaceKeys SpaceKeys::of(qint64 spaceID, const QList<SpaceTracker::SpaceInfo>& allSpaces) {
    SpaceKeys keys;
    keys.decimal = decimalKey(spaceID);
    for (const SpaceTracker::SpaceInfo& s : allSpaces) {
        if (s.id != spaceID) continue;
        keys.space = s;
        break;
    }
    if (!keys.space) return keys;
    const SpaceTracker::SpaceInfo& s = *keys.space;
    const bool hasUUID = s.uuid && !s.uuid->isEmpty();
    if (hasUUID) {
        if (s.isFullscreen)
            keys.fullscreen = QStringLiteral("fullscreen-uuid:") + *s.uuid;
        else
            keys.stable = QStringLiteral("uuid:") + *s.uuid;
    }
    keys.position = QStringLiteral("pos:") + s.displayUUID + QLatin1Char(':') + QString::number(s.indexOnDisplay);
    return keys;
}

int spaceColorPaletteIndex(std::optional<qint64> chosenIndex, qint64 indexOnDisplay) {
    const qint64 automatic = (indexOnDisplay > 1 ? indexOnDisplay - 1 : 0) & 7;
    // The truncating remainder keeps the sign of the dividend, so |c mod 18| equals |c| mod 18
    // and never needs the absolute value of the lowest 64-bit value.
    const qint64 r = chosenIndex.value_or(automatic) % 18;
    return static_cast<int>(r < 0 ? -r : r);
}

}  // namespace wendlow
