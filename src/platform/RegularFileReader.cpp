/*
 * Reads a file with POSIX calls, checking type and size on the open descriptor rather than the
 * path, so that the checks and the read concern the same file. The size is tested against the
 * limit before reading and again as bytes arrive. A failure at any point returns no bytes, not
 * even those already read.
 */
#include "platform/RegularFileReader.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wendlow::platform {

std::optional<QByteArray> RegularFileReader::read(const QString& path, QString* error, qint64 maxBytes) {
    auto fail = [error](const QString& why) -> std::optional<QByteArray> {
        if (error) *error = why;
        return std::nullopt;
    };
    const QString tooLarge = QStringLiteral("Larger than %1 MB").arg(maxBytes / (1024 * 1024));
    // Opening never blocks (a pipe would wait for a writer); for a regular file it changes nothing.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return fail(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // Closing may overwrite errno, so it is saved for the message first.
        const int saved = errno;
        ::close(fd);
        return fail(QString::fromLocal8Bit(std::strerror(saved)));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(QStringLiteral("Not a regular file"));
    }
    // A file of exactly maxBytes is still accepted.
    if (info.st_size > maxBytes) {
        ::close(fd);
        return fail(tooLarge);
    }
    QByteArray bytes;
    bytes.reserve(qsizetype(info.st_size));
    for (;;) {
        char buffer[65536];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any data came; it is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int saved = errno;
            ::close(fd);
            return fail(QString::fromLocal8Bit(std::strerror(saved)));
        }
        // Zero means end of file, so an empty file gives an empty array, not none.
        if (n == 0) break;
        bytes.append(buffer, n);
        if (bytes.size() > maxBytes) {  // the file may grow while it is read
            ::close(fd);
            return fail(tooLarge);
        }
    }
    ::close(fd);
    return bytes;
}

}  // namespace wendlow::platform
