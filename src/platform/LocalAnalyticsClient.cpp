#include "platform/LocalAnalyticsClient.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

namespace wendlow::platform {

LocalAnalyticsClient::LocalAnalyticsClient(Transport transport) : transport_(std::move(transport)) {
    if (!transport_) transport_ = [this](const QUrl& url, const QByteArray& json) { post(url, json); };
}

LocalAnalyticsClient::~LocalAnalyticsClient() = default;

void LocalAnalyticsClient::configure(const QString& projectKey, const QString& host, bool, bool) {
    // Life-cycle and screen-view capture are never automatic here, whatever is asked.
    projectKey_ = projectKey.trimmed();
    endpoint_ = QUrl();
    const QUrl url(host.trimmed());
    // Events carry the project key, so they only go out over an encrypted connection.
    if (url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty()) {
        endpoint_ = url;
        QString path = url.path();
        if (!path.endsWith('/')) path += '/';
        endpoint_.setPath(path + QStringLiteral("capture/"));
    }
    // An anonymous identity for this run; nothing about the user is sent.
    distinctId_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void LocalAnalyticsClient::registerSuperProperties(const QVariantMap& properties) {
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) superProperties_.insert(it.key(), it.value());
}

void LocalAnalyticsClient::capture(const QString& event, const QVariantMap& properties) {
    QVariantMap merged = superProperties_;
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) merged.insert(it.key(), it.value());
    if (!isDelivering()) {
        // Kept for inspection only; a long session must not grow without bound.
        if (kept_.size() >= keptEventLimit) kept_.removeFirst();
        kept_.append({event, merged});
        return;
    }
    const QJsonObject body{
        {QStringLiteral("api_key"), projectKey_},
        {QStringLiteral("event"), event},
        {QStringLiteral("distinct_id"), distinctId_},
        {QStringLiteral("properties"), QJsonObject::fromVariantMap(merged)},
        {QStringLiteral("timestamp"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
    };
    transport_(endpoint_, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

void LocalAnalyticsClient::post(const QUrl& url, const QByteArray& json) {
    if (!http_) http_ = HttpTransport::create();
    // The answer tells nothing the app acts on.
    http_->postJson(url, json, {});
}

}  // namespace wendlow::platform
