#include "platform/HttpTransport.h"

#include "platform/AppModules.h"

#include <QObject>

namespace wendlow::platform {

namespace {

// Hands requests to the module's transport, made on the first of them.
class ModuleHttpTransport final : public HttpTransport {
public:
    explicit ModuleHttpTransport(QString moduleName) : moduleName_(std::move(moduleName)) {}

    void get(const QUrl& url, int timeoutMs, Done done) override {
        if (HttpTransport* real = loaded(done)) real->get(url, timeoutMs, std::move(done));
    }
    void postJson(const QUrl& url, const QByteArray& json, Done done) override {
        if (HttpTransport* real = loaded(done)) real->postJson(url, json, std::move(done));
    }

private:
    // The module's transport; none, with `done` answered on the next turn, without the module.
    HttpTransport* loaded(Done& done) {
        if (real_) return real_.get();
        using CreateHttpTransport = HttpTransport* (*)();
        QString error;
        if (const auto create = reinterpret_cast<CreateHttpTransport>(AppModules::entryPoint(
                moduleName_, "wendlow_create_http_transport", "the network cannot be reached", &error))) {
            real_.reset(create());
            return real_.get();
        }
        if (!done) return nullptr;
        Reply reply;
        reply.transportError = QStringLiteral("the network module cannot be loaded (%1)").arg(error);
        QMetaObject::invokeMethod(
            &context_, [done = std::move(done), reply] { done(reply); }, Qt::QueuedConnection);
        return nullptr;
    }

    QString moduleName_;
    std::unique_ptr<HttpTransport> real_;
    QObject context_;  // answers still queued are dropped with the transport
};

}  // namespace

std::unique_ptr<HttpTransport> HttpTransport::create(const QString& moduleName) {
    return std::make_unique<ModuleHttpTransport>(moduleName);
}

}  // namespace wendlow::platform
