#pragma once

#include "platform/Platform.h"

#include <QObject>

namespace wendlow {

// Wraps the platform's software updater: automatic checks every 600 s, one background check
// 3 s after creation, `canCheckForUpdates` mirrored for the About page, and a log line and a
// usage event whenever a check ends.
class UpdateManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)
public:
    static constexpr double checkInterval = 600;
    static constexpr double backgroundCheckDelay = 3;

    static UpdateManager& shared();
    explicit UpdateManager(platform::Platform& platform, QObject* parent = nullptr);

    bool canCheckForUpdates() const { return canCheckForUpdates_; }
    // A check the user asked for; the updater shows its own interface.
    void checkForUpdates();
    // The app's own version ("unknown" when it has none).
    QString currentVersion() const;

    // The updater's answers at the end of a check.
    void updaterDidFindValidUpdate(const QString& displayVersion);
    void updaterDidNotFindUpdate();

signals:
    void canCheckForUpdatesChanged(bool canCheck);

private:
    void setCanCheckForUpdates(bool canCheck);

    platform::Platform& platform_;
    bool canCheckForUpdates_ = false;
};

}  // namespace wendlow
