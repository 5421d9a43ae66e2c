#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QRegion>

namespace wendlow::platform {

// Window shapes: where nothing composites translucency, a window's clear pixels show black,
// so a window with rounded corners or a pointer is cut to what it draws. One place turns a
// drawn outline into the region a window is cut to.

// The pixels inside `path` (every subpath, filled by the path's fill rule).
QRegion shapeRegion(const QPainterPath& path);
// A rectangle with corners of `radius`.
QRegion roundedRegion(const QRectF& rect, double radius);

}  // namespace wendlow::platform
