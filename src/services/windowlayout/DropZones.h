#pragma once

#include "services/layoutmodel/WindowTile.h"

#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace wendlow {

// The rules that turn a pointer into a drop target. Rectangles are global top-left
// coordinates unless a rule says otherwise.

// The farthest from a cell's centre the pointer may be and still catch it (centre test).
inline constexpr double kCellCatchRadiusLimit = 150;

// The cell hit rule: the index of the cell of `cells` (unit rectangles, origin top left) that
// `pointer` designates on `workArea`. With `dropAnywhereInCell` off, the pointer must lie
// within 0.36 × the shorter side (at most 150 pt) of the centre of the cell's frame after the
// gap rule; with it on, anywhere in the cell's raw rectangle grown by 0.5 pt. The first cell
// in layout order wins; none between the catch discs or for an empty work area.
std::optional<int> gridCellHit(const QList<QRectF>& cells, const QRectF& workArea, double gap,
                               bool dropAnywhereInCell, QPointF pointer);

// The zone the pointer designates on a work area; the pointer may lie outside it (over the
// menu bar it designates the top band).
std::optional<WindowTile> zoneHit(const QRectF& workArea, bool wideColumns, QPointF pointer);

// One zone of the guide: the small cells that make up its area and its outline, as separate
// segments pulled 3 pt inside the guide's borders. Coordinates of a guide of `size`, origin
// top left.
struct DropZoneRegion {
    WindowTile tile = WindowTile::left;
    QList<QRectF> cells;
    QList<QLineF> outline;
};

// The zones of a guide of this size, in the tiles' declared order; empty for a guide
// without width or height.
QList<DropZoneRegion> dropZoneRegions(QSizeF size, bool wideColumns);

// The outline the guide draws for this pointer: the region nearest to it other than the
// selected zone, with its opacity, 0.28 with the pointer inside falling to 0.12 at 80 pt;
// none at 80 pt or farther. Equal distances go to the earlier region.
struct GuideOutline {
    int region = 0;
    double distance = 0;
    double alpha = 0;
};
std::optional<GuideOutline> nearestGuideOutline(const QList<DropZoneRegion>& regions, QPointF pointer,
                                                std::optional<WindowTile> selected);

}  // namespace wendlow
