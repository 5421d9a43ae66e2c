#pragma once

#include <QRectF>

#include <algorithm>

namespace wendlow::rectmath {

// Rectangle measures as the window code uses them: of the standardized rectangle, so a
// negative width or height counts as its absolute value.
inline double area(const QRectF& r) {
    const QRectF n = r.normalized();
    return n.width() * n.height();
}

// The area both rectangles cover; 0 unless the overlap has positive width and height.
inline double intersectionArea(const QRectF& a, const QRectF& b) {
    const QRectF p = a.normalized(), q = b.normalized();
    const double w = std::min(p.right(), q.right()) - std::max(p.left(), q.left());
    const double h = std::min(p.bottom(), q.bottom()) - std::max(p.top(), q.top());
    return w > 0 && h > 0 ? w * h : 0;
}

// Intersection over union; 0 when the union has no area.
inline double iou(const QRectF& a, const QRectF& b) {
    const double i = intersectionArea(a, b);
    const double u = area(a) + area(b) - i;
    return u > 0 ? i / u : 0;
}

inline bool hasArea(const QRectF& r) { return r.width() > 0 && r.height() > 0; }

}  // namespace wendlow::rectmath
