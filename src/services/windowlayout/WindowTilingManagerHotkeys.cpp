// The tiling hotkeys of WindowTilingManager: registering the user's bindings and running the
// action of a pressed one.

#include "platform/KeyCodes.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/windowlayout/WindowTilingManager.h"

#include <QSet>

namespace wendlow {

QString WindowTilingManager::refusedShortcutMessage(const QString& shortcut) {
    return QStringLiteral("Could not register ") + shortcut + QStringLiteral(". It may already be in use.");
}

// Rebuilds the whole registration from nothing, so it can be called after any change. When the
// manager is not started, is suspended or has shortcuts off, it stops after unregistering and no
// hotkey remains.
void WindowTilingManager::registerHotkeys() {
    for (platform::Hotkeys::Ref ref : hotkeyRefs_) platform_.hotkeys->unregisterHotkey(ref);
    hotkeyRefs_.clear();
    registeredActions_.clear();
    if (!started_ || !shortcutsEnabled_ || suspended_) return;
    QSet<QString> problems;
    // Installed once and kept across later calls; a failed attempt leaves the flag false and is
    // tried again next time.
    if (!handlerInstalled_) {
        handlerInstalled_ =
            platform_.hotkeys->installHandler(tilingHotkeySignature, [this](const platform::HotkeyEvent& event) {
                return handleHotkeyEvent(event);
            }) == platform::HotkeyStatus::NoError;
    }

    std::optional<QString> problem;
    // The last problem found becomes the hotkey message, while setMessage runs only for chords
    // that were not already a problem in the previous pass, so re-registering does not repeat the
    // same notice.
    auto report = [&](const QString& text, const QString& chordID) {
        problem = text;
        problems.insert(chordID);
        if (!announcedChordProblems_.contains(chordID)) setMessage(text);
    };
    QSet<QString> seen;
    for (const HotkeyAction& action : hotkeyActions()) {
        if (!tilingEnabled_ && !action.availableWithoutTiling) continue;
        const auto bound = shortcuts_.constFind(action.id);
        if (bound == shortcuts_.cend()) continue;
        const KeyboardShortcut chord = *bound;
        using namespace platform::Modifier;
        // A global chord without Command or Control would swallow ordinary typing.
        if (!(chord.modifiers & (Command | Control))) continue;
        // The first action in hotkeyActions order keeps a shared chord; later ones are reported as
        // duplicates and not registered.
        if (seen.contains(chord.id())) {
            report(duplicateShortcutMessage, chord.id());
            continue;
        }
        // Noted before the attempt, so a chord that is refused is not tried again for another
        // action.
        seen.insert(chord.id());
        platform::Hotkeys::Ref ref = 0;
        // The id is the index the action will have in registeredActions_, which grows only on
        // success. If the first action takes id 0 and the second is refused with id 1, the third
        // also gets id 1 and lands at index 1, so ids and indices stay in step.
        const int status = platform_.hotkeys->registerHotkey(chord.keyCode, chord.modifiers, tilingHotkeySignature,
                                                            quint32(registeredActions_.size()), &ref);
        // A zero reference counts as a refusal even with a good status, since zero is the value
        // ref starts with.
        if (status == platform::HotkeyStatus::NoError && ref != 0) {
            hotkeyRefs_.append(ref);
            registeredActions_.append(action.id);
        } else
            report(refusedShortcutMessage(chord.displayString()), chord.id());
    }
    // Replaced, not merged: a chord that works in one pass and fails in a later one is announced
    // again.
    announcedChordProblems_ = problems;
    setHotkeyMessage(problem);
}

void WindowTilingManager::setHotkeyMessage(const std::optional<QString>& message) {
    if (hotkeyMessage_ == message) return;
    hotkeyMessage_ = message;
    emit hotkeyMessageChanged();
}

int WindowTilingManager::handleHotkeyEvent(const platform::HotkeyEvent& event) {
    // A Command chord that fired a hotkey is never a Command tap.
    WindowTilingDragController::shared().commandTapPending = false;
    // The number means the action registered under it when the key was pressed: resolved
    // now, so that a re-registration before the task runs cannot put another action there.
    if (event.id >= quint32(registeredActions_.size())) return platform::HotkeyStatus::NoError;
    const QString action = registeredActions_[qsizetype(event.id)];
    // Posted so that the handler returns before the action runs. Suspension is tested inside the
    // task, as it may begin between the key press and that turn.
    platform_.scheduler->post([this, action] {
        if (suspended_) return;
        performHotkeyAction(action);
    }, this);
    return platform::HotkeyStatus::NoError;
}

// Tiles and arrangements are tried first because their ids are parsed into values; the rest are
// compared with fixed ids, and an unknown id does nothing.
void WindowTilingManager::performHotkeyAction(const QString& actionID) {
    using Action = TilingHotkeyAction;
    if (const std::optional<WindowTile> tile = Action::tile(actionID)) {
        snap(*tile, true);
        return;
    }
    if (const std::optional<WindowArrangement> arrangement = Action::arrangement(actionID)) {
        arrangeBuiltIn(*arrangement);
        return;
    }
    if (actionID == Action::screenNextID || actionID == Action::screenPreviousID ||
        actionID == Action::screenSwapNextID || actionID == Action::screenSwapPreviousID) {
        // Two flags cover the four ids: screenSwapPreviousID, for instance, gives direction -1
        // with swap true, and screenNextID gives 1 with swap false.
        const int direction = actionID == Action::screenNextID || actionID == Action::screenSwapNextID ? 1 : -1;
        const bool swap = actionID == Action::screenSwapNextID || actionID == Action::screenSwapPreviousID;
        runWindowCommand([this, direction, swap](std::function<void()> done) {
            moveWindowToOtherDisplay(direction, swap).start(std::move(done));
        });
    } else if (actionID == Action::undoID) {
        // Passing done as the completion keeps the command open until the restore has finished.
        runWindowCommand([this](std::function<void()> done) { restoreOriginalFrame().start(std::move(done)); });
    } else if (actionID == Action::dragID) {
        setDragEnabled(!dragEnabled_);
    } else if (actionID == Action::spaceDefaultsID) {
        activateSpaceWindowDefaults();
    } else if (actionID == Action::layoutPickerID) {
        toggleLayoutGrid();
    } else if (actionID == Action::sendToCellID) {
        sendFrontWindowToCell();
    } else if (const std::optional<int> number = Action::workspaceNumber(actionID)) {
        // The workspace is the one at that number now; it is restored on a later turn.
        if (*number < 1 || *number > workspaces().size()) return;
        // Numbers start at 1, so with three workspaces number 3 takes index 2 and number 4 has
        // already returned. The copy keeps the choice fixed if the list changes before the posted
        // task runs.
        const SavedWindowWorkspace workspace = workspaces()[*number - 1];
        platform_.scheduler->post([this, workspace] { restoreWorkspace(workspace).start([] {}); }, this);
    }
}

}  // namespace wendlow
