#pragma once

#include "services/windowlayout/GridStyle.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>

namespace wendlow {

// Where the open grid's badges, drop spots and picker launchers go in a grid panel
// (coordinates of the panel, origin top left). Cells are unit rectangles with a top-left origin.
namespace GridBadgeRules {

// A cell's frame in a panel of `bounds` after the gap rule.
QRectF cellFrame(const QRectF& unitCell, const QRectF& bounds, double gap);
// The inner rectangle the badge and hint sit in: the frame inset by 2 pt.
QRectF innerFrame(const QRectF& frame);
// The drop spot's radius: 0.36 × the shorter side, at most 150 pt.
double spotRadius(const QRectF& frame);
// The badge square of a cell: the style's badge side for the inner rectangle's shorter side,
// centred on it. The picker's launcher circle is the same square.
QRectF badgeSquare(const QRectF& frame, const GridStyle& style);
// The badges lean towards a nearby pointer: the offset of the badge whose home is `home` in a
// cell of `frame`, at most 9 pt on each axis; none beyond 1.8 × the spot radius.
QPointF lean(QPointF pointer, QPointF home, const QRectF& frame);
// The launcher circles of a panel, one per cell in order.
QList<QRectF> launcherCircles(const QList<QRectF>& cells, const QRectF& bounds, double gap, const GridStyle& style);

}  // namespace GridBadgeRules

}  // namespace wendlow
