/*
 * Converts points and rectangles between device and logical coordinates using a list of monitor
 * areas. Each conversion first has areaAt pick one area, testing in the space the input is in,
 * then scales the offset from that area's top-left corner by its factor. With no areas the input
 * comes back unchanged. The list is set only at construction, where unusable factors become 1, so
 * the divisions need no check of their own.
 */
#include "platform/ScreenScaling.h"

#include <cmath>
#include <limits>

namespace wendlow::platform {

namespace {

QRectF logicalOf(const ScreenScaling::Area& a) {
    return QRectF(a.device.topLeft(), QSizeF(a.device.size()) / a.factor);
}

// Half-open, as the server counts it: a point on the right or bottom edge lies on the neighbour.
bool holds(const QRectF& r, const QPointF& p) {
    return p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom();
}

// Zero inside or on an edge; left squared because distances are only compared.
double distanceSquared(const QRectF& r, const QPointF& p) {
    const double dx = std::max({r.left() - p.x(), 0.0, p.x() - r.right()});
    const double dy = std::max({r.top() - p.y(), 0.0, p.y() - r.bottom()});
    return dx * dx + dy * dy;
}

}  // namespace

ScreenScaling::ScreenScaling(QList<Area> areas) : areas_(std::move(areas)) {
    // A factor the screen could not report counts as one to one rather than dividing by nothing.
    for (Area& a : areas_)
        if (!(a.factor > 0) || !std::isfinite(a.factor)) a.factor = 1;
}

bool ScreenScaling::isIdentity() const {
    for (const Area& a : areas_)
        if (a.factor != 1) return false;
    return true;
}

const ScreenScaling::Area* ScreenScaling::areaAt(const QPointF& p, bool logical) const {
    const Area* nearest = nullptr;
    double best = std::numeric_limits<double>::max();
    for (const Area& a : areas_) {
        // QRectF's right and bottom are left plus width and top plus height, unlike QRect's, so
        // adjoining monitors share an edge value.
        const QRectF r = logical ? logicalOf(a) : QRectF(a.device);
        if (holds(r, p)) return &a;
        const double d = distanceSquared(r, p);
        // On a tie the area earlier in the list wins.
        if (d < best) {
            best = d;
            nearest = &a;
        }
    }
    return nearest;
}

QPointF ScreenScaling::toLogical(const QPointF& device) const {
    const Area* a = areaAt(device, false);
    if (!a) return device;
    const QPointF origin = a->device.topLeft();
    // With a corner at x 3840 and factor 2, device 4840 becomes 3840 + 1000 / 2 = 4340.
    return origin + (device - origin) / a->factor;
}

QPointF ScreenScaling::toDevice(const QPointF& logical) const {
    const Area* a = areaAt(logical, true);
    if (!a) return logical;
    const QPointF origin = a->device.topLeft();
    return origin + (logical - origin) * a->factor;
}

QRectF ScreenScaling::toLogical(const QRectF& device) const {
    const Area* a = areaAt(device.center(), false);
    if (!a) return device;
    const QPointF origin = a->device.topLeft();
    return QRectF(origin + (device.topLeft() - origin) / a->factor, device.size() / a->factor);
}

QRectF ScreenScaling::toDevice(const QRectF& logical) const {
    const Area* a = areaAt(logical.center(), true);
    if (!a) return logical;
    const QPointF origin = a->device.topLeft();
    return QRectF(origin + (logical.topLeft() - origin) * a->factor, logical.size() * a->factor);
}

QRect ScreenScaling::toDeviceRect(const QRectF& logical) const {
    const QRectF d = toDevice(logical);
    // The tolerance keeps rounding noise from adding a pixel: a right edge of 300.0000001 stays
    // 300, while 300.5 becomes 301.
    const int left = int(std::floor(d.left() + 1e-6)), top = int(std::floor(d.top() + 1e-6));
    const int right = int(std::ceil(d.right() - 1e-6)), bottom = int(std::ceil(d.bottom() - 1e-6));
    return QRect(left, top, right - left, bottom - top);
}

}  // namespace wendlow::platform
