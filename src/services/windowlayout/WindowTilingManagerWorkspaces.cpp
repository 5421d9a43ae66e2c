// Saved workspaces in WindowTilingManager: saving the visible windows under a name and moving
// them back later.

#include "services/arrangement/WindowCaptureService.h"
#include "services/arrangement/WindowTilingEngine.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "services/layoutmodel/WindowWorkspaceStore.h"

#include <QSet>

namespace wendlow {

namespace {

// Carries the layout error's number and description into a command error, so that saving and
// restoring report in one type.
WindowCommandError captureError(WindowLayoutError error) {
    return {WindowCommandError::captureDomain, int(error), description(error)};
}

}  // namespace

// Has to run before the accessors and saveWorkspaces() below, which use the store without a null
// check. A second call replaces the store, which ends references obtained from the old one.
void WindowTilingManager::loadWorkspaces() {
    workspaceStore_ = std::make_unique<WindowWorkspaceStore>(libraryURL());
    workspaceStore_->load();
}

const QList<SavedWindowWorkspace>& WindowTilingManager::workspaces() const { return workspaceStore_->workspaces(); }

const std::optional<QString>& WindowTilingManager::storageError() const { return workspaceStore_->storageError(); }

// An empty result means success, and workspacesChanged is emitted only then.
std::optional<WindowCommandError> WindowTilingManager::saveWorkspaces(const QList<SavedWindowWorkspace>& workspaces) {
    std::optional<WindowCommandError> error = workspaceStore_->save(workspaces);
    if (!error) emit workspacesChanged();
    return error;
}

QString WindowTilingManager::savedWorkspaceMessage(int windowCount, const QString& name) {
    // The name is filled in last, so a percent placeholder inside a workspace name is not replaced
    // by the count.
    return QStringLiteral("Saved %1 windows in %2.").arg(windowCount).arg(name);
}

QString WindowTilingManager::restoredWorkspaceMessage(int restored, int skipped) {
    return QStringLiteral(
               "Restored %1 windows; %2 unavailable or constrained. Windows on other Spaces and closed windows are "
               "left alone.")
        .arg(restored)
        .arg(skipped);
}

// Name and icon are taken by value because the coroutine frame must still own them after the
// capture has suspended it.
Async<WindowTilingManager::SaveWorkspaceResult> WindowTilingManager::saveWorkspace(QString name, QString icon) {
    // Another command holds the windows: say so rather than blame missing window control.
    if (busy_) co_return WindowCommandError::stillRunning();
    if (!canControlWindows()) co_return captureError(WindowLayoutError::accessibilityPermissionMissing);
    if (workspaces().size() >= SavedWindowWorkspace::maxCount) co_return WindowCommandError::tooMany();
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) co_return WindowCommandError::needsName();
    // Set after the checks, so a refused call does not touch the busy state. Each exit from here
    // on has to clear it again, or later commands would be turned away as still running.
    setBusy(true);

    const QList<LayoutDisplay> displays = LayoutDisplay::currentDisplays(*platform_.screens);
    platform::Platform& platform = platform_;
    // By reference only: GCC 12 destroys the by-value captures of a lambda made inside a
    // co_await expression twice. The frame keeps both alive until the capture has run.
    const WindowCaptureService::Result captured =
        co_await engine().run([&platform, &displays] { return WindowCaptureService(platform).captureLayout(displays); });
    if (const WindowLayoutError* error = std::get_if<WindowLayoutError>(&captured)) {
        setBusy(false);
        co_return captureError(*error);
    }
    const SavedWindowWorkspace workspace = SavedWindowWorkspace::make(trimmed, icon, std::get<WindowLayout>(captured));
    // The list is copied after the capture has finished, so the new workspace joins the list as it
    // is at that time.
    QList<SavedWindowWorkspace> list = workspaces();
    list.append(workspace);
    if (const std::optional<WindowCommandError> error = saveWorkspaces(list)) {
        setBusy(false);
        co_return *error;
    }
    setMessage(savedWorkspaceMessage(workspace.windowCount(), trimmed));
    setBusy(false);
    co_return workspace;
}

Async<void> WindowTilingManager::restoreWorkspace(SavedWindowWorkspace workspace) {
    // Ends silently in both cases; restoreWorkspaceCommand() makes the same checks first to be
    // able to report them.
    if (busy_ || !canControlWindows()) co_return;
    setBusy(true);
    const QList<LayoutDisplay> displays = LayoutDisplay::currentDisplays(*platform_.screens);
    QList<LayoutDisplay> saved;
    for (const LayoutApp& app : workspace.layout.apps)
        for (const LayoutWindow& window : app.windows)
            if (window.display) saved.append(*window.display);
    const QHash<LayoutDisplay, LayoutDisplay> matches = LayoutDisplay::matchSaved(saved, displays);
    // The pool holds the windows that are still free and shrinks as saved windows claim them.
    QList<TileWindow> pool = co_await engine().visibleWindows();

    int restored = 0, skipped = 0;
    for (const LayoutApp& app : workspace.layout.apps) {
        for (const LayoutWindow& savedWindow : app.windows) {
            QList<qsizetype> candidates;
            for (qsizetype i = 0; i < pool.size(); ++i)
                if (pool[i].bundleID == app.bundleIdentifier) candidates.append(i);
            std::optional<qsizetype> chosen;
            // An exact title wins; among equal titles the first in pool order is taken.
            for (qsizetype i : candidates)
                if (pool[i].title == savedWindow.title) {
                    chosen = i;
                    break;
                }
            // Titles change, so a lone window may match without one, but only if the app has one
            // free window and one saved window. A saved "Notes" then finds the only open window
            // "Draft"; with two open windows and no equal title it is skipped.
            if (!chosen && candidates.size() == 1 && app.windows.size() == 1) chosen = candidates.first();
            const std::optional<WindowPlacement> target =
                chosen ? WindowPlacement::resolve(savedWindow, displays, matches) : std::nullopt;
            // Covers both a saved window without a partner and a placement that could not be
            // resolved on the present displays.
            if (!target) {
                ++skipped;
                continue;
            }
            // Taking the window out of the pool keeps two saved windows from claiming the same
            // one. It happens once a target exists, so a window without a target stays available.
            const TileWindow window = pool.takeAt(*chosen);
            if (co_await place(window, target->frame, target->display, true, false, false))
                ++restored;
            else
                ++skipped;
        }
    }

    // Other apps are hidden only after a complete restore; one skipped window leaves them visible.
    if (hideOtherApps_ && restored > 0 && skipped == 0) {
        QSet<QString> layoutApps;
        for (const LayoutApp& app : workspace.layout.apps) layoutApps.insert(app.bundleIdentifier);
        // This process is excluded below, as are apps without a bundle id, which cannot be
        // compared with the saved apps.
        const qint64 own = platform_.workspace->ownPid();
        // The workspace lists the regular apps only; on X11 hiding an app minimises its windows.
        for (const platform::RunningApp& app : platform_.workspace->runningApplications())
            if (app.pid != own && !app.bundleID.isEmpty() && !layoutApps.contains(app.bundleID))
                platform_.windowControl->hideApp(app.pid);
    }
    // restoreWorkspaceCommand() reads these counts and the message after awaiting this coroutine.
    lastRestore_ = {restored, skipped};
    setMessage(restoredWorkspaceMessage(restored, skipped));
    setBusy(false);
}

Async<std::variant<QString, WindowCommandError>> WindowTilingManager::restoreWorkspaceCommand(QString id) {
    if (busy_) co_return WindowCommandError::stillRunning();
    if (!canControlWindows()) co_return captureError(WindowLayoutError::accessibilityPermissionMissing);
    std::optional<SavedWindowWorkspace> found;
    for (const SavedWindowWorkspace& w : workspaces())
        if (w.id.compare(id, Qt::CaseInsensitive) == 0) {
            found = w;
            break;
        }
    if (!found) co_return WindowCommandError::noSuchWorkspace();
    // Clears the counts of an earlier restore, which would be read below if restoreWorkspace()
    // returned early.
    lastRestore_ = {0, 0};
    co_await restoreWorkspace(*found);
    // A restore that put nothing back failed, and the command says so with its summary.
    if (lastRestore_.first == 0 && lastRestore_.second > 0) co_return WindowCommandError::nothingRestored(message_);
    // A partial restore counts as success: 3 restored and 2 skipped returns the summary. So does a
    // workspace with no windows, where both counts are 0.
    co_return message_;
}

}  // namespace wendlow
