// The grid's keys: while the grid is open, or a drag shows its targets, arrows step layouts,
// digits pick cells, Option with an arrow or a digit moves the front window, Command-Return
// arranges and Command-Shift-Return rotates, and Escape closes things in a fixed order. Each
// key is a grab of its own chord under the grid's signature, never of the whole keyboard.

#include "platform/KeyCodes.h"
#include "services/core/Log.h"
#include "services/windowlayout/GridHotkeyRules.h"
#include "services/windowlayout/WindowSideTray.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/windowlayout/WindowTilingManager.h"

namespace wendlow {

namespace {

using platform::Modifier::Command;
using platform::Modifier::Option;
using platform::Modifier::Shift;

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

platform::Hotkeys::Ref WindowTilingDragController::registerGridKey(quint16 keyCode, quint32 modifiers, quint32 id,
                                                                    const QString& failure) {
    if (!platform_.hotkeys) return 0;
    platform::Hotkeys::Ref ref = 0;
    const int status = platform_.hotkeys->registerHotkey(keyCode, modifiers, gridHotkeySignature, id, &ref);
    if (status != platform::HotkeyStatus::NoError || !ref) {
        if (!failure.isEmpty()) progress(failure + QString::number(keyCode));
        return 0;
    }
    return ref;
}

void WindowTilingDragController::unregisterGridKeys(QList<platform::Hotkeys::Ref>& refs) {
    if (platform_.hotkeys)
        for (platform::Hotkeys::Ref ref : std::as_const(refs)) platform_.hotkeys->unregisterHotkey(ref);
    refs.clear();
}

bool WindowTilingDragController::escapeDownAnywhere() const { return escapeHeld(); }

quint32 WindowTilingDragController::slotModifiers() const {
    const WindowTilingManager& tiling = WindowTilingManager::shared();
    return GridHotkeys::slotModifiers(tilingGridIsOpen(), tiling.dragActivation(), tiling.dragModifier());
}

void WindowTilingDragController::configureLayoutKeys() {
    const bool gridOpen = tilingGridIsOpen();
    if (gridOpen && !editingGrid) startArrangeKeyTap();
    else stopArrangeKeyTap();
    updateTourReturnKeys();
    unregisterGridKeys(layoutHotkeys);
    unregisterGridKeys(slotHotkeys);
    registeredSlotCount = 0;
    if (!layoutKeyHandlerInstalled && platform_.hotkeys) {
        platform_.hotkeys->installHandler(
            gridHotkeySignature, [this](const platform::HotkeyEvent& e) { return handleGridHotkey(e); }, true);
        layoutKeyHandlerInstalled = true;
    }
    if ((gridOpen || dropTargetsVisible()) && !editingGrid) {
        captureGridEscape();
        // The picker's search field needs the arrows and digits while it is open.
        if (cellPickerOpen()) return;
        const quint32 mods = slotModifiers();
        const QString arrowFailure = QStringLiteral("layout arrow unavailable code=");
        for (auto [key, id] : {std::pair{GridHotkeys::kLeftArrow, GridHotkeys::kPreviousLayout},
                               std::pair{GridHotkeys::kRightArrow, GridHotkeys::kNextLayout}})
            if (const auto ref = registerGridKey(key, mods, id, arrowFailure)) layoutHotkeys.append(ref);
        if (!gridOpen) return;
        const QList<quint16>& arrows = GridHotkeys::moveArrowKeys();
        for (int i = 0; i < arrows.size(); ++i)
            if (const auto ref = registerGridKey(arrows[i], Option, GridHotkeys::kMoveLeft + quint32(i),
                                                 QStringLiteral("move arrow unavailable code=")))
                layoutHotkeys.append(ref);
        for (int i = 0; i < 10; ++i)
            if (const auto ref = registerGridKey(GridHotkeys::topRowDigit(i), Option, GridHotkeys::kFirstMoveNumber + quint32(i),
                                                 QStringLiteral("move number unavailable code=")))
                layoutHotkeys.append(ref);
        return;
    }
    // Held Escape keeps its capture until released, so its release reaches nobody else.
    if (!gridOpen && !dropTargetsVisible() && !escapeDownAnywhere() && escapeHotkey) {
        if (platform_.hotkeys) platform_.hotkeys->unregisterHotkey(escapeHotkey);
        escapeHotkey = 0;
    }
}

bool WindowTilingDragController::slotPointerStateHolds() const {
    if (WindowSideTray::shared().active()) return sideTrayHoveredWindowID().has_value();
    if (!tracking || !moved || cancelled) return false;
    const quint32 bit = rightDrag ? 2u : 1u;
    return platform_.input && (platform_.input->pressedMouseButtons() & bit);
}

void WindowTilingDragController::updateSlotHotkeys() {
    int n = 0;
    if (!editingGrid && (tilingGridIsOpen() || dropTargetsVisible()) && slotPointerStateHolds())
        if (const std::optional<WindowGridLayout> layout = overlayLayout()) n = GridHotkeys::slotCount(int(layout->cells.size()));
    if (n > 0 && !layoutKeyHandlerInstalled) configureLayoutKeys();
    // Re-registered only when the count changes: this runs on every drag update.
    if (n == registeredSlotCount) return;
    unregisterGridKeys(slotHotkeys);
    registeredSlotCount = n;
    if (n == 0) return;
    const quint32 mods = slotModifiers();
    const QString failure = QStringLiteral("slot key unavailable code=");
    for (int i = 0; i < n; ++i)
        for (quint16 key : {GridHotkeys::topRowDigit(i), GridHotkeys::keypadDigit(i)})
            if (const auto ref = registerGridKey(key, mods, GridHotkeys::kFirstSlot + quint32(i), failure))
                slotHotkeys.append(ref);
}

void WindowTilingDragController::startArrangeKeyTap() {
    if (!arrangeKeyGrabs.isEmpty()) return;
    for (quint16 key : {GridHotkeys::kReturn, GridHotkeys::kKeypadEnter}) {
        if (const auto ref = registerGridKey(key, Command, GridHotkeys::kArrange, QString())) arrangeKeyGrabs.append(ref);
        if (const auto ref = registerGridKey(key, Command | Shift, GridHotkeys::kRotate, QString()))
            arrangeKeyGrabs.append(ref);
    }
    if (arrangeKeyGrabs.isEmpty()) progress(QStringLiteral("Could not capture grid arrangement shortcuts"));
}

void WindowTilingDragController::stopArrangeKeyTap() {
    unregisterGridKeys(arrangeKeyGrabs);
    // A chord dropped while held never reports its release.
    heldGridKeys_.remove(GridHotkeys::kArrange);
    heldGridKeys_.remove(GridHotkeys::kRotate);
}

void WindowTilingDragController::updateTourReturnKeys() {
    if (!gridTourActive()) {
        unregisterGridKeys(tourReturnGrabs);
        heldGridKeys_.remove(GridHotkeys::kTourNext);
        return;
    }
    if (!tourReturnGrabs.isEmpty()) return;
    for (quint16 key : {GridHotkeys::kReturn, GridHotkeys::kKeypadEnter})
        if (const auto ref = registerGridKey(key, 0, GridHotkeys::kTourNext, QString())) tourReturnGrabs.append(ref);
}

int WindowTilingDragController::handleGridHotkey(const platform::HotkeyEvent& event) {
    if (event.signature != gridHotkeySignature) return platform::HotkeyStatus::EventNotHandled;
    commandTapPending = false;
    bool repeat = false;
    if (event.pressed) {
        repeat = heldGridKeys_.contains(event.id) ||
                 (event.timestamp && gridKeyReleasedAt_.value(event.id, 0) == event.timestamp);
        heldGridKeys_.insert(event.id);
    } else {
        heldGridKeys_.remove(event.id);
        gridKeyReleasedAt_.insert(event.id, event.timestamp);
    }
    platform_.scheduler->post([this, event, repeat] {
        const bool gridOpen = tilingGridIsOpen();
        if (event.id == GridHotkeys::kEscape) {
            if (!event.pressed) {
                if (!gridOpen && !dropTargetsVisible() && !escapeDownAnywhere() && escapeHotkey) {
                    if (platform_.hotkeys) platform_.hotkeys->unregisterHotkey(escapeHotkey);
                    escapeHotkey = 0;
                }
                return;
            }
            // A fresh press counts again; the key's repeats (also the release and press pairs of
            // the server's auto-repeat) stay used up. The grid timer no longer watches the key.
            if (!repeat) ignoreEditorEscape = false;
            if (!ignoreEditorEscape && (gridOpen || dropTargetsVisible())) {
                WLOG(QStringLiteral("[WindowTilingDrag] Escape consumed by grid"));
                handleEscape();
            }
            return;
        }
        if (!event.pressed) return;
        using K = GridHotkeys::Action::Kind;
        const GridHotkeys::Action action = GridHotkeys::actionFor(event.id, repeat);
        switch (action.kind) {
        case K::moveSide: {
            const GridMergeSide side = gridMergeSide(action.value).value_or(GridMergeSide::left);
            moveFrontWindow(QStringLiteral("side=") + sideName(side), arrowPick(side));
            break;
        }
        case K::stepLayout: stepLayout(action.value); break;
        case K::selectSlot: selectSlot(action.value); break;
        case K::moveNumber: moveFrontWindow(GridHotkeys::moveNumberLabel(event.id), numberPick(action.value)); break;
        case K::arrange:
            if (gridOpen && !editingGrid) arrangeVisibleWindows(std::nullopt);
            break;
        case K::rotate:
            if (gridOpen && !editingGrid) WindowTilingManager::shared().rotateGridWindows();
            break;
        case K::tourNext:
            tourTakesReturn(36, 0, true, false);
            break;
        case K::escape:
        case K::none: break;
        }
    }, this);
    return platform::HotkeyStatus::NoError;
}

void WindowTilingDragController::handleEscape() {
    if (cellPickerOpen()) {
        closeCellPicker(true);
        ignoreEditorEscape = true;
        return;
    }
    if (allLayoutsPopupOpen()) {
        closeAllLayoutsPopup();
        ignoreEditorEscape = true;
        return;
    }
    bool cleared = false;
    for (GridPanel& panel : gridPanels_)
        if (panel.surface && !panel.trayGrid && panel.surface->clearPendingRemoval()) cleared = true;
    if (clearLiveEditorRemovalChoices()) cleared = true;
    if (cleared) {
        ignoreEditorEscape = true;
        return;
    }
    if (tourTakesEscape()) {
        ignoreEditorEscape = true;
        return;
    }
    if (liveGridEditing() && !plusTileActive()) {
        endLiveGridEditing();
        ignoreEditorEscape = true;
        return;
    }
    escapeGesture();
}

void WindowTilingDragController::selectSlot(int index) {
    const std::optional<WindowGridLayout> layout = overlayLayout();
    if (!layout || index < 0 || index >= layout->cells.size()) return;
    if (WindowSideTray::shared().active()) {
        placeSideTrayHoveredWindow(index);
        return;
    }
    if (!tracking || !moved || cancelled) return;
    const quint32 bit = rightDrag ? 2u : 1u;
    if (!platform_.input || !(platform_.input->pressedMouseButtons() & bit)) return;
    numberedSlot = index;
    trace(QStringLiteral("slot.keyboard index=%1").arg(index + 1));
    requestWindowResolution();
    updatePreview();
}

void WindowTilingDragController::arrangeVisibleWindows(const std::optional<QString>& displayUUID) {
    WindowTilingManager& tiling = WindowTilingManager::shared();
    if (!tilingGridIsOpen() || tiling.busy() || WindowSideTray::shared().active() || gridTourActive()) return;
    const WindowGridLayout layout = tiling.openGridLayout().value_or(tiling.currentLayout());
    std::optional<QString> display = displayUUID;
    if (!display) display = displayUUIDUnderMouse();
    if (!tiling.tilingEnabled()) {
        tiling.setNextMessageLifetime(8);
        tiling.setMessage(WindowArrangeRequests::arrangeTilingOffMessage);
        return;
    }
    tiling.setRepeatAction({WindowRepeatAction::Kind::arrange, layout.id});
    tiling.setGridRotationState(std::nullopt);
    tiling.selectLayout(layout, display);
    tiling.spaceLayouts().noteRecentLayoutOnDisplay(display);
    tiling.arrange(layout, display, true, true, false);
}

void WindowTilingDragController::cellPickOpenChanged(bool open) {
    if (open) {
        unregisterGridKeys(layoutHotkeys);
        return;
    }
    if (tilingGridIsOpen()) configureLayoutKeys();
}

}  // namespace wendlow
