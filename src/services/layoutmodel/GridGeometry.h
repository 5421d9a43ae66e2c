#pragma once

#include <QRectF>
#include <QSizeF>

namespace wendlow {

// Cell geometry on a work area. Frames are global points, origin top left, y downward.

// A unit cell's frame on the work area: inset by the gap (at most a quarter of the cell's
// shorter side) on inner edges only, each edge then rounded to whole points, halves away
// from zero.
QRectF gridCellFrame(const QRectF& unitCell, const QRectF& workArea, double gap);
// The smallest cell width and height, as fractions of the work area, a grid edited on
// screen may leave; each within 0.04001…1.
QSizeF minimumCellFraction(double width, double height, double gap);
// The same for the layout editor, which keeps larger cells.
QSizeF minimumEditorCellFraction(double width, double height, double gap);

// Whether a window frame occupies a cell frame: the cell has a size, they intersect, the
// intersection covers at least 0.8 of the cell and the frame is at most 1.3 times the cell's
// area (both bounds inclusive).
bool frameOccupiesCell(const QRectF& frame, const QRectF& cell);
// Origins and sizes each within 2 points.
bool frameMatches(const QRectF& a, const QRectF& b);
// Origins within 2 points, sizes within 24.
bool frameMatchesLoosely(const QRectF& a, const QRectF& b);
// Whether `frame` lies inside `target` widened by 2 points at the left and top and 24 at the
// right and bottom.
bool frameFitsWithin(const QRectF& frame, const QRectF& target);
// The frame placed proportionally from one area into another and kept inside it; the target
// area itself when the source has no size.
QRectF mapFrame(const QRectF& frame, const QRectF& from, const QRectF& to);

}  // namespace wendlow
