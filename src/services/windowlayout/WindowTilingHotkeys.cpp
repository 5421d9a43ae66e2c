/*
 * Turns the stored shortcut bindings into global hotkeys and runs the bound action when one is
 * pressed. Registration walks the action catalogue, appends the id of each accepted action to a
 * list, and gives the platform its position there as the hotkey's number. A press brings that
 * number back; it is translated to an action id at once, and the action runs on a later scheduler
 * turn through the manager. The refs and the action ids are appended and cleared together, so a
 * number keeps meaning the action it was registered for until the next registration.
 */
#include "platform/KeyCodes.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/windowlayout/WindowTilingHotkeys.h"
#include "services/windowlayout/WindowTilingManager.h"

#include <QSet>

namespace wendlow {

const QString WindowTilingHotkeys::duplicateShortcutMessage =
    QStringLiteral("A window shortcut is assigned twice. Choose a different shortcut.");

WindowTilingHotkeys::WindowTilingHotkeys(WindowTilingManager& manager, platform::Platform& platform)
    : manager_(manager), platform_(platform) {}

// The installed handler captures this object, so it has to be removed before the object goes. The
// flag keeps an object that never installed one from removing a handler under the shared
// signature.
WindowTilingHotkeys::~WindowTilingHotkeys() {
    for (platform::Hotkeys::Ref ref : hotkeyRefs_) platform_.hotkeys->unregisterHotkey(ref);
    if (handlerInstalled_) platform_.hotkeys->removeHandler(tilingHotkeySignature);
}

QString WindowTilingHotkeys::refusedShortcutMessage(const QString& shortcut) {
    return QStringLiteral("Could not register ") + shortcut + QStringLiteral(". It may already be in use.");
}

void WindowTilingHotkeys::registerHotkeys() {
    // Old refs are released before anything is registered, so an unchanged chord cannot collide
    // with its own earlier registration.
    for (platform::Hotkeys::Ref ref : hotkeyRefs_) platform_.hotkeys->unregisterHotkey(ref);
    hotkeyRefs_.clear();
    registeredActions_.clear();
    // Returning here leaves hotkeyMessage_ and announcedChordProblems_ as they were, so a problem
    // announced before a suspension is not announced again after it.
    if (!manager_.isStarted() || !manager_.shortcutsEnabled() || manager_.suspended()) return;
    QSet<QString> problems;
    if (!handlerInstalled_) {
        // The handler stays installed through later registrations. A failed install leaves the
        // flag false, and the next registration tries again.
        handlerInstalled_ =
            platform_.hotkeys->installHandler(tilingHotkeySignature, [this](const platform::HotkeyEvent& event) {
                return handleHotkeyEvent(event);
            }) == platform::HotkeyStatus::NoError;
    }

    std::optional<QString> problem;
    // The last problem found becomes the lasting message. Every problem chord enters the new set,
    // announced or not; if known ones were left out, the same problem would be announced again on
    // every second registration.
    auto report = [&](const QString& text, const QString& chordID) {
        problem = text;
        problems.insert(chordID);
        if (!announcedChordProblems_.contains(chordID)) manager_.setMessage(text);
    };
    QSet<QString> seen;
    const QMap<QString, KeyboardShortcut>& shortcuts = manager_.shortcuts();
    for (const TilingHotkeyAction& action : TilingHotkeyAction::catalogue()) {
        if (!manager_.tilingEnabled() && !action.availableWithoutTiling) continue;
        const auto bound = shortcuts.constFind(action.id);
        if (bound == shortcuts.cend()) continue;
        const KeyboardShortcut chord = *bound;
        using namespace platform::Modifier;
        // A global chord without Command or Control would swallow ordinary typing.
        if (!(chord.modifiers & (Command | Control))) continue;
        // Catalogue order decides: the first action with a chord gets it, and later ones are
        // reported and left without a hotkey. The chord is noted before it is registered, so one
        // the platform refused is not tried again for a second action.
        if (seen.contains(chord.id())) {
            report(duplicateShortcutMessage, chord.id());
            continue;
        }
        seen.insert(chord.id());
        platform::Hotkeys::Ref ref = 0;
        // The number is the list size before the append: with two hotkeys registered the third
        // gets 2, and its id then lands at index 2. A refused chord appends nothing, so the next
        // chord takes the same number and no gap appears.
        const int status = platform_.hotkeys->registerHotkey(chord.keyCode, chord.modifiers, tilingHotkeySignature,
                                                            quint32(registeredActions_.size()), &ref);
        if (status == platform::HotkeyStatus::NoError && ref != 0) {
            hotkeyRefs_.append(ref);
            registeredActions_.append(action.id);
        } else
            report(chord.keptModifierProblem(platform_.hotkeys->modifiersKeptElsewhere())
                       .value_or(refusedShortcutMessage(chord.displayString())),
                   chord.id());
    }
    // The old set is replaced, not extended, so a chord that registers this time is announced
    // again if it fails later.
    announcedChordProblems_ = problems;
    setHotkeyMessage(problem);
}

void WindowTilingHotkeys::setHotkeyMessage(const std::optional<QString>& message) {
    if (hotkeyMessage_ == message) return;
    hotkeyMessage_ = message;
    emit hotkeyMessageChanged();
}

int WindowTilingHotkeys::handleHotkeyEvent(const platform::HotkeyEvent& event) {
    // A Command chord that fired a hotkey is never a Command tap.
    WindowTilingDragController::shared().commandTapPending = false;
    // The number means the action registered under it when the key was pressed: resolved
    // now, so that a re-registration before the task runs cannot put another action there.
    if (event.id >= quint32(registeredActions_.size())) return platform::HotkeyStatus::NoError;
    const QString action = registeredActions_[qsizetype(event.id)];
    // Suspension is tested when the task runs, because it may have begun after the key was
    // pressed.
    platform_.scheduler->post([this, action] {
        if (manager_.suspended()) return;
        performHotkeyAction(action);
    }, this);
    return platform::HotkeyStatus::NoError;
}

void WindowTilingHotkeys::performHotkeyAction(const QString& actionID) {
    using Action = TilingHotkeyAction;
    if (const std::optional<WindowTile> tile = Action::tile(actionID)) {
        manager_.snap(*tile, true);
        return;
    }
    if (const std::optional<WindowArrangement> arrangement = Action::arrangement(actionID)) {
        manager_.arrangeBuiltIn(*arrangement);
        return;
    }
    if (actionID == Action::screenNextID || actionID == Action::screenPreviousID ||
        actionID == Action::screenSwapNextID || actionID == Action::screenSwapPreviousID) {
        // Direction and swap are worked out separately from the same four ids:
        // screenSwapPreviousID, for example, gives -1 and true.
        const int direction = actionID == Action::screenNextID || actionID == Action::screenSwapNextID ? 1 : -1;
        const bool swap = actionID == Action::screenSwapNextID || actionID == Action::screenSwapPreviousID;
        // The done callback is handed on as the completion of the started work, so the command
        // counts as finished when the move ends, not when it starts.
        manager_.runWindowCommand([this, direction, swap](std::function<void()> done) {
            manager_.moveWindowToOtherDisplay(direction, swap).start(work_, std::move(done));
        });
    } else if (actionID == Action::undoID) {
        manager_.runWindowCommand(
            [this](std::function<void()> done) { manager_.restoreOriginalFrame().start(work_, std::move(done)); });
    } else if (actionID == Action::dragID) {
        manager_.setDragEnabled(!manager_.dragEnabled());
    } else if (actionID == Action::spaceDefaultsID) {
        manager_.activateSpaceWindowDefaults();
    } else if (actionID == Action::layoutPickerID) {
        manager_.toggleLayoutGrid();
        // Opened from the keyboard, the grid takes it: its cells are reached and read from it.
        if (manager_.dropLayout()) WindowTilingDragController::shared().giveGridTheKeyboard();
    } else if (actionID == Action::sendToCellID) {
        manager_.sendFrontWindowToCell();
    } else if (const std::optional<int> number = Action::workspaceNumber(actionID)) {
        // The workspace is the one at that number now, in the file as it is; it is restored on
        // a later turn.
        manager_.workspaceLibrary().reloadIfChanged();
        // Workspace numbers count from 1: number 1 takes index 0, and with three workspaces number
        // 4 does nothing. The range is tested after the reload because the list may have become
        // shorter.
        if (*number < 1 || *number > manager_.workspaces().size()) return;
        const SavedWindowWorkspace workspace = manager_.workspaces()[*number - 1];
        // The workspace is captured by value, so a change to the list before the task runs does
        // not alter what is restored.
        platform_.scheduler->post([this, workspace] { manager_.restoreWorkspace(workspace).start(work_, [] {}); }, this);
    }
}

}  // namespace wendlow

#include "moc_WindowTilingHotkeys.cpp"
