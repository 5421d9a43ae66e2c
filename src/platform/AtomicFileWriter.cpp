#include "platform/AtomicFileWriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wendlow::platform {

namespace {

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Where the bytes end up: for Links::Follow the file a link at `path` points to.
QString resolvedTarget(const QString& path, AtomicFileWriter::Links links) {
    const QFileInfo info(path);
    if (links == AtomicFileWriter::Links::Replace || !info.isSymLink()) return info.absoluteFilePath();
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;  // a dangling link names its new file
}

const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int kRandomLetters = 6;
// "<target>.wendlow-tmp-XXXXXX": a name no file of the user's is likely to have, so that the
// leftovers of a killed writer can be told apart and removed.
const QByteArray kTemporaryInfix = QByteArrayLiteral(".wendlow-tmp-");

// A new file beside `target` that nobody else can have opened: created exclusively under a
// random name, never through a link, and locked until it is renamed or removed so that no
// clean-up takes it from a running writer.
int createTemporary(const QByteArray& target, QByteArray* name, mode_t mode) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray candidate = target + kTemporaryInfix;
        for (int i = 0; i < kRandomLetters; ++i)
            candidate += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
        const int fd = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) {
            if (fd >= 0) ::flock(fd, LOCK_EX | LOCK_NB);
            *name = candidate;
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

bool isTemporaryName(const QString& name, const QString& targetName) {
    const QString prefix = targetName + QString::fromLatin1(kTemporaryInfix);
    if (name.size() != prefix.size() + kRandomLetters || !name.startsWith(prefix)) return false;
    for (qsizetype i = prefix.size(); i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))) return false;
    }
    return true;
}

bool writeAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

}  // namespace

bool AtomicFileWriter::write(const QString& path, const QByteArray& bytes, QString* error) {
    return write(path, bytes, Options{}, error);
}

bool AtomicFileWriter::write(const QString& path, const QByteArray& bytes, const Options& options, QString* error) {
    const QString target = resolvedTarget(path, options.links);
    auto fail = [&](const QString& why) {
        if (error) *error = QStringLiteral("cannot write %1: %2").arg(target, why);
        return false;
    };
    const QString folder = QFileInfo(target).absolutePath();
    if (options.createFolder && !QDir().mkpath(folder)) return fail(QStringLiteral("cannot create the folder"));

    const QByteArray targetName = QFile::encodeName(target);
    mode_t mode = 0666;
    bool setMode = false;
    struct stat existing {};
    if (options.mode) {
        mode = mode_t(*options.mode);
        setMode = true;
    } else if (::lstat(targetName.constData(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        mode = existing.st_mode & 07777;
        setMode = true;
    }

    QByteArray temporary;
    const int fd = createTemporary(targetName, &temporary, setMode ? mode & 0600 : mode);
    if (fd < 0) return fail(systemError(errno));
    auto discard = [&](int savedErrno) {
        ::unlink(temporary.constData());
        return fail(systemError(savedErrno));
    };
    if ((setMode && ::fchmod(fd, mode) != 0) || !writeAll(fd, bytes)) {
        const int saved = errno;
        ::close(fd);
        return discard(saved);
    }
    // Some file systems cannot sync (EINVAL); everything else is a failed write.
    if (options.sync && ::fsync(fd) != 0 && errno != EINVAL) {
        const int saved = errno;
        ::close(fd);
        return discard(saved);
    }
    if (::close(fd) != 0) return discard(errno);
    if (::rename(temporary.constData(), targetName.constData()) != 0) return discard(errno);

    // The rename itself lasts once the folder is synced; the new file is in place either way.
    if (!options.sync) return true;
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

int AtomicFileWriter::removeStaleTemporaries(const QString& path, std::chrono::seconds olderThan) {
    const QFileInfo target(resolvedTarget(path, Links::Follow));
    const QDir folder = target.absoluteDir();
    const qint64 cutoff = QDateTime::currentSecsSinceEpoch() - olderThan.count();
    int removed = 0;
    // No name filter: it would compile a regular expression at every store's first load.
    const QStringList candidates = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : candidates) {
        if (!isTemporaryName(name, target.fileName())) continue;
        const QByteArray file = QFile::encodeName(folder.filePath(name));
        const int fd = ::open(file.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info {};
        // A running writer holds its lock until the rename; a file changed lately may be one
        // whose writer has only just begun.
        const bool stale = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
                           info.st_mtime <= cutoff && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (stale && ::unlink(file.constData()) == 0) ++removed;
        ::close(fd);
    }
    return removed;
}

}  // namespace wendlow::platform
