#include "app/UnixSocketConnection.h"

#include <QSocketNotifier>

#include <cerrno>

#include <sys/socket.h>
#include <unistd.h>

namespace wendlow::app {

UnixSocketConnection::UnixSocketConnection(int descriptor, QObject* parent)
    : QObject(parent),
      descriptor_(descriptor),
      readNotifier_(std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read)),
      writeNotifier_(std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Write)) {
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

void UnixSocketConnection::write(const QByteArray& data) {
    if (descriptor_ < 0) return;
    pending_ += data;
    flush();
}

void UnixSocketConnection::closeAfterWriting() {
    if (descriptor_ < 0) return;
    closing_ = true;
    // Whatever the peer still sends is no longer read; a level-triggered notifier would spin on it.
    readNotifier_->setEnabled(false);
    flush();
}

void UnixSocketConnection::flush() {
    while (descriptor_ >= 0 && !pending_.isEmpty()) {
        const ssize_t n = ::send(descriptor_, pending_.constData(), size_t(pending_.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n >= 0) {
            pending_.remove(0, qsizetype(n));
            continue;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            writeNotifier_->setEnabled(true);
            return;
        }
        abort();
        return;
    }
    if (descriptor_ < 0) return;
    writeNotifier_->setEnabled(false);
    if (closing_) abort();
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

}  // namespace wendlow::app

#include "moc_UnixSocketConnection.cpp"
