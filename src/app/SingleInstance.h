#pragma once

#include "app/InstanceLock.h"
#include "platform/Scheduler.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

namespace wendlow::app {

class UnixSocketConnection;
class UnixSocketServer;

// Hands the JSON answer of a workspace command back to the start that asked.
using WorkspaceReply = std::function<void(QByteArray json)>;
// Tells the start that asked that its URLs or reopen have run.
using RequestDone = std::function<void()>;

// One running instance per user's data. A lock file beside the user's data, held for the life
// of the process, decides which start runs, whatever runtime folder each start is given (a
// login, `su -l`, an ssh session, cron): the holder listens on a local socket in its own
// private runtime folder and records that socket's path in the lock; a later start reads it
// there and hands its URLs (or a reopen request) over that socket, and exits. Only a lock
// file and a socket of this user are used, and only peers of the same user are trusted, in
// both directions.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role {
        Primary,    // this start holds the lock: it runs, and should listen() once Qt is up
        Forwarded,    // the running instance took the request: exit successfully
        Unconfirmed,  // the request was handed over but not acknowledged in time: it may still
                      // run, so it must not be sent again (see the error)
        Failed,       // nothing was handed over (see the error): exit with a failure, never run
                      // beside it
    };

    // `lockFolder` holds the lock (the app's data folder); `runtimeFolder` the socket, when
    // this start comes to listen: it must be the user's own, mode 0700.
    SingleInstance(QString lockFolder, QString runtimeFolder, QObject* parent = nullptr);
    // The lock and the socket in one folder.
    explicit SingleInstance(QString folder, QObject* parent = nullptr);
    // The folders of the user's data and runtime folder as the environment gives them.
    static std::unique_ptr<SingleInstance> fromEnvironment();
    ~SingleInstance() override;

    // Takes the lock, or hands `urls` (when empty, a reopen request) to the instance that
    // holds it. A holder that is still starting, or busy, gets until `timeoutMs` to answer. A
    // holder that took the request and went away without answering ran none of it: once the
    // lock is free this start takes it (and runs the request itself).
    Role acquire(const QStringList& urls, QString* error, int timeoutMs = kDefaultTimeoutMs);
    // Lets go of the lock taken (a start that has the app run apart from it).
    void release();
    // Starts answering later starts on `scheduler`'s thread, which times out idle peers;
    // only after acquire() gave Primary. Whatever of this user was left at the socket path is
    // removed first (nobody else holds the lock, so nobody listens on it); a folder with
    // something in it, or a file of another user, is left alone and reported.
    bool listen(platform::Scheduler& scheduler, QString* error);

    // Tries once to hand `urls` to whoever listens on the socket. Used by acquire() and by
    // tests that play a later start.
    // Done: the instance ran the request ("ok" comes once it has). Busy: the instance turned
    // the request away unrun (too many peers at once); try again. Unconfirmed: handed over,
    // but no answer came in time; asking again could run it twice. Dropped: handed over, and
    // the instance closed the connection without an answer (it was ending). NotUnderstood:
    // the instance does not know this kind of request; nothing ran.
    enum class Handover { Done, NoAnswer, Busy, Refused, Unconfirmed, Dropped, NotUnderstood };
    Handover forward(const QStringList& urls, int timeoutMs, QString* error) const;
    // Whether an instance of this user listens where the lock says (the app started apart
    // has come up).
    bool holderListens() const;

    // Sends one "workspace <JSON array of arguments>" request to the running instance and
    // waits for its one-line answer, "result <JSON>" (the line after "result "). NoAnswer when
    // nobody listens; Unconfirmed when the answer does not come in time; NotUnderstood when the
    // running instance does not take workspace commands.
    Handover askWorkspace(const QStringList& arguments, int timeoutMs, QByteArray* result, QString* error) const;

    // Where this start listens once it holds the lock: a name of its data folder's own in
    // its runtime folder, so instances of other data folders sharing that folder never meet.
    QString socketPath() const;
    QString lockPath() const;
    // Where the lock's holder says it listens; empty while nobody holds it or it has not said.
    QString holderSocketPath() const;

    // Creates the folder (mode 0700) when missing, tightens the mode of an own folder and
    // refuses one that is not a real folder owned by this user.
    static bool ensurePrivateFolder(const QString& folder, QString* error);

    // The wire format: one request per line, "open <url>" or "reopen"; at most this many
    // bytes per connection. The answer is one line, "ok" once the request has run, or
    // "error <reason>". A workspace
    // command is a connection of its own with one line, "workspace <JSON array>", answered
    // by "result <JSON>" once the command has run. Any other request is answered
    // kUnknownAnswer and runs nothing; a peer turned away or cut off before its request was
    // whole (too many peers, or idle too long) is told kBusyAnswer.
    static constexpr qint64 kMaxMessageBytes = 256 * 1024;
    static constexpr const char* kUnknownAnswer = "error unknown request";
    static constexpr const char* kBusyAnswer = "error busy";
    static constexpr int kDefaultTimeoutMs = 5000;
    // The exit status of a start (or workspace command) whose request was handed over but not
    // confirmed; 1 means nothing was handed over.
    static constexpr int kUnconfirmedStatus = 3;

signals:
    // A later start's URLs, or its reopen; `done` answers it once they have run (it does
    // nothing when the asker has gone).
    void urlsReceived(const QStringList& urls, const wendlow::app::RequestDone& done);
    void reopenRequested(const wendlow::app::RequestDone& done);
    // A workspace command from a later start; `reply` takes the JSON answer once (it does
    // nothing when the asker has gone).
    void workspaceRequested(const QStringList& arguments, const wendlow::app::WorkspaceReply& reply);

private:
    // One request line out and one answer line back. NotSent: nobody took the request, so it
    // may be tried again; Unanswered: it was handed over but no answer came in time; Dropped:
    // it was handed over and the peer closed before answering.
    enum class Exchange { NotSent, Refused, Unanswered, Dropped, Answered };
    Exchange exchange(const QByteArray& message, int timeoutMs, QByteArray* reply, QString* error) const;
    static Handover refusal(const QByteArray& reply, QString* error);
    // Empties the socket path of what a gone instance of this user left there.
    bool clearSocketPath(QString* error) const;
    // Why nobody can listen at the socket path, when something other than a socket is there.
    QString socketPathProblem() const;

    void handleConnection(UnixSocketConnection* connection);
    void handleWorkspaceRequest(UnixSocketConnection* connection, const QByteArray& json);
    QString lockFolder_;
    QString folder_;
    std::unique_ptr<InstanceLock> lock_;
    std::unique_ptr<UnixSocketServer> server_;
};

}  // namespace wendlow::app
