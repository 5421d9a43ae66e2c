#include "views/common/PopoverPlacement.h"

#include <algorithm>

namespace wendlow {

QPointF popoverPosition(const QRectF& anchor, const QSizeF& size, const QRectF& workArea, double gap) {
    const double roomBelow = workArea.bottom() - (anchor.bottom() + gap);
    const double roomAbove = (anchor.top() - gap) - workArea.top();
    bool below = true;
    if (roomBelow < size.height()) below = roomAbove < size.height() && roomAbove <= roomBelow;
    double x = anchor.center().x() - size.width() / 2;
    double y = below ? anchor.bottom() + gap : anchor.top() - gap - size.height();
    // Clamp into the work area; the top-left edge wins when the popup is larger.
    x = std::max(workArea.left(), std::min(x, workArea.right() - size.width()));
    y = std::max(workArea.top(), std::min(y, workArea.bottom() - size.height()));
    return {x, y};
}

}  // namespace wendlow
