#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QSocketNotifier;

namespace wendlow::app {

class UnixSocketConnection;

// A listening Unix-domain stream socket at a path, serviced on the thread that owns it: it
// accepts without blocking, and only peers of this same user (SO_PEERCRED); others are
// dropped unheard. The socket file is private to the user (mode 0600) and removed on close.
class UnixSocketServer : public QObject {
    Q_OBJECT
public:
    explicit UnixSocketServer(QObject* parent = nullptr);
    ~UnixSocketServer() override;

    // Fails (with why in `error`) when a file is in the way at `path`: removing a stale one is
    // the caller's decision.
    bool listen(const QString& path, QString* error);
    void close();

    // The client's side: a non-blocking descriptor connected to whoever listens at `path`, or
    // -1 (errno says why) when nobody does or the listener's queue is full.
    static int connectTo(const QString& path);
    // Whether the process at the other end of a connected socket runs as this user.
    static bool isPeerSameUser(int descriptor);

signals:
    // `connection` belongs to the server until it ends, when it deletes itself.
    void newConnection(wendlow::app::UnixSocketConnection* connection);

private:
    void acceptPending();

    int descriptor_ = -1;
    QString path_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace wendlow::app
