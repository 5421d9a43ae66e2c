/*
 * Runs the first-run window from its making to its clean-up. show() builds or fronts it, and two
 * routes end it: a finished run goes through complete() and close(), which only hides the window,
 * while the close button goes through closeEvent() and windowWillClose(), which counts an
 * unfinished run as skipped. Both meet in scheduleCleanUp(), which drops the window after a short
 * delay. isClosing_ keeps one route from running on top of the other, and window_ names the
 * current window, so late events and timers of a replaced one leave the new one alone.
 */
#include "views/onboarding/OnboardingWindowController.h"

#include "services/core/AnalyticsManager.h"
#include "services/core/AppColors.h"
#include "services/core/QuickSwitcherAllowed.h"
#include "services/core/Shared.h"
#include "services/layoutmodel/OnboardingWindowNumber.h"
#include "views/common/AccessibleControls.h"
#include "views/common/OrdinaryWindowSurface.h"
#include "views/common/QtColor.h"
#include "views/onboarding/OnboardingView.h"
#include "views/common/OrdinaryWindowSurface.h"

#include <QCloseEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace wendlow {

WENDLOW_DEFINE_SHARED(OnboardingWindowController)

namespace {

// Top-level window that tells its controller two things: once, that its frame can be measured, and
// later, that a close was accepted. It speaks only while it is the controller's current window.
class OnboardingWindow : public QWidget {
public:
    explicit OnboardingWindow(OnboardingWindowController* controller)
        : QWidget(nullptr, Qt::Window), controller_(controller) {}

protected:
    bool event(QEvent* event) override {
        const QEvent::Type type = event->type();
        // The base deletes the window on a deferred delete; nothing of it may be read after that.
        const QPointer<OnboardingWindow> alive(this);
        const bool handled = QWidget::event(event);
        if (!alive) return handled;
        // The window manager's frame is known only once the window is mapped and framed.
        if (!fitted_ && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show) && isVisible() &&
            frameGeometry() != geometry() && controller_ && controller_->window() == this) {
            // Set before the call, because frameKnown() changes the geometry and so brings move
            // and resize events back into this handler.
            fitted_ = true;
            controller_->frameKnown(this);
        }
        return handled;
    }

    void closeEvent(QCloseEvent* event) override {
        QWidget::closeEvent(event);
        if (event->isAccepted() && controller_ && controller_->window() == this) controller_->windowWillClose();
    }

private:
    QPointer<OnboardingWindowController> controller_;
    bool fitted_ = false;
};

// `skipped` is false after a finished run and true when the window was closed first. Nothing is
// sent while analytics is off.
void recordCompletion(bool skipped) {
    AnalyticsManager& analytics = AnalyticsManager::shared();
    if (analytics.isEnabled())
        analytics.track(QStringLiteral("onboarding_completed"), {{QStringLiteral("skipped"), skipped}});
}

}  // namespace

OnboardingWindowController::OnboardingWindowController(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {}

// The window has no parent widget, so the controller has to delete it; if it is already gone the
// pointer is null and nothing happens.
OnboardingWindowController::~OnboardingWindowController() { delete window_; }

QSize OnboardingWindowController::windowSize(std::optional<double> visibleHeight) {
    // Leaves 60 of the visible height free and stops at 720: a height of 700 gives 640, and 1000
    // gives 720.
    const double height = visibleHeight ? std::min(*visibleHeight - 60, 720.0) : 720.0;
    return QSize(windowWidth, int(height));
}

QRect OnboardingWindowController::framedGeometry(const QRectF& visibleFrame, const QMargins& frame) {
    // The frame is taken out of the height, not added to it. For a visible frame of 1920 by 1040
    // at the origin and a title bar of 30, the framed height is 720, the content gets 690, x is
    // 578 and y is 160 + 30 = 190.
    const int framed = windowSize(visibleFrame.height()).height();
    const int height = framed - frame.top() - frame.bottom();
    const double outerWidth = windowWidth + frame.left() + frame.right();
    const int x = int(visibleFrame.center().x() - outerWidth / 2.0) + frame.left();
    const int y = int(visibleFrame.center().y() - framed / 2.0) + frame.top();
    return QRect(x, y, windowWidth, height);
}

void OnboardingWindowController::frameKnown(QWidget* window) {
    // Without a main screen there is nothing to centre on, so the window keeps its geometry.
    if (!visibleFrame_ || window != window_) return;
    const QRect content = window->geometry();
    const QRect outer = window->frameGeometry();
    const QMargins frame(content.left() - outer.left(), content.top() - outer.top(), outer.right() - content.right(),
                         outer.bottom() - content.bottom());
    window->setGeometry(framedGeometry(*visibleFrame_, frame));
}

OnboardingView* OnboardingWindowController::view() const {
    return window_ ? window_->findChild<OnboardingView*>() : nullptr;
}

void OnboardingWindowController::show() {
    isClosing_ = false;
    if (window_ && window_->isVisible()) {
        window_->raise();
        window_->activateWindow();
        if (platform_.workspace) platform_.workspace->activateSelf();
        return;
    }

    std::optional<platform::ScreenInfo> main;
    if (platform_.screens) {
        const std::optional<quint32> mainID = platform_.screens->mainDisplayID();
        for (const platform::ScreenInfo& s : platform_.screens->screens())
            if (mainID && s.displayNumber == *mainID) main = s;
    }
    const QSize size = windowSize(main ? std::optional<double>(main->visibleFrame.height()) : std::nullopt);
    // Kept for frameKnown(), which runs later and must fit the window to the same area its size
    // came from.
    visibleFrame_ = main ? std::optional<QRectF>(main->visibleFrame) : std::nullopt;

    auto* window = new OnboardingWindow(this);
    window->setWindowTitle(QStringLiteral("Welcome to Wendlow"));
    // A frame named by its title to assistive tools, not a nameless filler.
    setAccessibleRole(window, QAccessible::Window);
    // The window must outlive its own close, since scheduleCleanUp() lets it go later.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, qColor(AppColors::background()));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    QPointer<OnboardingWindowController> self(this);
    layout->addWidget(new OnboardingView([self] {
        if (self) self->complete();
    }));
    window->setMinimumSize(560, 440);
    window->resize(size);
    if (platform_.surfaces) platform_.surfaces->apply(window, ordinaryWindowSurface());
    // Changing a flag hides a window that is already shown, so this has to come before show().
    window->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    // A first placement that leaves out the frame, whose size is not known yet; frameKnown()
    // corrects it.
    if (main) {
        const QPointF centre = main->visibleFrame.center();
        window->move(int(centre.x() - size.width() / 2.0), int(centre.y() - size.height() / 2.0));
    }

    // A hidden window still waiting for its clean-up is let go now; the new one is kept.
    QPointer<QWidget> previous = window_;
    // Switched before the old window goes and before the new one shows. Both compare themselves
    // with window_, so the old one can no longer report a close and the new one can report its
    // frame.
    window_ = window;
    if (previous) letGoOfClosedWindow(previous);

    if (platform_.workspace) platform_.workspace->setActivationPolicy(platform::ActivationPolicy::Regular);
    window->show();
    window->raise();
    window->activateWindow();
    // The number stands until close() or windowWillClose() sets it back to 0.
    setOnboardingWindowNumber(qint64(window->winId()));
    if (platform_.workspace) platform_.workspace->activateSelf();
}

void OnboardingWindowController::complete() {
    platform_.defaults->standard().setValue(QString::fromLatin1(completedKey), true);
    setQuickSwitcherAllowed(true);
    recordCompletion(false);
    // onComplete runs after the window is hidden, and only if the controller still exists by then.
    QPointer<OnboardingWindowController> self(this);
    close();
    if (self && self->onComplete) self->onComplete();
}

void OnboardingWindowController::close() {
    if (isClosing_) return;
    isClosing_ = true;
    setOnboardingWindowNumber(0);
    // Only hidden: the close path of the window does not run.
    if (window_) window_->hide();
    scheduleCleanUp();
}

void OnboardingWindowController::windowWillClose() {
    // A close that is already under way, or one caused by quitting, must not be recorded as
    // skipped.
    if (isClosing_ || terminating_) return;
    isClosing_ = true;
    setOnboardingWindowNumber(0);
    // If an earlier run already set the key, closing a reopened window records nothing more.
    if (!platform_.defaults->standard().boolValue(QString::fromLatin1(completedKey), false)) {
        platform_.defaults->standard().setValue(QString::fromLatin1(completedKey), true);
        setQuickSwitcherAllowed(true);
        recordCompletion(true);
    }
    setQuickSwitcherAllowed(true);
    scheduleCleanUp();
}

void OnboardingWindowController::scheduleCleanUp() {
    // Only the window that closed is let go: one shown again within the 0.1 s stays.
    QPointer<QWidget> closed = window_;
    platform_.scheduler->after(
        std::chrono::milliseconds(closeCleanupMs),
        [this, closed] {
            if (closed && window_ == closed) {
                // Cleared first, so window() no longer matches the old window while it is let go.
                window_ = nullptr;
                letGoOfClosedWindow(closed);
            }
            restoreAccessoryPolicyIfNoWindows(platform_);
            // Up to this point a second close is ignored, unless show() has lifted the block
            // earlier.
            isClosing_ = false;
        },
        this);
}

}  // namespace wendlow

#include "moc_OnboardingWindowController.cpp"
