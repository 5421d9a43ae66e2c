#include "app/AppDelegate.h"

#include "services/automations/AutomationRunner.h"
#include "services/automations/PomodoroManager.h"
#include "services/core/AnalyticsManager.h"
#include "services/core/Log.h"
#include "services/core/QuickSwitcherAllowed.h"
#include "services/core/SpaceSwitcher.h"
#include "services/core/SpaceTracker.h"
#include "services/integration/URLCommandHandler.h"
#include "services/core/UpdateManager.h"
#include "services/integration/WendlowState.h"
#include "services/missioncontrol/MissionControlLabelsManager.h"
#include "services/notch/NotchSpacePanelManager.h"
#include "services/notes/SpaceNoteWindowController.h"
#include "services/settings/SettingsManager.h"
#include "services/usage/UsageTracker.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "services/windowlayout/WindowUsageTracker.h"
#include "views/menubar/MenuBarController.h"
#include "views/onboarding/OnboardingWindowController.h"
#include "views/recovery/LegacyDesktopNameRecoveryWindowController.h"
#include "views/settings/SettingsWindowController.h"
#include "views/switcher/SpacePickerWindowController.h"

#include <QMetaMethod>

namespace wendlow::app {

namespace {

QPointer<AppDelegate>& sharedDelegate() {
    static QPointer<AppDelegate> delegate;
    return delegate;
}

// The crash reporter's endpoint is a setting, empty unless configured.
constexpr const char* kCrashReporterEndpointKey = "crashReporter.endpoint";
constexpr double kCrashReporterTraceSampleRate = 0.2;

constexpr std::chrono::milliseconds kSettingsDebounce{100};
constexpr std::chrono::milliseconds kFollowUpDelay{100};
constexpr int kNubRestoreLastAttempt = 9;

}  // namespace

AppDelegate::AppDelegate(platform::Platform& platform, QObject* parent)
    : AppDelegate(platform, std::make_unique<MenuBarController>(platform), parent) {}

AppDelegate::AppDelegate(platform::Platform& platform, std::unique_ptr<MenuBarController> menuBar, QObject* parent)
    : QObject(parent), platform_(platform), menuBar_(std::move(menuBar)) {
    urlCommandHandler = [](const QString& url) { URLCommandHandler::shared().handleURLCommand(url); };
    desktopNameRecoveryCheck = [] {
        LegacyDesktopNameRecoveryWindowController& review = LegacyDesktopNameRecoveryWindowController::shared();
        const QList<SettingsManager::LegacyDesktopNameRecoveryItem> items =
            SettingsManager::shared().legacyDesktopNameRecoveryItems(false);
        if (!items.isEmpty()) review.show(items);
    };
    startStateFileObserving = [] { WendlowState::shared().startObserving(); };
}

AppDelegate::~AppDelegate() {
    if (sharedDelegate() == this) HotkeySuspension::setRecordingReceiver({});
}

AppDelegate* AppDelegate::shared() { return sharedDelegate().data(); }

SpaceTracker& AppDelegate::spaceTracker() { return SpaceTracker::shared(); }
SettingsManager& AppDelegate::settings() { return SettingsManager::shared(); }
SpaceSwitcher& AppDelegate::spaceSwitcher() { return SpaceSwitcher::shared(); }

// ---------------------------------------------------------------------------------------
// Start-up

void AppDelegate::applicationDidFinishLaunching() {
    // A termination signal that came before the event loop's first turn has already shut down.
    if (launched_ || terminated_) return;
    launched_ = true;
    // Creating the settings store runs the one-time migration of an old store, which is what
    // asks for the relaunch; the request is only meaningful once the store exists.
    settings();
    if (SettingsManager::relaunchRequested()) {
        WLOG(QStringLiteral("Relaunching after sandbox migration..."));
        emit aboutToRelaunch();
        // A failure to start the new instance is not reported; this one quits either way.
        platform_.workspace->relaunch();
        terminate();
        return;
    }
    launchSteps();
}

void AppDelegate::launchSteps() {
    if (platform_.crashReporter)
        platform_.crashReporter->start(platform_.defaults->standard().stringValue(kCrashReporterEndpointKey),
                                       /*captureFailedHTTPRequests=*/true, kCrashReporterTraceSampleRate);
    AnalyticsManager& analytics = AnalyticsManager::shared();
    if (analytics.isEnabled()) analytics.track(QStringLiteral("app_launched"));
    WLOG(QStringLiteral("Application launching..."));

    sharedDelegate() = this;
    QPointer<AppDelegate> self(this);
    HotkeySuspension::setRecordingReceiver([self](bool recording) {
        if (!self) return;
        self->hotkeySuspension.recordingShortcut = recording;
        self->applyHotkeySuspension();
    });

    platform_.workspace->setActivationPolicy(platform::ActivationPolicy::Accessory);

    WLOG(QStringLiteral("Setting up menu bar"));
    setupMenuBar();
    WLOG(QStringLiteral("Setting up bindings"));
    setupBindings();
    WLOG(QStringLiteral("Setting up global hotkey"));
    setupGlobalHotkey();

    const std::optional<platform::RunningApp> front = platform_.workspace->frontmostApplication();
    remoteControlCheck(front && !front->bundleID.isEmpty() ? std::optional<QString>(front->bundleID) : std::nullopt);

    WindowTilingManager& tiling = WindowTilingManager::shared();
    tiling.start();
    WindowUsageTracker::shared().start();
    tiling.setSuspended(hotkeySuspension.suspended());
    tiling.registerHotkeys();

    WLOG(QStringLiteral("Setting up time tracking"));
    setupTimeTracking();
    WLOG(QStringLiteral("Starting space tracker"));
    spaceTracker().startTracking();

    platform_.scheduler->after(platform::seconds(0.75), [this] {
        if (desktopNameRecoveryCheck) desktopNameRecoveryCheck();
    }, this);

    settings().onShortcutsChanged = [self] {
        if (self) self->shortcutsChanged();
    };

    platform_.scheduler->after(platform::seconds(0.5), [this] { onboardingCheck(); }, this);

    UpdateManager::shared();
    NotchSpacePanelManager::shared().refreshPanelsIfNeeded();
    WindowDragMonitor::shared().start();
    // Created whether or not they are on: each follows its settings from now on.
    MissionControlLabelsManager& labels = MissionControlLabelsManager::shared();
    if (settings().missionControlLabelsEnabled()) labels.enable();
    SpaceNoteWindowController::shared();
    if (startStateFileObserving) startStateFileObserving();

    WLOG(QStringLiteral("Application launch complete"));
}

void AppDelegate::onboardingCheck() {
    OnboardingWindowController& onboarding = OnboardingWindowController::shared();
    if (platform_.defaults->standard().boolValue(QStringLiteral("hasCompletedOnboarding"), false)) {
        setQuickSwitcherAllowed(true);
        return;
    }
    // A desktop without the Dock's most-recent-use ordering never reorders Spaces, which
    // is the answer "off".
    const bool reordersSpaces = platform_.workspace->dockMruSpaces().value_or(false);
    setQuickSwitcherAllowed(!reordersSpaces);
    onboarding.show();
}

// ---------------------------------------------------------------------------------------
// Requests of the system

bool AppDelegate::applicationShouldHandleReopen(bool) {
    SettingsWindowController::shared().show();
    return false;
}

void AppDelegate::applicationOpenURLs(const QStringList& urls) {
    for (const QString& text : urls) {
        const QUrl url(text);
        if (url.scheme() == QLatin1String("wendlow") && text.startsWith(QLatin1String("wendlow:"))) handleURLCommand(text);
    }
}

void AppDelegate::handleURLCommand(const QString& url) {
    if (urlCommandHandler) urlCommandHandler(url);
}

bool AppDelegate::applicationShouldTerminate() {
    WLOG(QStringLiteral("applicationShouldTerminate called"));
    WLOG(QStringLiteral("Allowing termination"));
    return true;
}

void AppDelegate::applicationWillTerminate() {
    WLOG(QStringLiteral("applicationWillTerminate - shutting down"));
    UsageTracker::shared().flushCurrentTimeTracking();
    WindowUsageTracker& windowUsage = WindowUsageTracker::shared();
    windowUsage.tick();
    windowUsage.saveIfNeeded();
    spaceTracker().stopTracking();
    unregisterAllHotkeys();
    WLOG(QStringLiteral("Shutdown complete"));
}

void AppDelegate::terminate() {
    if (terminated_) return;
    if (!applicationShouldTerminate()) return;
    terminated_ = true;
    applicationWillTerminate();
    emit terminated();
}

// ---------------------------------------------------------------------------------------
// Menu-bar item

void AppDelegate::setupMenuBar() { menuBar_->setupMenuBar(); }
void AppDelegate::updateStatusItem() { menuBar_->updateStatusItem(); }
void AppDelegate::preparePopoverContent() { menuBar_->preparePopoverContent(); }
void AppDelegate::startIconPulse() { menuBar_->startIconPulse(); }
void AppDelegate::stopIconPulseAfterCycle() { menuBar_->stopIconPulseAfterCycle(); }

// ---------------------------------------------------------------------------------------
// Bindings

void AppDelegate::setupBindings() {
    platform::Scheduler& queue = *platform_.scheduler;
    SpaceTracker& tracker = spaceTracker();

    // 1. Current Space index, equal values dropped.
    lastSpaceIndex_ = tracker.currentSpaceIndex();
    queue.post([this] { updateStatusItem(); }, this);
    connect(&tracker, &SpaceTracker::currentSpaceIndexChanged, this, [this, &queue, &tracker] {
        if (lastSpaceIndex_ == tracker.currentSpaceIndex()) return;
        lastSpaceIndex_ = tracker.currentSpaceIndex();
        queue.post([this] { updateStatusItem(); }, this);
    });
    // 2. Displays, every publication.
    queue.post([this] { updateStatusItem(); }, this);
    connect(&tracker, &SpaceTracker::allDisplaysChanged, this,
            [this, &queue] { queue.post([this] { updateStatusItem(); }, this); });
    // 3. Current display, equal values dropped.
    lastDisplayUUID_ = tracker.currentDisplayUUID();
    queue.post([this] { updateStatusItem(); }, this);
    connect(&tracker, &SpaceTracker::currentDisplayUUIDChanged, this, [this, &queue, &tracker] {
        if (lastDisplayUUID_ == tracker.currentDisplayUUID()) return;
        lastDisplayUUID_ = tracker.currentDisplayUUID();
        queue.post([this] { updateStatusItem(); }, this);
    });
    // 4. The pomodoro timer.
    QPointer<AppDelegate> self(this);
    PomodoroManager::shared().onTimerUpdate = [self] {
        if (self) self->updateStatusItem();
    };
    // 5. Any setting, debounced so that a burst redraws once.
    const QMetaMethod settingsSlot =
        staticMetaObject.method(staticMetaObject.indexOfSlot("settingsWillChange()"));
    const QMetaObject& settingsMeta = SettingsManager::staticMetaObject;
    for (int i = settingsMeta.methodOffset(); i < settingsMeta.methodCount(); ++i) {
        const QMetaMethod method = settingsMeta.method(i);
        if (method.methodType() == QMetaMethod::Signal && method.name().endsWith("Changed"))
            connect(&settings(), method, this, settingsSlot);
    }
    // 6. The app's appearance setting was applied.
    connect(&settings(), &SettingsManager::appearanceDidChange, this, [this, &queue] {
        // The status item follows the app's appearance by itself; a redraw picks it up.
        queue.post([this] { updateStatusItem(); }, this);
    });
    // 7. A Space was chosen in the dropdown.
    connect(menuBar_.get(), &MenuBarController::dropdownCloseRequested, this,
            [this, &queue] { queue.post([this] { menuBar_->closePopover(); }, this); });
    // 8. The system switched between light and dark.
    connect(platform_.appearance, &platform::Appearance::themeChanged, this, [this, &queue] {
        queue.post([this, &queue] { queue.after(kFollowUpDelay, [this] { preparePopoverContent(); }, this); }, this);
    });
    // 9. Screens changed.
    connect(platform_.screens, &platform::Screens::screensChanged, this,
            [this, &queue] { queue.post([this] { updateStatusItem(); }, this); });
    // 10. An app came to the front: redraw a moment later.
    connect(platform_.workspace, &platform::Workspace::appActivated, this, [this, &queue] {
        queue.post([this, &queue] { queue.after(kFollowUpDelay, [this] { updateStatusItem(); }, this); }, this);
    });
    // 11. An app came to the front: follow remote-control apps.
    connect(platform_.workspace, &platform::Workspace::appActivated, this,
            [this, &queue](const platform::RunningApp& app) {
                // An activation that names no running app says nothing about the frontmost one.
                if (app.pid <= 0) return;
                const std::optional<QString> bundleID =
                    app.bundleID.isEmpty() ? std::nullopt : std::optional<QString>(app.bundleID);
                queue.post([this, bundleID] { remoteControlCheck(bundleID); }, this);
            });
    // 12. The Space list: anchor windows and per-Space hotkeys.
    auto spacesPublished = [this, &queue, &tracker] {
        const QList<SpaceTracker::SpaceInfo> spaces = tracker.allSpaces();
        queue.post([this, spaces] {
            if (spaces.isEmpty()) return;
            spaceSwitcher().setup(spaces);
            QSet<qint64> ids;
            for (const SpaceTracker::SpaceInfo& s : spaces) ids.insert(s.id);
            spaceSwitcher().cleanup(ids);
            registerSpaceHotkeys();
        }, this);
    };
    spacesPublished();
    connect(&tracker, &SpaceTracker::allSpacesChanged, this, spacesPublished);
    // 13. Running automations pulse the icon.
    AutomationRunner& runner = AutomationRunner::shared();
    auto runningPublished = [this, &queue, &runner] {
        const int count = runner.runningCount();
        queue.post([this, count] {
            if (count <= 0)
                stopIconPulseAfterCycle();
            else
                startIconPulse();
        }, this);
    };
    runningPublished();
    connect(&runner, &AutomationRunner::runningCountChanged, this, runningPublished);
}

void AppDelegate::settingsWillChange() {
    platform::Scheduler& queue = *platform_.scheduler;
    queue.cancel(settingsDebounce_);
    settingsDebounce_ = queue.after(kSettingsDebounce, [this] {
        settingsDebounce_ = 0;
        updateStatusItem();
    }, this);
}

void AppDelegate::remoteControlCheck(const std::optional<QString>& bundleID) {
    const bool remote = HotkeySuspension::isRemoteControlApp(bundleID);
    if (remote == hotkeySuspension.remoteControlFrontmost) return;
    hotkeySuspension.remoteControlFrontmost = remote;
    applyHotkeySuspension();
}

// ---------------------------------------------------------------------------------------
// Time tracking and the Space-change hook

void AppDelegate::setupTimeTracking() {
    QPointer<UsageTracker> usage(&UsageTracker::shared());
    QPointer<SpaceTracker> tracker(&spaceTracker());
    platform::Scheduler* queue = platform_.scheduler;
    spaceTracker().onSpaceDidChange = [usage, tracker, queue](std::optional<qint64> previous, qint64 now) {
        if (usage) usage->onSpaceChanged(previous, now);
        if (usage) usage->recordRecentSpace(now);
        if (previous) AutomationRunner::shared().run(*previous, AutomationTrigger::onExit);
        AutomationRunner::shared().run(now, AutomationTrigger::onEnter);
        queue->after(platform::seconds(0.4), [tracker, now] {
            if (tracker && tracker->currentSpaceID() == now) SpaceNoteWindowController::shared().refreshNubs(now);
        }, tracker);
    };

    queue->after(platform::seconds(1), [usage, tracker] {
        if (!usage || !tracker) return;
        const qint64 current = tracker->currentSpaceID();
        if (current != 0) usage->initializeTracking(current);
    }, this);

    restoreNubsOnceSpaceKnown(0);
}

void AppDelegate::restoreNubsOnceSpaceKnown(int attempt) {
    platform_.scheduler->after(platform::seconds(1), [this, attempt] {
        const qint64 current = spaceTracker().currentSpaceID();
        if (current != 0) {
            SpaceNoteWindowController::shared().refreshNubs(current);
            return;
        }
        if (attempt > kNubRestoreLastAttempt) {
            WLOG(QStringLiteral("nubs: launch restore gave up — space never resolved"));
            return;
        }
        restoreNubsOnceSpaceKnown(attempt + 1);
    }, this);
}

// ---------------------------------------------------------------------------------------
// Global hotkeys

// Counts the registrations in progress and, when the outermost one ends, runs the change
// handler that a nested chord change put off.
class AppDelegate::RegistrationScope {
public:
    explicit RegistrationScope(AppDelegate& d) : d_(d) { ++d_.registrationDepth_; }
    ~RegistrationScope() {
        if (--d_.registrationDepth_ > 0) return;
        // A carried-forward chord is stored once, so one more round settles; the bound only
        // guards against a store that keeps changing while it is read.
        for (int round = 0; round < 3 && d_.reregistrationPending_; ++round) {
            d_.reregistrationPending_ = false;
            d_.shortcutsChanged();
        }
        d_.reregistrationPending_ = false;
    }

private:
    AppDelegate& d_;
};

int AppDelegate::registerChord(const KeyboardShortcut& chord, quint32 signature, quint32 id,
                               platform::Hotkeys::Ref* ref) {
    *ref = 0;
    return platform_.hotkeys->registerHotkey(chord.keyCode, chord.modifiers, signature, id, ref);
}

void AppDelegate::unregisterRefs(QList<platform::Hotkeys::Ref>& refs) {
    for (platform::Hotkeys::Ref ref : refs) platform_.hotkeys->unregisterHotkey(ref);
    refs.clear();
}

void AppDelegate::setupGlobalHotkey() {
    if (!eventHandlerInstalled_) {
        QPointer<AppDelegate> self(this);
        const int status = platform_.hotkeys->installHandler([self](quint32 signature, quint32 id) {
            return self ? self->handleHotkeyEvent(signature, id) : platform::HotkeyStatus::EventNotHandled;
        });
        if (status != platform::HotkeyStatus::NoError) {
            printLine(QStringLiteral("[Hotkey] Failed to install event handler: %1").arg(status));
            return;
        }
        eventHandlerInstalled_ = true;
    }
    registerAllGroups();
}

void AppDelegate::registerAllGroups() {
    RegistrationScope scope(*this);
    registerPickerHotkeys();
    registerToggleHotkey();
    registerNoteHotkey();
    registerSpaceHotkeys();
}

void AppDelegate::registerPickerHotkeys() {
    RegistrationScope scope(*this);
    const QList<KeyboardShortcut> chords = settings().shortcuts();
    for (qsizetype k = 0; k < chords.size(); ++k) {
        const KeyboardShortcut& c = chords[k];
        platform::Hotkeys::Ref ref = 0;
        const int status = registerChord(c, hotkeySignature, quint32(k + 1), &ref);
        if (status == platform::HotkeyStatus::NoError) {
            if (ref != 0) hotKeyRefs_.append(ref);
            printLine(QStringLiteral("[Hotkey] Registered hotkey %1 successfully").arg(c.displayString()));
        } else {
            printLine(QStringLiteral("[Hotkey] Failed to register hotkey %1: %2").arg(c.displayString()).arg(status));
        }
    }
}

void AppDelegate::registerToggleHotkey() {
    RegistrationScope scope(*this);
    const std::optional<KeyboardShortcut> c = settings().toggleShortcut();
    if (!c) return;
    platform::Hotkeys::Ref ref = 0;
    const int status = registerChord(*c, toggleHotkeySignature, 1, &ref);
    if (status == platform::HotkeyStatus::NoError) {
        if (ref != 0) hotKeyRefs_.append(ref);
        printLine(QStringLiteral("[Hotkey] Registered toggle hotkey %1 successfully").arg(c->displayString()));
    } else {
        printLine(QStringLiteral("[Hotkey] Failed to register toggle hotkey %1: %2").arg(c->displayString()).arg(status));
    }
}

void AppDelegate::registerNoteHotkey() {
    RegistrationScope scope(*this);
    const std::optional<KeyboardShortcut> c = settings().noteShortcut();
    if (!c) return;
    platform::Hotkeys::Ref ref = 0;
    const int status = registerChord(*c, noteHotkeySignature, 1, &ref);
    if (status == platform::HotkeyStatus::NoError) {
        if (ref != 0) hotKeyRefs_.append(ref);
        printLine(QStringLiteral("[Hotkey] Registered note hotkey %1 successfully").arg(c->displayString()));
    } else {
        printLine(QStringLiteral("[Hotkey] Failed to register note hotkey %1: %2").arg(c->displayString()).arg(status));
    }
}

void AppDelegate::registerSpaceHotkeys() {
    RegistrationScope scope(*this);
    unregisterRefs(spaceHotkeyRefs_);
    spaceHotkeyIDs_.clear();
    if (hotkeySuspension.suspended()) return;
    // A copy: reading a chord can re-enter and the tracker may publish meanwhile.
    const QList<SpaceTracker::SpaceInfo> spaces = spaceTracker().allSpaces();
    for (qsizetype k = 0; k < spaces.size(); ++k) {
        const qint64 spaceID = spaces[k].id;
        const std::optional<KeyboardShortcut> c = settings().shortcut(spaceID);
        if (!c) continue;
        const quint32 number = quint32(k + 1);
        platform::Hotkeys::Ref ref = 0;
        const int status = registerChord(*c, spaceHotkeySignature, number, &ref);
        if (status == platform::HotkeyStatus::NoError && ref != 0) {
            spaceHotkeyRefs_.append(ref);
            spaceHotkeyIDs_.insert(number, spaceID);
            printLine(QStringLiteral("[Hotkey] Registered space shortcut %1 for space %2").arg(c->displayString()).arg(spaceID));
        } else {
            printLine(QStringLiteral("[Hotkey] Failed to register space shortcut %1: %2").arg(c->displayString()).arg(status));
        }
    }
}

void AppDelegate::unregisterAllHotkeys() {
    WindowTilingManager& tiling = WindowTilingManager::shared();
    tiling.setSuspended(true);
    tiling.registerHotkeys();
    unregisterRefs(hotKeyRefs_);
    unregisterRefs(spaceHotkeyRefs_);
    spaceHotkeyIDs_.clear();
}

void AppDelegate::resumeTilingHotkeys() {
    WindowTilingManager& tiling = WindowTilingManager::shared();
    tiling.setSuspended(false);
    tiling.registerHotkeys();
}

void AppDelegate::shortcutsChanged() {
    if (registrationDepth_ > 0) {
        reregistrationPending_ = true;
        return;
    }
    RegistrationScope scope(*this);
    unregisterAllHotkeys();
    if (hotkeySuspension.suspended()) return;
    registerAllGroups();
    resumeTilingHotkeys();
}

void AppDelegate::applyHotkeySuspension() {
    const bool suspended = hotkeySuspension.suspended();
    if (suspended == hotkeysSuspendedApplied_) return;
    hotkeysSuspendedApplied_ = suspended;
    if (suspended) {
        WLOG(hotkeySuspension.recordingShortcut ? QStringLiteral("Hotkeys suspended (recording shortcut)")
                                                : QStringLiteral("Hotkeys suspended (remote-control app frontmost)"));
        unregisterAllHotkeys();
        return;
    }
    WLOG(QStringLiteral("Hotkeys resumed"));
    RegistrationScope scope(*this);
    unregisterAllHotkeys();
    registerAllGroups();
    resumeTilingHotkeys();
}

int AppDelegate::handleHotkeyEvent(quint32 signature, quint32 id) {
    WindowTilingDragController::shared().commandTapPending = false;
    platform::Scheduler& queue = *platform_.scheduler;
    if (signature == hotkeySignature) {
        if (id == 0 || id > 10) return platform::HotkeyStatus::EventNotHandled;
        printLine(QStringLiteral("[Hotkey] Shortcut detected via Carbon (id: %1)").arg(id));
        queue.post([this] { quickSwitcherAction(); }, this);
    } else if (signature == toggleHotkeySignature) {
        printLine(QStringLiteral("[Hotkey] Toggle last two spaces hotkey detected"));
        queue.post([this] { toggleAction(); }, this);
    } else if (signature == noteHotkeySignature) {
        printLine(QStringLiteral("[Hotkey] Note toggle hotkey detected"));
        queue.post([] { SpaceNoteWindowController::shared().toggleNotesForCurrentSpace(); }, this);
    } else if (signature == spaceHotkeySignature) {
        printLine(QStringLiteral("[Hotkey] Space hotkey detected (id: %1)").arg(id));
        queue.post([this, id] { spaceAction(id); }, this);
    } else {
        return platform::HotkeyStatus::EventNotHandled;
    }
    return platform::HotkeyStatus::NoError;
}

void AppDelegate::quickSwitcherAction() {
    if (!quickSwitcherAllowed()) {
        printLine(QStringLiteral("[Hotkey] Quick switcher blocked during onboarding"));
        return;
    }
    UsageTracker::shared().recordShortcutOpened();
    AnalyticsManager::shared().track(QStringLiteral("quick_switcher_opened"),
                                     {{QStringLiteral("shortcut"), QStringLiteral("hotkey")}});
    SpacePickerWindowController::shared().toggle();
}

void AppDelegate::toggleAction() {
    const QList<qint64> recent = UsageTracker::shared().recentSpaceIDs();
    if (recent.size() < 2) return;
    SpaceTracker& tracker = spaceTracker();
    const QList<SpaceTracker::SpaceInfo> spaces = tracker.allSpaces();
    auto findSpace = [&spaces](qint64 id) -> const SpaceTracker::SpaceInfo* {
        for (const SpaceTracker::SpaceInfo& s : spaces)
            if (s.id == id) return &s;
        return nullptr;
    };
    const QString method = QStringLiteral("hotkey_toggle");

    if (settings().showOnlyCurrentDisplaySpaces() && tracker.allDisplays().size() >= 2) {
        const QList<platform::ScreenInfo> screens = platform_.screens->screens();
        const QPointF mouse = platform_.input->mouseLocation();
        std::optional<platform::ScreenInfo> screen;
        for (const platform::ScreenInfo& s : screens)
            if (s.contains(mouse)) {
                screen = s;
                break;
            }
        if (!screen) {
            const std::optional<quint32> mainID = platform_.screens->mainDisplayID();
            for (const platform::ScreenInfo& s : screens)
                if (mainID && s.displayNumber == mainID) {
                    screen = s;
                    break;
                }
        }
        if (!screen) return;
        const std::optional<QString> display = tracker.displayUUID(*screen);
        if (!display) return;
        for (qsizetype i = 1; i < recent.size(); ++i) {
            const SpaceTracker::SpaceInfo* space = findSpace(recent[i]);
            if (!space || space->displayUUID != *display) continue;
            const qint64 target = space->id;
            AnalyticsManager::shared().trackSpaceSwitch(tracker.currentSpaceIndex(), space->indexOnDisplay, method);
            spaceSwitcher().switchTo(target);
            return;
        }
        return;
    }

    const qint64 target = recent[1];
    const SpaceTracker::SpaceInfo* space = findSpace(target);
    AnalyticsManager::shared().trackSpaceSwitch(tracker.currentSpaceIndex(), space ? space->indexOnDisplay : 0, method);
    spaceSwitcher().switchTo(target);
}

void AppDelegate::spaceAction(quint32 number) {
    if (!AppDelegate::shared()) return;
    const auto it = spaceHotkeyIDs_.constFind(number);
    if (it == spaceHotkeyIDs_.cend()) return;
    const qint64 spaceID = it.value();
    SpaceTracker& tracker = spaceTracker();
    for (const SpaceTracker::SpaceInfo& s : tracker.allSpaces()) {
        if (s.id != spaceID) continue;
        AnalyticsManager::shared().trackSpaceSwitch(tracker.currentSpaceIndex(), s.indexOnDisplay,
                                                    QStringLiteral("hotkey_space"));
        spaceSwitcher().switchTo(spaceID);
        return;
    }
}

}  // namespace wendlow::app
