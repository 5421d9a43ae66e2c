/*
 * Draws diagonal hatching: lines() computes the segments for a frame size, paint() strokes them
 * from the frame's top-left corner, and paintEvent() passes the widget's own rectangle and stored
 * settings to paint(). The setters store a value and schedule a repaint.
 */
#include "views/common/HatchPattern.h"

#include <QPainter>
#include <QPen>

#include <cmath>

namespace wendlow {

HatchPattern::HatchPattern(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TranslucentBackground); }

void HatchPattern::setColor(const QColor& color) {
    color_ = color;
    update();
}

void HatchPattern::setLineWidth(double width) {
    lineWidth_ = width;
    update();
}

void HatchPattern::setSpacing(double spacing) {
    spacing_ = spacing;
    update();
}

QList<QLineF> HatchPattern::lines(QSizeF size, double spacing) {
    QList<QLineF> result;
    // A zero, negative or non-numeric spacing would never reach the end of the frame.
    if (!(spacing > 0) || !std::isfinite(spacing)) return result;
    const double w = size.width(), h = size.height();
    const double d = std::sqrt(w * w + h * h);
    for (qint64 i = 0;; ++i) {
        // Starting at -h covers the top-left corner, since a line from there reaches x 0 at the
        // top. For a 20 by 10 frame and spacing 10, the starts are -10, 0, 10 and 20. Multiplying
        // by i keeps rounding errors from adding up.
        const double x = -h + double(i) * spacing;
        // Written as a negation so that a NaN size ends the loop too.
        if (!(x < w + h)) break;
        result.append(QLineF(x, h, x + d, h - d));
    }
    return result;
}

void HatchPattern::paint(QPainter& painter, const QRectF& frame, const QColor& color, double lineWidth,
                         double spacing) {
    painter.save();
    painter.setPen(QPen(color, lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.translate(frame.topLeft());
    painter.drawLines(lines(frame.size(), spacing));
    painter.restore();
}

void HatchPattern::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, QRectF(rect()), color_, lineWidth_, spacing_);
}

}  // namespace wendlow

#include "moc_HatchPattern.cpp"
