#include "app/UnixSocketConnection.h"

#include <QSocketNotifier>

#include <cerrno>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace wendlow::app {

namespace {

// Answers are single lines: a send buffer of a few of them is enough, and a peer that leaves
// them unread then holds up reading from it after a few requests rather than after thousands.
constexpr int kSendBufferBytes = 4096;

}  // namespace

UnixSocketConnection::UnixSocketConnection(int descriptor, const platform::Scheduler& clock, QObject* parent)
    : QObject(parent),
      descriptor_(descriptor),
      clock_(clock),
      readNotifier_(std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read)),
      writeNotifier_(std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Write)),
      lastActivityMs_(clock.monotonicMs()) {
    ::setsockopt(descriptor, SOL_SOCKET, SO_SNDBUF, &kSendBufferBytes, sizeof(kSendBufferBytes));
    writeNotifier_->setEnabled(false);
    connect(readNotifier_.get(), &QSocketNotifier::activated, this, &UnixSocketConnection::readyRead);
    connect(writeNotifier_.get(), &QSocketNotifier::activated, this, &UnixSocketConnection::flush);
}

UnixSocketConnection::~UnixSocketConnection() {
    readNotifier_.reset();
    writeNotifier_.reset();
    if (descriptor_ >= 0) ::close(descriptor_);
}

QByteArray UnixSocketConnection::read(qint64 limit) {
    if (descriptor_ < 0 || limit <= 0) return {};
    QByteArray data(qsizetype(qMin<qint64>(limit, 64 * 1024)), Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::recv(descriptor_, data.data(), size_t(data.size()), MSG_DONTWAIT);
        if (n > 0) {
            lastActivityMs_ = clock_.monotonicMs();
            data.truncate(qsizetype(n));
            return data;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return {};
        // End of stream or a broken connection: the peer has gone.
        abort();
        return {};
    }
}

bool UnixSocketConnection::hasUnreadInput() const {
    if (descriptor_ < 0 || !readNotifier_->isEnabled()) return false;
    pollfd waiting{descriptor_, POLLIN, 0};
    return ::poll(&waiting, 1, 0) > 0 && (waiting.revents & POLLIN);
}

void UnixSocketConnection::write(const QByteArray& data) {
    if (descriptor_ < 0) return;
    answered_ = true;
    pending_ += data;
    flush();
}

void UnixSocketConnection::closeAfterWriting() {
    if (descriptor_ < 0) return;
    closing_ = true;
    flush();
}

void UnixSocketConnection::flush() {
    while (descriptor_ >= 0 && !pending_.isEmpty()) {
        const ssize_t n = ::send(descriptor_, pending_.constData(), size_t(pending_.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n >= 0) {
            if (n > 0) lastActivityMs_ = clock_.monotonicMs();
            pending_.remove(0, qsizetype(n));
            continue;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            writeNotifier_->setEnabled(true);
            updateReading();
            return;
        }
        abort();
        return;
    }
    if (descriptor_ < 0) return;
    writeNotifier_->setEnabled(false);
    if (closing_) {
        abort();
        return;
    }
    updateReading();
}

void UnixSocketConnection::updateReading() {
    // Whatever a closing peer still sends is no longer read, and a peer that leaves its answers
    // unread is not read from until it takes them; a level-triggered notifier would spin on either.
    readNotifier_->setEnabled(!closing_ && pending_.isEmpty());
}

void UnixSocketConnection::abort() {
    if (descriptor_ < 0) return;
    readNotifier_->setEnabled(false);
    writeNotifier_->setEnabled(false);
    ::close(descriptor_);
    descriptor_ = -1;
    pending_.clear();
    emit closed();
    // Often called from one of its own notifiers' signals, so not deleted right here.
    deleteLater();
}

void UnixSocketConnection::dismiss(const QByteArray& farewell) {
    if (descriptor_ < 0) return;
    // One try without waiting: a peer that cannot take a line now is not waited for.
    if (!answered_) ::send(descriptor_, farewell.constData(), size_t(farewell.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
    abort();
}

}  // namespace wendlow::app

#include "moc_UnixSocketConnection.cpp"
