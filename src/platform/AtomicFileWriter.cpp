#include "platform/AtomicFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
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

// A new file beside `target` that nobody else can have opened: created exclusively under a
// random name, never through a link.
int createTemporary(const QByteArray& target, QByteArray* name, mode_t mode) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray candidate = target + '.';
        for (int i = 0; i < 6; ++i) candidate += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
        const int fd = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) {
            *name = candidate;
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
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

}  // namespace wendlow::platform
