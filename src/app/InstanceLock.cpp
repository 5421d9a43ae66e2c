#include "app/InstanceLock.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wendlow::app {

InstanceLock::InstanceLock(QString path, QByteArray record) : path_(std::move(path)), record_(std::move(record)) {}

InstanceLock::~InstanceLock() { unlock(); }

InstanceLock::Result InstanceLock::tryOnce(QString* error) {
    const QByteArray name = QFile::encodeName(path_);
    for (;;) {
        if (fd_ < 0) fd_ = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ < 0) {
            *error = errno == ELOOP ? QStringLiteral("it is a link") : QString::fromLocal8Bit(std::strerror(errno));
            return Result::Failed;
        }
        // Whoever could put a file of their own here could make this start hand its requests
        // to them: only the user's own file is taken.
        struct stat own {};
        if (::fstat(fd_, &own) != 0 || !S_ISREG(own.st_mode) || own.st_uid != ::getuid()) {
            ::close(fd_);
            fd_ = -1;
            *error = QStringLiteral("it is not a file of this user's own");
            return Result::Failed;
        }
        if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK || errno == EINTR) return Result::Held;
            *error = QString::fromLocal8Bit(std::strerror(errno));
            return Result::Failed;
        }
        // The holder before removed the file after we opened it: a lock on it is a lock on a
        // file nobody else finds, so it starts over on the file at the path.
        struct stat held {}, named {};
        if (::fstat(fd_, &held) == 0 && ::stat(name.constData(), &named) == 0 && held.st_ino == named.st_ino &&
            held.st_dev == named.st_dev)
            break;
        ::close(fd_);
        fd_ = -1;
    }
    // As QLockFile writes it (pid, program, host), so that one reads this holder as alive.
    QByteArray holder =
        QByteArray::number(qint64(::getpid())) + "\nwendlow\n" + QSysInfo::machineHostName().toUtf8() + "\n";
    if (!record_.isEmpty()) holder += "listens " + record_ + "\n";
    if (::ftruncate(fd_, 0) == 0) {
        // The pid is only for messages: a short write leaves the lock held all the same.
        [[maybe_unused]] const ssize_t written = ::pwrite(fd_, holder.constData(), size_t(holder.size()), 0);
    }
    locked_ = true;
    return Result::Locked;
}

InstanceLock::Result InstanceLock::tryLock(int waitMs, QString* error) {
    if (locked_) return Result::Locked;
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        const Result result = tryOnce(error);
        if (result != Result::Held || deadline.hasExpired()) return result;
        // Another process's lock gives no event to wait on; its holder is starting or quitting.
        QThread::msleep(qMin<qint64>(10, qMax<qint64>(1, deadline.remainingTime())));
    }
}

void InstanceLock::unlock() {
    if (locked_) ::unlink(QFile::encodeName(path_).constData());
    locked_ = false;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

QList<QByteArray> InstanceLock::holderLines() const {
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return {};
    QByteArray text;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid()) {
        char buffer[4096];
        ssize_t n;
        while (text.size() < 64 * 1024 && ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)))
            if (n > 0) text.append(buffer, qsizetype(n));
    }
    ::close(fd);
    return text.split('\n');
}

qint64 InstanceLock::holderPid() const {
    bool ok = false;
    const qint64 pid = holderLines().value(0).trimmed().toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

QByteArray InstanceLock::holderRecord() const {
    for (const QByteArray& line : holderLines())
        if (line.startsWith("listens ")) return line.mid(8);
    return {};
}

}  // namespace wendlow::app
