#pragma once

#include <QByteArray>
#include <QPropertyAnimation>
#include <QVariant>

#include <functional>
#include <optional>

namespace wendlow {

// A spring by response (seconds for one undamped period) and damping fraction (1 is
// critically damped, below 1 overshoots), moving a unit distance from rest.
struct Spring {
    double response = 0.5;
    double dampingFraction = 0.825;

    // The travelled fraction after `seconds` (1 at rest on the target).
    double value(double seconds) const;
    // Seconds after which the spring stays within 0.1 % of the distance from the target.
    double settlingTime() const;
};

// A cubic Bézier timing curve from (0, 0) to (1, 1) with the control points (x1, y1), (x2, y2).
struct CubicBezier {
    double x1 = 0, y1 = 0, x2 = 1, y2 = 1;

    // The curve's output for a time fraction in 0…1.
    double value(double progress) const;

    static constexpr CubicBezier linear() { return {0, 0, 1, 1}; }
    static constexpr CubicBezier easeIn() { return {0.42, 0, 1, 1}; }
    static constexpr CubicBezier easeOut() { return {0, 0, 0.58, 1}; }
    static constexpr CubicBezier easeInOut() { return {0.42, 0, 0.58, 1}; }
};

// How one animation moves: a spring (its duration is its settling time) or a timing curve
// over a duration.
struct MotionCurve {
    std::optional<Spring> spring;
    CubicBezier bezier = CubicBezier::easeInOut();
    double duration = 0.25;

    static MotionCurve springy(double response, double dampingFraction) {
        MotionCurve c;
        c.spring = Spring{response, dampingFraction};
        c.duration = c.spring->settlingTime();
        return c;
    }
    static MotionCurve timed(CubicBezier bezier, double duration) { return {std::nullopt, bezier, duration}; }

    double progress(double fraction) const;
};

// A property animation that follows a MotionCurve.
class MotionAnimation : public QPropertyAnimation {
    Q_OBJECT
public:
    MotionAnimation(QObject* target, const QByteArray& property, const MotionCurve& curve, QObject* parent = nullptr);

protected:
    QVariant interpolated(const QVariant& from, const QVariant& to, qreal progress) const override;

private:
    MotionCurve curve_;
};

// Animations only draw: a caller sets its state at once and lets an animation show the way
// there. Reduce motion is read from the platform's appearance when an animation starts.
namespace Motion {

bool reduceMotion();

// Animates `property` of `target` to `end`; with reduce motion on (or a zero duration) the
// value is set at once and no animation is made. The animation deletes itself when done; a
// running animation of the same property stops first.
MotionAnimation* animate(QObject* target, const QByteArray& property, const QVariant& end, const MotionCurve& curve);
// The same with a gentler form of its own under reduce motion (a short fade instead of a
// spring, say); a zero `reduced` duration sets the value at once.
MotionAnimation* animate(QObject* target, const QByteArray& property, const QVariant& end, const MotionCurve& curve,
                         const MotionCurve& reduced);

// The curve in force inside withAnimation (none outside).
std::optional<MotionCurve> currentAnimation();
// Runs `change` with `curve` as the current animation, so views that animate their changes
// use it.
void withAnimation(const MotionCurve& curve, const std::function<void()>& change);

}  // namespace Motion

}  // namespace wendlow
