/*
 * Walks a LocalUpdater from its unstarted state through start() to two checks, counting its
 * signals. Results arrive as posted events, so the test sends those before it counts.
 */
#include "platform/LocalUpdater.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

using wendlow::platform::LocalUpdater;

TEST(LocalUpdater, CanCheckOnceStartedAndNeverFindsAnUpdate) {
    LocalUpdater updater;
    QSignalSpy canCheck(&updater, &LocalUpdater::canCheckForUpdatesChanged);
    QSignalSpy none(&updater, &LocalUpdater::didNotFindUpdate);
    QSignalSpy found(&updater, &LocalUpdater::didFindValidUpdate);

    updater.checkForUpdates();  // not started: no check
    // Flushes the queue, so a count of zero means the check was refused and not merely waiting.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(none.count(), 0);
    EXPECT_FALSE(updater.canCheckForUpdates());

    QString error;
    EXPECT_TRUE(updater.start(&error));
    EXPECT_TRUE(updater.canCheckForUpdates());
    EXPECT_EQ(canCheck.count(), 1);

    updater.checkForUpdatesInBackground();
    updater.checkForUpdates();
    EXPECT_EQ(none.count(), 0);  // a check ends on a later turn
    QCoreApplication::sendPostedEvents();
    // The background check and the asked one each report; they are not merged.
    EXPECT_EQ(none.count(), 2);
    EXPECT_EQ(found.count(), 0);
}
