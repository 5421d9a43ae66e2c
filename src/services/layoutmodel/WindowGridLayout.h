#pragma once

#include "services/layoutmodel/WindowTile.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

namespace wendlow {

// The side of a cell toward which it is merged, and the direction of a keyboard cell move.
enum class GridMergeSide { left = 0, right = 1, up = 2, down = 3 };
// None for a number outside 0…3.
std::optional<GridMergeSide> gridMergeSide(qint64 raw);

// A grid layout: cells as unit rectangles of a display's work area (origin top left, y
// downward), and the apps wanted per cell index.
struct WindowGridLayout {
    QString id;  // "builtin." followed by the arrangement's name for built-in layouts
    QString title;
    QList<QRectF> cells;
    QMap<int, QStringList> apps;
    std::optional<bool> opensMissingApps;

    bool operator==(const WindowGridLayout&) const = default;

    // A new id: an upper-case UUID.
    static QString newID();
    static WindowGridLayout builtin(WindowArrangement arrangement, bool wideColumns);

    // Whether the layout may be saved and used: a non-blank title of at most 80 characters;
    // 1 to 16 finite cells, each at least 0.04 wide and high, inside the unit square, not
    // overlapping, their areas adding up to 1.
    bool isValid() const;
    // The apps of existing cells, without empty bundle IDs and then without empty lists.
    QMap<int, QStringList> validApps() const;
    // Whether `cells` are the layout's cells in any order, each value within 0.005.
    bool hasSameCells(const QList<QRectF>& cells) const;
    // The sides toward which a cell can be merged, in the order left, right, up, down.
    QList<GridMergeSide> mergeableSides(int cell) const;
    // The cells after the neighbours on `side` absorb `cell`; none unless they exactly cover
    // that side and the result is a valid layout. The apps map is not renumbered.
    std::optional<QList<QRectF>> cellsMerging(int cell, GridMergeSide side) const;
    // Cells flipped left to right (top to bottom for the two rows and the top and bottom
    // stacks), " · mirrored" added to the title; id and apps kept.
    WindowGridLayout mirrored() const;
    // Whether mirroring changes the cells.
    bool canMirror() const;

    // {"id", "title", "cells": [[[x, y], [w, h]], …], "apps": {"0": [bundle IDs]}, and
    // "opensMissingApps" only when it is set}.
    QJsonObject toJson() const;
    // None when "id", "title" or "cells" is missing or malformed, or "opensMissingApps" is
    // neither a Boolean nor null. An "apps" member that cannot be read as a whole gives an
    // empty map.
    static std::optional<WindowGridLayout> fromJson(const QJsonObject& json);
};

}  // namespace wendlow
