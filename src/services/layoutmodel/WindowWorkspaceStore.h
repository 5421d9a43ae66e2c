#pragma once

#include "services/layoutmodel/SavedWindowWorkspace.h"
#include "services/layoutmodel/WindowCommandError.h"

#include <QList>
#include <QString>

#include <optional>

namespace wendlow {

// The saved workspaces in "workspaces.json": one JSON array, pretty-printed with sorted keys,
// written atomically. A file that exists but cannot be read is kept as it is: its error is
// published and every write is refused until the next start. Main thread only.
class WindowWorkspaceStore {
public:
    explicit WindowWorkspaceStore(QString path) : path_(std::move(path)) {}

    // Reads the file once; no file gives an empty list.
    void load();
    const QList<SavedWindowWorkspace>& workspaces() const { return workspaces_; }
    const std::optional<QString>& storageError() const { return storageError_; }
    const QString& path() const { return path_; }

    // Writes the whole list and then holds it; the reason on failure, when nothing changed.
    std::optional<WindowCommandError> save(const QList<SavedWindowWorkspace>& workspaces);

    static const QString unreadablePrefix;

private:
    QString path_;
    QList<SavedWindowWorkspace> workspaces_;
    std::optional<QString> storageError_;
};

}  // namespace wendlow
