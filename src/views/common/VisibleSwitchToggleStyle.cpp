/*
 * A labelled on/off switch painted by hand, with the label at the left and the track at the right
 * edge. The logical state flips at once, while a separate progress value from 0 to 1 follows it
 * and drives both the knob position and the track colour. Mouse, keyboard and accessibility input
 * all end in the same setter, which ignores an unchanged value, moves or animates the progress,
 * announces the change and then emits the signal.
 */
#include "views/common/VisibleSwitchToggleStyle.h"

#include "platform/Platform.h"
#include "services/core/AppColors.h"
#include "views/common/QtColor.h"
#include "views/common/Tone.h"

#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace wendlow {

namespace {
constexpr double kLabelGap = 8;

// hasCurrent() has to be asked before current(). Without a platform or its appearance service the
// answer is false, and the switch animates.
bool reduceMotion() {
    return platform::Platform::hasCurrent() && platform::Platform::current().appearance &&
           platform::Platform::current().appearance->reduceMotion();
}

// Blends each channel linearly, alpha included: t = 0 gives `from`, t = 1 gives `to`, and a
// channel going from 0.2 to 0.6 is 0.3 at t = 0.25.
QColor mix(const QColor& from, const QColor& to, double t) {
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t),
                            float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}
}  // namespace

VisibleSwitchToggleStyle::VisibleSwitchToggleStyle(const QString& label, QWidget* parent)
    : QWidget(parent), label_(label) {
    animation_.setDuration(animationMs);
    animation_.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        progress_ = v.toDouble();
        update();
    });
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The keyboard reaches it; a click leaves the focus where it was, as before.
    setFocusPolicy(Qt::TabFocus);
    trackKeyboardFocus(this);
}

void VisibleSwitchToggleStyle::setOn(bool on) {
    // Setting the current value again neither animates nor emits, so a listener that writes the
    // same value back does not loop.
    if (on == on_) return;
    on_ = on;
    const double target = on ? 1.0 : 0.0;
    // Stopped first, or a running animation would go on overwriting the progress set below.
    animation_.stop();
    if (reduceMotion() || !isVisible()) {
        progress_ = target;
        update();
    } else {
        // Starts from where the knob is now: switched off again at 0.4, it runs from 0.4 back to 0
        // without a jump.
        animation_.setStartValue(progress_);
        animation_.setEndValue(target);
        animation_.start();
    }
    QAccessible::State changed;
    // Names the flag that changed, not its new value, so it is true when switching off as well.
    // on_ is already updated here, so accessibleState() reports the new value.
    changed.checked = true;
    announceStateChange(this, changed);
    emit toggled(on);
}

void VisibleSwitchToggleStyle::setLabel(const QString& label) {
    label_ = label;
    updateGeometry();
    update();
}

// Painting and mouse hit testing both use this rectangle, so they stay in step. In a widget
// narrower than the track, x stops at 0 and the track is cut off at the right.
QRectF VisibleSwitchToggleStyle::switchRect() const {
    const double x = std::max(0.0, double(width()) - trackWidth);
    return QRectF(x, (height() - trackHeight) / 2.0, trackWidth, trackHeight);
}

// Offset from the track's centre: -knobTravel at progress 0, 0 at 0.5 and +knobTravel at 1.
double VisibleSwitchToggleStyle::knobOffset() const { return -knobTravel + 2 * knobTravel * progress_; }

QColor VisibleSwitchToggleStyle::trackColor() const {
    // Looked up on each paint rather than stored, so the colour follows the tone set at that
    // moment.
    const std::optional<Tone> tone = currentSettingsTone();
    const QColor onColor = qColor(tone ? toneColor(*tone) : AppColors::accent());
    return mix(qColor(AppColors::switchOff()), onColor, progress_);
}

QSize VisibleSwitchToggleStyle::sizeHint() const {
    const int labelWidth = label_.isEmpty() ? 0 : fontMetrics().horizontalAdvance(label_) + int(kLabelGap);
    return QSize(labelWidth + int(trackWidth), std::max(int(trackHeight), fontMetrics().height()));
}

void VisibleSwitchToggleStyle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = switchRect();
    if (!label_.isEmpty()) {
        p.setPen(qColor(AppColors::textPrimary()));
        // The label gets what is left of the track less the gap; the clamp keeps the width from
        // going negative in a narrow widget.
        p.drawText(QRectF(0, 0, std::max(0.0, track.left() - kLabelGap), height()),
                   Qt::AlignLeft | Qt::AlignVCenter, label_);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(trackColor());
    p.drawRoundedRect(track, trackHeight / 2, trackHeight / 2);

    const QPointF centre = track.center() + QPointF(knobOffset(), 0);
    const double r = knobDiameter / 2;
    // Shadow: black at 0.15, one point down, softened by one point.
    p.setBrush(QColor::fromRgbF(0, 0, 0, 0.15f));
    p.drawEllipse(centre + QPointF(0, 1), r + 0.5, r + 0.5);
    p.setBrush(Qt::white);
    p.drawEllipse(centre, r, r);
    // The ring lies 3 outside the track, and its corner radius grows by the same 3 to stay
    // parallel to the rounded ends.
    if (hasKeyboardFocus(this)) drawKeyboardFocusRing(p, track.adjusted(-3, -3, 3, 3), trackHeight / 2 + 3);
}

void VisibleSwitchToggleStyle::mousePressEvent(QMouseEvent* event) {
    // Remembers whether the press began on the track; a click on the label does not toggle.
    pressedOnSwitch_ = event->button() == Qt::LeftButton && switchRect().contains(event->position());
    event->accept();
}

void VisibleSwitchToggleStyle::mouseReleaseEvent(QMouseEvent* event) {
    const bool onSwitch = switchRect().contains(event->position());
    // Toggles only when press and release both hit the track, so dragging off before letting go
    // cancels the click.
    if (pressedOnSwitch_ && onSwitch && event->button() == Qt::LeftButton) setOn(!on_);
    pressedOnSwitch_ = false;
    event->accept();
}

void VisibleSwitchToggleStyle::keyPressEvent(QKeyEvent* event) {
    // Auto-repeat is left out so that holding Space toggles once instead of flickering.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) setOn(!on_);
    else QWidget::keyPressEvent(event);
}

QAccessible::State VisibleSwitchToggleStyle::accessibleState() const {
    QAccessible::State s;
    s.checkable = true;
    s.checked = on_;
    return s;
}

QStringList VisibleSwitchToggleStyle::accessibleActions() const {
    return {QAccessibleActionInterface::toggleAction(), QAccessibleActionInterface::pressAction()};
}

// Toggle and press do the same, so the action name is not looked at. The enabled check is needed
// because this call does not pass through the input events that Qt withholds from a disabled
// widget.
void VisibleSwitchToggleStyle::doAccessibleAction(const QString&) {
    if (isEnabled()) setOn(!on_);
}

}  // namespace wendlow

#include "moc_VisibleSwitchToggleStyle.cpp"
