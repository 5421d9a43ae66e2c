/*
 * Checks the animation helpers from the mathematics up: spring and cubic curves by their values,
 * then Motion::animate on the opacity of a real widget. The animate tests cover the choices it
 * makes between running a curve, running a gentler one and setting the end value at once, which it
 * signals by returning null. They also check that a new value ends an animation already under way
 * on the same property, and that withAnimation's curve lasts only for its call.
 */
#include "views/common/Motion.h"

#include "support/TestEnvironment.h"

#include <QPointer>
#include <QWidget>

#include <cmath>

namespace wendlow {
namespace WENDLOW_UNIT {

class MotionTest : public test::WendlowTest {};

TEST_F(MotionTest, SpringsSettleAndScaleWithTheirResponse) {
    // Settling times from a step-by-step integration of the spring's equation of motion.
    struct Case {
        // Springs are given as response in seconds and damping fraction; in this table the ones
        // damped below 1 overshoot and those at 1 or above do not.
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
        // Sampled every millisecond. The smallest overshoot in the table is that of damping 0.85,
        // exp(-π · 0.85 / √(1 - 0.85²)) ≈ 0.006, a peak near 1.006 and well clear of the 1.0005
        // limit.
        for (double t = 0; t < 3 * settle; t += 0.001) peak = std::max(peak, c.spring.value(t));
        EXPECT_EQ(peak > 1.0005, c.overshoots);
        for (double t = settle; t < 3 * settle; t += 0.01) EXPECT_NEAR(c.spring.value(t), 1, 0.001);
        // The lower side of the bound: 10 ms before settling the spring is still about 0.001 off,
        // so a settling time that is too long fails even though the loop above would accept it.
        EXPECT_GT(std::abs(1 - c.spring.value(settle - 0.01)), 0.0009);
        // Twice the response takes twice as long: the curve only stretches in time.
        const Spring slower{2 * c.spring.response, c.spring.dampingFraction};
        // For response 0.26 this compares the settling time at 0.52 with twice 0.3433, about 0.687
        // s.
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
    // easeIn and easeOut mirror each other, so their values at one half add up to 1: 0.3153 +
    // 0.6847.
    for (const Case& c : cases) EXPECT_NEAR(c.curve.value(c.progress), c.value, 0.0005) << c.progress;
}

TEST_F(MotionTest, ReduceMotionSetsTheEndAtOnce) {
    QWidget target;
    target.setWindowOpacity(0.2);
    desktop().appearance.setReduceMotion(true);
    EXPECT_EQ(Motion::animate(&target, "windowOpacity", 1.0, MotionCurve::springy(0.26, 0.78)), nullptr);
    EXPECT_DOUBLE_EQ(target.windowOpacity(), 1.0);

    desktop().appearance.setReduceMotion(false);
    // Curve durations are in seconds and the animation's in milliseconds, so 0.18 becomes 180.
    MotionAnimation* fade = Motion::animate(&target, "windowOpacity", 0.0, MotionCurve::timed(CubicBezier::easeOut(), 0.18));
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->duration(), 180);
    EXPECT_EQ(MotionCurve::springy(0.26, 0.78).duration, Spring({0.26, 0.78}).settlingTime());
}

TEST_F(MotionTest, AReducedFormReplacesTheMotionAndEndsOnTheTarget) {
    // Under reduce motion the gentler curve runs; a zero one sets the end at once.
    struct Case {
        bool reduce;
        MotionCurve reduced;
        // In the first row reduce motion is off, so the 0.1 s curve is passed over and the
        // spring's settling time counts: about 0.491 s, or 491 ms.
        int duration;  // ms; 0: no animation
    } cases[] = {
        {false, MotionCurve::timed(CubicBezier::easeOut(), 0.1), int(std::lround(Spring{0.3, 0.7}.settlingTime() * 1000))},
        {true, MotionCurve::timed(CubicBezier::easeOut(), 0.1), 100},
        {true, MotionCurve::timed(CubicBezier::easeOut(), 0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        desktop().appearance.setReduceMotion(c.reduce);
        QWidget target;
        target.setWindowOpacity(0.2);
        MotionAnimation* a = Motion::animate(&target, "windowOpacity", 0.8, MotionCurve::springy(0.3, 0.7), c.reduced);
        if (c.duration == 0) {
            EXPECT_EQ(a, nullptr);
            EXPECT_NEAR(target.windowOpacity(), 0.8, 0.01);
            continue;
        }
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->duration(), c.duration);
        // Jumps to the end without waiting; reaching the full duration applies the last value and
        // stops the animation. One opacity step is 1/255 ≈ 0.0039, so the tolerance below allows
        // for a single step.
        a->setCurrentTime(a->duration());
        // Exactly the target, not a spring's last step near it (opacity is stored in 1/255ths).
        EXPECT_NEAR(target.windowOpacity(), 0.8, 0.004);
        EXPECT_EQ(a->state(), QAbstractAnimation::Stopped);
    }
}

TEST_F(MotionTest, ANewValueStopsTheWayToTheOldOne) {
    QWidget target;
    // Held in a QPointer because the replaced animation may be deleted as well as stopped; the
    // check below accepts either.
    QPointer<MotionAnimation> first = Motion::animate(&target, "windowOpacity", 0.0, MotionCurve::timed(CubicBezier::linear(), 1));
    ASSERT_TRUE(first);
    Motion::animate(&target, "windowOpacity", 1.0, MotionCurve::timed(CubicBezier::linear(), 1));
    EXPECT_TRUE(!first || first->state() == QAbstractAnimation::Stopped);
    Motion::animate(&target, "windowOpacity", 0.5, MotionCurve::timed(CubicBezier::linear(), 0));
    // 0.5 is not a whole number of steps: 0.5 × 255 = 127.5, so the stored value is off by about
    // 0.002.
    EXPECT_NEAR(target.windowOpacity(), 0.5, 0.004);
    for (const MotionAnimation* a : target.findChildren<MotionAnimation*>())
        EXPECT_NE(a->state(), QAbstractAnimation::Running) << "a value set at once ends every way to another";
}

TEST_F(MotionTest, WithAnimationScopesTheCurve) {
    EXPECT_FALSE(Motion::currentAnimation());
    double seen = 0;
    // The body runs before withAnimation returns, so `seen` is already set on the next line.
    Motion::withAnimation(MotionCurve::timed(CubicBezier::easeInOut(), 0.2), [&] {
        seen = Motion::currentAnimation()->duration;
    });
    EXPECT_DOUBLE_EQ(seen, 0.2);
    EXPECT_FALSE(Motion::currentAnimation());
}

}  // namespace
}  // namespace wendlow
