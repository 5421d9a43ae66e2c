/*
 * Checks the change between top-left and bottom-left screen coordinates, and the text form of a
 * frame. The primary screen's height is the one reference for every screen, and the flip of a
 * rectangle is its own inverse.
 */
#include "services/core/ScreenCoordinates.h"

#include "platform/Screens.h"

#include <gtest/gtest.h>

#include <limits>

using wendlow::frameString;
using wendlow::ScreenCoordinates;
using wendlow::platform::ScreenInfo;

TEST(ScreenCoordinates, FlipsAboutThePrimaryScreensHeightBothWays) {
    ScreenInfo primary;
    primary.frame = QRectF(0, 0, 1440, 900);
    ScreenInfo above;  // a second screen above the primary one has negative top-left y
    above.frame = QRectF(0, -1080, 1920, 1080);
    const ScreenCoordinates c = ScreenCoordinates::forScreens({primary, above});
    EXPECT_EQ(c.primaryMaxY, 900);

    // A window 25 below the top of the primary screen.
    EXPECT_EQ(c.toBottomLeft(QRectF(10, 25, 300, 200)), QRectF(10, 675, 300, 200));
    // 900 - (-1080) - 1080 = 900: the upper screen begins where the primary one ends.
    EXPECT_EQ(c.toBottomLeft(above.frame), QRectF(0, 900, 1920, 1080));
    // A point has no height to subtract, so y = 0 becomes 900.
    EXPECT_EQ(c.toBottomLeft(QPointF(5, 0)), QPointF(5, 900));
    for (const QRectF& r : {QRectF(10, 25, 300, 200), QRectF(-50, -1080, 1, 0.5)}) {
        EXPECT_EQ(c.toTopLeft(c.toBottomLeft(r)), r);
        EXPECT_EQ(c.toTopLeft(c.toBottomLeft(r.center())), r.center());
    }
    EXPECT_EQ(ScreenCoordinates::forScreens({}).primaryMaxY, 0);
}

TEST(ScreenCoordinates, WritesFramesInTheirShortestForm) {
    EXPECT_EQ(frameString(QRectF(0, 0, 1440, 900)), "{{0, 0}, {1440, 900}}");
    EXPECT_EQ(frameString(QRectF(-12.5, 25.25, 0.1, 1e20)), "{{-12.5, 25.25}, {0.1, 1e+20}}");
    // Negative zero loses its sign in the text, and NaN is written as "nan".
    EXPECT_EQ(frameString(QRectF(-0.0, 0, std::numeric_limits<double>::quiet_NaN(), 3)), "{{0, 0}, {nan, 3}}");
}
