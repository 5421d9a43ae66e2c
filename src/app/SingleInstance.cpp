#include "app/SingleInstance.h"

#include "app/UnixSocketConnection.h"
#include "app/UnixSocketServer.h"
#include "platform/ApplicationSupportFolder.h"
#include "platform/RuntimeFolder.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaMethod>
#include <QPointer>
#include <QScopeGuard>

#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace wendlow::app {

namespace {

QByteArray requestFor(const QStringList& urls) {
    if (urls.isEmpty()) return "reopen\n";
    QByteArray message;
    for (const QString& url : urls) {
        QString oneLine = url;
        oneLine.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        message += "open " + oneLine.toUtf8() + "\n";
    }
    return message;
}

// " (pid N)" of the lock's holder, empty when it cannot be read.
QString holderText(const InstanceLock& lock) {
    const qint64 pid = lock.holderPid();
    return pid ? QStringLiteral(" (pid %1)").arg(pid) : QString();
}

int remainingMs(const QDeadlineTimer& deadline) { return int(qMax<qint64>(0, deadline.remainingTime())); }

}  // namespace

SingleInstance::SingleInstance(QString lockFolder, QString runtimeFolder, QObject* parent)
    : QObject(parent), lockFolder_(std::move(lockFolder)), folder_(std::move(runtimeFolder)) {}

SingleInstance::SingleInstance(QString folder, QObject* parent) : SingleInstance(folder, folder, parent) {}

std::unique_ptr<SingleInstance> SingleInstance::fromEnvironment() {
    return std::make_unique<SingleInstance>(platform::applicationSupportFolderFromEnvironment(),
                                            platform::runtimeFolderFromEnvironment());
}

SingleInstance::~SingleInstance() {
    // The socket goes first, so that a start which then takes the lock finds no listener.
    if (server_) server_->close();
    server_.reset();
    if (lock_) lock_->unlock();
}

QString SingleInstance::socketPath() const {
    const QByteArray data = QDir::cleanPath(QDir(lockFolder_).absolutePath()).toUtf8();
    const QByteArray name = QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex().left(12);
    return QDir(folder_).filePath(QStringLiteral("wendlow-%1.sock").arg(QString::fromLatin1(name)));
}

QString SingleInstance::lockPath() const { return QDir(lockFolder_).filePath(QStringLiteral("wendlow.lock")); }

QString SingleInstance::holderSocketPath() const {
    const QString path = QFile::decodeName(InstanceLock(lockPath()).holderRecord());
    return QDir::isAbsolutePath(path) ? path : QString();
}

bool SingleInstance::ensurePrivateFolder(const QString& folder, QString* error) {
    const QByteArray path = QFile::encodeName(folder);
    struct stat st {};
    if (lstat(path.constData(), &st) != 0) {
        if (errno != ENOENT) {
            *error = QStringLiteral("cannot use the runtime folder %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        QDir().mkpath(QFileInfo(folder).absolutePath());
        if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
            *error = QStringLiteral("cannot create the runtime folder %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        if (lstat(path.constData(), &st) != 0) {
            *error = QStringLiteral("cannot use the runtime folder %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
    }
    if (!S_ISDIR(st.st_mode)) {
        *error = QStringLiteral("the runtime folder %1 is not a folder (a link or a file is not accepted)").arg(folder);
        return false;
    }
    if (st.st_uid != getuid()) {
        *error = QStringLiteral("the runtime folder %1 belongs to another user; remove it or set XDG_RUNTIME_DIR").arg(folder);
        return false;
    }
    if ((st.st_mode & 077) != 0 && chmod(path.constData(), 0700) != 0) {
        *error = QStringLiteral("cannot make the runtime folder %1 private: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

SingleInstance::Exchange SingleInstance::exchange(const QByteArray& message, int timeoutMs, QByteArray* reply,
                                                  QString* error) const {
    const QDeadlineTimer deadline(timeoutMs);
    const QString path = holderSocketPath();
    // Nobody holds the lock, or its holder has not said yet where it listens.
    if (path.isEmpty()) return Exchange::NotSent;
    struct stat st {};
    // A socket that is not there (yet), or something else in its place (reported once the
    // start gives up), takes nothing.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISSOCK(st.st_mode)) return Exchange::NotSent;
    if (st.st_uid != ::getuid()) {
        *error = QStringLiteral("the socket %1 belongs to another user").arg(path);
        return Exchange::Refused;
    }
    const int fd = UnixSocketServer::connectTo(path);
    if (fd < 0) return Exchange::NotSent;
    const auto closeSocket = qScopeGuard([fd] { ::close(fd); });
    if (!UnixSocketServer::isPeerSameUser(fd)) {
        *error = QStringLiteral("the socket %1 is held by a process of another user").arg(path);
        return Exchange::Refused;
    }
    // Whether the socket became ready for `events` (or failed) before the deadline.
    const auto ready = [&](short events) {
        for (;;) {
            pollfd wanted{fd, events, 0};
            const int n = ::poll(&wanted, 1, remainingMs(deadline));
            if (n < 0 && errno == EINTR) continue;
            return n > 0;
        }
    };
    for (qsizetype sent = 0; sent < message.size();) {
        const ssize_t n = ::send(fd, message.constData() + sent, size_t(message.size() - sent), MSG_NOSIGNAL);
        if (n > 0) sent += qsizetype(n);
        else if (n < 0 && errno == EINTR) continue;
        else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && ready(POLLOUT)) continue;
        // Part of it may run (its whole lines), so only a request not begun may be sent again.
        else if (sent == 0) return Exchange::NotSent;
        else return n < 0 && (errno == EPIPE || errno == ECONNRESET) ? Exchange::Dropped : Exchange::Unanswered;
    }
    reply->clear();
    char buffer[4096];
    while (!reply->contains('\n') && reply->size() <= kMaxMessageBytes) {
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n > 0) reply->append(buffer, qsizetype(n));
        else if (n == 0 || (n < 0 && errno == ECONNRESET)) return Exchange::Dropped;  // the peer went first
        else if (n < 0 && errno == EINTR) continue;
        else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && ready(POLLIN)) continue;
        else return Exchange::Unanswered;  // the deadline passed before a whole line
    }
    // An answer longer than any the instance gives reads as no known answer.
    reply->truncate(qMax<qsizetype>(0, reply->indexOf('\n')));
    return Exchange::Answered;
}

SingleInstance::Handover SingleInstance::refusal(const QByteArray& reply, QString* error) {
    if (reply == kBusyAnswer) {
        *error = QStringLiteral("the running instance was too busy with other requests to take this one");
        return Handover::Busy;
    }
    if (reply == kUnknownAnswer) {
        *error = QStringLiteral("the running instance did not know the request");
        return Handover::NotUnderstood;
    }
    *error = reply.startsWith("error ") ? QStringLiteral("the running instance refused the request: %1")
                                              .arg(QString::fromUtf8(reply.mid(6)))
                                        : QStringLiteral("the running instance gave an unknown answer");
    return Handover::Refused;
}

SingleInstance::Handover SingleInstance::forward(const QStringList& urls, int timeoutMs, QString* error) const {
    const QByteArray message = requestFor(urls);
    if (message.size() > kMaxMessageBytes) {
        *error = QStringLiteral("the URLs given are too long to hand to the running instance (%1 bytes, at most %2)")
                     .arg(message.size())
                     .arg(kMaxMessageBytes);
        return Handover::Refused;
    }
    // Waits for the running instance to acknowledge, so the caller exits only once it's handled.
    QByteArray reply;
    switch (exchange(message, timeoutMs, &reply, error)) {
    case Exchange::NotSent: return Handover::NoAnswer;
    case Exchange::Unanswered: return Handover::Unconfirmed;
    case Exchange::Dropped: return Handover::Dropped;
    case Exchange::Refused: return Handover::Refused;
    case Exchange::Answered: break;
    }
    return reply == "ok" ? Handover::Done : refusal(reply, error);
}

SingleInstance::Role SingleInstance::acquire(const QStringList& urls, QString* error, int timeoutMs) {
    if (!QDir().mkpath(lockFolder_)) {
        *error = QStringLiteral("cannot create the folder %1 for the lock").arg(lockFolder_);
        return Role::Failed;
    }
    lock_ = std::make_unique<InstanceLock>(lockPath(), QFile::encodeName(socketPath()));
    const QDeadlineTimer deadline(timeoutMs);
    QString busy;
    QString lockError;
    // Handed over to a holder that then closed without an answer: it was ending, and ran
    // nothing of it. Once the lock is free nobody can still run it, so this start does.
    bool dropped = false;
    for (;;) {
        switch (lock_->tryLock(0, &lockError)) {
        case InstanceLock::Result::Locked: return Role::Primary;
        case InstanceLock::Result::Held: break;
        case InstanceLock::Result::Failed:
            *error = QStringLiteral("cannot take the lock %1: %2").arg(lockPath(), lockError);
            return Role::Failed;
        }
        const QString unconfirmed = QStringLiteral("Wendlow is already running%1 and was handed this request, but did "
                                                   "not confirm it within %2 s; it may still run, so do not repeat it")
                                        .arg(holderText(*lock_))
                                        .arg(double(timeoutMs) / 1000.0);
        switch (forward(urls, remainingMs(deadline), error)) {
        case Handover::Done:
            return Role::Forwarded;
        case Handover::Refused:
        case Handover::NotUnderstood:
            return Role::Failed;
        case Handover::Unconfirmed:
            *error = unconfirmed;
            return Role::Unconfirmed;
        case Handover::Dropped:
            dropped = true;
            break;
        case Handover::Busy:
            // Nothing of it ran: asked again after the pause below.
            busy = QStringLiteral(" (it was too busy with other requests)");
            break;
        case Handover::NoAnswer:
            break;
        }
        // The holder may be starting and not listen yet, or it may have just quit.
        if (lock_->tryLock(qMin(100, remainingMs(deadline)), &lockError) == InstanceLock::Result::Locked)
            return Role::Primary;
        if (deadline.hasExpired()) {
            if (dropped) {
                // Its holder is still there: it may have taken the request after all.
                *error = unconfirmed;
                return Role::Unconfirmed;
            }
            const QString problem = socketPathProblem();
            *error = QStringLiteral("Wendlow is already running%1 but could not be reached within %2 s%3; "
                                    "this start does nothing")
                         .arg(holderText(*lock_))
                         .arg(double(timeoutMs) / 1000.0)
                         .arg(problem.isEmpty() ? busy : QStringLiteral(" (%1)").arg(problem));
            return Role::Failed;
        }
    }
}

void SingleInstance::release() {
    if (lock_) lock_->unlock();
    lock_.reset();
}

bool SingleInstance::holderListens() const {
    const QString path = holderSocketPath();
    struct stat st {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISSOCK(st.st_mode) ||
        st.st_uid != ::getuid())
        return false;
    const int fd = UnixSocketServer::connectTo(path);
    if (fd < 0) return false;
    const bool same = UnixSocketServer::isPeerSameUser(fd);
    ::close(fd);
    return same;
}

bool SingleInstance::clearSocketPath(QString* error) const {
    const QString path = socketPath();
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (lstat(name.constData(), &st) != 0) return true;
    if (st.st_uid != getuid()) {
        *error = QStringLiteral("the socket path %1 is taken by a file of another user; remove it").arg(path);
        return false;
    }
    // Whoever left it here has gone (the lock was free), whatever it made there.
    if (S_ISDIR(st.st_mode) ? ::rmdir(name.constData()) != 0 : ::unlink(name.constData()) != 0) {
        *error = S_ISDIR(st.st_mode) && (errno == ENOTEMPTY || errno == EEXIST)
                     ? QStringLiteral("the socket path %1 is taken by a folder that is not empty; remove it").arg(path)
                     : QStringLiteral("cannot remove %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

QString SingleInstance::socketPathProblem() const {
    const QString path = holderSocketPath();
    struct stat st {};
    if (path.isEmpty() || lstat(QFile::encodeName(path).constData(), &st) != 0 || S_ISSOCK(st.st_mode)) return {};
    return QStringLiteral("%1 is not a socket; remove it and restart Wendlow").arg(path);
}

bool SingleInstance::listen(platform::Scheduler& scheduler, QString* error) {
    if (!lock_ || !lock_->isLocked()) {
        *error = QStringLiteral("this start does not hold the instance lock");
        return false;
    }
    if (!ensurePrivateFolder(folder_, error) || !clearSocketPath(error)) return false;
    server_ = std::make_unique<UnixSocketServer>(scheduler, QByteArray(kBusyAnswer) + '\n');
    if (!server_->listen(socketPath(), error)) {
        server_.reset();
        return false;
    }
    connect(server_.get(), &UnixSocketServer::newConnection, this, &SingleInstance::handleConnection);
    return true;
}

void SingleInstance::handleWorkspaceRequest(UnixSocketConnection* connection, const QByteArray& json) {
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    QStringList arguments;
    bool valid = doc.isArray();
    for (const QJsonValue& v : doc.array()) {
        valid = valid && v.isString();
        arguments << v.toString();
    }
    if (!valid) {
        connection->write("error the workspace request is not a list of texts\n");
        connection->closeAfterWriting();
        return;
    }
    // The command may take its time (a restore moves windows): the asker is not idle meanwhile.
    connection->setAnswerPending(true);
    const QPointer<UnixSocketConnection> guarded(connection);
    const WorkspaceReply reply = [guarded](QByteArray answer) {
        if (!guarded || !guarded->isOpen()) return;
        guarded->setAnswerPending(false);
        answer.replace('\n', ' ');
        guarded->write("result " + answer + "\n");
        guarded->closeAfterWriting();
    };
    emit workspaceRequested(arguments, reply);
}

SingleInstance::Handover SingleInstance::askWorkspace(const QStringList& arguments, int timeoutMs, QByteArray* result,
                                                     QString* error) const {
    const QByteArray message =
        "workspace " + QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact) + "\n";
    if (message.size() > kMaxMessageBytes) {
        *error = QStringLiteral("the arguments are too long (%1 bytes, at most %2)").arg(message.size()).arg(kMaxMessageBytes);
        return Handover::Refused;
    }
    QByteArray reply;
    switch (exchange(message, timeoutMs, &reply, error)) {
    case Exchange::NotSent: return Handover::NoAnswer;
    case Exchange::Refused: return Handover::Refused;
    case Exchange::Unanswered:
    case Exchange::Dropped:
        // The request was handed over: asking again could run the command twice.
        *error = QStringLiteral("Wendlow was handed the command but did not answer in time; it may still run it.");
        return Handover::Unconfirmed;
    case Exchange::Answered: break;
    }
    if (reply.startsWith("result ")) {
        *result = reply.mid(7);
        return Handover::Done;
    }
    return refusal(reply, error);
}

void SingleInstance::handleConnection(UnixSocketConnection* connection) {
    auto buffer = std::make_shared<QByteArray>();
    const auto serve = [this, connection, buffer] {
        // One byte past the limit is enough to know that the request is too long.
        const QByteArray data = connection->read(kMaxMessageBytes - buffer->size() + 1);
        if (data.isEmpty()) return;  // nothing yet, or the peer went and the connection ended
        if (buffer->size() + data.size() > kMaxMessageBytes) {
            // Refused as a whole; the connection ends and the server keeps listening.
            buffer->clear();
            connection->write(QByteArray("error the request is longer than ") + QByteArray::number(kMaxMessageBytes) +
                              " bytes\n");
            connection->closeAfterWriting();
            return;
        }
        *buffer += data;
        // A request is complete once the client stops sending; every line ends in "\n".
        if (!buffer->endsWith('\n')) return;
        const QByteArray request = std::exchange(*buffer, QByteArray());
        if (request.startsWith("workspace ")) {
            handleWorkspaceRequest(connection, request.mid(10).trimmed());
            return;
        }
        QStringList urls;
        bool reopen = false;
        bool known = false;
        for (const QByteArray& line : request.split('\n')) {
            if (line.isEmpty()) continue;
            known = line == "reopen" || line.startsWith("open ");
            if (!known) break;
            if (line == "reopen") reopen = true;
            else urls << QString::fromUtf8(line.mid(5));
        }
        if (!known) {
            // Nothing of it runs, so the asker can tell ignored from done.
            connection->write(QByteArray(kUnknownAnswer) + '\n');
            connection->closeAfterWriting();
            return;
        }
        // Answered once what it asks has run, so the asker ends when it is done, also while this
        // instance is still starting. The peer closes once it has read the answer; a request
        // that came in parts is answered per part.
        connection->setAnswerPending(true);
        const QPointer<UnixSocketConnection> guarded(connection);
        auto owed = std::make_shared<int>(int(!urls.isEmpty()) + int(reopen));
        const RequestDone done = [guarded, owed] {
            if (--*owed > 0 || !guarded || !guarded->isOpen()) return;
            guarded->setAnswerPending(false);
            guarded->write("ok\n");
        };
        // What nobody here runs is done at once.
        if (!urls.isEmpty()) {
            if (isSignalConnected(QMetaMethod::fromSignal(&SingleInstance::urlsReceived))) emit urlsReceived(urls, done);
            else done();
        }
        if (reopen) {
            if (isSignalConnected(QMetaMethod::fromSignal(&SingleInstance::reopenRequested))) emit reopenRequested(done);
            else done();
        }
    };
    connect(connection, &UnixSocketConnection::readyRead, this, serve);
    // What came with the connection is read at once, so requests run in the order they connected.
    serve();
}

}  // namespace wendlow::app

#include "moc_SingleInstance.cpp"
