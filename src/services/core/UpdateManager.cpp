/*
 * Sets up the platform's updater, mirrors whether a check is possible, and logs and tracks the
 * outcome of checks. The constructor configures and starts the updater, connects its signals and
 * schedules one delayed background check. Results of background and user-requested checks come
 * back through the same two handlers. Without an updater the constructor stops early, so nothing
 * is connected or scheduled.
 */
#include "services/core/UpdateManager.h"

#include "services/core/AnalyticsManager.h"
#include "services/core/Log.h"
#include "services/core/Shared.h"

namespace wendlow {

WENDLOW_DEFINE_SHARED(UpdateManager)

UpdateManager::UpdateManager(platform::Platform& platform, QObject* parent) : QObject(parent), platform_(platform) {
    platform::Updater* updater = platform_.updater;
    if (!updater) return;
    updater->setAutomaticallyChecksForUpdates(true);
    updater->setUpdateCheckInterval(checkInterval);
    QString ignored;
    updater->start(&ignored);  // a failure shows only in canCheckForUpdates
    // The updater may answer from its own thread; the queued hop brings it to the main thread.
    connect(updater, &platform::Updater::canCheckForUpdatesChanged, this, &UpdateManager::setCanCheckForUpdates);
    connect(updater, &platform::Updater::didFindValidUpdate, this, &UpdateManager::updaterDidFindValidUpdate);
    connect(updater, &platform::Updater::didNotFindUpdate, this, &UpdateManager::updaterDidNotFindUpdate);
    // Read after connecting: a change during start() came before the connection and would
    // otherwise be missed. If a signal repeats the same value, the setter drops it.
    setCanCheckForUpdates(updater->canCheckForUpdates());
    platform_.scheduler->after(
        platform::seconds(backgroundCheckDelay), [this] { platform_.updater->checkForUpdatesInBackground(); }, this);
}

void UpdateManager::checkForUpdates() {
    // The updater may be null here, unlike in the delayed check, which is scheduled only when one
    // exists.
    if (platform_.updater) platform_.updater->checkForUpdates();
}

QString UpdateManager::currentVersion() const { return AnalyticsManager::appVersion(platform_); }

void UpdateManager::updaterDidFindValidUpdate(const QString& displayVersion) {
    WLOG(QStringLiteral("[UpdateManager] Found update: ") + displayVersion);
    AnalyticsManager::shared().track(QStringLiteral("update_checked"),
                                     {{QStringLiteral("current_version"), currentVersion()},
                                      {QStringLiteral("update_available"), true}});
}

void UpdateManager::updaterDidNotFindUpdate() {
    // Where updates come from elsewhere, "no update" would be said at every start, and wrongly.
    const QString source = platform_.updater ? platform_.updater->updateSource() : QString();
    WLOG(source.isEmpty() ? QStringLiteral("[UpdateManager] No update available")
                          : QStringLiteral("[UpdateManager] Updates come from ") + source);
    // Tracked whichever line was logged, so update_available is false also when updates come from
    // another source.
    AnalyticsManager::shared().track(QStringLiteral("update_checked"),
                                     {{QStringLiteral("current_version"), currentVersion()},
                                      {QStringLiteral("update_available"), false}});
}

void UpdateManager::setCanCheckForUpdates(bool canCheck) {
    // Only a real change is announced, so the constructor's read and a later signal with the same
    // value notify at most once.
    if (canCheck == canCheckForUpdates_) return;
    canCheckForUpdates_ = canCheck;
    emit canCheckForUpdatesChanged(canCheck);
}

}  // namespace wendlow

#include "moc_UpdateManager.cpp"
