#include "platform/ScreenScaling.h"

#include <gtest/gtest.h>

#include "support/Printers.h"

#include <cmath>

using namespace wendlow::platform;

namespace WENDLOW_UNIT {

// Two monitors side by side: a 2560×1600 one at 2× and a 1920×1080 one at 1× to its right,
// as the X server places them (device pixels).
const ScreenScaling kMixed({{QRect(0, 0, 2560, 1600), 2.0}, {QRect(2560, 0, 1920, 1080), 1.0}});

TEST(ScreenScalingTest, PointsMapByTheMonitorTheyLieOnAndBack) {
    struct Case {
        const char* name;
        ScreenScaling scaling;
        QPointF device;
        QPointF logical;
    };
    const Case cases[] = {
        {"no monitors: one to one", ScreenScaling(), {700, 500}, {700, 500}},
        {"1×", ScreenScaling({{QRect(0, 0, 1280, 800), 1.0}}), {700, 500}, {700, 500}},
        {"1.5×", ScreenScaling({{QRect(0, 0, 2560, 1600), 1.5}}), {1500, 900}, {1000, 600}},
        {"2×", ScreenScaling({{QRect(0, 0, 2560, 1600), 2.0}}), {2558, 1598}, {1279, 799}},
        {"2× monitor of two", kMixed, {1000, 400}, {500, 200}},
        // The 1× monitor keeps its corner: logical space has a gap from 1280 to 2560.
        {"1× monitor beside a 2× one", kMixed, {2600, 50}, {2600, 50}},
        {"2× monitor not at the origin", ScreenScaling({{QRect(1920, 0, 2560, 1600), 2.0}}), {2920, 600}, {2420, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.scaling.toLogical(c.device), c.logical);
        EXPECT_EQ(c.scaling.toDevice(c.logical), c.device);
    }
}

TEST(ScreenScalingTest, APointOffEveryMonitorGoesByTheNearestOne) {
    // Left of the 2× monitor: its scale.
    EXPECT_EQ(kMixed.toLogical(QPointF(-100, 400)), QPointF(-50, 200));
    // In the logical gap between the monitors, nearer the 1× one: its scale, one to one.
    EXPECT_EQ(kMixed.toDevice(QPointF(2500, 100)), QPointF(2500, 100));
    // Nearer the 2× one.
    EXPECT_EQ(kMixed.toDevice(QPointF(1300, 100)), QPointF(2600, 200));
    // The right and bottom edges belong to the neighbour, as the server counts them.
    EXPECT_EQ(kMixed.toLogical(QPointF(2560, 0)), QPointF(2560, 0));
}

TEST(ScreenScalingTest, ARectangleMapsWholeByTheMonitorOfItsCentre) {
    struct Case {
        const char* name;
        QRectF device;
        QRectF logical;
    };
    const Case cases[] = {
        {"a window on the 2× monitor", {200, 100, 1200, 800}, {100, 50, 600, 400}},
        {"its work area", {0, 48, 2560, 1552}, {0, 24, 1280, 776}},
        {"a window on the 1× monitor", {2700, 100, 800, 600}, {2700, 100, 800, 600}},
        // Mostly on the 2× monitor: all of it at 2×, so it keeps its shape.
        {"a window across both", {2000, 100, 800, 400}, {1000, 50, 400, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kMixed.toLogical(c.device), c.logical);
        EXPECT_EQ(kMixed.toDevice(c.logical), c.device);
    }
    // Whole pixels covering a fractional area at 1.5×.
    const ScreenScaling oneAndAHalf({{QRect(0, 0, 2560, 1600), 1.5}});
    EXPECT_EQ(oneAndAHalf.toDeviceRect(QRectF(10.5, 0, 101, 33.4)), QRect(15, 0, 153, 51));
}

TEST(ScreenScalingTest, AScaleThatCannotBeUsedCountsAsOneToOne) {
    for (double factor : {0.0, -2.0, std::nan("")}) {
        const ScreenScaling s({{QRect(0, 0, 1280, 800), factor}});
        EXPECT_TRUE(s.isIdentity()) << factor;
        EXPECT_EQ(s.toLogical(QPointF(600, 400)), QPointF(600, 400)) << factor;
    }
    EXPECT_FALSE(kMixed.isIdentity());
}

}  // namespace WENDLOW_UNIT
