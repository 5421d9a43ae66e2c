// The module libwendlow_http.so: HTTP through Qt Network, loaded by HttpTransport::create's
// transport with the first request.
#include "platform/HttpTransport.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace wendlow::platform {

class QtHttpTransport final : public HttpTransport {
public:
    void get(const QUrl& url, int timeoutMs, Done done) override {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        request.setTransferTimeout(timeoutMs);
        answer(manager_.get(request), std::move(done));
    }

    void postJson(const QUrl& url, const QByteArray& json, Done done) override {
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        answer(manager_.post(request, json), std::move(done));
    }

private:
    // Replies belong to the manager: those still running when it goes end with it, unanswered.
    static void answer(QNetworkReply* reply, Done done) {
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
            reply->deleteLater();
            Reply result;
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            // A server that answered gave a body, whatever its status; only no answer is an error.
            if (status.isValid()) result.status = status.toInt();
            if (reply->error() == QNetworkReply::NoError || status.isValid())
                result.body = reply->readAll();
            else
                result.transportError = reply->errorString();
            if (done) done(std::move(result));
        });
    }

    QNetworkAccessManager manager_;
};

}  // namespace wendlow::platform

// The module's one entry point, found by name with the first request.
extern "C" __attribute__((visibility("default"))) wendlow::platform::HttpTransport* wendlow_create_http_transport() {
    return new wendlow::platform::QtHttpTransport();
}
