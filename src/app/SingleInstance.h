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

// One running instance per user. A lock file in the user's private runtime folder, held for
// the life of the process, decides which start runs: the holder listens on a local socket
// beside it; a later start hands its URLs (or a reopen request) over that socket and exits.
// Only peers of the same user are trusted, in both directions.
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

    // `runtimeFolder` holds the lock and the socket; it must be the user's own, mode 0700.
    explicit SingleInstance(QString runtimeFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock, or hands `urls` (when empty, a reopen request) to the instance that
    // holds it. A holder that is still starting, or busy, gets until `timeoutMs` to answer.
    Role acquire(const QStringList& urls, QString* error, int timeoutMs = kDefaultTimeoutMs);
    // Starts answering later starts on `scheduler`'s thread, which times out idle peers;
    // only after acquire() gave Primary. Whatever of this user was left at the socket path is
    // removed first (nobody else holds the lock, so nobody listens on it); a folder with
    // something in it, or a file of another user, is left alone and reported.
    bool listen(platform::Scheduler& scheduler, QString* error);

    // Tries once to hand `urls` to whoever listens on the socket. Used by acquire() and by
    // tests that play a later start.
    // Busy: the instance turned the request away unrun (too many peers at once); try again.
    // Unconfirmed: handed over, but no answer came in time; asking again could run it twice.
    // NotUnderstood: the instance does not know this kind of request; nothing ran.
    enum class Handover { Done, NoAnswer, Busy, Refused, Unconfirmed, NotUnderstood };
    Handover forward(const QStringList& urls, int timeoutMs, QString* error) const;

    // Sends one "workspace <JSON array of arguments>" request to the running instance and
    // waits for its one-line answer, "result <JSON>" (the line after "result "). NoAnswer when
    // nobody listens; Unconfirmed when the answer does not come in time; NotUnderstood when the
    // running instance does not take workspace commands.
    Handover askWorkspace(const QStringList& arguments, int timeoutMs, QByteArray* result, QString* error) const;

    QString socketPath() const;
    QString lockPath() const;

    // Creates the folder (mode 0700) when missing, tightens the mode of an own folder and
    // refuses one that is not a real folder owned by this user.
    static bool ensurePrivateFolder(const QString& folder, QString* error);

    // The wire format: one request per line, "open <url>" or "reopen"; at most this many
    // bytes per connection. The answer is one line, "ok" or "error <reason>". A workspace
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
    void urlsReceived(const QStringList& urls);
    void reopenRequested();
    // A workspace command from a later start; `reply` takes the JSON answer once (it does
    // nothing when the asker has gone).
    void workspaceRequested(const QStringList& arguments, const wendlow::app::WorkspaceReply& reply);

private:
    // One request line out and one answer line back. NotSent: nobody took the request, so it
    // may be tried again; Unanswered: it was handed over but no answer came in time.
    enum class Exchange { NotSent, Refused, Unanswered, Answered };
    Exchange exchange(const QByteArray& message, int timeoutMs, QByteArray* reply, QString* error) const;
    static Handover refusal(const QByteArray& reply, QString* error);
    // Empties the socket path of what a gone instance of this user left there.
    bool clearSocketPath(QString* error) const;
    // Why nobody can listen at the socket path, when something other than a socket is there.
    QString socketPathProblem() const;

    void handleConnection(UnixSocketConnection* connection);
    void handleWorkspaceRequest(UnixSocketConnection* connection, const QByteArray& json);
    QString folder_;
    std::unique_ptr<InstanceLock> lock_;
    std::unique_ptr<UnixSocketServer> server_;
};

}  // namespace wendlow::app
