/*
 * Draws a swap button and turns a left click on it into a call of its action. Two animated numbers
 * drive the look: presence follows the shown state and hover follows the pointer. The setters for
 * those states start animations on the Qt properties, whose write functions store each step and
 * ask for a repaint. The static painting routine works from its arguments alone, so it can draw a
 * button without a widget.
 */
#include "views/tiling/GridSwapButtonView.h"

#include "views/common/Motion.h"
#include "views/common/SymbolImages.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace wendlow {

GridSwapButtonView::GridSwapButtonView(QWidget* parent) : QWidget(parent) {
    setFixedSize(kSize, kSize);
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    setToolTip(QStringLiteral("Swap these two windows"));
    setAccessibleName(QStringLiteral("Swap these two windows"));
}

void GridSwapButtonView::setSymbol(const QString& symbol) {
    if (symbol == symbol_) return;
    symbol_ = symbol;
    update();
}

void GridSwapButtonView::setShown(bool shown) {
    // A repeated call with the same state leaves a running animation alone.
    if (shown == shown_) return;
    shown_ = shown;
    const bool reduce = Motion::reduceMotion();
    const MotionCurve curve = shown ? (reduce ? MotionCurve::timed(CubicBezier::easeOut(), 0.1)
                                              : MotionCurve::springy(0.3, 0.6))
                                    : (reduce ? MotionCurve::timed(CubicBezier::easeOut(), 0.08)
                                              : MotionCurve::springy(0.26, 0.78));
    Motion::animate(this, "presence", shown ? 1.0 : 0.0, curve);
}

void GridSwapButtonView::setPresence(double value) {
    presence_ = value;
    update();
}

void GridSwapButtonView::setHover(double value) {
    hover_ = value;
    update();
}

void GridSwapButtonView::setHovered(bool hovered) {
    if (hovered == hovered_) return;
    hovered_ = hovered;
    const double duration = Motion::reduceMotion() ? 0.05 : 0.12;
    // Reduce motion would skip a timed animation; the short fade is the reduced form here.
    Motion::animate(this, "hover", hovered ? 1.0 : 0.0, MotionCurve::timed(CubicBezier::easeOut(), duration));
}

void GridSwapButtonView::paint(QPainter& p, const QSizeF& size, const QString& symbol, double presence, double hover,
                               bool reduceMotion) {
    // A spring can run past its target, so the scale may follow presence up to 1.2 while opacity
    // stops at 1. At presence 1.2 the disc is 0.6 + 0.4 * 1.2 = 1.08 times its size.
    const double visible = std::clamp(presence, 0.0, 1.2);
    const double opacity = std::clamp(presence, 0.0, 1.0);
    if (opacity <= 0) return;
    const double scale = (reduceMotion ? 1.0 : 0.6 + 0.4 * visible) * (1 + 0.08 * hover);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity);
    const QPointF c(size.width() / 2, size.height() / 2);
    // With the origin at the centre, scaling makes the disc grow evenly on all sides.
    p.translate(c);
    p.scale(scale, scale);
    const QRectF disc(-kDisc / 2, -kDisc / 2, kDisc, kDisc);
    // A soft shadow below the disc.
    for (int i = 6; i >= 1; --i) {
        // Each of the six ellipses has alpha 14 and is half a point wider per side than the next,
        // so they add up to about 0.29 in the middle and thin out at the rim.
        QColor shade(0, 0, 0, int(0.35 * 255 / 6));
        p.setPen(Qt::NoPen);
        p.setBrush(shade);
        p.drawEllipse(disc.translated(0, 2).adjusted(-i * 0.5, -i * 0.5, i * 0.5, i * 0.5));
    }
    QColor fill = QColor::fromRgbF(0.11, 0.11, 0.11);
    fill.setAlphaF(0.92 + 0.06 * hover);
    p.setBrush(fill);
    p.drawEllipse(disc);
    QColor ring(255, 255, 255);
    ring.setAlphaF(0.18 + 0.14 * hover);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ring, 1));
    // The half-point inset keeps the one-point stroke inside the disc's edge.
    p.drawEllipse(disc.adjusted(0.5, 0.5, -0.5, -0.5));
    SymbolImages::draw(p, disc, symbol, 13, 600, Qt::white);
    p.restore();
}

void GridSwapButtonView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(p, size(), symbol_, presence_, hover_, Motion::reduceMotion());
}

void GridSwapButtonView::enterEvent(QEnterEvent*) { setHovered(true); }

void GridSwapButtonView::leaveEvent(QEvent*) { setHovered(false); }

void GridSwapButtonView::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton && !ignoresMouse;
}

void GridSwapButtonView::mouseReleaseEvent(QMouseEvent* event) {
    // ignoresMouse is tested again because it can change between press and release. A release
    // outside the view drops the click.
    const bool click = pressed_ && rect().contains(event->position().toPoint()) && !ignoresMouse;
    pressed_ = false;
    if (click && action) action();
}

}  // namespace wendlow

#include "moc_GridSwapButtonView.cpp"
