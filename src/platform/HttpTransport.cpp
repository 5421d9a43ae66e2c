#include "platform/HttpTransport.h"

#include <QFile>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QtGlobal>

#include <dlfcn.h>

namespace wendlow::platform {

namespace {

using CreateHttpTransport = HttpTransport* (*)();

struct HttpModule {
    CreateHttpTransport create = nullptr;
    QString error;  // why it could not be loaded
};

// Found through the program's run path (the build's lib/ folder, or lib/wendlow beside an
// installed app). Each module is opened once, on the main thread, and never closed: Qt
// Network keeps state of its own for the life of the process. A failure is logged once.
const HttpModule& httpModule(const QString& name) {
    static QHash<QString, HttpModule> modules;
    const auto found = modules.constFind(name);
    if (found != modules.cend()) return *found;
    HttpModule module;
    if (void* handle = dlopen(QFile::encodeName(name).constData(), RTLD_NOW | RTLD_LOCAL)) {
        module.create = reinterpret_cast<CreateHttpTransport>(dlsym(handle, "wendlow_create_http_transport"));
        if (!module.create) module.error = QString::fromLocal8Bit(dlerror());
    } else {
        module.error = QString::fromLocal8Bit(dlerror());
    }
    if (!module.create) qWarning("the network cannot be reached: %s", qPrintable(module.error));
    return *modules.insert(name, module);
}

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
        const HttpModule& module = httpModule(moduleName_);
        if (module.create) {
            real_.reset(module.create());
            return real_.get();
        }
        if (!done) return nullptr;
        Reply reply;
        reply.transportError = QStringLiteral("the network module cannot be loaded (%1)").arg(module.error);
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
