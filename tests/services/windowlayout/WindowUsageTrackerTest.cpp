/*
 * Checks how active time is credited to the window that has the focus, and how that history is
 * limited, stored and put into words. A test starts the tracker, lets the queued focus query
 * answer, and then moves a simulated clock whose 5 s ticks add time to the current window's entry.
 * Switching apps, locking and sleeping settle the time so far and clear or pause the tracking, so
 * a new answer must arrive before more is credited. Entries live in the shared tracker and are
 * kept in the defaults as JSON.
 */
#include "services/windowlayout/WindowUsageTracker.h"

#include "services/usage/UsageTracker.h"
#include "services/windowlayout/TileWindow.h"
#include "WindowRecords.h"
#include "support/TestEnvironment.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

using wendlow::test::tile;
using wendlow::TileWindow;
using wendlow::WindowUsageTracker;
using wendlow::platform::sim::SimWindow;

namespace WENDLOW_UNIT {
constexpr qint64 kEditor = 700;
constexpr qint64 kViewer = 800;
// Given in UTC, so the seconds that go into the keys do not depend on the time zone of the
// machine.
const QDateTime kLaunch(QDate(2026, 3, 2), QTime(8, 0), QTimeZone::utc());

class WindowUsageTrackerTest : public wendlow::test::WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        for (const qint64 pid : {kEditor, kViewer}) {
            SimWindow w;
            // Gives window 7001 to the editor and 8001 to the viewer, the numbers used in the keys
            // below.
            w.number = pid * 10 + 1;
            w.bounds = QRectF(100, 100, 600, 400);
            desktop().windowControl.launchApp({pid, "org.example.app" + QString::number(pid), "App", kLaunch}, {w});
        }
        desktop().workspace.userActivates(kEditor);
    }

    // Must follow the tracker's own key format to the letter: boot time, process, launch time,
    // window number. A window number used again after a restart or by another process thus gives a
    // different key.
    QString key(qint64 pid, qint64 number) {
        // the launch time as seconds since 1970, with a fractional digit
        return QStringLiteral("%1:%2:%3.0:%4")
            .arg(desktop().system.bootTime().toSecsSinceEpoch())
            .arg(pid)
            .arg(kLaunch.toSecsSinceEpoch())
            .arg(number);
    }
    double today(const QString& k) { return tracker().entries().value(k).todaySeconds; }
    WindowUsageTracker& tracker() { return WindowUsageTracker::shared(); }
    // Starts tracking and lets the first focus answer arrive.
    void started() {
        tracker().start();
        env().runPending();
    }
};

TEST_F(WindowUsageTrackerTest, CreditsTheFocusedWindowAndFollowsFocus) {
    started();
    ASSERT_EQ(tracker().currentWindowKey(), key(kEditor, 7001));
    env().advance(12);  // two ticks of 5 s
    EXPECT_DOUBLE_EQ(today(key(kEditor, 7001)), 10);

    // At 12 s only the ticks at 5 and 10 s have been credited. The switch adds the remaining 2 s
    // to the editor before the viewer takes over.
    desktop().workspace.userActivates(kViewer);  // the time so far stays with the editor
    EXPECT_DOUBLE_EQ(today(key(kEditor, 7001)), 12);
    EXPECT_EQ(tracker().currentWindowKey(), std::nullopt) << "cleared until the answer arrives";
    env().runPending();
    EXPECT_EQ(tracker().currentWindowKey(), key(kViewer, 8001));
    // The ticks keep their rhythm across the switch: the next one falls at 15 s, which is 3 s
    // after the viewer came to the front.
    env().advance(3);
    EXPECT_DOUBLE_EQ(today(key(kViewer, 8001)), 3);
}

TEST_F(WindowUsageTrackerTest, FocusChangesInsideTheFrontmostAppAreFollowed) {
    started();
    SimWindow second;
    second.number = 7002;
    second.pid = kEditor;
    second.bounds = QRectF(0, 0, 500, 500);
    desktop().windowControl.openWindow(second);
    // No app is activated here, so the tracker has to notice the change of focus by itself.
    desktop().windowControl.setFocusedWindow(kEditor, 7002);
    env().runPending();
    EXPECT_EQ(tracker().currentWindowKey(), key(kEditor, 7002));
}

TEST_F(WindowUsageTrackerTest, IdleTimeIsNotCredited) {
    struct Case {
        double idle;
        double credited;
        bool used;
    };
    // Idle threshold 30 s, ticks 5 s apart.
    for (const Case c : {Case{0, 5, true}, Case{32, 3, false}, Case{40, 0, false}}) {
        SCOPED_TRACE(c.idle);
        started();
        const QString k = key(kEditor, 7001);
        const std::optional<QDateTime> usedBefore = tracker().entries().value(k).lastUsed;
        // The rounds share one tracker and one window, so each measures its gain against the value
        // it started with.
        const double before = today(k);
        desktop().input.setSecondsSinceLastInput(c.idle - 5);  // aged by the 5 s below
        env().advance(5);
        EXPECT_DOUBLE_EQ(today(k) - before, c.credited);
        EXPECT_EQ(tracker().entries().value(k).lastUsed != usedBefore, c.used);
        desktop().input.setSecondsSinceLastInput(0);
        // Stopping lets the next round start its ticks afresh, with a full 5 s before the first.
        tracker().stop();
    }
}

TEST_F(WindowUsageTrackerTest, OnlyTheTimeAfterMidnightCountsForTheNewDay) {
    env().clock().setWallClock(QDateTime(QDate(2026, 3, 2), QTime(23, 59, 53)));
    started();
    env().advance(5);  // 23:59:58
    const QString k = key(kEditor, 7001);
    EXPECT_DOUBLE_EQ(today(k), 5);
    // The interval runs from 23:59:58 to 00:00:03. The 5 s of the old day are dropped and only the
    // 3 s after midnight remain, not 8.
    env().advance(5);  // 00:00:03
    EXPECT_DOUBLE_EQ(today(k), 3);
    EXPECT_EQ(tracker().entries().value(k).day, QDateTime(QDate(2026, 3, 3), QTime(0, 0)));
}

TEST_F(WindowUsageTrackerTest, PausedTimeIsNotCredited) {
    started();
    const QString k = key(kEditor, 7001);
    env().advance(3);
    emit desktop().workspace.screenLocked();  // credits the 3 s up to the lock
    env().advance(60);
    emit desktop().workspace.screenUnlocked();  // nothing for the locked time
    // Without new input the last one would be over 60 s old, beyond the idle limit, and the 2 s
    // below would not be credited.
    desktop().input.markInput();                 // the user unlocking
    EXPECT_DOUBLE_EQ(today(k), 3);
    env().runPending();
    env().advance(2);  // the next tick, 2 s after the unlock
    EXPECT_DOUBLE_EQ(today(k), 5);
    // Sleep begins right on a tick, so no time is pending and the total stays at 5 through the 30
    // s.
    emit desktop().workspace.willSleep();
    env().advance(30);
    emit desktop().workspace.didWake();
    EXPECT_DOUBLE_EQ(today(k), 5);
    EXPECT_FALSE(env().defaults().dataValue("windowUsage.history.v1").isEmpty()) << "a pause change saves";
}

TEST_F(WindowUsageTrackerTest, AnswersToAnEarlierStateAreDropped) {
    // Pending work is deliberately not run here, so the lock comes before the answer. That answer
    // belongs to the state before the lock and must not create an entry.
    tracker().start();  // a query for the editor is under way
    emit desktop().workspace.screenLocked();
    env().runPending();
    EXPECT_EQ(tracker().currentWindowKey(), std::nullopt);
    EXPECT_TRUE(tracker().entries().isEmpty());
}

TEST_F(WindowUsageTrackerTest, NothingIsTrackedWithoutAQualifyingFrontmostApp) {
    // Keys contain the launch time, and this app has none to give.
    desktop().windowControl.launchApp({900, "org.example.remote", "Remote", QDateTime()});  // no launch date
    desktop().workspace.userActivates(900);
    started();
    EXPECT_EQ(tracker().currentWindowKey(), std::nullopt);
    // The editor does qualify, so the second half shows that missing window control alone is
    // enough to stop tracking.
    desktop().capabilities.edit([](auto& v) { v.canMoveOtherWindows = false; });
    desktop().workspace.userActivates(kEditor);
    env().runPending();
    EXPECT_EQ(tracker().currentWindowKey(), std::nullopt);
}

TEST_F(WindowUsageTrackerTest, SummariesAndRegistration) {
    const TileWindow editor = tile(7001, kEditor);
    const TileWindow unknown = tile(7001, 4242);
    // Noting a window creates its entry without marking it as used. Process 4242 is not running,
    // so its window gets no entry even though the number is the same.
    tracker().noteWindows({editor, unknown});
    EXPECT_EQ(tracker().entries().keys(), QStringList{key(kEditor, 7001)});
    const auto s = tracker().summary(editor);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->lastUsed, std::nullopt);
    EXPECT_EQ(s->lastUsedText(env().clock().now()), "Not used yet");
    EXPECT_FALSE(s->unused);
    EXPECT_FALSE(tracker().summary(unknown));

    started();
    env().advance(5);
    // Only the wall clock jumps and no tick runs, so the summary itself must see that the stored
    // seconds belong to another day.
    env().clock().setWallClock(env().clock().now().addDays(1));
    EXPECT_EQ(tracker().summary(editor)->todaySeconds, 0) << "yesterday's seconds are not today's";
    EXPECT_TRUE(tracker().summary(editor)->unused);

    tracker().setEnabled(false);
    EXPECT_FALSE(tracker().isStarted());
    EXPECT_FALSE(tracker().summary(editor));
    EXPECT_EQ(env().defaults().value("windowUsage.enabled"), QVariant(false));
}

TEST_F(WindowUsageTrackerTest, UnusedHoursAreReadFromTheAllowedValues) {
    // 3 is not among the allowed values and falls back to 2, as do a text and a missing value.
    for (const auto& [stored, read] : {std::pair{QVariant(3.0), 2.0}, {QVariant(8), 8.0}, {QVariant(24.0), 24.0},
                                       {QVariant("4"), 2.0}, {QVariant(), 2.0}}) {
        SCOPED_TRACE(stored.toString().toStdString());
        env().defaults().setValue("windowUsage.unusedHours", stored);
        // A new tracker is made for each value, so that each one reads the setting just stored.
        EXPECT_EQ(WindowUsageTracker(env().platform()).unusedHours(), read);
    }
    started();
    tracker().setUnusedHours(2);
    env().clock().setWallClock(env().clock().now().addSecs(7200));
    EXPECT_TRUE(tracker().summary(tile(7001, kEditor))->unused) << "exactly 2 h counts";
}

TEST_F(WindowUsageTrackerTest, Texts) {
    const QDateTime now(QDate(2026, 3, 2), QTime(12, 0));
    WindowUsageTracker::Summary s;
    // The pairs sit on both sides of each change of unit, and parts are rounded down: 3599 s is
    // 59m, not 1h. A last use 5 s in the future reads as just now.
    for (const auto& [ago, text] : {std::pair{-5, "Used just now"}, {59, "Used just now"}, {60, "Last used 1m ago"},
                                    {3599, "Last used 59m ago"}, {3600, "Last used 1h ago"}, {86399, "Last used 23h ago"},
                                    {86400, "Last used 1d ago"}}) {
        s.lastUsed = now.addSecs(-ago);
        EXPECT_EQ(s.lastUsedText(now), text) << ago;
    }
    for (const auto& [seconds, text] : {std::pair{0.0, "No active time today"}, {30.0, "Under 1m today"},
                                        {60.0, "1m today"}, {3599.0, "59m today"}, {3600.0, "1h 0m today"},
                                        {3660.0, "1h 1m today"}, {1e300, "16666666666666h 40m today"}}) {
        // The text for 1e300 equals 10^15 minutes, 16666666666666 times 60 plus 40, so a huge
        // value is held to a bound instead of overflowing.
        s.todaySeconds = seconds;
        EXPECT_EQ(s.todayText(), text) << seconds;
    }
}

TEST_F(WindowUsageTrackerTest, SavesAtMost2048MostRecentEntries) {
    const QString boot = QString::number(desktop().system.bootTime().toSecsSinceEpoch());
    QJsonObject history;
    // Fills the history to its limit. Entry 0 was seen first but has a late lastUsed; the others
    // have only firstSeen, which leaves entry 1, at 1001, as the least recent.
    for (int i = 0; i < 2048; ++i) {
        QJsonObject e{{"firstSeen", 1000.0 + i}, {"day", 0.0}, {"todaySeconds", 0.0}};
        if (i == 0) e.insert("lastUsed", 1e9);  // the oldest seen, but used recently
        history.insert(QStringLiteral("%1:1:1.0:%2").arg(boot).arg(i), e);
    }
    history.insert("12:1:1.0:1", QJsonObject{{"firstSeen", 1.0}, {"day", 0.0}, {"todaySeconds", 0.0}});
    // Stored before the first tracker() call in this test, so that the shared tracker loads it
    // when it is made.
    env().defaults().setValue("windowUsage.history.v1", QJsonDocument(history).toJson(QJsonDocument::Compact));
    EXPECT_EQ(tracker().entries().size(), 2048) << "the other boot's window is dropped";
    // This is entry 2049, so the save has to drop one, both in memory and in the stored JSON.
    tracker().noteWindows({tile(7001, kEditor)});
    tracker().save();
    EXPECT_EQ(tracker().entries().size(), 2048);
    const QJsonObject stored = QJsonDocument::fromJson(env().defaults().dataValue("windowUsage.history.v1")).object();
    EXPECT_EQ(stored.size(), 2048);
    EXPECT_TRUE(stored.contains(key(kEditor, 7001)));
    EXPECT_TRUE(stored.contains(boot + ":1:1.0:0"));
    EXPECT_FALSE(stored.contains(boot + ":1:1.0:1")) << "the least recent one goes";

    WindowUsageTracker reloaded(env().platform());
    EXPECT_EQ(reloaded.entries(), tracker().entries());
}

TEST_F(WindowUsageTrackerTest, WritesAtMostOncePerMinuteWhileTicking) {
    started();
    // Eleven ticks pass without a write; the twelfth, at 60 s, stores the history.
    env().advance(55);
    EXPECT_TRUE(env().defaults().dataValue("windowUsage.history.v1").isEmpty());
    env().advance(5);
    EXPECT_FALSE(env().defaults().dataValue("windowUsage.history.v1").isEmpty());
}

TEST_F(WindowUsageTrackerTest, SettingTheSameEnabledValueChangesNothing) {
    started();
    tracker().setEnabled(true);
    EXPECT_TRUE(tracker().isStarted());
    // Tracking is on without a stored setting, and setting the same value again must not write
    // one.
    EXPECT_FALSE(env().defaults().contains("windowUsage.enabled"));
}

}  // namespace
