#pragma once

#include "platform/Scheduler.h"

#include <QObject>
#include <QStringList>

#include <chrono>

class QFileSystemWatcher;

namespace wendlow::platform {

// Follows folders for changes (a file added, removed or renamed in one of them or in a
// direct subfolder) and says so once a burst of changes has been quiet for `quiet`, on the
// scheduler's clock. A folder that does not exist yet is followed through the nearest folder
// above it that does, so creating it is seen too.
class FolderWatcher final : public QObject {
    Q_OBJECT
public:
    FolderWatcher(Scheduler* scheduler, QStringList folders, std::chrono::milliseconds quiet,
                  QObject* parent = nullptr);
    ~FolderWatcher() override;

    // The paths followed now (folders, their direct subfolders, the nearest existing parents).
    QStringList watchedPaths() const;

signals:
    void changed();

private:
    void rewatch();
    void noticed();

    Scheduler* scheduler_;
    QStringList folders_;
    std::chrono::milliseconds quiet_;
    QFileSystemWatcher* watcher_;
    Scheduler::TimerId pending_ = 0;
};

}  // namespace wendlow::platform
