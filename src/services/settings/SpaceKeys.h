#pragma once

#include "services/core/SpaceTracker.h"

#include <QList>
#include <QString>

#include <optional>

namespace wendlow {

// The keys under which per-Space data is stored. The stable key survives restarts; the
// decimal and position keys are the legacy forms, still read and written beside it.
struct SpaceKeys {
    // "uuid:<uuid>": a listed Space that is not full-screen and has a non-empty UUID.
    std::optional<QString> stable;
    // "fullscreen-uuid:<uuid>": a listed full-screen Space with a non-empty UUID (names only).
    std::optional<QString> fullscreen;
    // The Space ID in decimal; every Space has it.
    QString decimal;
    // "pos:<displayUUID>:<indexOnDisplay>": any listed Space.
    std::optional<QString> position;
    // The first entry of the list with the ID, none when the Space is not listed.
    std::optional<SpaceTracker::SpaceInfo> space;

    static SpaceKeys of(qint64 spaceID, const QList<SpaceTracker::SpaceInfo>& allSpaces);
    static QString decimalKey(qint64 spaceID) { return QString::number(spaceID); }

    bool isListedFullscreen() const { return space && space->isFullscreen; }
};

// The palette entry (0 ... 17) of a Space's colour: the chosen index when there is one, else
// (position − 1, or 0 below 2) AND 7; then its absolute value modulo 18. Any 64-bit value,
// the lowest included, is safe.
int spaceColorPaletteIndex(std::optional<qint64> chosenIndex, qint64 indexOnDisplay);

}  // namespace wendlow
