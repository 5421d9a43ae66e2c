/*
 * Grabs the grid's key chords as the grid or a drag needs them and turns their events into calls
 * on the drag controller and the tiling manager. configureLayoutKeys sets up the grabs that depend
 * on the grid's state, while updateSlotHotkeys follows the pointer and the number of cells. Both
 * go through registerGridKey and keep the references in lists, so a later change can release them.
 * Events arrive in handleGridHotkey, which records held keys at once and posts the action to the
 * scheduler. Escape is released apart from the rest, because its grab may have to outlast the grid
 * until the key is up.
 */
#include "platform/KeyCodes.h"
#include "services/core/Log.h"
#include "services/windowlayout/GridHotkeyRules.h"
#include "services/windowlayout/WindowTrayPort.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/windowlayout/WindowTilingGridKeys.h"
#include "services/windowlayout/WindowTilingManager.h"

namespace wendlow {

namespace {

using platform::Modifier::Command;
using platform::Modifier::Option;
using platform::Modifier::Shift;

// Gives the side as text for the label passed to moveFrontWindow. The empty string after the
// switch covers a value outside the four sides.
QString sideName(GridMergeSide side) {
    switch (side) {
    case GridMergeSide::left: return QStringLiteral("left");
    case GridMergeSide::right: return QStringLiteral("right");
    case GridMergeSide::up: return QStringLiteral("up");
    case GridMergeSide::down: return QStringLiteral("down");
    }
    return {};
}

}  // namespace

WindowTilingGridKeys::WindowTilingGridKeys(WindowTilingDragController& drag, platform::Platform& platform)
    : drag_(drag), platform_(platform) {}

// Safe to call repeatedly: a held grab is left alone, and a refused one leaves escapeHotkey at 0,
// so the next call tries again. The empty failure text keeps registerGridKey silent, as this
// method writes its own message.
void WindowTilingGridKeys::captureGridEscape() {
    if (escapeHotkey) return;
    escapeHotkey = registerGridKey(GridHotkeys::kEscapeKey, 0, GridHotkeys::kEscape, QString());
    if (!escapeHotkey) WindowTilingDragController::progress(QStringLiteral("Escape capture unavailable"));
}

// Returns 0 for a missing hotkey service, an error status or an empty reference alike, so callers
// need just one test before they store the result.
platform::Hotkeys::Ref WindowTilingGridKeys::registerGridKey(quint16 keyCode, quint32 modifiers, quint32 id,
                                                                    const QString& failure) {
    if (!platform_.hotkeys) return 0;
    platform::Hotkeys::Ref ref = 0;
    const int status = platform_.hotkeys->registerHotkey(keyCode, modifiers, gridHotkeySignature, id, &ref);
    if (status != platform::HotkeyStatus::NoError || !ref) {
        if (!failure.isEmpty()) WindowTilingDragController::progress(failure + QString::number(keyCode));
        return 0;
    }
    return ref;
}

// Empties the list even without a hotkey service, so calling it again with the same list releases
// nothing twice.
void WindowTilingGridKeys::unregisterGridKeys(QList<platform::Hotkeys::Ref>& refs) {
    if (platform_.hotkeys)
        for (platform::Hotkeys::Ref ref : std::as_const(refs)) platform_.hotkeys->unregisterHotkey(ref);
    refs.clear();
}

bool WindowTilingGridKeys::escapeDownAnywhere() const { return drag_.escapeHeld(); }

quint32 WindowTilingGridKeys::slotModifiers() const {
    const WindowTilingManager& tiling = WindowTilingManager::shared();
    return GridHotkeys::slotModifiers(tilingGridIsOpen(), tiling.dragActivation(), tiling.dragModifier());
}

// Releases the old layout and slot grabs before taking new ones, because the modifiers may have
// changed with the grid's state. Slot keys are not taken again here: setting registeredSlotCount
// to 0 lets the next updateSlotHotkeys see a difference and grab them.
void WindowTilingGridKeys::configureLayoutKeys() {
    const bool gridOpen = tilingGridIsOpen();
    if (gridOpen && !drag_.editingGrid) startArrangeKeyTap();
    else stopArrangeKeyTap();
    updateTourReturnKeys();
    unregisterGridKeys(layoutHotkeys);
    unregisterGridKeys(slotHotkeys);
    registeredSlotCount = 0;
    // The flag keeps the handler to one installation however often the keys are reconfigured.
    // Without a hotkey service it stays false, so a later call checks again.
    if (!layoutKeyHandlerInstalled && platform_.hotkeys) {
        platform_.hotkeys->installHandler(
            gridHotkeySignature, [this](const platform::HotkeyEvent& e) { return handleGridHotkey(e); }, true);
        layoutKeyHandlerInstalled = true;
    }
    // A drag that shows its targets gets Escape and the layout arrows. An open grid gets these and
    // also the Option chords below. Grid editing gets neither set.
    if ((gridOpen || drag_.dropTargetsVisible()) && !drag_.editingGrid) {
        captureGridEscape();
        // The picker's search field needs the arrows and digits while it is open.
        if (drag_.cellPickerOpen()) return;
        const quint32 mods = slotModifiers();
        const QString arrowFailure = QStringLiteral("layout arrow unavailable code=");
        for (auto [key, id] : {std::pair{GridHotkeys::kLeftArrow, GridHotkeys::kPreviousLayout},
                               std::pair{GridHotkeys::kRightArrow, GridHotkeys::kNextLayout}})
            if (const auto ref = registerGridKey(key, mods, id, arrowFailure)) layoutHotkeys.append(ref);
        if (!gridOpen) return;
        const QList<quint16>& arrows = GridHotkeys::moveArrowKeys();
        // Ids run on from kMoveLeft in the order of moveArrowKeys, so the third arrow gets
        // kMoveLeft + 2. Reordering that list changes what each arrow does.
        for (int i = 0; i < arrows.size(); ++i)
            if (const auto ref = registerGridKey(arrows[i], Option, GridHotkeys::kMoveLeft + quint32(i),
                                                 QStringLiteral("move arrow unavailable code=")))
                layoutHotkeys.append(ref);
        // The ten digits get consecutive ids from kFirstMoveNumber in the same way.
        for (int i = 0; i < 10; ++i)
            if (const auto ref = registerGridKey(GridHotkeys::topRowDigit(i), Option, GridHotkeys::kFirstMoveNumber + quint32(i),
                                                 QStringLiteral("move number unavailable code=")))
                layoutHotkeys.append(ref);
        return;
    }
    // Held Escape keeps its capture until released, so its release reaches nobody else.
    if (!gridOpen && !drag_.dropTargetsVisible() && !escapeDownAnywhere() && escapeHotkey) {
        if (platform_.hotkeys) platform_.hotkeys->unregisterHotkey(escapeHotkey);
        escapeHotkey = 0;
    }
}

// Tells whether a digit could name a cell now. With the side tray active that takes a hovered
// window card; otherwise it takes a moved, uncancelled drag whose own button is still down.
bool WindowTilingGridKeys::slotPointerStateHolds() const {
    if (WindowTrayPort::shared().active()) return drag_.sideTrayHoveredWindowID().has_value();
    if (!drag_.tracking || !drag_.moved || drag_.cancelled) return false;
    // The button state is a bit mask: with both bits set the value is 3, and 3 & 2 is non-zero for
    // a right drag. A left drag tests bit 1, so the other button alone does not keep it alive.
    const quint32 bit = drag_.rightDrag ? 2u : 1u;
    return platform_.input && (platform_.input->pressedMouseButtons() & bit);
}

// Works out how many slots should have keys now; 0 means that none should, which releases those
// still held.
void WindowTilingGridKeys::updateSlotHotkeys() {
    int n = 0;
    if (!drag_.editingGrid && (tilingGridIsOpen() || drag_.dropTargetsVisible()) && slotPointerStateHolds())
        if (const std::optional<WindowGridLayout> layout = drag_.overlayLayout()) n = GridHotkeys::slotCount(int(layout->cells.size()));
    // This has to come before the count is compared, because configureLayoutKeys drops the slot
    // keys and sets registeredSlotCount to 0.
    if (n > 0 && !layoutKeyHandlerInstalled) configureLayoutKeys();
    // Re-registered only when the count changes: this runs on every drag update.
    if (n == registeredSlotCount) return;
    unregisterGridKeys(slotHotkeys);
    registeredSlotCount = n;
    if (n == 0) return;
    const quint32 mods = slotModifiers();
    const QString failure = QStringLiteral("slot key unavailable code=");
    // The top-row digit and the keypad digit share one id, so either of them picks the same cell.
    // A refused key is logged and left out while the others still work.
    for (int i = 0; i < n; ++i)
        for (quint16 key : {GridHotkeys::topRowDigit(i), GridHotkeys::keypadDigit(i)})
            if (const auto ref = registerGridKey(key, mods, GridHotkeys::kFirstSlot + quint32(i), failure))
                slotHotkeys.append(ref);
}

// Return and keypad Enter are each taken with Command and with Command-Shift. One grab that
// succeeded is enough to make later calls return at once, so the chords are not registered twice.
void WindowTilingGridKeys::startArrangeKeyTap() {
    if (!arrangeKeyGrabs.isEmpty()) return;
    for (quint16 key : {GridHotkeys::kReturn, GridHotkeys::kKeypadEnter}) {
        if (const auto ref = registerGridKey(key, Command, GridHotkeys::kArrange, QString())) arrangeKeyGrabs.append(ref);
        if (const auto ref = registerGridKey(key, Command | Shift, GridHotkeys::kRotate, QString()))
            arrangeKeyGrabs.append(ref);
    }
    if (arrangeKeyGrabs.isEmpty()) WindowTilingDragController::progress(QStringLiteral("Could not capture grid arrangement shortcuts"));
}

void WindowTilingGridKeys::stopArrangeKeyTap() {
    unregisterGridKeys(arrangeKeyGrabs);
    // A chord dropped while held never reports its release.
    heldGridKeys_.remove(GridHotkeys::kArrange);
    heldGridKeys_.remove(GridHotkeys::kRotate);
}

// Can be called at any time: it compares the tour's state with the grabs held and changes only
// what differs. The held mark is removed with the grabs, as the release may not arrive after that
// and the next press would pass for a repeat.
void WindowTilingGridKeys::updateTourReturnKeys() {
    if (!drag_.gridTourActive()) {
        unregisterGridKeys(tourReturnGrabs);
        heldGridKeys_.remove(GridHotkeys::kTourNext);
        return;
    }
    if (!tourReturnGrabs.isEmpty()) return;
    for (quint16 key : {GridHotkeys::kReturn, GridHotkeys::kKeypadEnter})
        if (const auto ref = registerGridKey(key, 0, GridHotkeys::kTourNext, QString())) tourReturnGrabs.append(ref);
}

// Handles press and release. The held-key records are updated before it returns, so the following
// event is judged correctly even if the posted action has not run yet.
int WindowTilingGridKeys::handleGridHotkey(const platform::HotkeyEvent& event) {
    if (event.signature != gridHotkeySignature) return platform::HotkeyStatus::EventNotHandled;
    drag_.commandTapPending = false;
    bool repeat = false;
    if (event.pressed) {
        // Must be worked out before the id is inserted, or a first press would look held. A
        // release at time 5000 followed by a press at 5000 is a repeat, while a press at 5200 is
        // new. A timestamp of 0 skips the time test.
        repeat = heldGridKeys_.contains(event.id) ||
                 (event.timestamp && gridKeyReleasedAt_.value(event.id, 0) == event.timestamp);
        heldGridKeys_.insert(event.id);
    } else {
        heldGridKeys_.remove(event.id);
        gridKeyReleasedAt_.insert(event.id, event.timestamp);
    }
    // The event and the repeat flag are copied into the task, since the event reference may not
    // outlive this call. The grid's state is read when the task runs, so a grid closed in between
    // is seen as closed.
    platform_.scheduler->post([this, event, repeat] {
        const bool gridOpen = tilingGridIsOpen();
        if (event.id == GridHotkeys::kEscape) {
            if (!event.pressed) {
                // Completes the release that configureLayoutKeys and hideDropTargets put off while
                // Escape was held, once neither the grid nor a drag needs the key.
                if (!gridOpen && !drag_.dropTargetsVisible() && !escapeDownAnywhere() && escapeHotkey) {
                    if (platform_.hotkeys) platform_.hotkeys->unregisterHotkey(escapeHotkey);
                    escapeHotkey = 0;
                }
                return;
            }
            // The input monitor saw this very press first and ran the Escape order for it: once
            // is enough (a second run would close the grid after the tour or a picker).
            if (event.timestamp && event.timestamp == drag_.lastMonitoredEscapeTime) return;
            // A fresh press counts again; the key's repeats (also the release and press pairs of
            // the server's auto-repeat) stay used up. The grid timer no longer watches the key.
            if (!repeat) drag_.ignoreEditorEscape = false;
            if (!drag_.ignoreEditorEscape && (gridOpen || drag_.dropTargetsVisible())) {
                WLOG(QStringLiteral("[WindowTilingDrag] Escape consumed by grid"));
                drag_.handleEscape();
            }
            return;
        }
        // Releases of the other keys have done their work in the held-key records above; just
        // presses lead to an action.
        if (!event.pressed) return;
        using K = GridHotkeys::Action::Kind;
        const GridHotkeys::Action action = GridHotkeys::actionFor(event.id, repeat);
        switch (action.kind) {
        case K::moveSide: {
            const GridMergeSide side = gridMergeSide(action.value).value_or(GridMergeSide::left);
            drag_.moveFrontWindow(QStringLiteral("side=") + sideName(side), WindowTilingDragController::arrowPick(side));
            break;
        }
        case K::stepLayout: drag_.stepLayout(action.value); break;
        case K::selectSlot: drag_.selectSlot(action.value); break;
        case K::moveNumber:
            drag_.moveFrontWindow(GridHotkeys::moveNumberLabel(event.id),
                                  WindowTilingDragController::numberPick(action.value));
            break;
        case K::arrange:
            // The chord may have been pressed just before the grid closed or editing began, so
            // both are checked again here.
            if (gridOpen && !drag_.editingGrid) arrangeVisibleWindows(std::nullopt);
            break;
        case K::rotate:
            if (gridOpen && !drag_.editingGrid) WindowTilingManager::shared().rotateGridWindows();
            break;
        case K::tourNext:
            drag_.toolbarHooks().tourTakesReturn(36, 0, true, false);
            break;
        case K::escape:
        case K::none: break;
        }
    }, this);
    return platform::HotkeyStatus::NoError;
}

// Without a display UUID, the display under the mouse is used. Nothing happens when the grid is
// closed, the manager is busy or the side tray is active.
void WindowTilingGridKeys::arrangeVisibleWindows(const std::optional<QString>& displayUUID) {
    WindowTilingManager& tiling = WindowTilingManager::shared();
    // The tour does not hold the chord back: it only explains the toolbar, and a keyboard user
    // who presses Super+Return means it.
    if (!tilingGridIsOpen() || tiling.busy() || WindowTrayPort::shared().active()) return;
    // The layout the open grid shows comes first; the current layout stands in when the grid names
    // none.
    const WindowGridLayout layout = tiling.openGridLayout().value_or(tiling.currentLayout());
    std::optional<QString> display = displayUUID;
    if (!display) display = drag_.displayUUIDUnderMouse();
    // With tiling off, a message is shown instead. This comes before the repeat action and the
    // selected layout are touched, so a refused request leaves both as they were.
    if (!tiling.tilingEnabled()) {
        tiling.setNextMessageLifetime(8);
        tiling.setMessage(WindowArrangeRequests::arrangeTilingOffMessage);
        return;
    }
    // The arrangement is recorded for repeating by layout id, and the rotation state is cleared,
    // before the windows are arranged.
    tiling.setRepeatAction({WindowRepeatAction::Kind::arrange, layout.id});
    tiling.setGridRotationState(std::nullopt);
    tiling.selectLayout(layout, display);
    tiling.spaceLayouts().noteRecentLayoutOnDisplay(display);
    tiling.arrange(layout, display, true, true, false);
}

// Opening releases the arrows and also the Option chords, which live in the same list. On closing,
// configureLayoutKeys asks cellPickerOpen again, so the picker must already report itself closed
// or the arrows stay released.
void WindowTilingGridKeys::cellPickOpenChanged(bool open) {
    if (open) {
        unregisterGridKeys(layoutHotkeys);
        return;
    }
    if (tilingGridIsOpen()) configureLayoutKeys();
}

}  // namespace wendlow
