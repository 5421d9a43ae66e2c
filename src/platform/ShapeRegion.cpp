#include "platform/ShapeRegion.h"

namespace wendlow::platform {

QRegion shapeRegion(const QPainterPath& path) {
    // Each subpath on its own: one polygon for the whole path would join separate parts (a
    // card and its pointer) with a sliver between them.
    QRegion region;
    const Qt::FillRule rule = path.fillRule();
    for (const QPolygonF& polygon : path.toFillPolygons()) region += QRegion(polygon.toPolygon(), rule);
    return region;
}

QRegion roundedRegion(const QRectF& rect, double radius) {
    if (rect.isEmpty()) return {};
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return shapeRegion(path);
}

}  // namespace wendlow::platform
