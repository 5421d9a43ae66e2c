/*
 * Builds the settings window on demand and takes it down shortly after it closes. show() leaves
 * the destination with the navigator, then either raises the visible window or builds, places and
 * shows a new one. Closing only hides the window: SettingsWindow reports the accepted close to
 * finishClosing(), which schedules the clean-up. The close event and the clean-up both compare
 * their window with window_, so an older window cannot disturb a newer one.
 */
#include "views/settings/SettingsWindowController.h"

#include "services/core/AppColors.h"
#include "services/core/Shared.h"
#include "views/common/AccessibleControls.h"
#include "views/common/OrdinaryWindowSurface.h"
#include "views/common/QtColor.h"
#include "views/settingskit/SettingsNavigator.h"
#include "views/settingskit/SettingsWindowOpener.h"
#include "views/settings/SettingsView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace wendlow {

WENDLOW_DEFINE_SHARED(SettingsWindowController)

namespace {

// The views below the settings window open it through the opener; installed when this
// source is linked, which every program that holds the settings window does.
void showSharedSettingsWindow(std::optional<SettingsSection> section, std::optional<SpaceSettingsPage> spacePage,
                              std::optional<WindowSettingsPage> windowPage, std::optional<qint64> automationSpaceID,
                              qint64 automationSpaceIndex, std::optional<WindowLayoutRequest> layoutRequest) {
    SettingsWindowController::shared().show(section, spacePage, windowPage, automationSpaceID, automationSpaceIndex,
                                            std::move(layoutRequest));
}
// The comma expression runs install() while this constant is initialised, so no other code has to
// call it. The controller itself is not touched until the installed function is called.
[[maybe_unused]] const bool settingsWindowOpenerInstalled = (SettingsWindowOpener::install(&showSharedSettingsWindow), true);

// The top-level window: tells the controller when the user closes it.
class SettingsWindow : public QWidget {
public:
    explicit SettingsWindow(SettingsWindowController* controller) : QWidget(nullptr, Qt::Window), controller_(controller) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        QWidget::closeEvent(event);
        // A close that was refused starts no clean-up, and neither does a window that show() has
        // already replaced.
        if (event->isAccepted() && controller_ && controller_->window() == this) controller_->finishClosing();
    }

private:
    QPointer<SettingsWindowController> controller_;
};

}  // namespace

SettingsWindowController::SettingsWindowController(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {}

// The window has no parent widget, so Qt's object tree would not delete it with the controller.
// Deleting a null window_ does nothing.
SettingsWindowController::~SettingsWindowController() { delete window_; }

SettingsView* SettingsWindowController::view() const {
    return window_ ? window_->findChild<SettingsView*>() : nullptr;
}

void SettingsWindowController::show(std::optional<SettingsSection> section, std::optional<SpaceSettingsPage> spacePage,
                                    std::optional<WindowSettingsPage> windowPage,
                                    std::optional<qint64> automationSpaceID, qint64 automationSpaceIndex,
                                    std::optional<WindowLayoutRequest> layoutRequest) {
    // Without this reset, closing the new window while the earlier clean-up is still due would
    // make finishClosing() return early.
    isClosing_ = false;
    SettingsNavigator& navigator = SettingsNavigator::shared();
    // Both requests are stored before the visibility test, so an open window and a newly built one
    // find them in the same place. The layout request is passed on even without a section.
    if (layoutRequest) navigator.setPendingLayoutRequest(std::move(layoutRequest));
    if (section) {
        SettingsRequest request;
        request.section = *section;
        request.spacePage = spacePage;
        request.windowPage = windowPage;
        request.automationSpaceID = automationSpaceID;
        request.automationSpaceIndex = automationSpaceIndex;
        navigator.setPendingRequest(request);
    }

    // A window that was closed but not yet cleaned up is hidden, so it fails this test and a new
    // one is built.
    if (window_ && window_->isVisible()) {
        bringToFront();
        return;
    }

    auto* window = new SettingsWindow(this);
    window->setWindowTitle(QStringLiteral("Wendlow Settings"));
    // A frame named by its title to assistive tools, not a nameless filler.
    setAccessibleRole(window, QAccessible::Window);
    // Closing must leave the object alive, because the clean-up later compares it with window_ and
    // lets it go itself.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, qColor(AppColors::background()));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SettingsView(platform_));
    // Neither resizable nor minimisable: the window keeps its one size.
    window->setFixedSize(windowWidth, windowHeight);
    if (platform_.surfaces) platform_.surfaces->apply(window, ordinaryWindowSurface());
    // Changing flags on a visible Qt window hides it, so this comes before show().
    window->setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    window->setWindowFlag(Qt::WindowMaximizeButtonHint, false);

    if (platform_.screens) {
        const QList<platform::ScreenInfo> screens = platform_.screens->screens();
        const std::optional<quint32> mainID = platform_.screens->mainDisplayID();
        const auto main = std::find_if(screens.cbegin(), screens.cend(), [&](const platform::ScreenInfo& s) {
            return mainID && s.displayNumber == mainID;
        });
        // The window is centred on the main display's visible frame: a centre of (720, 450) puts
        // the corner at (250, 130). Without a main display ID nothing matches and the window goes
        // to (0, 0).
        if (main != screens.cend()) {
            const QPointF centre = main->visibleFrame.center();
            window->move(int(centre.x() - windowWidth / 2.0), int(centre.y() - windowHeight / 2.0));
        } else {
            window->move(0, 0);
        }
    }

    // A closed window still waiting for its clean-up is let go now; the new one is kept.
    QPointer<QWidget> previous = window_;
    // The old window is let go only after window_ names the new one, so a clean-up still due for
    // the old one no longer matches.
    window_ = window;
    if (previous) letGoOfClosedWindow(previous);

    if (platform_.workspace) platform_.workspace->setActivationPolicy(platform::ActivationPolicy::Regular);
    window->show();
    bringToFront();
}

void SettingsWindowController::bringToFront() {
    // Needs a window: show() calls this only after finding a visible one or setting a new one.
    window_->raise();
    window_->activateWindow();
    if (platform_.workspace) platform_.workspace->activateSelf();
}

void SettingsWindowController::finishClosing() {
    // Further calls during the wait are dropped, so one close schedules one clean-up.
    if (isClosing_) return;
    isClosing_ = true;
    // Only the window that closed is let go: a window shown again within the 0.1 s stays.
    QPointer<QWidget> closed = window_;
    platform_.scheduler->after(
        std::chrono::milliseconds(closeCleanupMs),
        [this, closed] {
            // If the window was replaced meanwhile, this is skipped and just the policy check and
            // the reset below run.
            if (closed && window_ == closed) {
                window_ = nullptr;
                letGoOfClosedWindow(closed);
            }
            restoreAccessoryPolicyIfNoWindows(platform_);
            isClosing_ = false;
        },
        this);
}

}  // namespace wendlow

#include "moc_SettingsWindowController.cpp"
