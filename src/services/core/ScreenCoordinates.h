#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace wendlow {

namespace platform {
struct ScreenInfo;
}

// The desktop's geometry is worked out with the origin at the bottom left of the primary
// screen (the first screen of the list) and y growing upwards, as the overview's and the
// strips' formulas are written; Qt and the window list use the top-left origin with y
// growing downwards. The two differ only by a reflection about the primary screen's height,
// so one flip serves both directions.
struct ScreenCoordinates {
    // The primary screen's bottom edge in top-left coordinates (its maximum y).
    double primaryMaxY = 0;

    // From the first screen of the list; 0 (no flip height) when there is none.
    static ScreenCoordinates forScreens(const QList<platform::ScreenInfo>& screens);
    // From the current platform's screens.
    static ScreenCoordinates current();

    // A top-left rectangle (x, y, w, h) becomes (x, primaryMaxY − y − h, w, h) and back.
    QRectF toBottomLeft(const QRectF& topLeft) const { return flip(topLeft); }
    QRectF toTopLeft(const QRectF& bottomLeft) const { return flip(bottomLeft); }
    QPointF toBottomLeft(const QPointF& topLeft) const { return {topLeft.x(), primaryMaxY - topLeft.y()}; }
    QPointF toTopLeft(const QPointF& bottomLeft) const { return {bottomLeft.x(), primaryMaxY - bottomLeft.y()}; }

private:
    QRectF flip(const QRectF& r) const { return {r.x(), primaryMaxY - r.y() - r.height(), r.width(), r.height()}; }
};

// "{{x, y}, {w, h}}" with each number in its shortest form ("{{0, 25.5}, {1440, 900}}"),
// the same whatever the user's locale; used by log lines and stored frame texts.
QString frameString(const QRectF& rect);

}  // namespace wendlow
