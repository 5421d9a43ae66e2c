#pragma once

#include "platform/Scheduler.h"
#include "views/common/Motion.h"

#include <QGraphicsEffect>
#include <QPointF>

namespace wendlow {

// Draws a widget on its way in: faded by the entrance's progress, shifted by what is left of
// `offset` and grown about its centre from `fromScale`. The widget's state is final from the
// start; the effect only draws the way there and removes itself once the widget is in place.
class EntranceEffect : public QGraphicsEffect {
    Q_OBJECT
    Q_PROPERTY(double progress READ progress WRITE setProgress)
public:
    // The entrance curve of the welcome page: a fast start that settles slowly.
    static constexpr CubicBezier curve{0.22, 1.0, 0.36, 1.0};

    // Hides `widget` now and, `delay` seconds later on the platform scheduler, brings it in
    // with `motion`. Under reduce motion it appears at once when its delay is over. A widget
    // that is already on its way starts again.
    static EntranceEffect* play(QWidget* widget, double delay, const MotionCurve& motion, QPointF offset = {},
                                double fromScale = 1);
    // The same on the entrance curve over `duration`.
    static EntranceEffect* play(QWidget* widget, double delay, double duration, QPointF offset = {}) {
        return play(widget, delay, MotionCurve::timed(curve, duration), offset);
    }

    double progress() const { return progress_; }
    void setProgress(double progress);
    bool isWaiting() const { return waiting_ != 0; }

    explicit EntranceEffect(QPointF offset, QObject* parent = nullptr, double fromScale = 1);
    ~EntranceEffect() override;

protected:
    QRectF boundingRectFor(const QRectF& rect) const override;
    void draw(QPainter* painter) override;

private:
    void start(const MotionCurve& motion);
    void finish();

    QPointF offset_;
    double fromScale_;
    double progress_ = 0;
    platform::Scheduler::TimerId waiting_ = 0;
};

}  // namespace wendlow
