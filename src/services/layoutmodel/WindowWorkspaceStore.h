#pragma once

#include "services/layoutmodel/SavedWindowWorkspace.h"
#include "services/layoutmodel/WindowCommandError.h"

#include <QList>
#include <QString>

#include <optional>

namespace wendlow {

// The saved workspaces in "workspaces.json": one JSON array, pretty-printed with sorted keys,
// written atomically. A file that exists but cannot be read is kept as it is: its error is
// published and every write is refused while it stays so. Another program may change the file
// while the app runs (a workspace added by hand, a copy from another machine): what is read
// before a save is the file as it is then. Main thread only.
class WindowWorkspaceStore {
public:
    explicit WindowWorkspaceStore(QString path) : path_(std::move(path)) {}

    // Reads the file; no file gives an empty list.
    void load();
    // Reads the file again when it is no longer what was last read or written here; true when
    // it was (its list or its error may have changed).
    bool reloadIfChanged();
    const QList<SavedWindowWorkspace>& workspaces() const { return workspaces_; }
    const std::optional<QString>& storageError() const { return storageError_; }
    const QString& path() const { return path_; }

    // Writes the whole list and then holds it; the reason on failure, when nothing changed.
    std::optional<WindowCommandError> save(const QList<SavedWindowWorkspace>& workspaces);

    static const QString unreadablePrefix;

private:
    // The file as it was last read or written: its bytes, none when missing or unreadable.
    struct Seen {
        bool exists = false;
        std::optional<QByteArray> bytes;
        bool operator==(const Seen&) const = default;
    };
    Seen look() const;

    QString path_;
    Seen seen_;
    QList<SavedWindowWorkspace> workspaces_;
    std::optional<QString> storageError_;
};

}  // namespace wendlow
