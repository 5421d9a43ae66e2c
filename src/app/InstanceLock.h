#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace wendlow::app {

// Which start of the app runs: an advisory lock (flock) on one file, held for the holder's
// whole life. The kernel lets go of it when the holder ends, however it ends, so a crash never
// leaves a lock behind. Nothing is synced to disk on the way: the lock decides who runs, and
// the file keeps nothing that must outlive the holder. The holder's pid is written into the
// file (first line) for messages about it, and after it what else the holder tells later
// starts (`record`: where it listens); a lock Qt's QLockFile takes on the same file excludes
// this one, and the other way round. Only a regular file of this user counts: a link, or a
// file another user put there, is refused.
class InstanceLock {
public:
    explicit InstanceLock(QString path, QByteArray record = {});
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    enum class Result { Locked, Held, Failed };
    // Takes the lock, waiting up to `waitMs` for a holder to let go; Failed (with `error`) when
    // the file cannot be opened.
    Result tryLock(int waitMs, QString* error);
    bool isLocked() const { return locked_; }
    // Removes the file while still holding it, so a start waiting on the old file tries again.
    void unlock();
    // The holder's pid as it wrote it; 0 when there is none to read.
    qint64 holderPid() const;
    // What the holder recorded; empty when there is none to read, or the file is not this
    // user's own.
    QByteArray holderRecord() const;

private:
    Result tryOnce(QString* error);
    // The holder's lines, read from a regular file of this user only.
    QList<QByteArray> holderLines() const;

    QString path_;
    QByteArray record_;
    int fd_ = -1;
    bool locked_ = false;
};

}  // namespace wendlow::app
