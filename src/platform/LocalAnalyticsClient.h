#pragma once

#include "platform/HttpTransport.h"
#include "platform/Services.h"

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <functional>
#include <memory>

namespace wendlow::platform {

// The analytics client of the desktop backends. There is no built-in project key or
// endpoint: both come from settings. Without a key and an HTTPS endpoint it delivers
// nothing and keeps the most recent events in memory instead; with them it posts each
// event as JSON to the endpoint's "/capture/" path and forgets it.
class LocalAnalyticsClient final : public AnalyticsClient {
public:
    struct Event {
        QString name;
        QVariantMap properties;  // with the super properties merged in
    };
    using Transport = std::function<void(const QUrl& url, const QByteArray& json)>;

    static constexpr int keptEventLimit = 1000;

    // `transport` sends one request; by default an HTTPS POST whose answer is ignored.
    explicit LocalAnalyticsClient(Transport transport = {});
    ~LocalAnalyticsClient() override;

    void configure(const QString& projectKey, const QString& host, bool captureApplicationLifecycleEvents,
                   bool captureScreenViews) override;
    void registerSuperProperties(const QVariantMap& properties) override;
    void capture(const QString& event, const QVariantMap& properties) override;

    bool isDelivering() const { return !projectKey_.isEmpty() && endpoint_.isValid(); }
    // Events held back while not delivering, oldest first.
    const QList<Event>& keptEvents() const { return kept_; }

private:
    void post(const QUrl& url, const QByteArray& json);

    Transport transport_;
    std::unique_ptr<HttpTransport> http_;
    QString projectKey_;
    QUrl endpoint_;  // invalid unless an https:// address was configured
    QString distinctId_;
    QVariantMap superProperties_;
    QList<Event> kept_;
};

}  // namespace wendlow::platform
