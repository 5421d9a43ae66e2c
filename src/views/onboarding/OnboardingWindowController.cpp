#include "views/onboarding/OnboardingWindowController.h"

#include "services/core/QuickSwitcherAllowed.h"
#include "services/core/Shared.h"

#include <QEvent>

namespace wendlow {

WENDLOW_DEFINE_SHARED(OnboardingWindowController)

OnboardingWindowController::OnboardingWindowController(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {}

OnboardingWindowController::~OnboardingWindowController() {
    if (window_) {
        window_->removeEventFilter(this);
        delete window_;
    }
}

void OnboardingWindowController::show() {
    if (!window_) {
        window_ = new QWidget(nullptr, Qt::Window);
        window_->setWindowTitle(QStringLiteral("Welcome to Wendlow"));
        window_->resize(760, 560);
        window_->installEventFilter(this);
    }
    platform_.workspace->setActivationPolicy(platform::ActivationPolicy::Regular);
    window_->show();
    window_->raise();
    window_->activateWindow();
    platform_.workspace->activateSelf();
}

bool OnboardingWindowController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Close) windowClosed();
    return QObject::eventFilter(watched, event);
}

void OnboardingWindowController::windowClosed() {
    setQuickSwitcherAllowed(true);
    platform_.workspace->setActivationPolicy(platform::ActivationPolicy::Accessory);
}

}  // namespace wendlow
