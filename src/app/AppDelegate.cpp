#include "app/AppDelegate.h"

#include "app/CompositionRoot.h"

#include "services/automations/AutomationRunner.h"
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
#include "views/notes/SpaceNoteWindowController.h"
#include "services/settings/SettingsManager.h"
#include "services/usage/UsageTracker.h"
#include "services/notes/SpaceNotesManager.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "services/windowusage/WindowUsageTracker.h"
#include "views/menubar/MenuBarController.h"
#include "services/core/SpaceOrder.h"
#include "views/onboarding/OnboardingWindowController.h"
#include "views/recovery/LegacyDesktopNameRecoveryWindowController.h"
#include "views/settings/SettingsWindowController.h"
#include "views/switcherpages/SpacePickerWindowController.h"

#include <QPointer>
#include <QSet>

namespace wendlow::app {

namespace {

QPointer<AppDelegate>& sharedDelegate() {
    static QPointer<AppDelegate> delegate;
    return delegate;
}

// The crash reporter's endpoint is a setting, empty unless configured.
constexpr const char* kCrashReporterEndpointKey = "crashReporter.endpoint";
constexpr double kCrashReporterTraceSampleRate = 0.2;

constexpr int kNubRestoreLastAttempt = 9;
// After the onboarding check, once the tray and the hotkeys stand.
constexpr double kPrepareSwitcherDelay = 1.0;

}  // namespace

AppDelegate::AppDelegate(platform::Platform& platform, QObject* parent)
    : AppDelegate(platform, std::make_unique<MenuBarController>(platform), parent) {}

AppDelegate::AppDelegate(platform::Platform& platform, std::unique_ptr<MenuBarController> menuBar, QObject* parent)
    : QObject(parent),
      platform_(platform),
      menuBar_(std::move(menuBar)),
      statusItem_(std::make_unique<StatusItemBindings>(platform, *menuBar_)),
      hotkeys_(std::make_unique<HotkeyCoordinator>(platform)) {
    urlCommandHandler = [](const QString& url) { URLCommandHandler::shared().handleURLCommand(url); };
    desktopNameRecoveryCheck = [] {
        LegacyDesktopNameRecoveryWindowController& review = LegacyDesktopNameRecoveryWindowController::shared();
        const QList<SettingsManager::LegacyDesktopNameRecoveryItem> items =
            SettingsManager::shared().legacyDesktopNameRecoveryItems(false);
        if (!items.isEmpty()) review.show(items);
    };
    startStateFileObserving = [] { WendlowState::shared().startObserving(); };
    // The dropdown's quit button runs the normal shutdown, after the click has been handled.
    connect(menuBar_.get(), &MenuBarController::quitRequested, this,
            [this] { platform_.scheduler->post([this] { terminate(); }, this); });
}

AppDelegate::~AppDelegate() = default;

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
    CompositionRoot::createSettingsStore();
    if (SettingsManager::relaunchRequested()) {
        WLOG(QStringLiteral("Relaunching after sandbox migration..."));
        emit aboutToRelaunch();
        platform_.defaults->flush();  // the new instance reads what this one wrote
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
    // A start is waited for until its icon shows: the icon comes before the rest is made.
    CompositionRoot::createSharedObjects([this] { menuBar_->showStatusItem(); });
    AnalyticsManager& analytics = AnalyticsManager::shared();
    if (analytics.isEnabled()) analytics.track(QStringLiteral("app_launched"));
    WLOG(QStringLiteral("Application launching..."));

    sharedDelegate() = this;
    hotkeys_->listenToRecorders();

    platform_.workspace->setActivationPolicy(platform::ActivationPolicy::Accessory);

    WLOG(QStringLiteral("Setting up menu bar"));
    menuBar_->setupMenuBar();
    WLOG(QStringLiteral("Setting up bindings"));
    setupBindings();
    WLOG(QStringLiteral("Setting up global hotkey"));
    // A returning user's switcher answers from the moment its hotkey is registered; on a first
    // run it waits for the onboarding check, which reads whether Spaces are reordered by use.
    if (onboardingCompleted()) setQuickSwitcherAllowed(true);
    hotkeys_->setupGlobalHotkey();

    const std::optional<platform::RunningApp> front = platform_.workspace->frontmostApplication();
    hotkeys_->remoteControlCheck(front && !front->bundleID.isEmpty() ? std::optional<QString>(front->bundleID)
                                                                     : std::nullopt);

    WindowTilingManager::shared().start();
    WindowUsageTracker::shared().start();
    // Notes that start empty because their store was kept aside, notes rows that could not be
    // read, a store that cannot take changes now: each said once, with where the notes are.
    const auto sayStorageNotice = [] {
        if (const std::optional<QString>& notice = SpaceNotesManager::shared().storageNotice()) {
            WindowTilingManager::shared().setNextMessageLifetime(8);
            WindowTilingManager::shared().setMessage(*notice);
        }
    };
    sayStorageNotice();
    QObject::connect(&SpaceNotesManager::shared(), &SpaceNotesManager::storageNoticeChanged, this, sayStorageNotice);
    hotkeys_->applySuspensionToTiling();

    WLOG(QStringLiteral("Setting up time tracking"));
    setupTimeTracking();
    WLOG(QStringLiteral("Starting space tracker"));
    spaceTracker().startTracking();

    platform_.scheduler->after(platform::seconds(0.75), [this] {
        if (desktopNameRecoveryCheck) desktopNameRecoveryCheck();
    }, this);

    QPointer<HotkeyCoordinator> hotkeys(hotkeys_.get());
    settings().onShortcutsChanged = [hotkeys] {
        if (hotkeys) hotkeys->shortcutsChanged();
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
    if (onboardingCompleted()) {
        setQuickSwitcherAllowed(true);
        // The switcher's first showing is made ready a moment after the start, off the key's path.
        platform_.scheduler->after(platform::seconds(kPrepareSwitcherDelay),
                                   [] { SpacePickerWindowController::shared().prepareAhead(); }, this);
        return;
    }
    setQuickSwitcherAllowed(!spacesReorderByUse(platform_));
    onboarding.show();
}

bool AppDelegate::onboardingCompleted() const {
    return platform_.defaults->standard().boolValue(QString::fromLatin1(OnboardingWindowController::completedKey), false);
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
    // Its window closes with the app: a first run cut short is shown again at the next start.
    OnboardingWindowController::shared().prepareForTermination();
    UsageTracker::shared().flushCurrentTimeTracking();
    WindowUsageTracker& windowUsage = WindowUsageTracker::shared();
    windowUsage.tick();
    windowUsage.save();
    spaceTracker().stopTracking();
    hotkeys_->unregisterAllHotkeys();
    // Every note window's latest text reaches the store before it is written out.
    SpaceNoteWindowController::shared().prepareForTermination();
    // Settings changes are written shortly after they are made; what is pending goes now.
    if (!platform_.defaults->flush())
        WLOG(QStringLiteral("[Settings] Could not save the settings at shutdown: ") + platform_.defaults->standard().lastError());
    WLOG(QStringLiteral("Shutdown complete"));
}

void AppDelegate::terminate() {
    if (terminated_) return;
    if (!applicationShouldTerminate()) return;
    terminated_ = true;
    emit terminationStarted();
    applicationWillTerminate();
    emit terminated();
}

// ---------------------------------------------------------------------------------------
// Bindings

void AppDelegate::setupBindings() {
    statusItem_->bindSources();
    hotkeys_->bindRemoteControlApps();
    // The Space list: anchor windows and per-Space hotkeys.
    platform::Scheduler& queue = *platform_.scheduler;
    SpaceTracker& tracker = spaceTracker();
    auto spacesPublished = [this, &queue, &tracker] {
        const QList<SpaceTracker::SpaceInfo> spaces = tracker.allSpaces();
        queue.post([this, spaces] {
            if (spaces.isEmpty()) return;
            spaceSwitcher().setup(spaces);
            QSet<qint64> ids;
            for (const SpaceTracker::SpaceInfo& s : spaces) ids.insert(s.id);
            spaceSwitcher().cleanup(ids);
            hotkeys_->registerSpaceHotkeys();
        }, this);
    };
    spacesPublished();
    connect(&tracker, &SpaceTracker::allSpacesChanged, this, spacesPublished);
    statusItem_->bindIconPulse();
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
    // The tray icon's first showing turns the event loop, which can publish the tracker's
    // first read before the hook is in place: that read is still the first report.
    spaceTracker().reportUnheardChange();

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

}  // namespace wendlow::app

#include "moc_AppDelegate.cpp"
