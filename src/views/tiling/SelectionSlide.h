#pragma once

#include "views/common/Motion.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <optional>

namespace wendlow {

// A selection highlight that slides from the option it left to the one now chosen (the grid
// toolbar's mode and view pills, the strip's selected tile). It only says where to draw;
// `canvas` draws it and is asked to repaint as it moves.
class SelectionSlide : public QObject {
    Q_OBJECT
    Q_PROPERTY(double progress READ progress WRITE setProgress)
public:
    explicit SelectionSlide(QWidget* canvas);

    // Slides to `target` along `curve` (`reduced` under reduce motion). The first target, one
    // after none, and none itself are taken at once; the same target again changes nothing.
    void moveTo(const std::optional<QRectF>& target, const MotionCurve& curve, const MotionCurve& reduced);
    // Where the highlight is drawn now; none without a selection.
    std::optional<QRectF> rect() const;
    std::optional<QRectF> target() const { return to_; }

    double progress() const { return progress_; }
    void setProgress(double progress);

private:
    QPointer<QWidget> canvas_;
    QRectF from_;
    std::optional<QRectF> to_;
    double progress_ = 1;
};

}  // namespace wendlow
