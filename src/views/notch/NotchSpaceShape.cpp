/*
 * Builds the strip's outline as one closed path and works out how far it must widen to hold its
 * spaces.
 */
#include "views/notch/NotchSpaceShape.h"

#include <algorithm>

namespace wendlow {

QPainterPath NotchSpaceShape::path(const QRectF& rect) const {
    const double total = (sideWidth + sidePadding) * 2 + notchWidth;
    // The padding cancels out: each side lies sideWidth plus half the notch from the centre.
    const double left = rect.width() * 0.5 - total * 0.5 + sidePadding;
    const double right = total * 0.5 + rect.width() * 0.5 - sidePadding;
    const double top = rect.top();
    const double bottom = top + notchHeight + expandedHeight;
    // At most a quarter of the width, and never negative.
    const double r = std::max(0.0, std::min((right - left) * 0.25, bottomCornerRadius));
    const double e = earSize;
    QPainterPath p;
    p.moveTo(left - e, top);
    p.cubicTo(left - e / 2, top, left, top + e / 2, left, top + e);
    p.lineTo(left, bottom - r);
    p.arcTo(QRectF(left, bottom - 2 * r, 2 * r, 2 * r), 180, 90);
    p.lineTo(right - r, bottom);
    p.arcTo(QRectF(right - 2 * r, bottom - 2 * r, 2 * r, 2 * r), 270, 90);
    p.lineTo(right, top + e);
    p.cubicTo(right, top + e / 2, right + e / 2, top, right + e, top);
    p.closeSubpath();
    return p;
}

double NotchSpaceShape::expandedSideWidth(int spaceCount, double notchWidth) {
    // Five spaces need 5 * 60 - 6 + 20 = 314; beside a 185 wide notch that is 64.5 per side.
    const double contentWidth = std::max(spaceCount, 1) * 60 - 6 + 20;
    return std::max(0.0, (contentWidth - notchWidth) / 2);
}

}  // namespace wendlow
