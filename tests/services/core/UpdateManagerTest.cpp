/*
 * Drives the update manager against a simulated updater and a virtual clock, so the delay before
 * the background check is stepped through rather than waited for. Tests use the shared manager, or
 * build one on env().platform() when they need to control its lifetime or its updater. What
 * happened is read from the updater's counters, the log lines and the analytics events.
 */
#include "services/core/UpdateManager.h"

#include "support/TestEnvironment.h"

#include "platform/LocalUpdater.h"

#include <QCoreApplication>
#include <QSignalSpy>

using wendlow::UpdateManager;

class UpdateManagerTest : public wendlow::test::WendlowTest {};

TEST_F(UpdateManagerTest, SetsUpTheUpdaterAndChecksInTheBackgroundThreeSecondsLater) {
    desktop().updater.setAvailableVersion(QStringLiteral("9.9"));
    UpdateManager& manager = UpdateManager::shared();
    EXPECT_TRUE(desktop().updater.automatic_);
    EXPECT_EQ(desktop().updater.interval_, 600);
    EXPECT_TRUE(manager.canCheckForUpdates());

    // 2.999 and then 0.001 bracket the three-second mark: nothing may run a millisecond early, and
    // one check runs on reaching it.
    env().advance(2.999);
    EXPECT_EQ(desktop().updater.backgroundChecks_, 0);
    env().advance(0.001);
    EXPECT_EQ(desktop().updater.backgroundChecks_, 1);
    // The version found is logged; the event carries the app's own version.
    EXPECT_TRUE(env().logLines().contains("[UpdateManager] Found update: 9.9"));
    const auto events = desktop().analytics.events();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].name, "update_checked");
    EXPECT_EQ(events[0].properties, (QVariantMap{{"current_version", WENDLOW_VERSION_STRING},
                                                 {"update_available", true}}));
}

TEST_F(UpdateManagerTest, AUserCheckWithoutUpdateIsLoggedAndRecorded) {
    // Without an app version the event carries the text "unknown".
    desktop().system.setAppVersion(std::nullopt);
    UpdateManager& manager = UpdateManager::shared();
    manager.checkForUpdates();
    EXPECT_EQ(desktop().updater.userChecks_, 1);
    EXPECT_TRUE(env().logLines().contains("[UpdateManager] No update available"));
    ASSERT_EQ(desktop().analytics.events().size(), 1);
    EXPECT_EQ(desktop().analytics.events()[0].properties,
              (QVariantMap{{"current_version", "unknown"}, {"update_available", false}}));
}

TEST_F(UpdateManagerTest, AnUpdaterWhoseUpdatesComeFromElsewhereSaysWhereInstead) {
    wendlow::platform::LocalUpdater packages;
    env().platform().updater = &packages;
    UpdateManager manager(env().platform());
    env().advance(3);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(env().logLines().contains("[UpdateManager] Updates come from the system's package manager"));
    EXPECT_FALSE(env().logLines().contains("[UpdateManager] No update available"));
    // packages is local to this test, so the platform must not keep pointing at it afterwards.
    env().platform().updater = &desktop().updater;
}

TEST_F(UpdateManagerTest, NoBackgroundCheckWhenTheManagerIsGoneWithinThreeSeconds) {
    auto manager = std::make_unique<UpdateManager>(env().platform());
    env().advance(1);
    // Destroyed after one second; advancing by five more passes the moment the check was due.
    manager.reset();
    env().advance(5);
    EXPECT_EQ(desktop().updater.backgroundChecks_, 0);
}

TEST_F(UpdateManagerTest, AFailedStartIsIgnoredAndTheUpdatersStateIsMirrored) {
    desktop().updater.setStartFailure(QStringLiteral("no feed"));
    UpdateManager& manager = UpdateManager::shared();
    // Attached after setup, so it counts just the two changes made below.
    QSignalSpy changes(&manager, &UpdateManager::canCheckForUpdatesChanged);
    EXPECT_FALSE(manager.canCheckForUpdates());
    EXPECT_TRUE(env().logLines().isEmpty());
    desktop().updater.setCanCheck(true);
    EXPECT_TRUE(manager.canCheckForUpdates());
    desktop().updater.setCanCheck(false);
    EXPECT_FALSE(manager.canCheckForUpdates());
    EXPECT_EQ(changes.count(), 2);
}
