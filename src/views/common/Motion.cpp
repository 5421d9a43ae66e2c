#include "views/common/Motion.h"

#include "platform/Platform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wendlow {

double Spring::value(double t) const {
    if (t <= 0) return 0;
    const double response = std::max(this->response, 1e-3);
    const double zeta = std::max(dampingFraction, 0.0);
    const double omega = 2 * std::numbers::pi / response;
    if (zeta < 1) {
        const double wd = omega * std::sqrt(1 - zeta * zeta);
        return 1 - std::exp(-zeta * omega * t) * (std::cos(wd * t) + zeta * omega / wd * std::sin(wd * t));
    }
    if (zeta == 1) return 1 - std::exp(-omega * t) * (1 + omega * t);
    const double root = omega * std::sqrt(zeta * zeta - 1);
    const double r1 = -zeta * omega + root;
    const double r2 = -zeta * omega - root;
    // x(0) = 0 and x'(0) = 0 for the displacement from the target.
    const double c2 = r1 / (r2 - r1);
    const double c1 = -1 - c2;
    return 1 + c1 * std::exp(r1 * t) + c2 * std::exp(r2 * t);
}

double Spring::settlingTime() const {
    constexpr double kTolerance = 0.001;
    constexpr double kStep = 0.001;
    constexpr double kLimit = 60;
    auto outside = [this](double t) { return std::abs(1 - value(t)) > kTolerance; };
    // A time after which the spring surely stays settled: the decay envelope when it
    // oscillates, else (it approaches without overshoot) the first time it is close enough.
    const double response = std::max(this->response, 1e-3);
    const double zeta = std::max(dampingFraction, 0.0);
    const double omega = 2 * std::numbers::pi / response;
    double bound = kLimit;
    if (zeta > 0 && zeta < 1) {
        const double wd = omega * std::sqrt(1 - zeta * zeta);
        const double amplitude = std::hypot(1.0, zeta * omega / wd);
        bound = std::min(kLimit, std::log(amplitude / kTolerance) / (zeta * omega) + kStep);
    } else if (zeta >= 1) {
        double t = kStep;
        while (t < kLimit && outside(t)) t *= 2;
        bound = std::min(kLimit, t);
    }
    // Walk back from there to the last moment it was still outside the tolerance.
    double t = std::floor(bound / kStep) * kStep;
    while (t > 0 && !outside(t)) t -= kStep;
    return std::round((std::max(t, 0.0) + kStep) * 1000) / 1000;
}

double CubicBezier::value(double progress) const {
    if (progress <= 0) return 0;
    if (progress >= 1) return 1;
    auto coordinate = [](double a, double b, double s) {
        return 3 * a * (1 - s) * (1 - s) * s + 3 * b * (1 - s) * s * s + s * s * s;
    };
    // Solve x(s) = progress by bisection; x is monotonic for control points inside 0…1.
    double lo = 0, hi = 1, s = progress;
    for (int i = 0; i < 60; ++i) {
        s = (lo + hi) / 2;
        if (coordinate(x1, x2, s) < progress) lo = s;
        else hi = s;
    }
    return coordinate(y1, y2, s);
}

double MotionCurve::progress(double fraction) const {
    // An animation ends on its end value, also a spring cut at its settling time.
    if (fraction >= 1) return 1;
    if (spring) return spring->value(fraction * duration);
    return bezier.value(fraction);
}

MotionAnimation::MotionAnimation(QObject* target, const QByteArray& property, const MotionCurve& curve, QObject* parent)
    : QPropertyAnimation(target, property, parent), curve_(curve) {
    setDuration(std::max(0, int(std::lround(curve.duration * 1000))));
}

QVariant MotionAnimation::interpolated(const QVariant& from, const QVariant& to, qreal progress) const {
    const double p = curve_.progress(progress);
    // Overshoot past 1 is drawn as it comes; QVariantAnimation clamps nothing here.
    return QPropertyAnimation::interpolated(from, to, p);
}

namespace Motion {

namespace {
std::optional<MotionCurve> g_current;
}

bool reduceMotion() {
    return platform::Platform::hasCurrent() && platform::Platform::current().appearance &&
           platform::Platform::current().appearance->reduceMotion();
}

namespace {
MotionAnimation* start(QObject* target, const QByteArray& property, const QVariant& end, const MotionCurve& curve) {
    if (!target) return nullptr;
    // A new value of the property replaces the way to the old one.
    for (MotionAnimation* running : target->findChildren<MotionAnimation*>(Qt::FindDirectChildrenOnly))
        if (running->targetObject() == target && running->propertyName() == property) running->stop();
    if (curve.duration <= 0) {
        target->setProperty(property.constData(), end);
        return nullptr;
    }
    auto* animation = new MotionAnimation(target, property, curve, target);
    animation->setEndValue(end);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}
}  // namespace

MotionAnimation* animate(QObject* target, const QByteArray& property, const QVariant& end, const MotionCurve& curve) {
    return animate(target, property, end, curve, MotionCurve::timed(CubicBezier::linear(), 0));
}

MotionAnimation* animate(QObject* target, const QByteArray& property, const QVariant& end, const MotionCurve& curve,
                         const MotionCurve& reduced) {
    return start(target, property, end, reduceMotion() ? reduced : curve);
}

std::optional<MotionCurve> currentAnimation() { return g_current; }

void withAnimation(const MotionCurve& curve, const std::function<void()>& change) {
    const std::optional<MotionCurve> saved = g_current;
    g_current = curve;
    if (change) change();
    g_current = saved;
}

}  // namespace Motion

}  // namespace wendlow

#include "moc_Motion.cpp"
