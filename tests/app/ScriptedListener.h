#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace wendlow::test {

// A stand-in for the running instance at `path`, for answers the app gives only under load or
// from another version: on a thread of its own it answers each connection's first line with
// the next of `answers` (the last one again once they run out; an empty one closes without an
// answer, as an instance that ends meanwhile) and closes it, then calls `afterEach`.
class ScriptedListener {
public:
    ScriptedListener(const QString& path, QList<QByteArray> answers, std::function<void()> afterEach = {})
        : fd_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)), answers_(std::move(answers)),
          afterEach_(std::move(afterEach)) {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(addr.sun_path, name.constData(), size_t(name.size()));
        listening_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 && ::listen(fd_, 16) == 0;
        thread_ = std::thread([this] { serve(); });
    }
    ~ScriptedListener() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    bool listening() const { return listening_; }
    // The requests answered so far.
    int answered() const { return answered_; }

private:
    void serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const int peer = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (peer < 0) continue;
            QByteArray request;
            char buffer[4096];
            pollfd in{peer, POLLIN, 0};
            while (!request.contains('\n') && ::poll(&in, 1, 2000) > 0) {
                const ssize_t n = ::recv(peer, buffer, sizeof(buffer), 0);
                if (n <= 0) break;
                request.append(buffer, n);
            }
            // Counted before the peer can read it, so a peer that has its answer sees it counted.
            const int index = answered_++;
            const QByteArray answer = answers_.value(qMin<qsizetype>(index, answers_.size() - 1));
            if (!answer.isEmpty()) ::send(peer, (answer + '\n').constData(), size_t(answer.size() + 1), MSG_NOSIGNAL);
            ::close(peer);
            if (afterEach_) afterEach_();
        }
    }

    int fd_;
    const QList<QByteArray> answers_;
    const std::function<void()> afterEach_;
    bool listening_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<int> answered_{0};
    std::thread thread_;
};

}  // namespace wendlow::test
