/*
 * Places badges with pure functions that feed one another: a unit cell becomes a panel frame, the
 * frame an inset, and the inset a badge square, while the same frame also sets how near the
 * pointer must be to pull the badge.
 */
#include "services/windowlayout/GridBadgeRules.h"

#include "services/layoutmodel/GridGeometry.h"

#include <QLineF>

#include <algorithm>

namespace wendlow::GridBadgeRules {

QRectF cellFrame(const QRectF& unitCell, const QRectF& bounds, double gap) { return gridCellFrame(unitCell, bounds, gap); }

QRectF innerFrame(const QRectF& frame) { return frame.adjusted(2, 2, -2, -2); }

double spotRadius(const QRectF& frame) {
    return std::min(std::max(0.36 * std::min(frame.width(), frame.height()), 0.0), 150.0);
}

QRectF badgeSquare(const QRectF& frame, const GridStyle& style) {
    const QRectF inner = innerFrame(frame);
    const double side = style.badgeSizeForCell(std::min(inner.width(), inner.height()));
    return QRectF(inner.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
}

QPointF lean(QPointF pointer, QPointF home, const QRectF& frame) {
    const QPointF v = pointer - home;
    const double d = QLineF(home, pointer).length();
    const double reach = 1.8 * spotRadius(frame);
    if (!(reach > 0) || !(d < reach)) return {};
    // The pull fades linearly to nothing at the edge of the reach, so the offset is longest
    // halfway: with the largest reach, 270, a pointer 135 away along one axis gives 135 × 0.075 =
    // 10.1, which the clamp cuts to 9.
    const double k = 0.15 * (1 - d / reach);
    return {std::clamp(v.x() * k, -9.0, 9.0), std::clamp(v.y() * k, -9.0, 9.0)};
}

QList<QRectF> launcherCircles(const QList<QRectF>& cells, const QRectF& bounds, double gap, const GridStyle& style) {
    QList<QRectF> out;
    for (const QRectF& cell : cells) out.append(badgeSquare(cellFrame(cell, bounds, gap), style));
    return out;
}

}  // namespace wendlow::GridBadgeRules
