/*
 * Draws a widget's arrival from its pixmap while the widget's real geometry stays as it is. play()
 * installs the effect at progress 0, where nothing is drawn, and starts the animation at once or
 * after a scheduler timer. Each animation step sets the progress and repaints; finish() then posts
 * the removal, which also deletes the effect.
 */
#include "views/onboarding/EntranceEffect.h"

#include "platform/Platform.h"

#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace wendlow {

EntranceEffect::EntranceEffect(QPointF offset, QObject* parent, double fromScale)
    : QGraphicsEffect(parent), offset_(offset), fromScale_(fromScale) {}

EntranceEffect::~EntranceEffect() {
    if (waiting_ && platform::Platform::hasCurrent()) platform::Platform::current().scheduler->cancel(waiting_);
}

EntranceEffect* EntranceEffect::play(QWidget* widget, double delay, const MotionCurve& motion, QPointF offset,
                                     double fromScale) {
    if (!widget) return nullptr;
    auto* effect = new EntranceEffect(offset, widget, fromScale);
    widget->setGraphicsEffect(effect);  // a previous entrance goes with its effect
    if (delay <= 0) {
        effect->start(motion);
        return effect;
    }
    QPointer<EntranceEffect> self(effect);
    effect->waiting_ = platform::Platform::current().scheduler->after(
        platform::seconds(delay),
        [self, motion] {
            if (!self) return;
            // The timer has fired, so the destructor has nothing left to cancel and isWaiting()
            // turns false.
            self->waiting_ = 0;
            self->start(motion);
        },
        effect);
    return effect;
}

void EntranceEffect::start(const MotionCurve& motion) {
    MotionAnimation* animation = Motion::animate(this, "progress", 1.0, motion);
    // Without an animation no finished signal will come, so the end state is set here.
    if (!animation) {
        finish();
        return;
    }
    connect(animation, &QAbstractAnimation::finished, this, &EntranceEffect::finish);
}

void EntranceEffect::finish() {
    // In place: the widget draws itself again, without the effect's off-screen pass. The
    // effect goes on the next turn, not from inside its animation's signal.
    setProgress(1);
    QPointer<EntranceEffect> self(this);
    platform::Platform::current().scheduler->post(
        [self] {
            auto* widget = self ? qobject_cast<QWidget*>(self->parent()) : nullptr;
            if (widget && widget->graphicsEffect() == self) widget->setGraphicsEffect(nullptr);
        },
        this);
}

void EntranceEffect::setProgress(double progress) {
    progress_ = progress;
    update();
}

QRectF EntranceEffect::boundingRectFor(const QRectF& rect) const {
    // Room for the way in, and for a spring that overshoots the full size a little.
    const QRectF grown = fromScale_ == 1 ? rect : rect.adjusted(-rect.width() * 0.1, -rect.height() * 0.1,
                                                                rect.width() * 0.1, rect.height() * 0.1);
    // The united rectangle covers both the start and the end: an offset of (0, 10) adds 10 pt at
    // the bottom.
    return grown.united(rect.translated(offset_));
}

void EntranceEffect::draw(QPainter* painter) {
    const double opacity = std::clamp(progress_, 0.0, 1.0);
    if (opacity <= 0) return;
    QPoint at;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &at, QGraphicsEffect::PadToEffectiveBoundingRect);
    painter->save();
    painter->setOpacity(painter->opacity() * opacity);
    if (fromScale_ != 1) {
        const QPointF centre = sourceBoundingRect(Qt::LogicalCoordinates).center();
        // Progress is not clamped here, unlike the opacity: a spring at 1.05 coming from 0.96
        // gives 0.96 + 0.04 * 1.05 = 1.002.
        const double scale = fromScale_ + (1 - fromScale_) * progress_;
        painter->translate(centre);
        painter->scale(scale, scale);
        painter->translate(-centre);
    }
    // What is left of the offset: at progress 0.25 an offset of 10 pt still shifts by 7.5.
    painter->drawPixmap(QPointF(at) + offset_ * (1 - progress_), pixmap);
    painter->restore();
}

}  // namespace wendlow

#include "moc_EntranceEffect.cpp"
