/*
 * Turns directory notices into one delayed changed() signal. Each notice first works out anew
 * which paths to watch, then restarts the quiet timer. The scheduler must outlive this object
 * while a timer is pending, since the destructor cancels it there.
 */
#include "platform/FolderWatcher.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSet>

namespace wendlow::platform {

FolderWatcher::FolderWatcher(Scheduler* scheduler, QStringList folders, std::chrono::milliseconds quiet,
                             QObject* parent)
    : QObject(parent), scheduler_(scheduler), folders_(std::move(folders)), quiet_(quiet),
      watcher_(new QFileSystemWatcher(this)) {
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &FolderWatcher::noticed);
    rewatch();
}

FolderWatcher::~FolderWatcher() {
    if (pending_ != 0) scheduler_->cancel(pending_);
}

QStringList FolderWatcher::watchedPaths() const { return watcher_->directories(); }

void FolderWatcher::rewatch() {
    QSet<QString> wanted;
    for (const QString& folder : std::as_const(folders_)) {
        const QString path = QDir::cleanPath(QDir(folder).absolutePath());
        if (QFileInfo(path).isDir()) {
            wanted.insert(path);
            const QDir dir(path);
            for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) wanted.insert(dir.filePath(sub));
            continue;
        }
        // Not there yet: its nearest existing parent sees it appear.
        QString parent = QFileInfo(path).path();
        while (!QFileInfo(parent).isDir() && parent != QFileInfo(parent).path()) parent = QFileInfo(parent).path();
        // For /a/b/c with only /a present, the climb goes from /a/b to /a; the root, being its own
        // parent, ends it.
        if (QFileInfo(parent).isDir()) wanted.insert(parent);
    }
    // Only the differences are applied, so a path that stays wanted keeps its watch without a gap.
    const QStringList now = watcher_->directories();
    QStringList gone;
    for (const QString& path : now)
        if (!wanted.contains(path)) gone.append(path);
    if (!gone.isEmpty()) watcher_->removePaths(gone);
    QStringList added;
    for (const QString& path : std::as_const(wanted))
        if (!now.contains(path)) added.append(path);
    if (!added.isEmpty()) watcher_->addPaths(added);
}

void FolderWatcher::noticed() {
    // A new subfolder or a created folder is followed from now on.
    rewatch();
    // With a quiet time of 200 ms, notices at 0 and 150 ms give one signal at about 350 ms.
    if (pending_ != 0) scheduler_->cancel(pending_);
    pending_ = scheduler_->after(quiet_, [this] {
        // Cleared before the signal, so neither a slot's doings nor the destructor cancel a timer
        // that has already fired.
        pending_ = 0;
        emit changed();
    }, this);
}

}  // namespace wendlow::platform

#include "moc_FolderWatcher.cpp"
