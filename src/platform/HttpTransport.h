#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace wendlow::platform {

// HTTP requests for the few parts of the app that reach the web. Used on one thread (the
// main one): each answer comes later, once, on that thread; none comes after the transport
// is destroyed.
class HttpTransport {
public:
    struct Reply {
        QByteArray body;                        // whatever the server sent, whatever its status
        std::optional<int> status;              // the HTTP status, when a server answered
        std::optional<QString> transportError;  // set when no server answered
    };
    using Done = std::function<void(Reply)>;

    virtual ~HttpTransport() = default;

    // Always from the network, never a cache; a transfer that stalls for `timeoutMs` fails.
    virtual void get(const QUrl& url, int timeoutMs, Done done) = 0;
    virtual void postJson(const QUrl& url, const QByteArray& json, Done done) = 0;

    // The real transport, which loads its module (the only part linked to Qt Network) with the
    // first request, so that a run which never reaches the web never maps those libraries.
    // Without the module each request answers with a transport error that says so.
    static std::unique_ptr<HttpTransport> create(const QString& moduleName = QStringLiteral("libwendlow_http.so"));
};

}  // namespace wendlow::platform
