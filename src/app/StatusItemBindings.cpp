/*
 * Redraws the menu-bar item when something it depends on changes, and pulses its icon while
 * automations run. A change travels from a Qt signal, or from the pomodoro callback, to a call on
 * the menu-bar controller, mostly by way of the platform scheduler rather than straight from the
 * emitter. Settings changes share one restartable timer, Space and display changes are compared
 * with the last value seen, and app activations and theme changes wait a fixed delay. Constructing
 * the object connects nothing: the two bind methods do that, and neither guards against a second
 * call, which would double its connections.
 */
#include "app/StatusItemBindings.h"

#include "services/automations/AutomationRunner.h"
#include "services/automations/PomodoroManager.h"
#include "services/core/SpaceTracker.h"
#include "services/settings/SettingsManager.h"
#include "views/menubar/MenuBarController.h"

#include <QPointer>

namespace wendlow::app {

namespace {

// Restarted by each further settings change, so it measures quiet time since the last one.
constexpr std::chrono::milliseconds kSettingsDebounce{100};
// Counted from each event separately and never restarted or cancelled.
constexpr std::chrono::milliseconds kFollowUpDelay{100};

// Every published setting of the store. A new setting's signal is added here by hand, so the
// status item follows only what it is told to follow.
const StatusItemBindings::SettingsSignal kSettingsSignals[] = {
    &SettingsManager::spaceNamesChanged, &SettingsManager::spaceIconsChanged, &SettingsManager::spaceColorsChanged,
    &SettingsManager::spaceInactiveChanged, &SettingsManager::spaceAutomationsChanged,
    &SettingsManager::spaceGroupMetaChanged, &SettingsManager::hideDimmedSpacesChanged,
    &SettingsManager::noteNubsEnabledChanged, &SettingsManager::colorBadgesEnabledChanged,
    &SettingsManager::showMenuBarLabelChanged, &SettingsManager::keepPopupOpenOnArrowNavChanged,
    &SettingsManager::showRecentTabChanged, &SettingsManager::quickSwitcherTipsChanged,
    &SettingsManager::fullSpaceNamesChanged, &SettingsManager::showLastSpaceRowChanged,
    &SettingsManager::showOnlyCurrentDisplaySpacesChanged, &SettingsManager::showSpaceBarChanged,
    &SettingsManager::notchSpacesEnabledChanged, &SettingsManager::topBarBelowMenuBarChanged,
    &SettingsManager::dragToSwitchEnabledChanged, &SettingsManager::dragToSwitchTipShownChanged,
    &SettingsManager::dragSwitchOnHoverChanged, &SettingsManager::dragSwitchHoverDelayChanged,
    &SettingsManager::dragSwitchModifierChanged, &SettingsManager::dragSwitchToggleModeChanged,
    &SettingsManager::missionControlLabelsEnabledChanged, &SettingsManager::mcLabelsFullScreenChanged,
    &SettingsManager::mcCurrentMarkerChanged, &SettingsManager::mcLabelsIconStyleChanged,
    &SettingsManager::mcLabelsCoverDesktopNamesChanged, &SettingsManager::mcLabelsHideLargeLabelsChanged,
    &SettingsManager::mcPreviewBordersEnabledChanged, &SettingsManager::mcPreviewBorderWidthChanged,
    &SettingsManager::mcLabelsShowIndexChanged, &SettingsManager::mcLabelsUseSpaceColorChanged,
    &SettingsManager::mcLabelsPositionChanged, &SettingsManager::mcLabelsBgColorChanged,
    &SettingsManager::mcLabelsBgOpacityChanged, &SettingsManager::mcLabelsFontScaleChanged,
    &SettingsManager::mcLabelsFontColorChanged, &SettingsManager::mcLabelsHideStrategyChanged,
    &SettingsManager::mcLabelsDetectionMethodChanged, &SettingsManager::mcLabelsShowCurrentSpaceChanged,
    &SettingsManager::showAllSpacesInMenuBarChanged, &SettingsManager::allSpacesMenuBarShapeChanged,
    &SettingsManager::allSpacesShowNumbersChanged, &SettingsManager::minimalMenuBarIconChanged,
    &SettingsManager::minimalMenuBarIconMultiDisplayOnlyChanged, &SettingsManager::allSpacesNameLettersChanged,
    &SettingsManager::allSpacesMaxWidthChanged, &SettingsManager::menuBarMaxHeightChanged,
    &SettingsManager::launchAtLoginChanged, &SettingsManager::appearanceModeChanged,
    &SettingsManager::lastPickerViewModeChanged, &SettingsManager::namesVersionChanged,
    &SettingsManager::spaceShortcutsChanged, &SettingsManager::shortcutsChanged,
    &SettingsManager::toggleShortcutChanged, &SettingsManager::noteShortcutChanged,
    &SettingsManager::dimShortcutChanged, &SettingsManager::templatesChanged,
};

}  // namespace

// Keeps references only, so the platform and the menu bar must outlive this object.
StatusItemBindings::StatusItemBindings(platform::Platform& platform, MenuBarController& menuBar, QObject* parent)
    : QObject(parent), platform_(platform), menuBar_(menuBar) {}

// Copies the same table that bindSources connects, so the two cannot drift apart. The separately
// connected appearanceDidChange is not in it.
QList<StatusItemBindings::SettingsSignal> StatusItemBindings::settingsSignals() {
    // The two pointers select the iterator-range constructor; neither converts to a signal, so
    // they cannot be taken as a two-element list.
    return {std::begin(kSettingsSignals), std::end(kSettingsSignals)};
}

void StatusItemBindings::bindSources() {
    // The lambdas below capture this and `tracker` by reference. Both locals are themselves
    // references, so the lambdas reach the objects behind them and stay valid after this method
    // returns.
    platform::Scheduler& queue = *platform_.scheduler;
    SpaceTracker& tracker = SpaceTracker::shared();
    SettingsManager& settings = SettingsManager::shared();
    // Requests are not merged here: each call posts its own redraw, including the three made
    // directly while binding.
    auto redrawSoon = [this, &queue] { queue.post([this] { menuBar_.updateStatusItem(); }, this); };

    // 1. Current Space index, equal values dropped.
    lastSpaceIndex_ = tracker.currentSpaceIndex();
    redrawSoon();
    // The stored index was filled just above, so the first signal is already compared with a real
    // value: with 2 stored, a signal that still reports 2 posts nothing, and one reporting 3
    // stores 3 and redraws.
    connect(&tracker, &SpaceTracker::currentSpaceIndexChanged, this, [this, redrawSoon, &tracker] {
        if (lastSpaceIndex_ == tracker.currentSpaceIndex()) return;
        lastSpaceIndex_ = tracker.currentSpaceIndex();
        redrawSoon();
    });
    // 2. Displays, every publication.
    redrawSoon();
    // No last value is kept for the displays, so a publication with unchanged content redraws too.
    connect(&tracker, &SpaceTracker::allDisplaysChanged, this, redrawSoon);
    // 3. Current display, equal values dropped.
    lastDisplayUUID_ = tracker.currentDisplayUUID();
    redrawSoon();
    connect(&tracker, &SpaceTracker::currentDisplayUUIDChanged, this, [this, redrawSoon, &tracker] {
        if (lastDisplayUUID_ == tracker.currentDisplayUUID()) return;
        lastDisplayUUID_ = tracker.currentDisplayUUID();
        redrawSoon();
    });
    // 4. The pomodoro timer.
    QPointer<StatusItemBindings> self(this);
    // A plain callback is not disconnected when this object is destroyed, as a Qt connection would
    // be. The QPointer turns null then, and a late timer update does nothing. The redraw runs
    // directly inside the callback, without the scheduler.
    PomodoroManager::shared().onTimerUpdate = [self] {
        if (self) self->menuBar_.updateStatusItem();
    };
    // 5. Any setting, debounced so that a burst redraws once.
    for (SettingsSignal changed : kSettingsSignals) connect(&settings, changed, this, &StatusItemBindings::settingsWillChange);
    // 6. The app's appearance setting was applied. The status item follows the app's
    // appearance by itself; a redraw picks it up.
    connect(&settings, &SettingsManager::appearanceDidChange, this, redrawSoon);
    // 7. A Space was chosen in the dropdown.
    connect(&menuBar_, &MenuBarController::dropdownCloseRequested, this,
            [this, &queue] { queue.post([this] { menuBar_.closePopover(); }, this); });
    // 8. The system switched between light and dark.
    connect(platform_.appearance, &platform::Appearance::themeChanged, this, [this, &queue] {
        // Prepares the popover's content and leaves the status item alone. The delay starts only
        // once the posted step runs.
        queue.post([this, &queue] { queue.after(kFollowUpDelay, [this] { menuBar_.preparePopoverContent(); }, this); },
                   this);
    });
    // 9. Screens changed.
    connect(platform_.screens, &platform::Screens::screensChanged, this, redrawSoon);
    // 10. An app came to the front: redraw a moment later.
    connect(platform_.workspace, &platform::Workspace::appActivated, this, [this, &queue] {
        // Activations are not collapsed: two that are 40 ms apart give two redraws, also about 40
        // ms apart.
        queue.post([this, &queue] { queue.after(kFollowUpDelay, [this] { menuBar_.updateStatusItem(); }, this); },
                   this);
    });
}

void StatusItemBindings::bindIconPulse() {
    // 13. Running automations pulse the icon.
    platform::Scheduler& queue = *platform_.scheduler;
    AutomationRunner& runner = AutomationRunner::shared();
    auto runningPublished = [this, &queue, &runner] {
        // Read when the change is published and captured by value, so the posted step acts on that
        // count even if the runner has moved on by then.
        const int count = runner.runningCount();
        queue.post([this, count] {
            // Any positive count asks for the pulse, so going from 1 to 2 running automations
            // calls startIconPulse again.
            if (count <= 0)
                menuBar_.stopIconPulseAfterCycle();
            else
                menuBar_.startIconPulse();
        }, this);
    };
    // Run once before connecting, so automations already under way pulse the icon without waiting
    // for the next change. With none running, this asks for a stop although no pulse was started
    // here.
    runningPublished();
    connect(&runner, &AutomationRunner::runningCountChanged, this, runningPublished);
}

// Trailing debounce: changes at 0, 60 and 120 ms cancel the earlier timers and redraw once, at
// about 220 ms. Changes that keep coming less than 100 ms apart keep putting the redraw off.
void StatusItemBindings::settingsWillChange() {
    platform::Scheduler& queue = *platform_.scheduler;
    // The id is 0 when no redraw is pending, so this is also called with 0.
    queue.cancel(settingsDebounce_);
    settingsDebounce_ = queue.after(kSettingsDebounce, [this] {
        // Cleared as the timer fires, so the next change does not cancel an id that is already
        // spent.
        settingsDebounce_ = 0;
        menuBar_.updateStatusItem();
    }, this);
}

}  // namespace wendlow::app

#include "moc_StatusItemBindings.cpp"
