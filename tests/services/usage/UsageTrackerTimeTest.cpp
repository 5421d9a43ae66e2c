/*
 * Drives the shared usage tracker through virtual time and checks, to the second, what it books as
 * active or idle per Space, per app and per day. A test starts tracking on a Space, then moves
 * time on with or without input while it raises lock, sleep, wake, Space or app events. A flush
 * usually books the open period before totals are compared, either in the tracker's memory or in
 * the JSON it saved. Other tests start from stored tables, some of them damaged, or switch
 * tracking off, delete data and import a threshold. Loops reset the shared objects first where a
 * case needs a fresh tracker.
 */
#include "services/usage/UsageTracker.h"

#include "services/core/SpaceTracker.h"
#include "services/settings/SettingsManager.h"
#include "services/core/Shared.h"
#include "support/StoredUsage.h"
#include "support/TestEnvironment.h"
#include "support/Printers.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

using wendlow::SpaceTimeEntry;
using wendlow::UsageTracker;
using wendlow::test::WendlowTest;

namespace WENDLOW_UNIT {

const QString kTimeKey = QStringLiteral("usage_timeBySpaceDailyV2");
const QString kAppKey = QStringLiteral("usage_appTimeBySpaceDaily");

class UsageTrackerTimeTest : public WendlowTest {
protected:
    // Fetches the shared instance on each call. A reference kept across SharedRegistry::resetAll()
    // would still point at the earlier tracker.
    UsageTracker& usage() { return UsageTracker::shared(); }
    // A value that is missing or is no JSON object comes back as an empty object, so isEmpty() on
    // the result also holds for a table that was removed altogether.
    QJsonObject stored(const QString& key) { return wendlow::test::storedUsageJson(env().platform(), key).toObject(); }
    // A stored day's Space seconds as "id:active/inactive", in key order.
    QStringList storedDay(const QString& day) {
        QStringList out;
        const QJsonObject d = stored(kTimeKey).value(day).toObject();
        // QJsonObject iterates in string order of its keys, so a Space "10" would come before "4"
        // in an expected list. toInteger() turns a missing or non-numeric cell into 0.
        for (auto it = d.begin(); it != d.end(); ++it)
            out << QStringLiteral("%1:%2/%3")
                       .arg(it.key())
                       .arg(it.value().toObject().value("activeSeconds").toInteger())
                       .arg(it.value().toObject().value("inactiveSeconds").toInteger());
        return out;
    }
    // Reads the tracker's totals in memory, where storedDay() reads what was saved. Callers flush
    // first so that the open period is counted; the check right at midnight is the exception, as
    // it expects the new day to be empty.
    QString today(qint64 space) {
        const SpaceTimeEntry e = usage().todayTimeBySpace().value(space);
        return QStringLiteral("%1/%2").arg(e.activeSeconds).arg(e.inactiveSeconds);
    }
    // Advances in one-second steps, the user touching the keyboard at each.
    void work(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            // The input comes before the step, so when work() returns the last input is already
            // one second old. An idle stretch that follows therefore begins one second sooner than
            // the threshold alone suggests.
            desktop().input.markInput();
            env().advance(1);
        }
    }
    // Jumps the wall clock instead of running through the time between, so the tracker sees the
    // gap at its next tick or event. dayOffset counts from 2026-03-02, the day the tests without a
    // setClock() call also book under.
    void setClock(int hour, int minute, int second = 0, int dayOffset = 0) {
        env().clock().setWallClock(QDateTime(QDate(2026, 3, 2).addDays(dayOffset), QTime(hour, minute, second)));
    }
};

TEST_F(UsageTrackerTimeTest, BookingsFollowIdleFlipsCapsAndClockJumps) {
    // Each case runs on a fresh tracker from 09:00:00 with input at that very moment, so the
    // expected seconds can be counted from zero.
    struct Case {
        const char* name;
        std::function<void()> drive;
        QString booked;  // active/inactive of Space 4 after the flush
        QString logged;  // a fragment the log must hold, if any
    };
    const QList<Case> cases = {
        {"active work", [this] { work(45); }, "45/0", ""},
        {"no input: the quiet seconds before the threshold stay active",
         [this] { env().advance(90); }, "30/60", ""},
        {"a new threshold applies at the next tick",
         [this] {
             env().advance(40);  // idle since 30 s
             // The raised threshold is noticed at the tick at 41 s. Idle time is then 41 - 30 = 11
             // s, and active time is the first 30 s plus the 19 s from 41 to 60, which makes 49.
             usage().setIdleThreshold(300);
             env().advance(20);  // active again from 41 s
         },
         "49/11", ""},
        {"a jump forward of 140 s is capped at 120",
         [this] {
             work(10);
             // The whole unbooked period is measured: 10 + 140 + 1 = 151 s. That is over the cap,
             // so 120 s are booked and 31 s are dropped.
             env().clock().setWallClock(env().clock().now().addSecs(140));
             work(1);
         },
         "120/0", "Period capped: raw=151s, capped=120s"},
        {"a jump beyond six minutes counts nothing",
         [this] {
             work(10);
             // The period now measures 10 + 400 + 1 = 411 s, beyond the 360 s limit. It is
             // discarded as a whole, so the ten seconds really worked before the jump are lost
             // with it.
             env().clock().setWallClock(env().clock().now().addSecs(400));
             work(1);
         },
         "0/0", "Large clock jump detected (411s)"},
        {"a clock set back counts nothing",
         [this] {
             work(10);
             // Ten seconds forward and sixty back leave the period at -50 s. Nothing is booked for
             // it, not even the ten worked seconds.
             env().clock().setWallClock(env().clock().now().addSecs(-60));
         },
         "0/0", "Clock jump detected (negative elapsed: -50.0s)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset the tracker before removing its stored table, so the next usage() call starts from
        // an empty one and no seconds carry over from the case before.
        wendlow::SharedRegistry::resetAll();
        wendlow::test::removeStoredUsage(env().platform(), kTimeKey);
        // The previous case may have moved the clock, so it is set again before tracking starts.
        // Setting it afterwards would itself look like a clock jump.
        setClock(9, 0);
        desktop().input.markInput();
        usage().initializeTracking(4);
        c.drive();
        usage().flushCurrentTimeTracking();
        EXPECT_EQ(today(4), c.booked);
        if (!QString(c.logged).isEmpty()) {
            EXPECT_TRUE(env().logContains(c.logged)) << env().logLines().join("\n").toStdString();
        }
        EXPECT_FALSE(usage().currentTrackingSpaceID() != 4);
        // Drops the captured log, so a line written in one case cannot satisfy the check of a
        // later one.
        env().clearCaptured();
    }
}

TEST_F(UsageTrackerTimeTest, MidnightAndSleepStartANewDay) {
    // No input is marked until after the wake, so a ten-minute threshold keeps the short stretches
    // before it active.
    usage().setIdleThreshold(600);
    setClock(23, 59);
    usage().initializeTracking(4);
    env().advance(60);  // the tick at midnight books the outgoing minute under its own day
    EXPECT_EQ(storedDay("2026-03-02"), QStringList{"4:60/0"});
    EXPECT_EQ(today(4), "0/0");
    env().advance(30);
    usage().flushCurrentTimeTracking();
    EXPECT_EQ(storedDay("2026-03-03"), QStringList{"4:30/0"});
    EXPECT_TRUE(env().logContains("Day rollover detected - reset today's data for 2026-03-03"));

    // Asleep from 23:00 to 07:00: the night is booked nowhere, the morning starts empty.
    usage().initializeTracking(4);
    // Moving to Space 5 keeps the evening's seconds apart from the 30 already booked to Space 4 on
    // the same day.
    usage().onSpaceChanged(4, 5);
    // The clock leaps from 00:00:30 to 23:00 on the same date, far beyond the six-minute limit, so
    // the gap is not booked. Of the ten seconds that follow, nine are expected on Space 5, which
    // fits a period that starts afresh at the first tick after the leap.
    setClock(23, 0, 0, 1);
    env().advance(10);
    emit desktop().workspace.willSleep();
    setClock(7, 0, 0, 2);
    env().advance(1);  // the first tick after waking rolls over, before the wake arrives
    emit desktop().workspace.didWake();
    desktop().input.markInput();
    env().advance(2);  // the fresh input flips to active, booking the resumed seconds as idle
    work(20);
    usage().flushCurrentTimeTracking();
    EXPECT_EQ(storedDay("2026-03-03"), QStringList({"4:30/0", "5:9/0"}));
    // The 2 + 20 seconds after the wake split into one idle second, up to the first tick that sees
    // the input, and 21 active ones.
    EXPECT_EQ(storedDay("2026-03-04"), QStringList{"5:21/1"});
}

TEST_F(UsageTrackerTimeTest, LockAndUnlockPauseAndResumeAsIdle) {
    usage().initializeTracking(4);
    work(20);
    emit desktop().workspace.screenLocked();
    // Checked without a flush: the lock itself must book the open period and save it.
    EXPECT_EQ(storedDay("2026-03-02"), QStringList{"4:20/0"});
    env().advance(600);  // nothing counts while locked, nor does the monitor flip
    emit desktop().workspace.screenUnlocked();
    env().advance(3);  // no input since the lock: the resumed stretch stays idle
    work(20);
    usage().flushCurrentTimeTracking();
    // The idle part is the 3 s without input plus 1 s up to the tick that sees it, so 4. The
    // active part is 20 s before the lock and 19 of the last 20, so 39.
    EXPECT_EQ(today(4), "39/4");  // the resumed seconds up to the first tick after the input
    EXPECT_TRUE(env().logContains("Screen locked - paused time tracking"));
    EXPECT_TRUE(env().logContains("Screen unlocked - idle state: true"));

    // A lock while tracking is off sets no flag; the unlock after switching on still
    // restarts the period as idle.
    usage().setTimeTrackingEnabled(false);
    emit desktop().workspace.screenLocked();
    usage().setTimeTrackingEnabled(true);
    emit desktop().workspace.screenUnlocked();
    env().advance(5);
    work(10);
    usage().flushCurrentTimeTracking();
    // Here the last input is only a second or so old at the unlock, well under the threshold, so
    // the first tick already flips to active. Of the 15 new seconds one is idle and 14 are active:
    // 39 + 14 = 53 and 4 + 1 = 5.
    EXPECT_EQ(today(4), "53/5");
}

TEST_F(UsageTrackerTimeTest, TrackingFollowsTheCursorOntoAnotherDisplay) {
    wendlow::SpaceTracker::shared().startTracking();
    // The loop runs for 50 s without input, which the default threshold of 30 s would partly turn
    // into idle time.
    usage().setIdleThreshold(600);
    usage().initializeTracking(4);
    // The point (2000, 300) appears with the setting off and on: only with it on does tracking
    // move to the Space of the display under the cursor. The fourth case moves within the same
    // display and must change nothing.
    struct Case {
        bool onlyCurrentDisplay;
        QPointF mouse;
        qint64 tracked;
    };
    // The sim's displays: 0…1512 shows Space 4, 1512…3432 shows Space 8.
    for (const Case c : {Case{false, {2000, 300}, 4}, Case{true, {700, 300}, 4}, Case{true, {2000, 300}, 8},
                         Case{true, {2100, 600}, 8}, Case{true, {100, 100}, 4}}) {
        wendlow::SettingsManager::shared().setShowOnlyCurrentDisplaySpaces(c.onlyCurrentDisplay);
        desktop().input.setMouseLocation(c.mouse);
        env().advance(10);
        EXPECT_EQ(usage().currentTrackingSpaceID(), c.tracked) << c.mouse.x();
    }
    usage().flushCurrentTimeTracking();
    // Three rounds of 10 s belong to Space 4 and two to Space 8. An equal delay in noticing each
    // move would not show here, because Space 4 gains on leaving what it loses on the way back.
    EXPECT_EQ(today(4) + " " + today(8), "30/0 20/0");
}

TEST_F(UsageTrackerTimeTest, AppStretchesAreBookedToTheSpaceTheyRanIn) {
    // The threshold must be passed by the idle stretch after the unlock but not by the short runs
    // of work.
    usage().setIdleThreshold(40);
    usage().initializeTracking(4);  // Safari is frontmost
    work(10);
    desktop().workspace.userActivates(300);  // Mail
    work(5);
    usage().onSpaceChanged(4, 5);
    work(7);
    emit desktop().workspace.screenLocked();  // the open stretch is booked before the pause
    env().advance(100);
    emit desktop().workspace.screenUnlocked();
    env().advance(50);                        // idle: nothing for the app
    desktop().workspace.userActivates(400);   // Code, while idle
    work(3);                                  // active again from the first tick after the input
    // An app with an empty bundle ID is booked under the key "unknown", while its display name is
    // kept.
    desktop().workspace.addApp({900, "", "Scratch"});
    desktop().workspace.userActivates(900);
    work(2);
    usage().flushCurrentTimeTracking();
    auto apps = [&](qint64 space) {
        QStringList out;
        for (const wendlow::AppTimeEntry& e : usage().appEntries(space))
            out << QStringLiteral("%1 %2 %3").arg(e.bundleID, e.appName).arg(e.activeSeconds);
        return out;
    };
    EXPECT_EQ(apps(4), QStringList({"com.apple.Safari Safari 10", "com.apple.mail Mail 5"}));
    // Mail ran across the Space change, so its time is split: 5 s on Space 4 and 7 s here. Code
    // gets 2 of its 3 seconds, since the first one passes before the tracker is active again.
    EXPECT_EQ(apps(5), QStringList({"com.apple.mail Mail 7", "com.microsoft.VSCode Code 2", "unknown Scratch 2"}));
    EXPECT_EQ(stored(kAppKey).value("2026-03-02").toObject().value("5").toObject().value("unknown").toObject().value("appName"),
              "Scratch");
}

TEST_F(UsageTrackerTimeTest, TheAppTableKeepsThirtyDays) {
    QJsonObject table;
    // Fills 1 to 31 January, so the booking on 2 March makes 32 stored days.
    for (int d = 0; d < 31; ++d)
        table.insert(QDate(2026, 1, 1).addDays(d).toString(Qt::ISODate),
                     QJsonObject{{"4", QJsonObject{{"a", QJsonObject{{"bundleID", "a"}, {"appName", "A"}, {"activeSeconds", 1}}}}}});
    env().defaults().setValue(kAppKey, QJsonDocument(table).toJson());
    usage().initializeTracking(4);
    work(5);
    usage().flushCurrentTimeTracking();
    const QStringList days = stored(kAppKey).keys();
    // The limit counts stored days, not calendar age: 3 January is 58 days before 2 March and
    // still stays. Only the two oldest, 1 and 2 January, are dropped. ISO dates sort by time as
    // plain strings, so first() and last() are the oldest and the newest day.
    ASSERT_EQ(days.size(), 30);
    EXPECT_EQ(days.first(), "2026-01-03");
    EXPECT_EQ(days.last(), "2026-03-02");
}

TEST_F(UsageTrackerTimeTest, UndecodableTablesAreCopiedAsideBeforeTheFirstSave) {
    for (const QString& key : {kTimeKey, kAppKey, QStringLiteral("usage_manualSessions")}) {
        SCOPED_TRACE(key.toStdString());
        wendlow::SharedRegistry::resetAll();
        // Valid JSON with text where a number belongs, so it is the decoding of the table that
        // fails and not the parsing.
        const QByteArray damaged = R"({"2026-03-01": {"4": {"activeSeconds": "many"}}})";
        env().defaults().setValue(key, damaged);
        usage().initializeTracking(4);
        work(3);
        usage().flushCurrentTimeTracking();
        // The flush does not cover manual sessions; finishing one makes the tracker write that
        // table as well.
        usage().startSession(QStringLiteral("s"));
        usage().stopSession();
        // The copy must match byte for byte, while the live key must by now hold a newly written
        // table.
        EXPECT_EQ(env().defaults().dataValue(key + ".backup"), damaged);
        EXPECT_NE(env().defaults().dataValue(key), damaged);
        EXPECT_TRUE(env().logContains(key + " did not decode"));
        env().defaults().remove(key + ".backup");
    }
}

// One bad cell, Space row or day of a stored table leaves out only itself: the rest shows in
// the range totals and the CSV, survives the next booking, and the stored form is copied
// aside once before that booking replaces it.
TEST_F(UsageTrackerTimeTest, OneBadPartOfAStoredTableHidesNothingElse) {
    const QJsonObject time{{"2026-02-28", QJsonObject{{"4", QJsonObject{{"activeSeconds", 60}, {"inactiveSeconds", 0}}}}},
                           {"2026-03-01", QJsonObject{{"4", QJsonObject{{"activeSeconds", 120}, {"inactiveSeconds", 6}}}}}};
    const QJsonObject app{{"bundleID", "a"}, {"appName", "A"}, {"activeSeconds", 9}};
    const QJsonObject apps{{"2026-03-01", QJsonObject{{"4", QJsonObject{{"a", app}}}}}};
    const QJsonObject daily{{"2026-03-01", QJsonObject{{"shortcut", 2}, {"switch", 5}}}};
    // `at` is "day" or "day/key": the bad value is put there.
    auto damaged = [](QJsonObject table, const QString& at, const QJsonValue& bad) {
        const QStringList path = at.split('/');
        if (path.size() == 1) {
            table.insert(at, bad);
        } else {
            QJsonObject day = table.value(path[0]).toObject();
            if (path.size() == 2) {
                day.insert(path[1], bad);
            } else {
                QJsonObject row = day.value(path[1]).toObject();
                row.insert(path[2], bad);
                day.insert(path[1], row);
            }
            table.insert(path[0], day);
        }
        return QJsonDocument(table).toJson(QJsonDocument::Compact);
    };
    const struct {
        const char* name;
        QString key;
        QByteArray stored;
    } cases[] = {
        {"time: a cell of the wrong kind", kTimeKey,
         damaged(time, "2026-03-01/5", QJsonObject{{"activeSeconds", "many"}, {"inactiveSeconds", 0}})},
        {"time: a Space row that is no object", kTimeKey, damaged(time, "2026-03-01/5", QJsonArray{1})},
        {"time: a day that is no object", kTimeKey, damaged(time, "2026-02-27", 7)},
        {"apps: an app entry of the wrong kind", kAppKey,
         damaged(apps, "2026-03-01/4/b", QJsonObject{{"bundleID", "b"}, {"appName", "B"}, {"activeSeconds", "x"}})},
        {"apps: a Space row that is no object", kAppKey, damaged(apps, "2026-03-01/5", "x")},
        {"apps: a day that is no object", kAppKey, damaged(apps, "2026-02-27", QJsonArray{})},
        {"counters: a count of the wrong kind", "usage_daily", damaged(daily, "2026-03-01/zoom", "many")},
        {"counters: a day that is no object", "usage_daily", damaged(daily, "2026-02-27", "x")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wendlow::SharedRegistry::resetAll();
        for (const QString& key : {kTimeKey, kAppKey, QStringLiteral("usage_daily")}) {
            env().defaults().remove(key);
            env().defaults().remove(key + ".backup");
        }
        env().defaults().setValue(kTimeKey, QJsonDocument(time).toJson());
        env().defaults().setValue(kAppKey, QJsonDocument(apps).toJson());
        env().defaults().setValue("usage_daily", QJsonDocument(daily).toJson());
        // Written last, over the good table of the same key, so that each case has one damaged
        // table beside two good ones.
        env().defaults().setValue(c.key, c.stored);

        const UsageTracker::RangeData range = UsageTracker::rangeData(
            usage().rangeSnapshot(), QDateTime(QDate(2026, 2, 27), QTime(0, 0)), QDateTime(QDate(2026, 3, 1), QTime(23, 0)));
        // The range starts on 27 February to take in the day that some cases damage. The two good
        // days must still add up to 60 + 120 = 180 active and 0 + 6 = 6 idle seconds.
        EXPECT_EQ(range.spaces.value(4), (SpaceTimeEntry{180, 6}));
        EXPECT_EQ(range.apps.value(4).value(0).activeSeconds, 9);
        const QString csv = usage().generateTimeCSV(true, wendlow::ExportAggregation::daily);
        EXPECT_TRUE(csv.contains("2026-02-28,4,") && csv.contains("2026-03-01,4,") && csv.contains(",\"A\",")) << csv.toStdString();

        usage().initializeTracking(4);
        work(3);
        usage().flushCurrentTimeTracking();
        // The flush replaces the time and app tables, and this switch makes the daily counters be
        // written too, so whichever table is damaged gets replaced.
        usage().recordSpaceSwitch();
        EXPECT_EQ(storedDay("2026-02-28"), QStringList{"4:60/0"});
        // The exact list also shows that a damaged row for Space 5 is gone from the saved table
        // and was not turned into a row of zeros.
        EXPECT_EQ(storedDay("2026-03-01"), QStringList{"4:120/6"});
        EXPECT_EQ(stored(kAppKey).value("2026-03-01").toObject().value("4").toObject(), (QJsonObject{{"a", app}}));
        EXPECT_EQ(stored("usage_daily").value("2026-03-01").toObject(), daily.value("2026-03-01").toObject());
        EXPECT_EQ(env().defaults().dataValue(c.key + ".backup"), c.stored);
        EXPECT_TRUE(env().logContains(c.key + " did not decode"));
    }
}

TEST_F(UsageTrackerTimeTest, ResetAndDeleteRemoveAppTimeToo) {
    usage().initializeTracking(4);
    work(10);
    usage().onSpaceChanged(4, 5);
    work(10);
    usage().startSession(QStringLiteral("kept"));
    work(5);
    usage().flushCurrentTimeTracking();

    usage().deleteSpaceData(4);
    // Space 5 keeps its 10 s from before the session started and the 5 s after it.
    EXPECT_EQ(storedDay("2026-03-02"), QStringList{"5:15/0"});
    EXPECT_TRUE(usage().appEntries(4).isEmpty());
    EXPECT_FALSE(stored(kAppKey).value("2026-03-02").toObject().contains("4"));
    EXPECT_TRUE(env().logContains("Deleted all data for space 4"));

    usage().clearTimeTrackingData();
    EXPECT_TRUE(usage().todayTimeBySpace().isEmpty());
    EXPECT_TRUE(usage().todayAppTimeBySpace().isEmpty());
    EXPECT_TRUE(stored(kTimeKey).isEmpty());
    EXPECT_TRUE(stored(kAppKey).isEmpty());
    EXPECT_EQ(usage().sessionTimeBySpace().value(5).activeSeconds, 15);  // sessions are deleted in their own view
}

TEST_F(UsageTrackerTimeTest, AnImportKeepsOnlyAUsableIdleThreshold) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // The first import sets 45, so the 30 expected next shows that an unusable value brings back
    // the default and does not leave the earlier threshold in place. NaN compares unequal to
    // everything, so it would fail the check if it got through.
    for (const auto& [given, kept] : {std::pair{45.0, 45.0}, {0.0, 30.0}, {-5.0, 30.0}, {nan, 30.0}, {inf, 30.0}}) {
        UsageTracker::UsageExport e = usage().exportUsageData();
        e.idleThreshold = given;
        usage().importUsageData(e);
        EXPECT_EQ(usage().idleThreshold(), kept) << given;
        EXPECT_EQ(env().defaults().doubleValue("usage_idleThreshold", -1), kept);
    }
}

TEST_F(UsageTrackerTimeTest, MonitoringRunsExactlyWhileTrackingIsOn) {
    // Monitoring already runs before a Space is given to initializeTracking(): the first usage()
    // call is enough.
    EXPECT_TRUE(usage().isIdleMonitoring());
    EXPECT_TRUE(usage().isAppTracking());
    EXPECT_TRUE(env().logContains("Started idle monitoring (threshold: 30.0s)"));
    usage().setTimeTrackingEnabled(true);  // restarting leaves one timer
    usage().setTimeTrackingEnabled(false);
    EXPECT_FALSE(usage().isIdleMonitoring());
    EXPECT_FALSE(usage().isAppTracking());
    usage().initializeTracking(4);  // only remembered
    env().advance(60);
    EXPECT_TRUE(usage().todayTimeBySpace().isEmpty());
    usage().setTimeTrackingEnabled(true);
    work(12);
    usage().flushCurrentTimeTracking();
    // The 60 s spent switched off are left out, yet Space 4 was remembered and needs no second
    // initializeTracking(). Unlike after an unlock, the period starts as active, so no idle second
    // is lost.
    EXPECT_EQ(today(4), "12/0");
}

// A day on the sim: work, idle, a lock, a sleep and midnight, in virtual time.
TEST_F(UsageTrackerTimeTest, ASimulatedDayGivesTheExpectedTotals) {
    setClock(22, 0);
    usage().initializeTracking(4);   // Safari
    work(600);                       // 10 min active
    // The last input was one second before this stretch, so the threshold is reached 29 s into it.
    // Space 4 ends at 600 + 29 = 629 active and 271 idle seconds.
    env().advance(300);              // 30 s active, then 270 s idle
    usage().onSpaceChanged(4, 5);
    desktop().workspace.userActivates(300);
    work(300);                       // 5 min in Mail on Space 5
    emit desktop().workspace.screenLocked();
    env().advance(1200);
    emit desktop().workspace.screenUnlocked();
    work(1200);                      // 1 s idle, then active
    emit desktop().workspace.willSleep();
    setClock(23, 59, 30);
    emit desktop().workspace.didWake();
    work(90);                        // across midnight
    usage().flushCurrentTimeTracking();
    // Space 5 starts idle on arrival and again after the unlock, one second each time, which gives
    // the 2. Its active time is 299 + 1199, plus the 30 s between waking and midnight: 1528.
    EXPECT_EQ(storedDay("2026-03-02"), QStringList({"4:629/271", "5:1528/2"}));
    EXPECT_EQ(storedDay("2026-03-03"), QStringList{"5:60/0"});
    // The app stretch open at midnight is booked whole to the new day.
    EXPECT_EQ(usage().appEntries(5).value(0).activeSeconds, 89);
}

// Bookings go to the record store only: the settings file, which holds the user's settings,
// is not written by a day of tracking (idle, lock, sleep, app changes and midnight included).
TEST_F(UsageTrackerTimeTest, BookingsLeaveTheSettingsFileAsItWas) {
    setClock(23, 0);
    wendlow::SettingsManager::shared();  // its first start writes its own first-run keys
    usage().initializeTracking(4);
    // Brings pending settings to disk, so the bytes read below are a complete starting point.
    env().platform().defaults->flush();
    QFile file(env().platform().folders.preferences + "/com.corvalen.wendlow.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    // QFile cannot be opened again while it is open, and the second open() reads the file from its
    // start.
    file.close();

    work(65);
    desktop().workspace.userActivates(300);
    work(40);
    env().advance(120);  // idle
    emit desktop().workspace.screenLocked();
    env().advance(300);
    emit desktop().workspace.screenUnlocked();
    emit desktop().workspace.willSleep();
    setClock(23, 59, 30);
    emit desktop().workspace.didWake();
    work(90);  // across midnight
    usage().flushCurrentTimeTracking();
    env().advance(5);  // past any coalesced settings write
    // Without the wait and this flush, a settings write still pending would be missed and the
    // comparison would pass too early.
    env().platform().defaults->flush();

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()).toStdString(), QString::fromUtf8(before).toStdString());
    // Shows that time really was booked, so the unchanged file does not come from a tracker that
    // did nothing: of the 90 s after the wake, 60 fall after midnight.
    EXPECT_EQ(storedDay("2026-03-03"), QStringList{"4:60/0"});
}

}  // namespace
