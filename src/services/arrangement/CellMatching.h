#pragma once

#include "services/layoutmodel/WindowGridLayout.h"

#include <QList>
#include <QRectF>
#include <QSet>

#include <functional>
#include <optional>

namespace wendlow {

// Window frames against the cell frames of a grid on one work area (global points, origin
// top left). Nothing here fails: a search that finds nothing gives no value.

// The cell the frame fills: IoU at least 0.85, or every edge within 3 % of the work area's
// width (left, right) or height (top, bottom); the highest IoU, the first on ties.
std::optional<int> matchingCellIndex(const QRectF& frame, const QList<QRectF>& cells, const QSet<int>& excluding,
                                     const QRectF& workArea);
// The matching cell, else the cell holding most of the frame (at least 40 % of it); within
// 1 square point the higher, then the further left cell wins.
std::optional<int> occupiedCellIndex(const QRectF& frame, const QList<QRectF>& cells, const QSet<int>& excluding,
                                     const QRectF& workArea);
// The nearest cell at least 1 point beyond `from` in a direction: overlapping across the
// direction first, then the nearest, then the best aligned; the first on full ties.
std::optional<int> neighborCellIndex(const QRectF& from, GridMergeSide toward, const QList<QRectF>& cells);

struct CellMove {
    std::optional<int> current;
    std::optional<int> target;
    bool operator==(const CellMove&) const = default;
};
// The cell a keyboard move starts from and the cell it goes to.
CellMove cellMoveTarget(const QRectF& frame, GridMergeSide toward, const QList<QRectF>& cells, const QRectF& workArea);

// The extra cost of giving frame `frame` to cell `cell`.
using CellAssignmentCost = std::function<double(int cell, int frame)>;
// For each cell in order, the index of the frame it gets in the assignment of least total
// cost (centre distance, overlap and list-order terms, plus `extraCost`); empty when there
// are no cells or fewer frames than cells.
QList<int> optimalCellAssignment(const QList<QRectF>& frames, const QList<QRectF>& cells, const QRectF& workArea,
                                 const CellAssignmentCost& extraCost = {});

}  // namespace wendlow
