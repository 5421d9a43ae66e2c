#pragma once

#include <QByteArray>
#include <QObject>

#include <memory>

class QSocketNotifier;

namespace wendlow::app {

// One accepted connection of a Unix-domain stream socket, serviced on the thread that owns it
// through socket notifiers: reads and writes never block. Writes are buffered and flushed as
// the peer takes them. The connection ends (closed() once, then it deletes itself on the
// event loop) when the peer goes, on an error, or after closeAfterWriting() once all is sent.
class UnixSocketConnection : public QObject {
    Q_OBJECT
public:
    // Takes `descriptor`, which must be a connected, non-blocking stream socket.
    explicit UnixSocketConnection(int descriptor, QObject* parent = nullptr);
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

signals:
    void readyRead();
    void closed();

private:
    void flush();

    int descriptor_;
    std::unique_ptr<QSocketNotifier> readNotifier_;
    std::unique_ptr<QSocketNotifier> writeNotifier_;
    QByteArray pending_;
    bool closing_ = false;
};

}  // namespace wendlow::app
