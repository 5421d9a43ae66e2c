#pragma once

#include "platform/Platform.h"

#include <QObject>
#include <QVariantMap>

namespace wendlow {

// The one place usage events are recorded. Property values are strings, signed integers
// (qint64) or Booleans.
class AnalyticsManager : public QObject {
    Q_OBJECT
public:
    static AnalyticsManager& shared();
    explicit AnalyticsManager(platform::Platform& platform, QObject* parent = nullptr);

    bool isEnabled() const { return isEnabled_; }

    void track(const QString& event, const QVariantMap& properties = {});
    void trackSpaceSwitch(qint64 from, qint64 to, const QString& method);
    void trackFeatureUsed(const QString& feature, const QVariantMap& properties = {});

    // The app's version as the analytics super property and the update events give it.
    static QString appVersion(const platform::Platform& platform);

private:
    platform::Platform& platform_;
    bool isEnabled_ = true;
};

}  // namespace wendlow
