/*
 * Passes usage events to the platform's analytics client when there is one. The constructor
 * configures the client and registers the common properties before track() can send anything. The
 * space and feature helpers only build a property map and hand it to track(), whose check is the
 * one gate for every event.
 */
#include "services/core/AnalyticsManager.h"

#include "services/core/Shared.h"

namespace wendlow {

WENDLOW_DEFINE_SHARED(AnalyticsManager)

namespace {
// The analytics project key and ingestion host are settings, empty unless configured; the
// client delivers nothing without them.
constexpr const char* kProjectKeyDefault = "analytics.projectKey";
constexpr const char* kHostDefault = "analytics.host";
}  // namespace

AnalyticsManager::AnalyticsManager(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {
    isEnabled_ = true;
    // The manager can exist without a client; track() makes the same check and drops the event.
    if (!platform_.analytics) return;
    platform::Defaults& defaults = platform_.defaults->standard();
    platform_.analytics->configure(defaults.stringValue(kProjectKeyDefault), defaults.stringValue(kHostDefault),
                                   /*captureApplicationLifecycleEvents=*/false, /*captureScreenViews=*/false);
    // The OS's name in lower case: "macos", "linux".
    const QString os = platform_.system ? platform_.system->osName().toLower() : QStringLiteral("unknown");
    platform_.analytics->registerSuperProperties(
        {{QStringLiteral("platform"), os}, {QStringLiteral("app_version"), appVersion(platform_)}});
}

// No system facts and a system that reports no version both give "unknown", so app_version is
// registered either way.
QString AnalyticsManager::appVersion(const platform::Platform& platform) {
    if (!platform.system) return QStringLiteral("unknown");
    const std::optional<QString> v = platform.system->appVersion();
    return v ? *v : QStringLiteral("unknown");
}

void AnalyticsManager::track(const QString& event, const QVariantMap& properties) {
    if (!isEnabled_ || !platform_.analytics) return;
    platform_.analytics->capture(event, properties);
}

void AnalyticsManager::trackSpaceSwitch(qint64 from, qint64 to, const QString& method) {
    track(QStringLiteral("space_switched"), {{QStringLiteral("from_space"), from},
                                             {QStringLiteral("to_space"), to},
                                             {QStringLiteral("method"), method}});
}

void AnalyticsManager::trackFeatureUsed(const QString& feature, const QVariantMap& properties) {
    QVariantMap merged{{QStringLiteral("feature"), feature}};
    // insert() replaces an existing key, so a "feature" entry in properties wins over the
    // argument: feature "a" with {"feature": "b"} records "b".
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) merged.insert(it.key(), it.value());
    track(QStringLiteral("feature_used"), merged);
}

}  // namespace wendlow

#include "moc_AnalyticsManager.cpp"
