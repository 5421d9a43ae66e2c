/*
 * Blends between two rectangles by an animated progress value and has the canvas repaint at each
 * change of it.
 */
#include "views/tiling/SelectionSlide.h"

namespace wendlow {

SelectionSlide::SelectionSlide(QWidget* canvas) : QObject(canvas), canvas_(canvas) {}

void SelectionSlide::moveTo(const std::optional<QRectF>& target, const MotionCurve& curve, const MotionCurve& reduced) {
    if (target == to_) return;
    // Read before to_ changes, so a slide interrupted midway goes on from where the highlight is
    // drawn.
    const std::optional<QRectF> now = rect();
    to_ = target;
    if (!now || !target) {
        from_ = target.value_or(QRectF());
        Motion::animate(this, "progress", 1.0, MotionCurve::timed(CubicBezier::linear(), 0));
        return;
    }
    from_ = *now;
    setProgress(0);
    Motion::animate(this, "progress", 1.0, curve, reduced);
}

std::optional<QRectF> SelectionSlide::rect() const {
    if (!to_) return std::nullopt;
    const double t = progress_;
    // From x 10 to 50, a progress of 0.25 gives 20; above 1 it runs past the target.
    const auto mix = [t](double a, double b) { return a + (b - a) * t; };
    return QRectF(mix(from_.x(), to_->x()), mix(from_.y(), to_->y()), mix(from_.width(), to_->width()),
                  mix(from_.height(), to_->height()));
}

void SelectionSlide::setProgress(double progress) {
    progress_ = progress;
    if (canvas_) canvas_->update();
}

}  // namespace wendlow

#include "moc_SelectionSlide.cpp"
