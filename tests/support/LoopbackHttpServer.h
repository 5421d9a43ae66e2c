/*
 * Collects the bytes of each connection until a whole request is in, then records it, sends the
 * current `status` and `body`, and hangs up. Everything runs from Qt signals, so the thread that
 * made the server has to run its event loop. The reply is put together when a request completes,
 * so a test may change `status` or `body` between requests.
 */
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

namespace wendlow::test {

// An HTTP server on the loopback interface that answers every request with the same reply,
// counts the requests and keeps the last one whole. Its users link Qt Network themselves.
class LoopbackHttpServer {
public:
    LoopbackHttpServer() {
        // With no port given the system picks a free one, which is why url() asks the server for
        // it.
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    QByteArray& received = buffer_[socket];
                    received += socket->readAll();
                    const qsizetype headerEnd = received.indexOf("\r\n\r\n");
                    // A request may come in pieces. With the blank line found at 60 and a
                    // Content-Length of 10, nothing is answered before 74 bytes are in.
                    if (headerEnd < 0 || received.size() < headerEnd + 4 + contentLength(received.left(headerEnd)))
                        return;
                    ++requests;
                    lastRequest = buffer_.take(socket);
                    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: " +
                                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString url(const QString& path = QStringLiteral("/catalog.json")) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }
    void close() { server_.close(); }

    QByteArray status = "200 OK";
    QByteArray body;
    int requests = 0;
    QByteArray lastRequest;  // head and body

private:
    static qsizetype contentLength(const QByteArray& head) {
        // Splitting at '\n' leaves a '\r' on the line, which trimmed() drops: "Content-Length:
        // 12\r" gives 12. Without the header the result is 0, so the request ends at its blank
        // line.
        for (const QByteArray& line : head.split('\n'))
            if (line.toLower().startsWith("content-length:")) return line.mid(15).trimmed().toLongLong();
        return 0;
    }

    QTcpServer server_;
    QMap<QTcpSocket*, QByteArray> buffer_;
};

}  // namespace wendlow::test
