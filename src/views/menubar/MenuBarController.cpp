#include "views/menubar/MenuBarController.h"

#include "views/common/ScreenUnderMouse.h"

namespace wendlow {

MenuBarController::MenuBarController(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {}

MenuBarController::~MenuBarController() {
    if (pulseStopTimer_) platform_.scheduler->cancel(pulseStopTimer_);
}

void MenuBarController::setupMenuBar() {
    if (hasStatusItem_) return;
    hasStatusItem_ = true;
    popover_ = std::make_unique<QWidget>(nullptr, Qt::Popup);
}

void MenuBarController::updateStatusItem() {}

void MenuBarController::preparePopoverContent() {
    const std::optional<platform::ScreenInfo> screen = screenUnderMouse(platform_);
    popoverScreenUUID_ = screen ? screen->uuid : QString();
}

void MenuBarController::closePopover() {
    if (popover_) popover_->close();
}

void MenuBarController::startIconPulse() {
    if (pulseStopTimer_) return;  // the pulse is ending
    pulseStartMs_ = platform_.scheduler->monotonicMs();
}

void MenuBarController::stopIconPulseAfterCycle() {
    if (!pulseStartMs_) return stopIconPulse();
    const double remaining = pulseCycle - double(platform_.scheduler->monotonicMs() - *pulseStartMs_) / 1000.0;
    if (!(remaining > 0)) return stopIconPulse();
    if (pulseStopTimer_) return;
    pulseStopTimer_ = platform_.scheduler->after(platform::seconds(remaining), [this] { stopIconPulse(); }, this);
}

void MenuBarController::stopIconPulse() {
    if (pulseStopTimer_) platform_.scheduler->cancel(pulseStopTimer_);
    pulseStopTimer_ = 0;
    pulseStartMs_.reset();
    updateStatusItem();
}

}  // namespace wendlow
