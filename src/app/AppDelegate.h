#pragma once

#include "platform/Platform.h"
#include "services/core/HotkeySuspension.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace wendlow {
class MenuBarController;
class SpaceTracker;
class SettingsManager;
class SpaceSwitcher;
struct KeyboardShortcut;
}  // namespace wendlow

namespace wendlow::app {

// The one application delegate: brings every long-lived shared object to life in a fixed
// order, answers the reopen, open-URL and quit requests, shuts down in order, and owns the
// start-up subscriptions and the global hotkey registrations. Main thread only.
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

    // --- Menu-bar item ---
    MenuBarController& menuBar() { return *menuBar_; }
    void setupMenuBar();
    void updateStatusItem();
    void preparePopoverContent();
    void startIconPulse();
    void stopIconPulseAfterCycle();

    // --- Global hotkeys ---
    static constexpr quint32 hotkeySignature = platform::fourCharCode("SLAB");
    static constexpr quint32 toggleHotkeySignature = platform::fourCharCode("TOGL");
    static constexpr quint32 noteHotkeySignature = platform::fourCharCode("NOTE");
    static constexpr quint32 spaceHotkeySignature = platform::fourCharCode("SPAC");

    void setupGlobalHotkey();
    void registerPickerHotkeys();
    void registerToggleHotkey();
    void registerNoteHotkey();
    void registerSpaceHotkeys();
    void unregisterAllHotkeys();
    void applyHotkeySuspension();
    // The body of the hotkey handler: 0 when the event was ours, else EventNotHandled.
    int handleHotkeyEvent(quint32 signature, quint32 id);

    HotkeySuspension hotkeySuspension;
    bool hotkeysSuspendedApplied() const { return hotkeysSuspendedApplied_; }
    // Per-Space hotkey number to Space ID, as last registered.
    const QHash<quint32, qint64>& spaceHotkeyIDs() const { return spaceHotkeyIDs_; }

    // --- Start-up steps ---
    void setupBindings();
    void setupTimeTracking();
    void restoreNubsOnceSpaceKnown(int attempt);

signals:
    // The shutdown sequence has run; the process should exit now.
    void terminated();
    // Emitted right before a new instance of the app is started (the relaunch after a
    // migration), so that this one can hand over its single-instance socket first.
    void aboutToRelaunch();

private slots:
    void settingsWillChange();

private:
    class RegistrationScope;
    friend class RegistrationScope;

    SpaceTracker& spaceTracker();
    SettingsManager& settings();
    SpaceSwitcher& spaceSwitcher();

    void launchSteps();
    void onboardingCheck();
    void shortcutsChanged();
    void remoteControlCheck(const std::optional<QString>& bundleID);
    void registerAllGroups();
    void resumeTilingHotkeys();
    int registerChord(const KeyboardShortcut& chord, quint32 signature, quint32 id, platform::Hotkeys::Ref* ref);
    void unregisterRefs(QList<platform::Hotkeys::Ref>& refs);

    void quickSwitcherAction();
    void toggleAction();
    void spaceAction(quint32 number);

    platform::Platform& platform_;
    std::unique_ptr<MenuBarController> menuBar_;

    // Hotkey registrations.
    QList<platform::Hotkeys::Ref> hotKeyRefs_;
    QList<platform::Hotkeys::Ref> spaceHotkeyRefs_;
    QHash<quint32, qint64> spaceHotkeyIDs_;
    bool eventHandlerInstalled_ = false;
    bool hotkeysSuspendedApplied_ = false;
    // Registration can re-enter itself: reading a Space's chord may carry an old chord
    // forward, which stores the chords and calls the change handler in the middle of a
    // registration loop. A nested change is put off until the outer registration is done.
    int registrationDepth_ = 0;
    bool reregistrationPending_ = false;

    // Bindings.
    std::optional<int> lastSpaceIndex_;
    std::optional<QString> lastDisplayUUID_;
    platform::Scheduler::TimerId settingsDebounce_ = 0;

    bool launched_ = false;
    bool terminated_ = false;
};

}  // namespace wendlow::app
