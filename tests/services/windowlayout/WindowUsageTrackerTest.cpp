#include "services/windowlayout/WindowUsageTracker.h"

#include "support/TestEnvironment.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

using wendlow::WindowUsageTracker;

class WindowUsageTrackerTest : public wendlow::test::WendlowTest {
protected:
    // The default desktop has Safari (pid 200) in front with its window 5001.
    QString safariKey() {
        return QStringLiteral("%1:200:5001").arg(desktop().system.bootTime().toSecsSinceEpoch());
    }
    double todaySeconds(WindowUsageTracker& tracker, const QString& key) {
        return tracker.entries().value(key).todaySeconds;
    }
};

TEST_F(WindowUsageTrackerTest, CreditsTheFocusedWindowOnEveryTick) {
    WindowUsageTracker& tracker = WindowUsageTracker::shared();
    tracker.start();
    ASSERT_EQ(tracker.currentWindowKey(), safariKey());
    env().advance(12);  // two ticks of 5 s
    EXPECT_DOUBLE_EQ(todaySeconds(tracker, safariKey()), 10);

    desktop().workspace.userActivates(300);  // Mail comes to the front at 12 s
    EXPECT_DOUBLE_EQ(todaySeconds(tracker, safariKey()), 12);
    const QString mailKey = QStringLiteral("%1:300:5002").arg(desktop().system.bootTime().toSecsSinceEpoch());
    EXPECT_EQ(tracker.currentWindowKey(), std::nullopt) << "Mail's window is on another Space";
    env().advance(5);
    EXPECT_FALSE(tracker.entries().contains(mailKey));
}

TEST_F(WindowUsageTrackerTest, PausedTimeIsNotCredited) {
    WindowUsageTracker& tracker = WindowUsageTracker::shared();
    tracker.start();
    env().advance(3);
    emit desktop().workspace.screenLocked();  // credits the 3 s up to the lock
    env().advance(60);
    emit desktop().workspace.screenUnlocked();  // nothing for the locked time
    EXPECT_DOUBLE_EQ(todaySeconds(tracker, safariKey()), 3);
    env().advance(2);  // the next tick, 2 s after the unlock
    EXPECT_DOUBLE_EQ(todaySeconds(tracker, safariKey()), 5);
    emit desktop().workspace.willSleep();
    env().advance(30);
    emit desktop().workspace.didWake();
    EXPECT_DOUBLE_EQ(todaySeconds(tracker, safariKey()), 5);
}

TEST_F(WindowUsageTrackerTest, OnlyIntervalsUpTo15SecondsAreCredited) {
    // A clock of its own whose repeating timer is stopped, as if the main thread had stalled.
    wendlow::platform::sim::VirtualScheduler stalled(env().clock().now());
    wendlow::platform::Platform platform = env().platform();
    platform.scheduler = &stalled;
    WindowUsageTracker tracker(platform);
    tracker.start();
    ASSERT_EQ(stalled.pendingCount(), 1u);
    stalled.cancel(1);  // the tracker's timer, the only one on this clock
    const QString key = safariKey();
    for (const auto& [seconds, credited] : {std::pair{15.0, 15.0}, {16.0, 0.0}, {0.0, 0.0}}) {
        SCOPED_TRACE(seconds);
        const double before = tracker.entries().value(key).todaySeconds;
        stalled.advanceSeconds(seconds);
        tracker.tick();
        EXPECT_DOUBLE_EQ(tracker.entries().value(key).todaySeconds - before, credited);
    }
}

TEST_F(WindowUsageTrackerTest, SavesChangesAndDropsWindowsOfAnEarlierBoot) {
    env().defaults().setValue("windowUsage.history.v1",
                              QByteArray(R"({"12:1:5":{"firstSeen":1,"day":1,"todaySeconds":4}})"));
    WindowUsageTracker& tracker = WindowUsageTracker::shared();
    EXPECT_TRUE(tracker.entries().isEmpty());
    tracker.saveIfNeeded();  // nothing changed: the stored value stays
    EXPECT_TRUE(env().defaults().dataValue("windowUsage.history.v1").startsWith(R"({"12:1:5")"));

    tracker.start();
    env().advance(5);
    tracker.saveIfNeeded();
    const QJsonObject stored =
        QJsonDocument::fromJson(env().defaults().dataValue("windowUsage.history.v1")).object();
    ASSERT_EQ(stored.keys(), QStringList{safariKey()});
    const QJsonObject entry = stored.value(safariKey()).toObject();
    EXPECT_EQ(entry.value("todaySeconds").toDouble(), 5);
    // 2026-03-02 09:00 local, as seconds since 2001-01-01 UTC
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    EXPECT_EQ(entry.value("firstSeen").toDouble(), reference.secsTo(QDateTime(QDate(2026, 3, 2), QTime(9, 0))));

    WindowUsageTracker reloaded(env().platform());
    EXPECT_EQ(reloaded.entries(), tracker.entries());
}

TEST_F(WindowUsageTrackerTest, DoesNotStartWhenDisabled) {
    env().defaults().setValue("windowUsage.enabled", false);
    WindowUsageTracker& tracker = WindowUsageTracker::shared();
    tracker.start();
    EXPECT_FALSE(tracker.isStarted());
    env().advance(10);
    EXPECT_TRUE(tracker.entries().isEmpty());
}
