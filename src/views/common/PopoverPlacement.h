#pragma once

#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QRectF>
#include <QSizeF>

namespace wendlow {

// Where a popup of `size` goes for an anchor (all in global coordinates): centred under the
// anchor `gap` below it; above it when there is no room below but room above; otherwise on
// the side with more room. The result is then clamped inside `workArea` (a popup larger
// than the work area keeps its top-left corner on the work area's).
QPointF popoverPosition(const QRectF& anchor, const QSizeF& size, const QRectF& workArea, double gap = 4);

// A window's `position` moved up and left by whole logical pixels until it also ends inside
// the work area in device pixels, as Qt maps it at `factor` device pixels per logical one (its
// position and its size each rounded): at 1.5× a popup flush with the screen's bottom edge
// would end a pixel past it. It moves no further than the work area's top left.
QPoint keptInsideInDevicePixels(QPoint position, const QSize& size, const QRectF& workArea, double factor);

}  // namespace wendlow
