#pragma once

#include "platform/Scheduler.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

class QSocketNotifier;

namespace wendlow::app {

class UnixSocketConnection;

// A listening Unix-domain stream socket at a path, serviced on the thread that owns it: it
// accepts without blocking, and only peers of this same user (SO_PEERCRED); others are
// dropped unheard. The socket file is private to the user (mode 0600) and removed on close.
//
// A flood of peers cannot wear it out: at most kMaxConnections are open at once (a newcomer
// beyond that takes the place of the longest idle one, or is turned away when every one is
// owed an answer); a connection on which nothing moves for kIdleTimeout while nothing is owed
// to it is closed; and when the process runs out of descriptors, accepting pauses for
// kAcceptPause instead of retrying at once. A peer closed before it was answered is told
// `busyAnswer`, so it knows that nothing it sent was run.
class UnixSocketServer : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxConnections = 64;
    static constexpr std::chrono::milliseconds kIdleTimeout{5000};
    static constexpr std::chrono::milliseconds kAcceptPause{500};

    UnixSocketServer(platform::Scheduler& scheduler, QByteArray busyAnswer, QObject* parent = nullptr);
    ~UnixSocketServer() override;

    // Fails (with why in `error`) when a file is in the way at `path`: removing a stale one is
    // the caller's decision.
    bool listen(const QString& path, QString* error);
    void close();
    int connectionCount() const { return int(connections_.size()); }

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
    bool hasWaitingPeer() const;
    // Closes the open connection idle longest among those owed nothing; false when there is none.
    bool dismissIdlest();
    void refuse(int descriptor);
    void pauseAccepting();
    void resumeAccepting();
    void sweepIdle();
    void scheduleSweep();

    platform::Scheduler& scheduler_;
    const QByteArray busyAnswer_;
    int descriptor_ = -1;
    QString path_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QList<UnixSocketConnection*> connections_;
    platform::Scheduler::TimerId resumeTimer_ = 0;
    platform::Scheduler::TimerId sweepTimer_ = 0;
};

}  // namespace wendlow::app
