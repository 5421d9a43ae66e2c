#include "app/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace wendlow::app {

namespace {
bool peerIsSameUser(QLocalSocket* socket) {
    struct ucred cred {};
    socklen_t len = sizeof(cred);
    if (getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
    return cred.uid == getuid();
}
}  // namespace

SingleInstance::SingleInstance(QString socketPath, QObject* parent) : QObject(parent), path_(std::move(socketPath)) {}

SingleInstance::~SingleInstance() {
    if (server_) server_->close();
}

QString SingleInstance::defaultSocketPath(const QString& runtimeFolder) {
    return QDir(runtimeFolder).filePath(QStringLiteral("wendlow.sock"));
}

bool SingleInstance::forwardToRunningInstance(const QStringList& urls, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(path_);
    if (!socket.waitForConnected(timeoutMs)) return false;
    QByteArray message;
    if (urls.isEmpty()) {
        message = "reopen\n";
    } else {
        for (const QString& url : urls) {
            QString oneLine = url;
            oneLine.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
            message += "open " + oneLine.toUtf8() + "\n";
        }
    }
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    // Wait for the running instance to acknowledge, so the caller exits only once it's handled.
    if (!socket.waitForReadyRead(timeoutMs)) return false;
    return socket.readAll().startsWith("ok");
}

bool SingleInstance::listen(QString* error) {
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QFile::setPermissions(QFileInfo(path_).absolutePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(path_)) {
        // A socket file left by an instance that died: nobody answered on it, so replace it.
        QLocalServer::removeServer(path_);
        if (!server_->listen(path_)) {
            if (error) *error = server_->errorString();
            server_.reset();
            return false;
        }
    }
    connect(server_.get(), &QLocalServer::newConnection, this, &SingleInstance::handleConnection);
    return true;
}

void SingleInstance::handleConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsSameUser(socket)) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() + socket->property("received").toLongLong() > kMaxMessageBytes) {
                socket->abort();
                return;
            }
            QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
            socket->setProperty("received", buffer.size());
            // A request is complete once the client stops sending; every line ends in "\n".
            if (!buffer.endsWith('\n')) {
                socket->setProperty("buffer", buffer);
                return;
            }
            socket->setProperty("buffer", QByteArray());
            QStringList urls;
            bool reopen = false;
            for (const QByteArray& line : buffer.split('\n')) {
                if (line == "reopen") reopen = true;
                else if (line.startsWith("open ")) urls << QString::fromUtf8(line.mid(5));
            }
            socket->write("ok\n");
            socket->flush();
            if (!urls.isEmpty()) emit urlsReceived(urls);
            if (reopen) emit reopenRequested();
        });
    }
}

}  // namespace wendlow::app
