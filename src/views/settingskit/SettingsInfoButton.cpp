/*
 * Drives a small button whose popover opens on hover or click. Pointer, mouse, key and
 * accessibility input ends in pointerEntered(), pointerLeft() or clicked(), which update hovering_
 * and pinned_ and leave showing and hiding to setShown(). The popover is built on first showing
 * and then reused, and its closed signal brings the flags back in line.
 */
#include "views/settingskit/SettingsInfoButton.h"

#include "services/core/AppColors.h"
#include "views/common/Popover.h"
#include "views/common/QtColor.h"
#include "views/settingskit/SettingsEnvironment.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace wendlow {

namespace {
constexpr int kSide = 15;
}

SettingsInfoButton::SettingsInfoButton(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    setFixedSize(kSide, kSide);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(tr("More information"));
    setAccessibleDescription(text_);
    setAttribute(Qt::WA_Hover);
}

// The popover is not made a child of this button, so it is deleted here; the QPointer is null if
// it was never made or is already gone, and deleting null does nothing.
SettingsInfoButton::~SettingsInfoButton() { delete popover_; }

QSize SettingsInfoButton::sizeHint() const { return {kSide, kSide}; }

void SettingsInfoButton::pointerEntered() {
    hovering_ = true;
    update();
    // Each entry queues its own check; whichever fires sees the pointer's state then.
    platform::Platform::current().scheduler->after(
        std::chrono::milliseconds(hoverDelayMs),
        [this] {
            // Entering at 0 ms, leaving at 100 and entering again at 200 shows the popover at 250,
            // when the first check finds the pointer inside.
            if (hovering_) setShown(true);
        },
        this);
}

void SettingsInfoButton::pointerLeft() {
    hovering_ = false;
    if (!pinned_) setShown(false);
    update();
}

void SettingsInfoButton::clicked() {
    // If hovering already shows the popover, the first click only pins it: setShown(true) returns
    // early and makeKey() still runs. The second click hides it even with the pointer inside.
    pinned_ = !pinned_;
    setShown(pinned_);
    // A pinned popover takes the keyboard for the click, so a click elsewhere closes it.
    if (pinned_ && popover_) popover_->makeKey(0);
}

void SettingsInfoButton::popoverClosed() {
    // Ignores a closed signal raised while setShown() itself hides the popover. For other closings
    // both flags are cleared, so the next click pins again.
    if (closingPopover_) return;
    shown_ = false;
    pinned_ = false;
    update();
}

void SettingsInfoButton::setShown(bool shown) {
    if (shown_ == shown) return;
    shown_ = shown;
    update();
    if (shown_) {
        if (!popover_) {
            auto* label = new QLabel(text_);
            label->setWordWrap(true);
            label->setFont(settingsFont(12));
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, qColor(AppColors::textPrimary()));
            label->setPalette(palette);
            label->setContentsMargins(12, 12, 12, 12);
            label->setFixedWidth(popoverWidth);
            // Font and margins must be set before this, as the height of the wrapped text depends
            // on them.
            label->setFixedHeight(label->heightForWidth(popoverWidth));
            popover_ = new Popover(label);
            connect(popover_, &Popover::closed, this, &SettingsInfoButton::popoverClosed);
        }
        // Shown without the keyboard: a hover must not take it from the settings window.
        popover_->adjustSize();
        // Worked out on each showing, since the window may have moved in between.
        popover_->move(popover_->positionFor(QRect(mapToGlobal(QPoint(0, 0)), size())));
        popover_->orderFrontRegardless();
    } else if (popover_) {
        closingPopover_ = true;
        popover_->orderOut();
        closingPopover_ = false;
    }
}

void SettingsInfoButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = qColor((hovering_ || shown_) ? AppColors::textPrimary() : AppColors::textTertiary());
    p.setPen(QPen(color, 1));
    // A 14 wide circle starting at 0.5 keeps its 1 wide outline within the 15 wide square.
    p.drawEllipse(QRectF(0.5, 0.5, kSide - 1, kSide - 1));
    p.setFont(settingsFont(9.5, 600));
    p.drawText(QRectF(0, 0, kSide, kSide), Qt::AlignCenter, tr("i"));
}

void SettingsInfoButton::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    pointerEntered();
}

void SettingsInfoButton::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    pointerLeft();
}

void SettingsInfoButton::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing the button outside the widget cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) clicked();
}

void SettingsInfoButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) {
        clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace wendlow

#include "moc_SettingsInfoButton.cpp"
