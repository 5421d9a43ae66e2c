/*
 * Probes regions built from a rounded rectangle and from paths of several parts with single points
 * on both sides of their edges, so a wrong curve, a filled gap or a closed hole fails at one
 * point.
 */
#include "platform/ShapeRegion.h"

#include <gtest/gtest.h>

namespace wendlow::platform {
namespace WENDLOW_UNIT {

TEST(ShapeRegionTest, RoundedRegionLeavesOutTheCornersOnly) {
    const QRegion r = roundedRegion(QRectF(10, 20, 100, 60), 12);
    // The last column is 10 + 100 - 1 = 109. The top-left curve is centred on (22, 32): the middle
    // of pixel (13, 23) lies about 12.02 away, just beyond the radius of 12, that of (16, 26)
    // about 7.8.
    struct Case {
        QPoint point;
        bool inside;
    } cases[] = {
        {{10, 20}, false},  {{109, 20}, false}, {{10, 79}, false}, {{109, 79}, false},  // the clear corners
        {{60, 20}, true},   {{10, 50}, true},   {{109, 50}, true}, {{60, 79}, true},    // the straight edges
        {{60, 50}, true},   {{13, 23}, false},  {{16, 26}, true},                       // inside the curve
        {{9, 50}, false},   {{110, 50}, false}, {{60, 80}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(r.contains(c.point), c.inside) << c.point.x() << "," << c.point.y();
    EXPECT_EQ(r.boundingRect(), QRect(10, 20, 100, 60));
    EXPECT_TRUE(roundedRegion(QRectF(), 12).isEmpty());
}

TEST(ShapeRegionTest, SeparatePartsStaySeparateAndATriangleKeepsItsSlope) {
    // A card and the pointer beside it: nothing between or around them.
    QPainterPath path;
    path.addRect(QRectF(20, 0, 40, 40));
    // The slanted sides meet at (0, 18), so at y = 11 and y = 25 the triangle starts at x = 7,
    // leaving x = 1 clear.
    path.moveTo(8, 10);
    path.lineTo(0, 18);
    path.lineTo(8, 26);
    path.closeSubpath();
    const QRegion r = shapeRegion(path);
    EXPECT_TRUE(r.contains(QPoint(30, 20)));
    EXPECT_TRUE(r.contains(QPoint(6, 18)));
    EXPECT_FALSE(r.contains(QPoint(14, 18))) << "the gap between the parts";
    EXPECT_FALSE(r.contains(QPoint(1, 11))) << "the triangle's clear corner";
    EXPECT_FALSE(r.contains(QPoint(1, 25)));

    // A rounded frame with a badge over its edge: its hole stays open.
    QPainterPath ring;
    ring.addRoundedRect(QRectF(0, 0, 200, 100), 16, 16);
    QPainterPath hole;
    hole.addRoundedRect(QRectF(3, 3, 194, 94), 14, 14);
    QPainterPath badge;
    badge.addRoundedRect(QRectF(80, 40, 40, 20), 8, 8);
    // The frame is 3 wide, so (100, 1) hits its top band, while (100, 50) is held only by the
    // badge.
    const QRegion frame = shapeRegion(ring.subtracted(hole).united(badge));
    EXPECT_TRUE(frame.contains(QPoint(100, 1)));
    EXPECT_TRUE(frame.contains(QPoint(100, 50)));
    EXPECT_FALSE(frame.contains(QPoint(30, 50))) << "the hole";
    EXPECT_FALSE(frame.contains(QPoint(0, 0)));
}

}  // namespace
}  // namespace wendlow::platform
