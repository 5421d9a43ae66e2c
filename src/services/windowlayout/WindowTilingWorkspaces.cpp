/*
 * Captures the visible windows into a named workspace, and later matches saved windows to open
 * ones and moves them back. load() has to run first, as it creates the store behind the list, the
 * storage error and the saves. Saving and restoring are coroutines that hold the manager's busy
 * flag across their awaits, so each exit after setBusy(true) must clear it. A restore leaves its
 * counts in lastRestore_ and its summary in the manager's message, where restoreWorkspaceCommand()
 * picks them up.
 */
#include "services/arrangement/WindowCaptureService.h"
#include "services/arrangement/WindowTilingEngine.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "services/windowlayout/WindowTilingWorkspaces.h"
#include "services/layoutmodel/WindowWorkspaceStore.h"

#include <QSet>

namespace wendlow {

namespace {

// The enum value becomes the error code within the capture domain, and its description becomes the
// text.
WindowCommandError workspaceCaptureError(WindowLayoutError error) {
    return {WindowCommandError::captureDomain, int(error), description(error)};
}

}  // namespace

WindowTilingWorkspaces::WindowTilingWorkspaces(WindowTilingManager& manager, platform::Platform& platform)
    : manager_(manager), platform_(platform) {}

// Defined here because the header only forward-declares WindowWorkspaceStore, and unique_ptr needs
// the complete type to delete it.
WindowTilingWorkspaces::~WindowTilingWorkspaces() = default;

void WindowTilingWorkspaces::load() {
    store_ = std::make_unique<WindowWorkspaceStore>(manager_.libraryURL());
    store_->load();
}

void WindowTilingWorkspaces::reloadIfChanged() {
    if (store_->reloadIfChanged()) emit workspacesChanged();
}

const QList<SavedWindowWorkspace>& WindowTilingWorkspaces::workspaces() const { return store_->workspaces(); }

const std::optional<QString>& WindowTilingWorkspaces::storageError() const { return store_->storageError(); }

std::optional<WindowCommandError> WindowTilingWorkspaces::saveWorkspaces(const QList<SavedWindowWorkspace>& workspaces) {
    std::optional<WindowCommandError> error = store_->save(workspaces);
    if (!error) emit workspacesChanged();
    return error;
}

QString WindowTilingWorkspaces::savedWorkspaceMessage(int windowCount, const QString& name) {
    return QStringLiteral("Saved %1 windows in %2.").arg(windowCount).arg(name);
}

QString WindowTilingWorkspaces::restoredWorkspaceMessage(int restored, int skipped) {
    return QStringLiteral(
               "Restored %1 windows; %2 unavailable or constrained. Windows on other Spaces and closed windows are "
               "left alone.")
        .arg(restored)
        .arg(skipped);
}

Async<WindowTilingWorkspaces::SaveWorkspaceResult> WindowTilingWorkspaces::saveWorkspace(QString name, QString icon) {
    // Another command holds the windows: say so rather than blame missing window control.
    if (manager_.busy()) co_return WindowCommandError::stillRunning();
    if (!manager_.canControlWindows()) co_return workspaceCaptureError(WindowLayoutError::accessibilityPermissionMissing);
    // Comes before the next two checks so that they judge the file as it is now.
    reloadIfChanged();
    if (storageError()) co_return WindowCommandError::unreadableStore();
    if (workspaces().size() >= SavedWindowWorkspace::maxCount) co_return WindowCommandError::tooMany();
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) co_return WindowCommandError::needsName();
    // The refusals above return before the flag is set and so need not clear it; those below must.
    manager_.setBusy(true);

    const QList<LayoutDisplay> displays = LayoutDisplay::currentDisplays(*platform_.screens);
    platform::Platform& platform = platform_;
    // By reference only: GCC 12 destroys the by-value captures of a lambda made inside a
    // co_await expression twice. The frame keeps both alive until the capture has run.
    const WindowCaptureService::Result captured =
        co_await manager_.engine().run([&platform, &displays] { return WindowCaptureService(platform).captureLayout(displays); });
    if (const WindowLayoutError* error = std::get_if<WindowLayoutError>(&captured)) {
        manager_.setBusy(false);
        co_return workspaceCaptureError(*error);
    }
    const SavedWindowWorkspace workspace = SavedWindowWorkspace::make(trimmed, icon, std::get<WindowLayout>(captured));
    // The file may have changed while the windows were read.
    reloadIfChanged();
    // Counted again because the reload may have added entries: four before the capture can be five
    // now, which leaves no room.
    if (workspaces().size() >= SavedWindowWorkspace::maxCount) {
        manager_.setBusy(false);
        co_return WindowCommandError::tooMany();
    }
    // Works on a copy, so only the save can change the store's list; appending keeps the oldest
    // first.
    QList<SavedWindowWorkspace> list = workspaces();
    list.append(workspace);
    if (const std::optional<WindowCommandError> error = saveWorkspaces(list)) {
        manager_.setBusy(false);
        co_return *error;
    }
    manager_.setMessage(savedWorkspaceMessage(workspace.windowCount(), trimmed));
    manager_.setBusy(false);
    co_return workspace;
}

// The workspace is taken by value because the loops keep references into it across co_await, while
// the store's list may change.
Async<void> WindowTilingWorkspaces::restoreWorkspace(SavedWindowWorkspace workspace) {
    // Leaves lastRestore_ and the message untouched, so restoreWorkspaceCommand() makes both
    // checks itself to return a reason.
    if (manager_.busy() || !manager_.canControlWindows()) co_return;
    manager_.setBusy(true);
    const QList<LayoutDisplay> displays = LayoutDisplay::currentDisplays(*platform_.screens);
    // Gathers the display of every saved window that has one, repeats included, so a single
    // matchSaved() call pairs them with the current displays before anything moves.
    QList<LayoutDisplay> saved;
    for (const LayoutApp& app : workspace.layout.apps)
        for (const LayoutWindow& window : app.windows)
            if (window.display) saved.append(*window.display);
    const QHash<LayoutDisplay, LayoutDisplay> matches = LayoutDisplay::matchSaved(saved, displays);
    QList<TileWindow> pool = co_await manager_.engine().visibleWindows();

    int restored = 0, skipped = 0;
    for (const LayoutApp& app : workspace.layout.apps) {
        for (const LayoutWindow& savedWindow : app.windows) {
            // Rebuilt for each saved window, since takeAt() below shifts the indices after the one
            // it removes.
            QList<qsizetype> candidates;
            for (qsizetype i = 0; i < pool.size(); ++i)
                if (pool[i].bundleID == app.bundleIdentifier) candidates.append(i);
            std::optional<qsizetype> chosen;
            for (qsizetype i : candidates)
                if (pool[i].title == savedWindow.title) {
                    chosen = i;
                    break;
                }
            // Allows for a changed title, but only when the pairing is unambiguous: one saved and
            // one remaining open window of the app match regardless of title, while two on either
            // side without an equal title mean a skip.
            if (!chosen && candidates.size() == 1 && app.windows.size() == 1) chosen = candidates.first();
            const std::optional<WindowPlacement> target =
                chosen ? WindowPlacement::resolve(savedWindow, displays, matches) : std::nullopt;
            if (!target) {
                ++skipped;
                continue;
            }
            // Removing the window stops a second saved window from claiming it: with two saved
            // under one title and only one open, the first takes it and the second is skipped.
            const TileWindow window = pool.takeAt(*chosen);
            if (co_await manager_.place(window, target->frame, target->display, true, false, false))
                ++restored;
            else
                ++skipped;
        }
    }

    // A partial restore hides nothing: 3 restored and 1 skipped leaves the other apps showing.
    if (manager_.hideOtherApps() && restored > 0 && skipped == 0) {
        QSet<QString> layoutApps;
        for (const LayoutApp& app : workspace.layout.apps) layoutApps.insert(app.bundleIdentifier);
        const qint64 own = platform_.workspace->ownPid();
        // The workspace lists the regular apps only; on X11 hiding an app minimises its windows.
        for (const platform::RunningApp& app : platform_.workspace->runningApplications())
            if (app.pid != own && !app.bundleID.isEmpty() && !layoutApps.contains(app.bundleID))
                platform_.windowControl->hideApp(app.pid);
    }
    // Counts and message are set before the busy flag clears, so code that waits for the flag
    // finds this restore's outcome.
    lastRestore_ = {restored, skipped};
    manager_.setMessage(restoredWorkspaceMessage(restored, skipped));
    manager_.setBusy(false);
}

Async<std::variant<QString, WindowCommandError>> WindowTilingWorkspaces::restoreWorkspaceCommand(QString id) {
    if (manager_.busy()) co_return WindowCommandError::stillRunning();
    if (!manager_.canControlWindows()) co_return workspaceCaptureError(WindowLayoutError::accessibilityPermissionMissing);
    // Holds a copy, so the match does not depend on the store's list afterwards.
    std::optional<SavedWindowWorkspace> found;
    for (const SavedWindowWorkspace& w : workspaces())
        if (w.id.compare(id, Qt::CaseInsensitive) == 0) {
            found = w;
            break;
        }
    if (!found) co_return WindowCommandError::noSuchWorkspace();
    // Cleared so that an early return from restoreWorkspace() cannot pass off an earlier restore's
    // counts as this one's.
    lastRestore_ = {0, 0};
    co_await restoreWorkspace(*found);
    // A restore that put nothing back failed, and the command says so with its summary.
    if (lastRestore_.first == 0 && lastRestore_.second > 0) co_return WindowCommandError::nothingRestored(manager_.message());
    // A workspace without windows also ends here, as 0 restored and 0 skipped is no failure;
    // neither is 1 restored with 4 skipped.
    co_return manager_.message();
}

}  // namespace wendlow

#include "moc_WindowTilingWorkspaces.cpp"
