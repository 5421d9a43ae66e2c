/*
 * A button whose look comes from a painter function, called with the present hover, press, enabled
 * and checked state. Enter, leave and disabling all go through setHovered(), which moves the hover
 * level between 0 and 1, at once or animated, and reports the change.
 */
#include "views/tiling/ToolbarControl.h"

#include "views/common/AccessibleControls.h"

#include <QEnterEvent>
#include <QPainter>

namespace wendlow {

ToolbarControl::ToolbarControl(const QString& accessibleName, const QSize& size, Painter painter, QWidget* parent)
    : QAbstractButton(parent), size_(size), painter_(std::move(painter)) {
    setAccessibleName(accessibleName);
    // Reached by Tab when its window has the keyboard; a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    trackKeyboardFocus(this);
    setAttribute(Qt::WA_Hover);
    setFixedSize(size);
}

void ToolbarControl::setPainter(Painter painter) {
    painter_ = std::move(painter);
    update();
}

void ToolbarControl::setPreferredSize(const QSize& size) {
    if (size == size_) return;
    // The stored size is compared on the next call, so it has to follow the fixed size.
    size_ = size;
    setFixedSize(size);
    updateGeometry();
}

void ToolbarControl::paintEvent(QPaintEvent*) {
    if (!painter_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    painter_(p, QRectF(rect()), State{hovered_, hoverLevel_, isDown(), isEnabled(), isChecked()});
    // Drawn after the painter, so the focus ring lies on top.
    if (hasKeyboardFocus(this)) drawKeyboardFocusRing(p, QRectF(rect()), 8);
}

void ToolbarControl::enterEvent(QEnterEvent* event) {
    setHovered(true);
    QAbstractButton::enterEvent(event);
}

void ToolbarControl::leaveEvent(QEvent* event) {
    setHovered(false);
    QAbstractButton::leaveEvent(event);
}

void ToolbarControl::changeEvent(QEvent* event) {
    // Ends the hover on disabling without waiting for the pointer to leave.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) setHovered(false);
    QAbstractButton::changeEvent(event);
}

void ToolbarControl::setHoverMotion(const MotionCurve& curve, const MotionCurve& reduced) {
    // Until this is called, the hover level jumps straight to its end value.
    hoverMotion_ = std::make_pair(curve, reduced);
}

void ToolbarControl::setHoverLevel(double level) {
    // Animation steps that leave the level unchanged cause no repaint.
    if (level == hoverLevel_) return;
    hoverLevel_ = level;
    update();
}

void ToolbarControl::setHovered(bool hovered) {
    if (hovered_ == hovered) return;
    hovered_ = hovered;
    const double level = hovered ? 1 : 0;
    if (hoverMotion_)
        Motion::animate(this, "hoverLevel", level, hoverMotion_->first, hoverMotion_->second);
    else
        setHoverLevel(level);
    // Needed besides the level's own repaint, because the painter also receives the plain hovered
    // flag, which changes at once.
    update();
    emit hoverChanged(hovered);
}

}  // namespace wendlow

#include "moc_ToolbarControl.cpp"
