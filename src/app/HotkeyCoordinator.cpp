/*
 * Registers the app's global hotkeys from the stored chords and turns their events into actions.
 * setupGlobalHotkey() installs one handler per signature and registers the groups;
 * handleHotkeyEvent() then picks the action by signature and posts it to the scheduler. Recorder
 * and app-activation signals change `hotkeySuspension`, and applyHotkeySuspension() tears down or
 * rebuilds the registrations when the combined state flips. RegistrationScope keeps a chord change
 * that arrives during a registration from clearing the lists being filled.
 */
#include "app/HotkeyCoordinator.h"

#include "services/core/AnalyticsManager.h"
#include "services/core/Log.h"
#include "services/core/QuickSwitcherAllowed.h"
#include "services/core/SpaceSwitcher.h"
#include "services/core/SpaceTracker.h"
#include "views/notes/SpaceNoteWindowController.h"
#include "services/settings/SettingsManager.h"
#include "services/usage/UsageTracker.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "views/switcherpages/SpacePickerWindowController.h"

#include <QPointer>

namespace wendlow::app {

namespace {
// Installing, rolling back and removing handlers all walk this list, so a new signature has to be
// added here as well as in handleHotkeyEvent().
constexpr quint32 kSignatures[] = {HotkeyCoordinator::hotkeySignature, HotkeyCoordinator::toggleHotkeySignature,
                                   HotkeyCoordinator::noteHotkeySignature, HotkeyCoordinator::spaceHotkeySignature};
}  // namespace

HotkeyCoordinator::HotkeyCoordinator(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {}

// The installed handlers capture a plain `this`, so they must be gone before the object is.
HotkeyCoordinator::~HotkeyCoordinator() {
    if (listeningToRecorders_) HotkeySuspension::setRecordingReceiver({});
    if (eventHandlerInstalled_)
        for (quint32 signature : kSignatures) platform_.hotkeys->removeHandler(signature);
}

SpaceTracker& HotkeyCoordinator::spaceTracker() { return SpaceTracker::shared(); }
SettingsManager& HotkeyCoordinator::settings() { return SettingsManager::shared(); }

void HotkeyCoordinator::listenToRecorders() {
    // The receiver is held outside this object, so it checks a guarded pointer instead of relying
    // on the destructor alone.
    QPointer<HotkeyCoordinator> self(this);
    HotkeySuspension::setRecordingReceiver([self](bool recording) {
        if (!self) return;
        self->hotkeySuspension.recordingShortcut = recording;
        self->applyHotkeySuspension();
    });
    listeningToRecorders_ = true;
}

void HotkeyCoordinator::bindRemoteControlApps() {
    platform::Scheduler& queue = *platform_.scheduler;
    connect(platform_.workspace, &platform::Workspace::appActivated, this,
            [this, &queue](const platform::RunningApp& app) {
                // An activation that names no running app says nothing about the frontmost one.
                if (app.pid <= 0) return;
                // An app without a bundle ID is passed on as "no ID", not as an empty string. The
                // ID is copied into the queued call, so the check judges the app this activation
                // named even if another comes forward meanwhile.
                const std::optional<QString> bundleID =
                    app.bundleID.isEmpty() ? std::nullopt : std::optional<QString>(app.bundleID);
                queue.post([this, bundleID] { remoteControlCheck(bundleID); }, this);
            });
}

void HotkeyCoordinator::remoteControlCheck(const std::optional<QString>& bundleID) {
    const bool remote = HotkeySuspension::isRemoteControlApp(bundleID);
    // Going from one ordinary app to another, or between two remote-control apps, changes nothing
    // and leaves the registrations alone.
    if (remote == hotkeySuspension.remoteControlFrontmost) return;
    hotkeySuspension.remoteControlFrontmost = remote;
    applyHotkeySuspension();
}

// Touches only the tiling manager and acts even when the combined state has not changed. The
// suspended flag is set before registerHotkeys(), the order used wherever this class refreshes
// those hotkeys.
void HotkeyCoordinator::applySuspensionToTiling() {
    WindowTilingManager& tiling = WindowTilingManager::shared();
    tiling.setSuspended(hotkeySuspension.suspended());
    tiling.registerHotkeys();
}

// Counts the registrations in progress and, when the outermost one ends, runs the change
// handler that a nested chord change put off.
class HotkeyCoordinator::RegistrationScope {
public:
    explicit RegistrationScope(HotkeyCoordinator& d) : d_(d) { ++d_.registrationDepth_; }
    ~RegistrationScope() {
        // Inside registerAllGroups() the group methods open scopes at depth 2 and return here.
        // Only the scope that brings the depth back to 0 goes on, and at that depth
        // shortcutsChanged() does its work instead of just marking it pending.
        if (--d_.registrationDepth_ > 0) return;
        // A carried-forward chord is stored once, so one more round settles; the bound only
        // guards against a store that keeps changing while it is read.
        for (int round = 0; round < 3 && d_.reregistrationPending_; ++round) {
            // Cleared before the call: shortcutsChanged() opens a scope of its own, whose end
            // would otherwise find the flag still set and repeat the round.
            d_.reregistrationPending_ = false;
            d_.shortcutsChanged();
        }
        d_.reregistrationPending_ = false;
    }

private:
    HotkeyCoordinator& d_;
};

QString HotkeyCoordinator::keptModifierNote(const KeyboardShortcut& chord) const {
    const std::optional<QString> problem = chord.keptModifierProblem(platform_.hotkeys->modifiersKeptElsewhere());
    return problem ? QStringLiteral(" (") + *problem + QStringLiteral(")") : QString();
}

// `*ref` is zeroed first, so after the call a caller can test it for 0 whatever the service did.
int HotkeyCoordinator::registerChord(const KeyboardShortcut& chord, quint32 signature, quint32 id,
                               platform::Hotkeys::Ref* ref) {
    *ref = 0;
    return platform_.hotkeys->registerHotkey(chord.keyCode, chord.modifiers, signature, id, ref);
}

void HotkeyCoordinator::unregisterRefs(QList<platform::Hotkeys::Ref>& refs) {
    for (platform::Hotkeys::Ref ref : refs) platform_.hotkeys->unregisterHotkey(ref);
    refs.clear();
}

void HotkeyCoordinator::setupGlobalHotkey() {
    if (!eventHandlerInstalled_) {
        // One handler answers the four signatures of the app's own hotkeys.
        for (quint32 signature : kSignatures) {
            const int status = platform_.hotkeys->installHandler(
                signature, [this](const platform::HotkeyEvent& event) { return handleHotkeyEvent(event); });
            if (status == platform::HotkeyStatus::NoError) continue;
            // All or nothing: one refused signature takes back the handlers already installed.
            // `eventHandlerInstalled_` stays false, so nothing is registered now and a later call
            // tries all four again.
            for (quint32 installed : kSignatures) platform_.hotkeys->removeHandler(installed);
            printLine(QStringLiteral("[Hotkey] Failed to install event handler: %1").arg(status));
            return;
        }
        eventHandlerInstalled_ = true;
    }
    registerAllGroups();
}

// The picker, toggle and note groups append to `hotKeyRefs_` without dropping earlier entries, so
// shortcutsChanged() and applyHotkeySuspension() run unregisterAllHotkeys() first. Those three do
// not look at the suspension either; only the per-Space group does.
void HotkeyCoordinator::registerAllGroups() {
    RegistrationScope scope(*this);
    registerPickerHotkeys();
    registerToggleHotkey();
    registerNoteHotkey();
    registerSpaceHotkeys();
}

// A refused chord is only logged, so one that cannot be registered does not keep the others from
// being tried.
void HotkeyCoordinator::registerGroupChord(const KeyboardShortcut& chord, quint32 signature, quint32 id,
                                           const QString& kind) {
    platform::Hotkeys::Ref ref = 0;
    const int status = registerChord(chord, signature, id, &ref);
    if (status == platform::HotkeyStatus::NoError) {
        if (ref != 0) hotKeyRefs_.append(ref);
        printLine(QStringLiteral("[Hotkey] Registered %1 %2 successfully").arg(kind, chord.displayString()));
    } else {
        printLine(QStringLiteral("[Hotkey] Failed to register %1 %2: %3").arg(kind, chord.displayString()).arg(status) +
                  keptModifierNote(chord));
    }
}

// The id is the chord's position plus one: the first stored chord gets id 1, the third id 3. Id 0
// is not used, and handleHotkeyEvent() refuses it.
void HotkeyCoordinator::registerPickerHotkeys() {
    RegistrationScope scope(*this);
    const QList<KeyboardShortcut> chords = settings().shortcuts();
    for (qsizetype k = 0; k < chords.size(); ++k)
        registerGroupChord(chords[k], hotkeySignature, quint32(k + 1), QStringLiteral("hotkey"));
}

void HotkeyCoordinator::registerToggleHotkey() {
    RegistrationScope scope(*this);
    if (const std::optional<KeyboardShortcut> c = settings().toggleShortcut())
        registerGroupChord(*c, toggleHotkeySignature, 1, QStringLiteral("toggle hotkey"));
}

void HotkeyCoordinator::registerNoteHotkey() {
    RegistrationScope scope(*this);
    if (const std::optional<KeyboardShortcut> c = settings().noteShortcut())
        registerGroupChord(*c, noteHotkeySignature, 1, QStringLiteral("note hotkey"));
}

// Numbers follow the position in the Space list and skip Spaces without a chord: if the first and
// third of three have one, numbers 1 and 3 are in use. `spaceHotkeyIDs_` ties each number to the
// Space's ID, so a later reordering of the list does not send a press to another Space.
void HotkeyCoordinator::registerSpaceHotkeys() {
    RegistrationScope scope(*this);
    unregisterRefs(spaceHotkeyRefs_);
    spaceHotkeyIDs_.clear();
    if (hotkeySuspension.suspended()) return;
    // A copy: reading a chord can re-enter and the tracker may publish meanwhile.
    const QList<SpaceTracker::SpaceInfo> spaces = spaceTracker().allSpaces();
    for (qsizetype k = 0; k < spaces.size(); ++k) {
        const qint64 spaceID = spaces[k].id;
        // This read can lead back into shortcutsChanged(). The open scope makes that call only set
        // the pending flag, so the refs and the map are not cleared halfway through the loop.
        const std::optional<KeyboardShortcut> c = settings().shortcut(spaceID);
        if (!c) continue;
        const quint32 number = quint32(k + 1);
        platform::Hotkeys::Ref ref = 0;
        const int status = registerChord(*c, spaceHotkeySignature, number, &ref);
        // The map gets an entry only together with a ref that can be unregistered, so both always
        // describe the same set of hotkeys.
        if (status == platform::HotkeyStatus::NoError && ref != 0) {
            spaceHotkeyRefs_.append(ref);
            spaceHotkeyIDs_.insert(number, spaceID);
            printLine(QStringLiteral("[Hotkey] Registered space shortcut %1 for space %2").arg(c->displayString()).arg(spaceID));
        } else {
            printLine(QStringLiteral("[Hotkey] Failed to register space shortcut %1: %2").arg(c->displayString()).arg(status) +
                      keptModifierNote(*c));
        }
    }
}

// Leaves `hotkeySuspension` and the installed handlers as they are. Since it also suspends the
// tiling manager, a caller that registers the app's hotkeys again must follow with
// resumeTilingHotkeys().
void HotkeyCoordinator::unregisterAllHotkeys() {
    WindowTilingManager& tiling = WindowTilingManager::shared();
    tiling.setSuspended(true);
    tiling.registerHotkeys();
    unregisterRefs(hotKeyRefs_);
    unregisterRefs(spaceHotkeyRefs_);
    spaceHotkeyIDs_.clear();
}

void HotkeyCoordinator::resumeTilingHotkeys() {
    WindowTilingManager& tiling = WindowTilingManager::shared();
    tiling.setSuspended(false);
    tiling.registerHotkeys();
}

void HotkeyCoordinator::shortcutsChanged() {
    if (registrationDepth_ > 0) {
        reregistrationPending_ = true;
        return;
    }
    // Opened after the depth check; a scope opened earlier would make this call see its own depth
    // and put itself off.
    RegistrationScope scope(*this);
    unregisterAllHotkeys();
    // Nothing is lost by stopping here: resuming reads the chords from the settings store again
    // and so picks up the change.
    if (hotkeySuspension.suspended()) return;
    registerAllGroups();
    resumeTilingHotkeys();
}

void HotkeyCoordinator::applyHotkeySuspension() {
    const bool suspended = hotkeySuspension.suspended();
    // Compares the combined state with the one last applied. If a recording ends while a
    // remote-control app is still frontmost, the state stays suspended and nothing is registered
    // until that app gives way.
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
    // Registration appends, so anything registered during the suspension, as setupGlobalHotkey()
    // can do, is dropped first.
    unregisterAllHotkeys();
    registerAllGroups();
    resumeTilingHotkeys();
}

// Runs inside the hotkey service's callback, so it only classifies the event and queues the work.
// NoError therefore means the event was accepted, not that its action had an effect.
int HotkeyCoordinator::handleHotkeyEvent(const platform::HotkeyEvent& event) {
    const quint32 signature = event.signature;
    const quint32 id = event.id;
    WindowTilingDragController::shared().commandTapPending = false;
    platform::Scheduler& queue = *platform_.scheduler;
    if (signature == hotkeySignature) {
        // Quick-switcher ids run from 1 to 10.
        if (id == 0 || id > 10) return platform::HotkeyStatus::EventNotHandled;
        printLine(QStringLiteral("[Hotkey] Shortcut detected via %1 (id: %2)").arg(platform_.hotkeys->serviceName()).arg(id));
        // The time and pointer are copied out of the event, because the action runs after this
        // call has returned.
        queue.post([this, time = event.timestamp, pointer = event.pointer] { quickSwitcherAction(time, pointer); },
                   this);
    } else if (signature == toggleHotkeySignature) {
        printLine(QStringLiteral("[Hotkey] Toggle last two spaces hotkey detected"));
        queue.post([this] { toggleAction(); }, this);
    } else if (signature == noteHotkeySignature) {
        printLine(QStringLiteral("[Hotkey] Note toggle hotkey detected"));
        queue.post([] { SpaceNoteWindowController::shared().toggleNotesForCurrentSpace(); }, this);
    } else if (signature == spaceHotkeySignature) {
        printLine(QStringLiteral("[Hotkey] Space hotkey detected (id: %1)").arg(id));
        // Only the number travels; spaceAction() looks up the Space when it runs.
        queue.post([this, id] { spaceAction(id); }, this);
    } else {
        return platform::HotkeyStatus::EventNotHandled;
    }
    return platform::HotkeyStatus::NoError;
}

// The permission is checked when the action runs, not at the key press. A blocked press is neither
// counted as usage nor sent to analytics.
void HotkeyCoordinator::quickSwitcherAction(quint32 eventTime, std::optional<QPointF> pointer) {
    if (!quickSwitcherAllowed()) {
        printLine(QStringLiteral("[Hotkey] Quick switcher blocked during onboarding"));
        return;
    }
    UsageTracker::shared().recordShortcutOpened();
    AnalyticsManager::shared().track(QStringLiteral("quick_switcher_opened"),
                                     {{QStringLiteral("shortcut"), QStringLiteral("hotkey")}});
    // The panel takes the keyboard with the time of this key press, on the screen the pointer
    // was on at that press.
    SpacePickerWindowController::shared().toggle(eventTime, pointer);
}

void HotkeyCoordinator::toggleAction() {
    SpaceTracker& tracker = spaceTracker();
    std::optional<QString> display;
    // With fewer than two displays there is nothing to narrow down, and `display` stays unset.
    if (settings().showOnlyCurrentDisplaySpaces() && tracker.allDisplays().size() >= 2) {
        const QList<platform::ScreenInfo> screens = platform_.screens->screens();
        const QPointF mouse = platform_.input->mouseLocation();
        std::optional<platform::ScreenInfo> screen;
        for (const platform::ScreenInfo& s : screens)
            if (s.contains(mouse)) {
                screen = s;
                break;
            }
        // A pointer that lies on none of the screens, such as in a gap between them, falls back to
        // the main display.
        if (!screen) {
            const std::optional<quint32> mainID = platform_.screens->mainDisplayID();
            for (const platform::ScreenInfo& s : screens)
                if (mainID && s.displayNumber == mainID) {
                    screen = s;
                    break;
                }
        }
        // Stops rather than going on with `display` unset, which would drop the limit to one
        // display that the setting asks for.
        if (!screen) return;
        display = tracker.displayUUID(*screen);
        if (!display) return;
    }
    const std::optional<SpaceTracker::SpaceInfo> target = UsageTracker::shared().previousSpace(tracker, display);
    if (!target) return;
    // Tracked before the switch, while the tracker's current index still refers to the Space being
    // left.
    AnalyticsManager::shared().trackSpaceSwitch(tracker.currentSpaceIndex(), target->indexOnDisplay,
                                                QStringLiteral("hotkey_toggle"));
    SpaceSwitcher::shared().switchTo(target->id);
}

void HotkeyCoordinator::spaceAction(quint32 number) {
    // The delegate owns this coordinator, so it exists whenever a queued action runs.
    const auto it = spaceHotkeyIDs_.constFind(number);
    // The Space hotkeys may have been registered anew or removed between the press and this
    // action; a number no longer in the map is ignored.
    if (it == spaceHotkeyIDs_.cend()) return;
    const qint64 spaceID = it.value();
    SpaceTracker& tracker = spaceTracker();
    // The ID is checked against the present list, which also supplies the index for analytics. A
    // Space that has gone since registration matches nothing, and no switch happens.
    for (const SpaceTracker::SpaceInfo& s : tracker.allSpaces()) {
        if (s.id != spaceID) continue;
        AnalyticsManager::shared().trackSpaceSwitch(tracker.currentSpaceIndex(), s.indexOnDisplay,
                                                    QStringLiteral("hotkey_space"));
        SpaceSwitcher::shared().switchTo(spaceID);
        return;
    }
}

}  // namespace wendlow::app

#include "moc_HotkeyCoordinator.cpp"
