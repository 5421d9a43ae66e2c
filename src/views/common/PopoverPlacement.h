#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace wendlow {

// Where a popup of `size` goes for an anchor (all in global coordinates): centred under the
// anchor `gap` below it; above it when there is no room below but room above; otherwise on
// the side with more room. The result is then clamped inside `workArea` (a popup larger
// than the work area keeps its top-left corner on the work area's).
QPointF popoverPosition(const QRectF& anchor, const QSizeF& size, const QRectF& workArea, double gap = 4);

}  // namespace wendlow
