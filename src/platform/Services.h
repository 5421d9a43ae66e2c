#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

namespace wendlow::platform {

// The product-analytics client: configured once, then given events.
class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;
    virtual void configure(const QString& projectKey, const QString& host, bool captureApplicationLifecycleEvents,
                           bool captureScreenViews) = 0;
    virtual void registerSuperProperties(const QVariantMap& properties) = 0;
    virtual void capture(const QString& event, const QVariantMap& properties) = 0;
};

// The crash reporter, started first at launch.
class CrashReporter {
public:
    virtual ~CrashReporter() = default;
    virtual void start(const QString& endpoint, bool captureFailedHTTPRequests, double tracesSampleRate) = 0;
};

// The software updater. It checks; installing is the updater's own business.
class Updater : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void setAutomaticallyChecksForUpdates(bool on) = 0;
    virtual void setUpdateCheckInterval(double seconds) = 0;
    // Starts the updater. False with `*error` set when it cannot start.
    virtual bool start(QString* error) = 0;
    virtual bool canCheckForUpdates() const = 0;
    virtual void checkForUpdatesInBackground() = 0;
    virtual void checkForUpdates() = 0;  // a check the user asked for
    // Who supplies the app's updates when this updater never finds any itself ("the
    // system's package manager"); empty when it does.
    virtual QString updateSource() const { return {}; }
signals:
    void canCheckForUpdatesChanged(bool canCheck);
    void didFindValidUpdate(const QString& displayVersion);
    void didNotFindUpdate();
};

}  // namespace wendlow::platform
