#pragma once

#include "platform/Platform.h"
#include "services/layoutmodel/Async.h"
#include "services/layoutmodel/SavedWindowWorkspace.h"
#include "services/layoutmodel/WindowCommandError.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <variant>

namespace wendlow {

class WindowTilingManager;
class WindowWorkspaceStore;

// The saved workspaces of the tiling manager: saving the visible windows under a name and
// moving them back later. Main thread only.
class WindowTilingWorkspaces : public QObject {
    Q_OBJECT
public:
    WindowTilingWorkspaces(WindowTilingManager& manager, platform::Platform& platform);
    ~WindowTilingWorkspaces() override;

    // Reads "workspaces.json" (the manager's `libraryURL`), at the manager's start-up.
    void load();
    // Reads it again when another program changed it since (a workspace added by hand, a copy
    // from another machine, a file made unreadable), publishing what it holds now. Every
    // command and every save calls it first, so none works on what the file no longer says.
    void reloadIfChanged();

    // The saved workspaces, oldest first.
    const QList<SavedWindowWorkspace>& workspaces() const;
    // Why "workspaces.json" could not be read when last read; while set, saving is refused.
    const std::optional<QString>& storageError() const;
    // Writes the whole list and publishes it; the reason when nothing was written.
    std::optional<WindowCommandError> saveWorkspaces(const QList<SavedWindowWorkspace>& workspaces);

    using SaveWorkspaceResult = std::variant<SavedWindowWorkspace, WindowCommandError>;
    // Captures the visible windows and saves them as a new workspace (at most five).
    Async<SaveWorkspaceResult> saveWorkspace(QString name, QString icon);
    // Moves the workspace's windows that are still open back to where they were saved; the
    // outcome is left in the manager's `message`. Does nothing while another window command runs.
    Async<void> restoreWorkspace(SavedWindowWorkspace workspace);
    // The restore of a workspace command: code 2 while a command runs, the capture error when
    // windows cannot be controlled, "no such file" for an unknown id, the summary as an error
    // (code 3) when no window could be moved back; else the summary.
    Async<std::variant<QString, WindowCommandError>> restoreWorkspaceCommand(QString id);
    static QString savedWorkspaceMessage(int windowCount, const QString& name);
    static QString restoredWorkspaceMessage(int restored, int skipped);

signals:
    void workspacesChanged();

private:
    WindowTilingManager& manager_;
    platform::Platform& platform_;
    std::unique_ptr<WindowWorkspaceStore> store_;
    // What the last restore did: windows moved back, windows it could not.
    std::pair<int, int> lastRestore_{0, 0};
};

}  // namespace wendlow
