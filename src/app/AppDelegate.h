#pragma once

#include "app/HotkeyCoordinator.h"
#include "app/StatusItemBindings.h"
#include "platform/Platform.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

namespace wendlow {
class MenuBarController;
class SpaceTracker;
class SettingsManager;
class SpaceSwitcher;
}  // namespace wendlow

namespace wendlow::app {

// The application delegate: the lifecycle of the app. It creates the shared objects through
// the composition root, runs the start-up steps in their fixed order, answers the reopen,
// open-URL and quit requests, and shuts down in order. The app's own hotkeys live in its
// HotkeyCoordinator and the menu-bar item's subscriptions in its StatusItemBindings.
// Main thread only.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(platform::Platform& platform, QObject* parent = nullptr);
    // With the menu-bar item to drive (tests pass a recording one).
    AppDelegate(platform::Platform& platform, std::unique_ptr<MenuBarController> menuBar, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The running delegate; null until launching has reached its fourth step.
    static AppDelegate* shared();

    // --- Requests of the system ---
    void applicationDidFinishLaunching();
    // The user started the app again while it runs: opens the settings window. Returns
    // false: nothing further is to be done.
    bool applicationShouldHandleReopen(bool hasVisibleWindows);
    // Hands every URL whose scheme is exactly "wendlow" to handleURLCommand(), in order. The
    // URLs come as text: a parsed URL has its scheme in lower case already.
    void applicationOpenURLs(const QStringList& urls);
    // Logs and allows; quitting is never delayed.
    bool applicationShouldTerminate();
    // The shutdown sequence.
    void applicationWillTerminate();
    // Quits the app: asks applicationShouldTerminate(), runs the shutdown sequence and then
    // emits terminated(). Runs once; later calls do nothing.
    void terminate();
    bool isTerminated() const { return terminated_; }

    // The URL as text: parsing it would lower-case the host, which names the command.
    void handleURLCommand(const QString& url);

    // --- Features that plug into start-up and the URL entry; an unset one does nothing ---
    // The URL commands.
    std::function<void(const QString& url)> urlCommandHandler;
    // The desktop-name recovery check, 0.75 s after launch: shows the review window when
    // there is anything to review. Until that feature sets it there is nothing to recover.
    std::function<void()> desktopNameRecoveryCheck;
    // Starts the state-file writer (the second-to-last step of launching).
    std::function<void()> startStateFileObserving;

    MenuBarController& menuBar() { return *menuBar_; }
    HotkeyCoordinator& hotkeys() { return *hotkeys_; }

    // --- Start-up steps ---
    void setupBindings();
    void setupTimeTracking();
    void restoreNubsOnceSpaceKnown(int attempt);

signals:
    // The shutdown sequence has run; the process should exit now.
    void terminated();
    // The shutdown sequence is about to run (before `terminated`).
    void terminationStarted();
    // Emitted right before a new instance of the app is started (the relaunch after a
    // migration), so that this one can hand over its single-instance socket first.
    void aboutToRelaunch();

private:
    SpaceTracker& spaceTracker();
    SettingsManager& settings();
    SpaceSwitcher& spaceSwitcher();

    void launchSteps();
    void onboardingCheck();
    bool onboardingCompleted() const;

    platform::Platform& platform_;
    std::unique_ptr<MenuBarController> menuBar_;
    std::unique_ptr<StatusItemBindings> statusItem_;
    std::unique_ptr<HotkeyCoordinator> hotkeys_;

    bool launched_ = false;
    bool terminated_ = false;
};

}  // namespace wendlow::app
