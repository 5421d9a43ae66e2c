#include "app/UnixSocketServer.h"

#include "app/UnixSocketConnection.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <utility>

#include <poll.h>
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

UnixSocketServer::UnixSocketServer(platform::Scheduler& scheduler, QByteArray busyAnswer, QObject* parent)
    : QObject(parent), scheduler_(scheduler), busyAnswer_(std::move(busyAnswer)) {}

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
    scheduler_.cancel(std::exchange(resumeTimer_, 0));
    scheduler_.cancel(std::exchange(sweepTimer_, 0));
    if (descriptor_ < 0) return;
    notifier_.reset();
    ::close(descriptor_);
    descriptor_ = -1;
    ::unlink(QFile::encodeName(path_).constData());
    path_.clear();
}

void UnixSocketServer::acceptPending() {
    // A bounded batch per wake-up: a flood of peers cannot keep the thread from its other work,
    // and the notifier calls again while more wait.
    for (int batch = 0; descriptor_ >= 0 && resumeTimer_ == 0 && batch < kMaxConnections; ++batch) {
        const int fd = ::accept4(descriptor_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return;
            if (errno == EMFILE || errno == ENFILE) {
                // Out of descriptors, which accept() says even when nobody waits.
                if (!hasWaitingPeer()) return;
                // An idle connection of ours makes room for the peer that waits.
                if (dismissIdlest()) continue;
            }
            // Retrying at once would only spin until something else lets a descriptor go.
            pauseAccepting();
            return;
        }
        if (!isPeerSameUser(fd)) {
            ::close(fd);
            continue;
        }
        // At the cap the newcomer takes the place of the one idle longest, or is turned away.
        if (connections_.size() >= kMaxConnections && !dismissIdlest()) {
            refuse(fd);
            continue;
        }
        auto* connection = new UnixSocketConnection(fd, scheduler_, this);
        connections_.append(connection);
        connect(connection, &UnixSocketConnection::closed, this, [this, connection] {
            connections_.removeOne(connection);
            // A descriptor came free: whoever waits for one need not wait out the pause.
            resumeAccepting();
        });
        scheduleSweep();
        emit newConnection(connection);
    }
}

bool UnixSocketServer::hasWaitingPeer() const {
    pollfd listening{descriptor_, POLLIN, 0};
    return ::poll(&listening, 1, 0) > 0 && (listening.revents & POLLIN);
}

bool UnixSocketServer::dismissIdlest() {
    UnixSocketConnection* idlest = nullptr;
    for (UnixSocketConnection* c : std::as_const(connections_))
        if (!c->isAnswerPending() && (!idlest || c->lastActivityMs() < idlest->lastActivityMs())) idlest = c;
    if (!idlest) return false;
    idlest->dismiss(busyAnswer_);
    return true;
}

void UnixSocketServer::refuse(int descriptor) {
    ::send(descriptor, busyAnswer_.constData(), size_t(busyAnswer_.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
    ::close(descriptor);
}

void UnixSocketServer::pauseAccepting() {
    if (resumeTimer_ != 0 || !notifier_) return;
    notifier_->setEnabled(false);
    resumeTimer_ = scheduler_.after(kAcceptPause, [this] {
        resumeTimer_ = 0;
        resumeAccepting();
    }, this);
}

void UnixSocketServer::resumeAccepting() {
    if (!notifier_ || notifier_->isEnabled()) return;
    scheduler_.cancel(std::exchange(resumeTimer_, 0));
    notifier_->setEnabled(true);
}

void UnixSocketServer::scheduleSweep() {
    if (sweepTimer_ != 0 || connections_.isEmpty()) return;
    // Due when the connection idle longest would time out; those owed an answer are looked at
    // again a whole time-out later.
    const std::int64_t now = scheduler_.monotonicMs();
    std::int64_t next = kIdleTimeout.count();
    for (const UnixSocketConnection* c : std::as_const(connections_)) {
        const std::int64_t left = c->lastActivityMs() + kIdleTimeout.count() - now;
        if (!c->isAnswerPending() && left > 0) next = std::min(next, left);
    }
    sweepTimer_ = scheduler_.after(std::chrono::milliseconds(next), [this] {
        sweepTimer_ = 0;
        sweepIdle();
    }, this);
}

void UnixSocketServer::sweepIdle() {
    const std::int64_t now = scheduler_.monotonicMs();
    const QList<UnixSocketConnection*> open = connections_;
    for (UnixSocketConnection* c : open) {
        if (c->isAnswerPending() || now - c->lastActivityMs() < kIdleTimeout.count()) continue;
        // Data that waits was sent in time; the thread was busy elsewhere. It is read next.
        if (c->hasUnreadInput()) continue;
        c->dismiss(busyAnswer_);
    }
    scheduleSweep();
}

}  // namespace wendlow::app

#include "moc_UnixSocketServer.cpp"
