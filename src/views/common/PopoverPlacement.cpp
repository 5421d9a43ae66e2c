/*
 * Places a popup by plain arithmetic, with no state. popoverPosition picks the side of the anchor
 * and clamps in logical pixels; keptInsideInDevicePixels takes that result, rounded to whole
 * pixels, and corrects it for the screen's scale, so it has to run second.
 */
#include "views/common/PopoverPlacement.h"

#include <algorithm>
#include <cmath>

namespace wendlow {

QPointF popoverPosition(const QRectF& anchor, const QSizeF& size, const QRectF& workArea, double gap) {
    const double roomBelow = workArea.bottom() - (anchor.bottom() + gap);
    const double roomAbove = (anchor.top() - gap) - workArea.top();
    bool below = true;
    // With a height of 200, 150 below and 180 above, neither side fits and the popup goes above,
    // where the clamp then lets it overlap the anchor. Equal room keeps it below.
    if (roomBelow < size.height()) below = roomAbove < size.height() && roomAbove <= roomBelow;
    double x = anchor.center().x() - size.width() / 2;
    double y = below ? anchor.bottom() + gap : anchor.top() - gap - size.height();
    // Clamp into the work area; the top-left edge wins when the popup is larger.
    x = std::max(workArea.left(), std::min(x, workArea.right() - size.width()));
    y = std::max(workArea.top(), std::min(y, workArea.bottom() - size.height()));
    return {x, y};
}

QPoint keptInsideInDevicePixels(QPoint position, const QSize& size, const QRectF& workArea, double factor) {
    if (factor <= 0) return position;
    // Two roundings can add up to an extra pixel: at 1.5, start 1 and length 1 give 2 + 2 = 4,
    // though the exact end is 3.
    const auto deviceEnd = [factor](int start, int length) { return qRound(start * factor) + qRound(length * factor); };
    // The work area's own device pixels, less a rounding error's worth.
    const double right = std::floor((workArea.x() + workArea.width()) * factor + 1e-6);
    const double bottom = std::floor((workArea.y() + workArea.height()) * factor + 1e-6);
    while (deviceEnd(position.x(), size.width()) > right && position.x() > workArea.x()) position.rx() -= 1;
    while (deviceEnd(position.y(), size.height()) > bottom && position.y() > workArea.y()) position.ry() -= 1;
    return position;
}

}  // namespace wendlow
