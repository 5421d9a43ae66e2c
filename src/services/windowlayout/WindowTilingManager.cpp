#include "services/windowlayout/WindowTilingManager.h"

#include "platform/KeyCodes.h"
#include "services/core/Shared.h"

#include <QSet>

namespace wendlow {

WENDLOW_DEFINE_SHARED(WindowTilingManager)

WindowTilingManager::WindowTilingManager(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {}

WindowTilingManager::~WindowTilingManager() {
    for (platform::Hotkeys::Ref ref : hotkeyRefs_) platform_.hotkeys->unregisterHotkey(ref);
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
    if (!started_ || !shortcutsEnabled_ || suspended_) return;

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
                                                            quint32(i + 1), &ref);
        if (status == platform::HotkeyStatus::NoError && ref != 0)
            hotkeyRefs_.append(ref);
        else
            message = refusedShortcutMessage(chord->displayString());
    }
    setHotkeyMessage(message);
}

void WindowTilingManager::setHotkeyMessage(const std::optional<QString>& message) {
    if (hotkeyMessage_ == message) return;
    hotkeyMessage_ = message;
    emit hotkeyMessageChanged();
}

// ---- end of start-up and tiling hotkeys ----

}  // namespace wendlow
