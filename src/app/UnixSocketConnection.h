#pragma once

#include "platform/Scheduler.h"

#include <QByteArray>
#include <QObject>

#include <cstdint>
#include <memory>

class QSocketNotifier;

namespace wendlow::app {

// One accepted connection of a Unix-domain stream socket, serviced on the thread that owns it
// through socket notifiers: reads and writes never block. Writes are buffered and flushed as
// the peer takes them; while the peer leaves answers unread, nothing more is read from it, so a
// peer that only writes cannot make the buffer grow. The connection ends (closed() once, then it
// deletes itself on the event loop) when the peer goes, on an error, or after
// closeAfterWriting() once all is sent.
class UnixSocketConnection : public QObject {
    Q_OBJECT
public:
    // Takes `descriptor`, which must be a connected, non-blocking stream socket. `clock` says
    // when data last moved.
    UnixSocketConnection(int descriptor, const platform::Scheduler& clock, QObject* parent = nullptr);
    ~UnixSocketConnection() override;

    bool isOpen() const { return descriptor_ >= 0; }
    // Whatever the peer has sent, at most `limit` bytes of it; empty when nothing waits. A peer
    // that has gone ends the connection here.
    QByteArray read(qint64 limit);
    void write(const QByteArray& data);
    // Stops reading, and ends the connection once everything written has gone out.
    void closeAfterWriting();
    // Ends it now; unsent data is dropped.
    void abort();
    // Ends it now, first telling a peer that was never answered `farewell`, when that fits
    // without waiting.
    void dismiss(const QByteArray& farewell);

    // The monotonic time at which a byte last moved either way (or the connection was made).
    std::int64_t lastActivityMs() const { return lastActivityMs_; }
    // Whether the peer's data waits unread while reading is on: it is not idle, only not yet served.
    bool hasUnreadInput() const;
    // While set, this side owes the peer an answer that takes its time: the connection does
    // not count as idle meanwhile.
    void setAnswerPending(bool pending) { answerPending_ = pending; }
    bool isAnswerPending() const { return answerPending_; }

signals:
    void readyRead();
    void closed();

private:
    void flush();
    void updateReading();

    int descriptor_;
    const platform::Scheduler& clock_;
    std::unique_ptr<QSocketNotifier> readNotifier_;
    std::unique_ptr<QSocketNotifier> writeNotifier_;
    QByteArray pending_;
    std::int64_t lastActivityMs_;
    bool closing_ = false;
    bool answered_ = false;
    bool answerPending_ = false;
};

}  // namespace wendlow::app
