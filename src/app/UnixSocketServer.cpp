#include "app/UnixSocketServer.h"

#include "app/UnixSocketConnection.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace wendlow::app {

namespace {

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// False when the path does not fit a socket address.
bool socketAddress(const QByteArray& path, sockaddr_un* address) {
    *address = sockaddr_un{};
    address->sun_family = AF_UNIX;
    if (size_t(path.size()) >= sizeof(address->sun_path)) return false;
    std::memcpy(address->sun_path, path.constData(), size_t(path.size()));
    return true;
}

}  // namespace

bool UnixSocketServer::isPeerSameUser(int descriptor) {
    struct ucred peer {};
    socklen_t length = sizeof(peer);
    return getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == getuid();
}

int UnixSocketServer::connectTo(const QString& path) {
    sockaddr_un address;
    if (!socketAddress(QFile::encodeName(path), &address)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        const int why = errno;
        ::close(fd);
        errno = why;
        return -1;
    }
    return fd;
}

UnixSocketServer::UnixSocketServer(QObject* parent) : QObject(parent) {}

UnixSocketServer::~UnixSocketServer() { close(); }

bool UnixSocketServer::listen(const QString& path, QString* error) {
    close();
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address;
    if (!socketAddress(name, &address)) {
        *error = QStringLiteral("the socket path %1 is too long").arg(path);
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = QStringLiteral("cannot make a socket: %1").arg(systemError());
        return false;
    }
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        *error = QStringLiteral("cannot listen on %1: %2").arg(path, systemError());
        ::close(fd);
        return false;
    }
    // Nobody can connect before listen(), so narrowing the mode here leaves no gap.
    if (::chmod(name.constData(), 0600) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        *error = QStringLiteral("cannot listen on %1: %2").arg(path, systemError());
        ::close(fd);
        ::unlink(name.constData());
        return false;
    }
    descriptor_ = fd;
    path_ = path;
    notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &UnixSocketServer::acceptPending);
    return true;
}

void UnixSocketServer::close() {
    if (descriptor_ < 0) return;
    notifier_.reset();
    ::close(descriptor_);
    descriptor_ = -1;
    ::unlink(QFile::encodeName(path_).constData());
    path_.clear();
}

void UnixSocketServer::acceptPending() {
    while (descriptor_ >= 0) {
        const int fd = ::accept4(descriptor_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            // EAGAIN: all taken. Anything else (out of descriptors) is tried again at the next
            // notification rather than spun on here.
            return;
        }
        if (!isPeerSameUser(fd)) {
            ::close(fd);
            continue;
        }
        emit newConnection(new UnixSocketConnection(fd, this));
    }
}

}  // namespace wendlow::app

#include "moc_UnixSocketServer.cpp"
