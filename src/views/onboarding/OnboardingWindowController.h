#pragma once

#include "platform/Platform.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>
#include <optional>

namespace wendlow {

class OnboardingView;

// The first-run window's controller: builds the window around the page container, fronts
// an open one, closes it, and records that onboarding is over, finished or closed early.
// While the window is open the app is a regular app; the window's number is published for
// the tiling scans, which then treat it like another app's window.
class OnboardingWindowController : public QObject {
    Q_OBJECT
public:
    static constexpr int windowWidth = 763;
    static constexpr int closeCleanupMs = 100;
    static constexpr const char* completedKey = "hasCompletedOnboarding";

    static OnboardingWindowController& shared();
    explicit OnboardingWindowController(platform::Platform& platform, QObject* parent = nullptr);
    ~OnboardingWindowController() override;

    // Shows the window, or fronts the open one (it keeps its page), and activates the app.
    void show();
    // Hides the window after a finished run; the clean-up follows 0.1 s later.
    void close();
    // The user closed the window (its close button).
    void windowWillClose();
    // The app is quitting: the window closes with it, which is no close by the user, so
    // onboarding is left to be done at the next start.
    void prepareForTermination() { terminating_ = true; }
    // The container's completion: records the finish and closes the window.
    void complete();

    // The window's size on a main screen whose visible frame is `visibleHeight` high (none:
    // no main screen).
    static QSize windowSize(std::optional<double> visibleHeight);
    // Where the content goes once the window manager's frame around it is known: the whole
    // framed window is no higher than the window alone would be, and centred on the visible
    // frame, so its title bar does not push its bottom edge off the work area.
    static QRect framedGeometry(const QRectF& visibleFrame, const QMargins& frame);
    // The frame of the shown window became known: its content is fitted once.
    void frameKnown(QWidget* window);

    QWidget* window() const { return window_; }
    OnboardingView* view() const;
    bool isWindowVisible() const { return window_ && window_->isVisible(); }
    bool isClosing() const { return isClosing_; }

    // Called at the end of a finished run (not after an early close).
    std::function<void()> onComplete;

private:
    void scheduleCleanUp();

    platform::Platform& platform_;
    QPointer<QWidget> window_;
    std::optional<QRectF> visibleFrame_;  // the main screen's, when the window was made
    bool isClosing_ = false;
    bool terminating_ = false;
};

}  // namespace wendlow
