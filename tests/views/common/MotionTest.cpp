#include "views/common/Motion.h"

#include "support/TestEnvironment.h"

#include <QWidget>

namespace wendlow {
namespace {

class MotionTest : public test::WendlowTest {};

TEST_F(MotionTest, SpringsSettleAndScaleWithTheirResponse) {
    // Settling times from a step-by-step integration of the spring's equation of motion.
    struct Case {
        Spring spring;
        bool overshoots;
        double settlingTime;
    } cases[] = {
        {{0.26, 0.78}, true, 0.3433}, {{0.35, 0.85}, true, 0.4877}, {{0.3, 0.7}, true, 0.4912},
        {{0.5, 1.0}, false, 0.7348},  {{0.4, 1.5}, false, 1.1776},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spring.response);
        const double settle = c.spring.settlingTime();
        EXPECT_NEAR(settle, c.settlingTime, 0.002);
        EXPECT_DOUBLE_EQ(c.spring.value(0), 0);
        double peak = 0;
        for (double t = 0; t < 3 * settle; t += 0.001) peak = std::max(peak, c.spring.value(t));
        EXPECT_EQ(peak > 1.0005, c.overshoots);
        for (double t = settle; t < 3 * settle; t += 0.01) EXPECT_NEAR(c.spring.value(t), 1, 0.001);
        EXPECT_GT(std::abs(1 - c.spring.value(settle - 0.01)), 0.0009);
        // Twice the response takes twice as long: the curve only stretches in time.
        const Spring slower{2 * c.spring.response, c.spring.dampingFraction};
        EXPECT_NEAR(slower.settlingTime(), 2 * settle, 0.003);
        // An animation on the spring ends exactly on its end value.
        EXPECT_EQ(MotionCurve::springy(c.spring.response, c.spring.dampingFraction).progress(1), 1);
    }
}

TEST_F(MotionTest, CubicCurvesMatchTheirControlPoints) {
    struct Case {
        CubicBezier curve;
        double progress;
        double value;
    } cases[] = {
        {CubicBezier::linear(), 0.3, 0.3},       {CubicBezier::easeInOut(), 0.5, 0.5},
        {CubicBezier::easeInOut(), 0.25, 0.1291}, {CubicBezier::easeIn(), 0.5, 0.3153},
        {CubicBezier::easeOut(), 0.5, 0.6847},   {CubicBezier::easeOut(), 0, 0},
        {CubicBezier::easeIn(), 1, 1},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve.value(c.progress), c.value, 0.0005) << c.progress;
}

TEST_F(MotionTest, ReduceMotionSetsTheEndAtOnce) {
    QWidget target;
    target.setWindowOpacity(0.2);
    desktop().appearance.setReduceMotion(true);
    EXPECT_EQ(Motion::animate(&target, "windowOpacity", 1.0, MotionCurve::springy(0.26, 0.78)), nullptr);
    EXPECT_DOUBLE_EQ(target.windowOpacity(), 1.0);

    desktop().appearance.setReduceMotion(false);
    MotionAnimation* fade = Motion::animate(&target, "windowOpacity", 0.0, MotionCurve::timed(CubicBezier::easeOut(), 0.18));
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->duration(), 180);
    EXPECT_EQ(MotionCurve::springy(0.26, 0.78).duration, Spring({0.26, 0.78}).settlingTime());
}

TEST_F(MotionTest, WithAnimationScopesTheCurve) {
    EXPECT_FALSE(Motion::currentAnimation());
    double seen = 0;
    Motion::withAnimation(MotionCurve::timed(CubicBezier::easeInOut(), 0.2), [&] {
        seen = Motion::currentAnimation()->duration;
    });
    EXPECT_DOUBLE_EQ(seen, 0.2);
    EXPECT_FALSE(Motion::currentAnimation());
}

}  // namespace
}  // namespace wendlow
