#include "services/windowlayout/WindowTilingManager.h"

#include "platform/KeyCodes.h"
#include "services/core/Shared.h"
#include "services/windowlayout/WindowAutoPlacer.h"
#include "services/layoutmodel/WindowLayoutStore.h"
#include "services/layoutmodel/WindowMinimumSizes.h"
#include "services/windowlayout/WindowSideTray.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/layoutmodel/WindowWorkspaceStore.h"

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
    loadWorkspaces();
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
    // Windows tiling placed follow their display's new work area, unless a command runs;
    // without window control this stays silent.
    const platform::Capabilities* capabilities = platform_.capabilities;
    if (busy_ || suspended_ || intents_.isEmpty() || !capabilities || !capabilities->canMoveOtherWindows()) return;
    setBusy(true);
    reapplyPlacementIntents().start([] {});
}

void WindowTilingManager::refreshAutoPlacer() { WindowAutoPlacer::shared().refresh(); }

// ---- Start-up and tiling hotkeys ----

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
    // An unreadable saved-workspace file lists as no workspaces and refuses every save: say
    // so once, or the user only sees them gone.
    if (const std::optional<QString>& unreadable = storageError()) {
        setNextMessageLifetime(8);
        setMessage(*unreadable);
    }
}

// ---- end of start-up and tiling hotkeys ----

}  // namespace wendlow

#include "moc_WindowTilingManager.cpp"
