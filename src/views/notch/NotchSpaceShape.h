#pragma once

#include <QPainterPath>
#include <QRectF>

namespace wendlow {

// The outline of the notch strip: the camera notch itself at rest, grown sideways by
// `sideWidth` and downwards by `expandedHeight` when open, with small flares at the two top
// corners. Centred on the width of the rectangle it is drawn in (top-left coordinates).
struct NotchSpaceShape {
    double notchWidth = 185;
    double notchHeight = 32;
    double bottomCornerRadius = 12;
    double earSize = 4;
    double sidePadding = 8;
    double sideWidth = 0;
    double expandedHeight = 0;

    QPainterPath path(const QRectF& rect) const;
    // The strip's side width for `spaceCount` Spaces next to a notch `notchWidth` wide.
    static double expandedSideWidth(int spaceCount, double notchWidth);
};

}  // namespace wendlow
