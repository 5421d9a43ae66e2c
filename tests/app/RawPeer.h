#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace wendlow::test {

// A peer that speaks the single-instance wire format by hand, connected to the socket at `path`.
class RawPeer {
public:
    explicit RawPeer(const QString& path) : fd_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(addr.sun_path, name.constData(), size_t(name.size()));
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    }
    ~RawPeer() { close(); }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    bool connected() const { return connected_; }
    int descriptor() const { return fd_; }
    // Sends all of `data` (or as much as the server takes before it closes).
    void send(const QByteArray& data) {
        for (qsizetype sent = 0; sent < data.size();) {
            const ssize_t n = ::send(fd_, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += n;
        }
    }
    // The first line the server answers (without its end), or what came before it closed or
    // `timeoutMs` passed.
    QByteArray answer(int timeoutMs = 5000) {
        QByteArray reply;
        pollfd p{fd_, POLLIN, 0};
        char buffer[512];
        while (!reply.contains('\n') && ::poll(&p, 1, timeoutMs) > 0) {
            const ssize_t n = ::recv(fd_, buffer, sizeof(buffer), 0);
            if (n <= 0) break;
            reply.append(buffer, n);
        }
        return reply.left(reply.indexOf('\n'));
    }
    // What the server has sent so far and not yet taken, without waiting; ended() tells
    // whether it has closed its end.
    QByteArray takeAvailable() {
        QByteArray data;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(fd_, buffer, sizeof(buffer), MSG_DONTWAIT);
            if (n > 0) {
                data.append(buffer, n);
                continue;
            }
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) ended_ = true;
            return data;
        }
    }
    bool ended() const { return ended_; }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
    bool connected_ = false;
    bool ended_ = false;
};

}  // namespace wendlow::test
