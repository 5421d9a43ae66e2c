#include "services/windowlayout/WindowTilingManager.h"

#include "platform/KeyCodes.h"
#include "services/core/Shared.h"
#include "services/windowlayout/WindowTilingDragController.h"

#include <QSet>

namespace wendlow {

WENDLOW_DEFINE_SHARED(WindowTilingManager)

WindowTilingManager::WindowTilingManager(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {
    loadCommandSettings();
    loadSpaceState();
}

WindowTilingManager::~WindowTilingManager() {
    for (platform::Hotkeys::Ref ref : hotkeyRefs_) platform_.hotkeys->unregisterHotkey(ref);
    if (handlerInstalled_) platform_.hotkeys->removeHandler(tilingHotkeySignature);
}

// ---- Start-up and tiling hotkeys ----

QString WindowTilingManager::refusedShortcutMessage(const QString& shortcut) {
    return QStringLiteral("Could not register ") + shortcut + QStringLiteral(". It may already be in use.");
}

void WindowTilingManager::start() {
    if (started_) return;
    started_ = true;
    registerHotkeys();
}

QList<WindowTilingManager::HotkeyAction> WindowTilingManager::hotkeyActions() const {
    // No tiling command has a shortcut yet.
    return {};
}

void WindowTilingManager::registerHotkeys() {
    for (platform::Hotkeys::Ref ref : hotkeyRefs_) platform_.hotkeys->unregisterHotkey(ref);
    hotkeyRefs_.clear();
    registeredActions_.clear();
    if (!started_ || !shortcutsEnabled_ || suspended_) return;
    if (!handlerInstalled_) {
        handlerInstalled_ =
            platform_.hotkeys->installHandler(tilingHotkeySignature, [this](const platform::HotkeyEvent& event) {
                return handleHotkeyEvent(event);
            }) == platform::HotkeyStatus::NoError;
    }

    std::optional<QString> message;
    QSet<QString> seen;
    const QList<HotkeyAction> actions = hotkeyActions();
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const std::optional<KeyboardShortcut>& chord = actions[i].shortcut;
        using namespace platform::Modifier;
        // A global chord without Command or Control would swallow ordinary typing.
        if (!chord || !(chord->modifiers & (Command | Control))) continue;
        if (seen.contains(chord->id())) {
            message = duplicateShortcutMessage;
            continue;
        }
        seen.insert(chord->id());
        platform::Hotkeys::Ref ref = 0;
        const int status = platform_.hotkeys->registerHotkey(chord->keyCode, chord->modifiers, tilingHotkeySignature,
                                                            quint32(registeredActions_.size()), &ref);
        if (status == platform::HotkeyStatus::NoError && ref != 0) {
            hotkeyRefs_.append(ref);
            registeredActions_.append(actions[i].id);
        } else
            message = refusedShortcutMessage(chord->displayString());
    }
    setHotkeyMessage(message);
}

int WindowTilingManager::handleHotkeyEvent(const platform::HotkeyEvent& event) {
    // A Command chord that fired a hotkey is never a Command tap.
    WindowTilingDragController::shared().commandTapPending = false;
    const quint32 id = event.id;
    platform_.scheduler->post([this, id] {
        // The number is a position in the latest registration: an event queued before a
        // re-registration runs what is registered under it now, or nothing.
        if (suspended_ || id >= quint32(registeredActions_.size())) return;
        performHotkeyAction(registeredActions_[qsizetype(id)]);
    }, this);
    return platform::HotkeyStatus::NoError;
}

void WindowTilingManager::performHotkeyAction(const QString&) {}

void WindowTilingManager::setHotkeyMessage(const std::optional<QString>& message) {
    if (hotkeyMessage_ == message) return;
    hotkeyMessage_ = message;
    emit hotkeyMessageChanged();
}

// ---- end of start-up and tiling hotkeys ----

}  // namespace wendlow
