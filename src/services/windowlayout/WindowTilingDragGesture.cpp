// The drag gesture: which watched events the controller reacts to, starting a gesture on
// another app's window, confirming that the window itself is dragged, arming and disarming the
// drop targets (Command taps or the held modifier), cancelling, and the 1/30 s poll that ends
// a gesture whose button-up nobody reported.

#include "platform/KeyCodes.h"
#include "services/core/Log.h"
#include "services/settings/SettingsManager.h"
#include "services/layoutmodel/OnboardingWindowNumber.h"
#include "services/layoutmodel/TraceText.h"
#include "services/windowlayout/WindowTrayPort.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/windowlayout/WindowTilingManager.h"

#include <QLineF>

#include <chrono>

namespace wendlow {

namespace {

using platform::Modifier::Command;
using platform::Modifier::Control;
using platform::Modifier::Option;
using platform::Modifier::Shift;
// A Command tap counts only when none of these is down, both at the press and at the release of
// Command.
constexpr quint32 kOtherModifiers = Shift | Control | Option;
constexpr quint16 kEscapeKey = 53;
constexpr double kPointerThreshold = 10;
// Both thresholds are exclusive: a window moved by (3, 4) has gone exactly 5 and does not count
// yet.
constexpr double kWindowThreshold = 5;
constexpr double kGestureTitleBand = 28;
// holdModifierDown() trusts the flags of the last event only while they are younger than this,
// then asks for the current ones.
constexpr std::int64_t kSnapshotMaxAgeMs = 100;


bool isTapActivation() { return WindowTilingManager::shared().dragActivation() == QLatin1String("tap"); }

// The drag-to-switch feature's modifier, when that feature is on.
std::optional<quint32> dragSwitchMask() {
    const SettingsManager& settings = SettingsManager::shared();
    if (!settings.dragToSwitchEnabled()) return std::nullopt;
    switch (settings.dragSwitchModifier()) {
    case DragSwitchModifier::command: return Command;
    case DragSwitchModifier::option: return Option;
    case DragSwitchModifier::control: return Control;
    case DragSwitchModifier::shift: return Shift;
    }
    // Reached only by a stored value outside the four cases, which then counts as the feature
    // being off.
    return std::nullopt;
}

// With ignoringShift a Shift mask never matches. updateDrag() asks for that while the grid is
// open, so Shift does not disarm a drag over the grid.
bool dragSwitchModifierDown(quint32 flags, bool ignoringShift) {
    const std::optional<quint32> mask = dragSwitchMask();
    if (!mask || (ignoringShift && *mask == Shift)) return false;
    return (flags & *mask) == *mask;
}

double distance(QPointF a, QPointF b) { return QLineF(a, b).length(); }

}  // namespace

// ---- events ----

void WindowTilingDragController::handle(const platform::GlobalInputEvent& event) {
    using namespace platform::InputKind;
    // Nothing below runs while a grid is being drawn, so the flags and commandDown are not updated
    // either. gridStateChanged() clears editingGrid.
    if (editingGrid) return;
    const bool keyDown = event.kind == KeyDown;
    const bool flagsChanged = event.kind == ModifiersChanged;
    const bool isEscape = keyDown && event.keyCode == kEscapeKey;
    const quint32 flags = event.modifiers;
    const bool gridOpen = tilingGridIsOpen();

    // A key pressed during a Command press makes it a shortcut: the pending tap is dropped, and
    // commandEditConsumed keeps live editing from starting until a modifier change without Command
    // arrives with the grid open and no drag tracked.
    if (keyDown) {
        commandTapPending = false;
        if (flags & Command) commandEditConsumed = true;
    }
    // Live grid editing follows Command while the grid is open and nothing is dragged.
    if (flagsChanged && gridOpen && !tracking) {
        const bool command = flags & Command;
        if (command && !(flags & (Control | Option)) && !commandEditConsumed) {
            beginLiveGridEditing();
        } else {
            if (!command) commandEditConsumed = false;
            // commandDown is updated further down, so here it still tells the state before this
            // event. In a new grid session editing therefore ends only if Command had been down.
            if (liveGridEditing_ && !plusTileActive_ && (!newGridSession || commandDown)) endLiveGridEditing();
        }
        if (liveGridEditing_) liveEditorFollowPointer(event.location, flags);
    } else if (keyDown && liveGridEditing_ && !plusTileActive_) {
        endLiveGridEditing();
    }

    const std::optional<DragOverlayRole> role = overlayRole(event.ownWindow.data());
    const bool mouse = event.kind & (ButtonDown | ButtonUp | DragMotion);
    // Mouse events on the grid panel during live editing must not reach begin() or finish() below.
    if (liveGridEditing_ && mouse && role == DragOverlayRole::GridPanel) return;
    if (isEscape && ignoreEditorEscape) return;
    WindowTrayPort& tray = WindowTrayPort::shared();
    if (isEscape)
        WLOG(QStringLiteral("[WindowDragTrace] Escape observed grid=%1 browser=%2 sourcePID=-1 repeat=%3")
                 .arg(QLatin1String(boolText(gridOpen)), QLatin1String(boolText(tray.active())),
                      QLatin1String(boolText(event.isRepeat))));
    if (role == DragOverlayRole::TourOverlay) return;
    // Repeats are left out, so a held Escape keeps the time of its first press.
    if (isEscape && !event.isRepeat) lastMonitoredEscapeTime = event.time;
    // Modifier changes still pass, so that flagsSnapshot and commandDown stay current while the
    // pointer is on these overlays.
    if ((role == DragOverlayRole::CellPicker || role == DragOverlayRole::LayoutsPopup) && !flagsChanged) return;
    if (role == DragOverlayRole::Toolbar) {
        if (event.kind == ButtonDown) reset();
        return;
    }
    // With the tray active no gesture starts or continues from events; Escape closes the grid and
    // everything else stops here.
    if (tray.active()) {
        if (isEscape) WindowTilingManager::shared().closeGrid(true);
        return;
    }

    flagsSnapshot = FlagsSnapshot{flags, nowMs()};
    // The old value must be read before commandDown is overwritten, since the tap logic below
    // works on the change between the two.
    const bool wasCommandDown = commandDown;
    commandDown = flags & Command;
    if (flagsChanged) {
        const bool others = flags & kOtherModifiers;
        if (!wasCommandDown && commandDown) {
            // The press only marks a possible tap; the release decides. The moved flag is not
            // asked for here, so Command may go down before the window has moved far enough, as
            // long as it has by the release.
            commandTapPending = isTapActivation() && tracking && !cancelled && !escapeHeld() && !others;
        } else if (commandDown && others) {
            // Another modifier spoils the tap for good: after Command down, Shift down, Shift up,
            // Command up, nothing is toggled.
            commandTapPending = false;
        } else if (wasCommandDown && !commandDown && commandTapPending) {
            commandTapPending = false;
            if (isTapActivation() && tracking && moved && !cancelled && !escapeHeld() && !others) toggleTapTargets();
        } else if (wasCommandDown && !commandDown) {
            commandTapPending = false;
        }
    }

    switch (event.kind) {
    case ButtonDown:
        if (event.button == platform::MouseButton::Left || event.button == platform::MouseButton::Right) {
            // begin() takes its origin from here, because the pointer may have moved on since the
            // press was reported.
            pressPoint_ = event.location;
            begin(event.button == platform::MouseButton::Right);
        }
        break;
    case ButtonUp:
        // Only the button that started the gesture ends it; releasing the other one during a drag
        // changes nothing.
        if ((event.button == platform::MouseButton::Left && !rightDrag) ||
            (event.button == platform::MouseButton::Right && rightDrag))
            finish(QStringLiteral("event"));
        break;
    case Motion:
        if (gridOpen) updateGridHover();
        break;
    case DragMotion:
    // Modifier changes take the same path as motion, so targets appear or vanish with the pointer
    // at rest. This runs after the tap logic above and already sees a tapActive it has just set.
    case ModifiersChanged: updateDrag(); break;
    case KeyDown:
        if (isEscape) handleEscape();
        break;
    default: break;
    }
}

// ---- starting and following a gesture ----

void WindowTilingDragController::begin(bool right) {
    WindowTilingManager& tiling = WindowTilingManager::shared();
    const QPointF press = pressPoint_.value_or(pointer());
    pressPoint_.reset();
    // A busy manager is checked before reset(), so a press during a placement leaves the
    // controller's state as it is. The press point is used up either way, so it cannot leak into a
    // later gesture.
    if (tiling.busy()) {
        trace(QStringLiteral("begin.rejected busy=true lastID=%1").arg(lastObserved ? lastObserved->id : 0));
        return;
    }
    reset();
    const bool gridOpen = tilingGridIsOpen();
    const bool trusted = platform_.windowControl && platform_.windowControl->isTrusted();
    // An open grid lets a drag start even when the drag setting is off. A right drag needs its own
    // setting in both cases.
    if (!tiling.tilingEnabled() || (!tiling.dragEnabled() && !gridOpen) || tiling.busy() || !trusted ||
        (right && !tiling.rightClickDragEnabled()))
        return;
    ++gestureNumber;
    gestureStartedAt = nowMs();
    pointerThresholdLogged = false;
    origin = press;
    rightDrag = right;
    candidate = windowCandidate(origin);
    // Without a usable window under the press, tracking is not set and neither the poll nor the
    // input watch is started.
    if (!candidate) return;
    lastObserved = candidate;
    tracking = true;
    if (!gridOpen) tiling.applySpaceGrid(displayUUIDUnderMouse());
    const QString mode = gridOpen ? QStringLiteral("grid") : isTapActivation() ? QStringLiteral("tap") : QStringLiteral("hold");
    trace(QStringLiteral("begin right=%1 mode=%2 flags=%3 initialCGFrame=%4")
              .arg(QLatin1String(boolText(right)), mode)
              .arg(currentFlags())
              .arg(TraceText::rect(candidate->frame)));
    // The lookup can start before any movement. It needs tracking to be set already, because it
    // cancels a right drag that began off the title band, and cancel() does nothing without
    // tracking. A left drag without the key goes on and can be armed later.
    if (!gridOpen && !isTapActivation() && holdModifierDown()) {
        // The hold key was already down at the press.
        requestWindowResolution();
    } else if (right && !gridOpen && !isTapActivation()) {
        // A right drag in hold mode needs the hold key down at the press.
        reset();
        return;
    }
    startPoll();
    updateInputWatch();
}

void WindowTilingDragController::startPoll() {
    // Stopping first keeps a single poll alive. The interval is an integer division, 1000 / 30 =
    // 33 ms.
    stopPoll();
    timer = platform_.scheduler->every(std::chrono::milliseconds(1000 / 30), [this] { pollDrag(); }, this);
}

void WindowTilingDragController::stopPoll() {
    if (timer && platform_.scheduler) platform_.scheduler->cancel(timer);
    // Zero means that no poll is running.
    timer = 0;
}

// Checks the release before Escape, so a gesture whose button is already up is finished rather
// than disarmed. Without an input source no button reads as pressed and the gesture finishes at
// the first tick. Otherwise each tick repeats updateDrag(), which must therefore bear being called
// with nothing changed.
void WindowTilingDragController::pollDrag() {
    if (!tracking) return;
    const quint32 bit = rightDrag ? 2u : 1u;
    const quint32 buttons = platform_.input ? platform_.input->pressedMouseButtons() : 0;
    if (!(buttons & bit)) finish(QStringLiteral("poll"));
    else if (escapeHeld()) handleEscape();
    else updateDrag();
}

void WindowTilingDragController::updateDrag() {
    if (!tracking) return;
    // Comes before all the checks, because a window taken over from its manager has to stay with
    // the pointer even after a cancel or while Escape is held.
    followPointer();
    if (escapeHeld()) return;
    WindowTilingManager& tiling = WindowTilingManager::shared();
    const bool gridOpen = tilingGridIsOpen();
    // The settings are read again on each pass, so switching tiling off in mid-drag ends the
    // gesture.
    if (!tiling.tilingEnabled() || (!tiling.dragEnabled() && !gridOpen) || tiling.busy()) {
        reset();
        return;
    }
    const quint32 flags = currentFlags();
    if (gridOpen) {
        if (cancelled) return;
        if (dragSwitchModifierDown(flags, true)) {
            disarmDropTargets();
            return;
        }
        // Movement has to be confirmed first: the lookup and the preview below are only for a real
        // drag. The window is looked up once the pointer is over a target.
        confirmMovement();
        updateSlotHotkeys();
        if (!moved) return;
        if (dropTarget(pointer())) requestWindowResolution();
        updatePreview();
        return;
    }
    if (!isTapActivation()) {
        // After disarmDropTargets() the hold key is often still down, and the next poll, about 33
        // ms later, would arm the drag again. holdRearmRequired prevents this until the key has
        // been seen up.
        if (!holdRearmRequired) {
            if (!cancelled && holdModifierDown()) {
                requestWindowResolution();
                confirmMovement();
                if (moved) updatePreview();
                return;
            }
        } else if (!holdModifierDown()) {
            // The key was released: the next press arms again.
            holdRearmRequired = false;
        }
        // Reached when the key is up, the gesture is cancelled or a new press is still required. A
        // slot chosen by number is forgotten too, so arming again starts from the pointer.
        lastTile.reset();
        numberedSlot.reset();
        hidePreview();
        hideDropTargets();
        return;
    }
    if (cancelled) return;
    // In tap mode this clears tapActive, so letting go of the modifier does not bring the targets
    // back; it takes another tap.
    if ((flags & Shift) || dragSwitchModifierDown(flags, false)) {
        disarmDropTargets();
        return;
    }
    confirmMovement();
    if (moved && tapActive) updatePreview();
}

// Sets moved once and never takes it back. For a left drag both distances must be passed: with the
// pointer 12 away and the window 4 away nothing is confirmed, and a later call that finds the
// window 6 away confirms it.
void WindowTilingDragController::confirmMovement() {
    if (moved || !tracking) return;
    if (!(distance(pointer(), origin) > kPointerThreshold)) return;
    // This part runs on each update until the movement is confirmed, so the flag keeps the trace
    // to one line per gesture.
    if (!pointerThresholdLogged) {
        pointerThresholdLogged = true;
        trace(QStringLiteral("pointer.threshold currentCGFrame=") +
              TraceText::optional(currentCandidateFrame(), [](const QRectF& r) { return TraceText::rect(r); }));
    }
    if (!candidate) return;
    if (rightDrag) {
        // A right drag counts only when it started on the window's title band.
        const double y = origin.y();
        // Uses the press point and the frame at the press, so the answer stays the same for the
        // whole gesture. With the top at 200, a press from 200 to 228 counts, ends included. The
        // window itself need not move.
        moved = candidate->frame.top() <= y && y <= candidate->frame.top() + kGestureTitleBand;
        return;
    }
    // A left drag counts only when the window itself moved (never a text selection).
    const std::optional<QRectF> now = currentCandidateFrame();
    // No frame at the moment is not a refusal; the next update tries again.
    if (!now) return;
    moved = distance(now->topLeft(), candidate->frame.topLeft()) > kWindowThreshold;
    if (moved) trace(QStringLiteral("nativeMovement.confirmed currentCGFrame=") + TraceText::rect(*now));
}

// Armed, our targets take the drop: a window manager that would tile the window or carry it
// to another desktop on its own at an edge stops moving it, and the window follows the pointer
// from here until the release.
void WindowTilingDragController::takeOverManagerMove() {
    // A set followOffset also marks the takeover as done, so it happens once per gesture. Right
    // drags are left out, as they do not move the window by themselves.
    if (followOffset || rightDrag || !moved || !candidate || !platform_.windowControl) return;
    const std::optional<QRectF> now = currentCandidateFrame();
    if (!now || !platform_.windowControl->endManagerMove(candidate->id, candidate->pid)) return;
    followedTo = now->topLeft();
    // With the window at (300, 200) and the pointer at (350, 210) the offset is (-50, -10); a
    // pointer at (400, 260) then puts the window at (350, 250).
    followOffset = followedTo - pointer();
    trace(QStringLiteral("managerMove.ended currentCGFrame=") + TraceText::rect(*now));
}

void WindowTilingDragController::followPointer() {
    // Even after a takeover nothing moves until the lookup has delivered window, since its element
    // is what gets positioned.
    if (!followOffset || !window || !platform_.windowControl) return;
    const QPointF to = pointer() + *followOffset;
    // The poll comes here with the pointer at rest as well; the comparison avoids setting the same
    // position again.
    if (to == followedTo) return;
    followedTo = to;
    platform_.windowControl->setPosition(window->element, to);
}

bool WindowTilingDragController::holdModifierDown() const {
    const quint32 flags =
        flagsSnapshot && nowMs() - flagsSnapshot->timeMs < kSnapshotMaxAgeMs ? flagsSnapshot->flags : currentFlags();
    // Shift and the drag-to-switch modifier win over the hold key. If switching uses Option,
    // holding Control and Option does not arm the targets.
    if (flags & Shift) return false;
    if (dragSwitchModifierDown(flags, false)) return false;
    if (WindowTilingManager::shared().dragModifier() == QLatin1String("controlOption"))
        return (flags & (Control | Option)) == (Control | Option);
    // Any stored modifier other than controlOption is treated as Command.
    return flags & Command;
}

bool WindowTilingDragController::dropTargetsVisible() const {
    // An open grid shows its own cells, so updatePreview() must take its grid branch instead.
    if (tilingGridIsOpen()) return false;
    if (!tracking || !moved || cancelled || holdRearmRequired) return false;
    if (WindowTilingManager::shared().dragDestination() != QLatin1String("grid")) return false;
    return isTapActivation() ? tapActive : holdModifierDown();
}

// ---- arming and disarming ----

void WindowTilingDragController::toggleTapTargets() {
    if (!tracking || !moved || cancelled || escapeHeld()) return;
    WindowTilingManager& tiling = WindowTilingManager::shared();
    QString destination;
    if (tilingGridIsOpen()) {
        // The grid closes and the drag goes on with zone targets.
        tapActive = true;
        if (gridTimer) platform_.scheduler->cancel(gridTimer);
        gridTimer = 0;
        if (!WindowTrayPort::shared().active()) tiling.clearDropLayout();
        destination = QStringLiteral("zones");
    } else if (!tapActive) {
        // The first tap only arms the drag with the stored destination; later taps switch it.
        // Nothing is drawn here, because handle() calls updateDrag() for the same event.
        requestWindowResolution();
        tapActive = true;
        return;
    } else {
        destination = tiling.dragDestination() == QLatin1String("grid") ? QStringLiteral("zones") : QStringLiteral("grid");
    }
    // A tap changes the stored setting; its observer calls destinationChanged().
    tiling.setDragDestination(destination);
}

// Unlike cancel(), this leaves the gesture able to arm again: by a new tap, which does not switch
// the destination as tapActive is false, or by releasing and pressing the hold key.
void WindowTilingDragController::disarmDropTargets() {
    if (!tracking) return;
    commandTapPending = false;
    tapActive = false;
    holdRearmRequired = !isTapActivation();
    numberedSlot.reset();
    lastTile.reset();
    hidePreview();
    if (tilingGridIsOpen()) {
        if (gridTimer) platform_.scheduler->cancel(gridTimer);
        gridTimer = 0;
        if (!WindowTrayPort::shared().active()) WindowTilingManager::shared().clearDropLayout();
    }
    hideDropTargets();
    trace(QStringLiteral("drag.disarmed"));
}

void WindowTilingDragController::cancel() {
    if (!tracking || cancelled) return;
    trace(QStringLiteral("cancel elapsedMs=%1").arg(nowMs() - gestureStartedAt));
    // tracking stays set, so the poll keeps running and still notices the release of the button.
    cancelled = true;
    lastTile.reset();
    hidePreview();
    hideDropTargets();
    progress(QStringLiteral("cancelled"));
}

// During a drag Escape first takes the targets away and leaves an open grid's closing to a later
// Escape without a drag. If the targets are already disarmed it does nothing. In hold mode a drag
// counts as armed even before the key is pressed.
void WindowTilingDragController::escapeGesture() {
    const bool gridOpen = tilingGridIsOpen();
    if (tracking && !WindowTrayPort::shared().active()) {
        if (!gridOpen) {
            const bool armed = isTapActivation() ? tapActive : !holdRearmRequired;
            if (!armed) return;
        }
        disarmDropTargets();
        return;
    }
    if (gridOpen) WindowTilingManager::shared().closeGrid(true);
    else cancel();
}

// ---- the window under the pointer ----

std::optional<DragWindowCandidate> WindowTilingDragController::windowCandidate(QPointF at) const {
    platform::WindowControl* control = platform_.windowControl;
    if (!control) return std::nullopt;
    // Zero matches no window in the ownership check below, because windows with a pid of zero or
    // less are refused before it.
    const qint64 ownPid = platform_.workspace ? platform_.workspace->ownPid() : 0;
    for (const platform::ServerWindow& w : control->serverWindowList()) {
        // Windows on other layers are passed over, so something floating above does not hide the
        // ordinary window beneath it.
        if (w.layer != 0 || !w.bounds.isValid() || !w.bounds.contains(at)) continue;
        // The front-most window under the pointer decides.
        if (w.number == 0 || w.pid <= 0) return std::nullopt;
        // From here on a refusal ends the search instead of trying the next window, or the drag
        // would grab one hidden behind. Of our own windows only the onboarding window can be
        // dragged.
        if (w.pid == ownPid && w.number != onboardingWindowNumber()) return std::nullopt;
        const std::optional<platform::RunningApp> app = control->application(w.pid);
        if (!app || app->bundleID.isEmpty()) return std::nullopt;
        return DragWindowCandidate{w.number, w.pid, w.bounds};
    }
    return std::nullopt;
}

// Gives the frame as it is now, while candidate->frame keeps the one from the press;
// confirmMovement() compares the two.
std::optional<QRectF> WindowTilingDragController::currentCandidateFrame() const {
    if (!candidate || !platform_.windowControl) return std::nullopt;
    return platform_.windowControl->serverFrame(candidate->id, candidate->pid);
}

std::optional<QString> WindowTilingDragController::displayUUIDUnderMouse() const {
    const QList<platform::ScreenInfo> all = screens();
    if (all.isEmpty()) return std::nullopt;
    const QPointF p = pointer();
    std::optional<platform::ScreenInfo> screen;
    for (const platform::ScreenInfo& s : all)
        if (s.contains(p)) {
            screen = s;
            break;
        }
    // With the pointer on no screen the main display is used, or the first in the list if the main
    // one is not found.
    if (!screen) {
        const std::optional<quint32> main = platform_.screens->mainDisplayID();
        screen = all.first();
        for (const platform::ScreenInfo& s : all)
            if (main && s.displayNumber == main) screen = s;
    }
    // The two lists are joined by exactly equal visible frames, as in dropTarget().
    for (const LayoutDisplay& d : LayoutDisplay::currentDisplays(*platform_.screens))
        if (d.visibleFrame.rect() == screen->visibleFrame) return d.uuid;
    return std::nullopt;
}

QPointF WindowTilingDragController::pointer() const {
    return platform_.input ? platform_.input->mouseLocation() : QPointF();
}

// The index counts from zero while the trace shows it from one, so index 2 is logged as 3. With
// the tray active the slot takes the hovered window and no drag is needed.
void WindowTilingDragController::selectSlot(int index) {
    const std::optional<WindowGridLayout> layout = overlayLayout();
    if (!layout || index < 0 || index >= layout->cells.size()) return;
    if (WindowTrayPort::shared().active()) {
        placeSideTrayHoveredWindow(index);
        return;
    }
    if (!tracking || !moved || cancelled) return;
    const quint32 bit = rightDrag ? 2u : 1u;
    // A key that arrives after the release, but before the poll has noticed it, must not choose a
    // slot.
    if (!platform_.input || !(platform_.input->pressedMouseButtons() & bit)) return;
    numberedSlot = index;
    trace(QStringLiteral("slot.keyboard index=%1").arg(index + 1));
    requestWindowResolution();
    updatePreview();
}

}  // namespace wendlow
