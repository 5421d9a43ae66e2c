/*
 * Checks the pure geometry of the grid badges: how far a cell's spot reaches, how a badge leans
 * towards the pointer, and where the launcher squares lie. The functions take what they need as
 * arguments, so the cases are plain tables of input and result, with a small tolerance where
 * fractions are multiplied.
 */
#include "services/windowlayout/GridBadgeRules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace wendlow::test {
namespace WENDLOW_UNIT {

using namespace GridBadgeRules;

TEST(GridBadgeRulesTest, SpotRadiusStopsAt150) {
    const std::pair<QRectF, double> cases[] = {
        {QRectF(0, 0, 200, 100), 36}, {QRectF(0, 0, 416, 900), 149.76}, {QRectF(0, 0, 1000, 800), 150}, {QRectF(), 0}};
    for (auto [frame, radius] : cases) EXPECT_NEAR(spotRadius(frame), radius, 1e-9) << frame.width();
}

TEST(GridBadgeRulesTest, BadgesLeanAtMostNinePointsTowardsANearbyPointer) {
    const QRectF frame(0, 0, 400, 400);  // spot radius 144, reach 259.2
    const QPointF home = frame.center();
    struct Case {
        QPointF pointer;
        QPointF lean;
    };
    // The lean is 0.15 of the offset, fading to nothing at the reach, 1.8 * 144 = 259.2. At 100 pt
    // that is 15 * (1 - 100 / 259.2) = 9.2, cut to 9. The limit holds for each axis by itself: the
    // diagonal case gives about 6.8 on both, a length of 9.6, and is not cut.
    const Case cases[] = {
        {home, {0, 0}},
        {home + QPointF(10, 0), {10 * 0.15 * (1 - 10 / 259.2), 0}},
        {home + QPointF(100, 0), {9, 0}},        // capped
        {home + QPointF(-100, -100), {-100 * 0.15 * (1 - std::hypot(100, 100) / 259.2),
                                      -100 * 0.15 * (1 - std::hypot(100, 100) / 259.2)}},
        {home + QPointF(260, 0), {0, 0}},        // out of reach
    };
    for (const Case& c : cases) {
        const QPointF got = lean(c.pointer, home, frame);
        EXPECT_NEAR(got.x(), c.lean.x(), 1e-9) << c.pointer.x();
        EXPECT_NEAR(got.y(), c.lean.y(), 1e-9) << c.pointer.y();
    }
}

TEST(GridBadgeRulesTest, LauncherCirclesAreTheBadgeSquares) {
    GridStyle style;
    const QList<QRectF> cells{QRectF(0, 0, 0.5, 1), QRectF(0.5, 0, 0.5, 1)};
    const QRectF bounds(0, 0, 1000, 600);
    struct Case {
        GridStyle::BadgeSize size;
        double side;
    };
    // The inner rectangle's shorter side is 596: 48 pt, scaled by the badge size.
    for (const Case c : {Case{GridStyle::BadgeSize::small, 36}, Case{GridStyle::BadgeSize::medium, 48},
                         Case{GridStyle::BadgeSize::large, 60}}) {
        style.badgeSize = c.size;
        const QList<QRectF> circles = launcherCircles(cells, bounds, 0, style);
        ASSERT_EQ(circles.size(), 2);
        EXPECT_EQ(circles[0].size(), QSizeF(c.side, c.side));
        EXPECT_EQ(circles[0].center(), QPointF(250, 300));
        EXPECT_EQ(circles[1].center(), QPointF(750, 300));
    }
    // A small cell: the side never drops under 20.
    EXPECT_EQ(badgeSquare(QRectF(0, 0, 30, 30), GridStyle{}).size(), QSizeF(20, 20));
}

}  // namespace
}  // namespace wendlow::test
