#include "services/windowlayout/WindowTilingManager.h"

#include "platform/KeyCodes.h"
#include "services/core/Shared.h"
#include "services/windowlayout/WindowAutoPlacer.h"
#include "services/windowlayout/WindowLayoutStore.h"
#include "services/windowlayout/WindowMinimumSizes.h"
#include "services/windowlayout/WindowSideTray.h"
#include "services/windowlayout/WindowTilingDragController.h"

#include <QDir>
#include <QSet>

namespace wendlow {

WENDLOW_DEFINE_SHARED(WindowTilingManager)

WindowTilingManager::WindowTilingManager(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {
    // The order matters: the layouts are read with the settings' column width, and the setup
    // fold needs the layouts and the Space defaults.
    minimumSizes_ = std::make_unique<WindowMinimumSizes>(platform_);
    engine();
    layoutStore_ = new WindowLayoutStore(platform_, this);
    connect(layoutStore_, &WindowLayoutStore::layoutListChanged, this, &WindowTilingManager::layoutListChanged);
    connect(layoutStore_, &WindowLayoutStore::spaceWindowDefaultsChanged, this,
            &WindowTilingManager::spaceWindowDefaultsChanged);
    layoutStore_->loadAliases();
    displays_ = LayoutDisplay::currentDisplays(*platform_.screens);
    loadSettings();
    layoutStore_->setWideColumns(wideColumns_);
    layoutStore_->loadSpaceWindowDefaults();
    loadSpaceState();
    loadAppPlacementPreferences();
    layoutStore_->loadLayouts();
    layoutStore_->migrateSetupsIfNeeded();
}

WindowTilingManager::~WindowTilingManager() {
    for (platform::Hotkeys::Ref ref : hotkeyRefs_) platform_.hotkeys->unregisterHotkey(ref);
    if (handlerInstalled_) platform_.hotkeys->removeHandler(tilingHotkeySignature);
}

QString WindowTilingManager::libraryURL() const {
    return QDir(QDir(platform_.folders.applicationSupport).filePath(QStringLiteral("WindowLayout")))
        .filePath(QStringLiteral("workspaces.json"));
}

void WindowTilingManager::rememberExternalFrontmostApp() {
    const std::optional<platform::RunningApp> front = platform_.workspace->frontmostApplication();
    // The workspace lists only apps with windows of their own, the regular apps here.
    if (!front || front->pid <= 0 || front->pid == platform_.workspace->ownPid()) return;
    lastExternalPID_ = front->pid;
}

void WindowTilingManager::displaysDidChange() {
    displays_ = LayoutDisplay::currentDisplays(*platform_.screens);
    emit displaysChanged();
    // Putting windows back after a display change comes with the window commands; until then
    // there is nothing to do once the displays are known.
}

void WindowTilingManager::refreshAutoPlacer() { WindowAutoPlacer::shared().refresh(); }

// ---- Start-up and tiling hotkeys ----

QString WindowTilingManager::refusedShortcutMessage(const QString& shortcut) {
    return QStringLiteral("Could not register ") + shortcut + QStringLiteral(". It may already be in use.");
}

void WindowTilingManager::start() {
    if (started_) return;
    started_ = true;
    rememberExternalFrontmostApp();
    // Each reaction runs on a later turn of the main queue.
    connect(platform_.workspace, &platform::Workspace::appActivated, this, [this] {
        platform_.scheduler->post([this] {
            rememberExternalFrontmostApp();
            refreshAutoPlacer();
        }, this);
    });
    connect(platform_.screens, &platform::Screens::screensChanged, this,
            [this] { platform_.scheduler->post([this] { displaysDidChange(); }, this); });
    if (platform_.keyboard)
        connect(platform_.keyboard, &platform::KeyboardLayout::layoutChanged, this,
                [this] { platform_.scheduler->post([this] { applySuggestedGridShortcut(); }, this); });
    registerHotkeys();
    WindowTilingDragController::shared().start();
    WindowAutoPlacer::shared().start();
    WindowSideTray::shared().recoverFromJournal();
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
