/*
 * Tests how time tracking data is kept as rows in a record store. The first group starts a
 * UsageTracker on an older settings file: its constructor moves the history into the store, and a
 * later tracker on the same platform reads it from there. Another test starts on a damaged SQLite
 * file. The last group uses UsageRecords directly and checks which rows a booking writes.
 * UsageRecords remembers what it wrote last, so these tests compare it with a second instance that
 * knows only what the store holds.
 */
#include "services/usage/UsageRecords.h"

#include "platform/SqliteRecordStore.h"
#include "platform/sim/MemoryRecordStore.h"
#include "services/usage/UsageTracker.h"
#include "services/usage/UsageTrackerInternal.h"
#include "support/CountingRecordStore.h"
#include "support/OlderSettingsFile.h"
#include "support/TestEnvironment.h"
#include "support/Printers.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

using wendlow::AppTimeEntry;
using wendlow::UsageTracker;
using wendlow::test::WendlowTest;

namespace WENDLOW_UNIT {

// The marker for a file that cannot be opened keeps it distinct from an empty one in a failed
// comparison.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The tables that leave the settings file. One test removes them from the original values to get
// the expected file, another checks that none remains after a repeated move, so a newly moved key
// has to be added here.
const QStringList kMovedKeys = {"usage_timeBySpaceDailyV2", "usage_appTimeBySpaceDaily", "usage_daily",
                                "usage_manualSessions",     "usage_shortcutOpened",      "usage_spacesSwitched",
                                "usage_monthSwitchCount",   "usage_currentMonth",        "usage_recentSpaces",
                                "usage_lastLeftBySpace"};

// A settings file an older build wrote after some days of tracking.
class UsageRecordsTest : public WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        file = std::make_unique<wendlow::test::OlderSettingsFile>(WENDLOW_TESTS_DIR
                                                                  "/services/usage/fixtures/settings-with-history.json");
        // Taken before a tracker exists, because constructing one removes the moved keys from the
        // live settings.
        original = file->original();
    }
    void TearDown() override {
        // Released in the reverse order of SetUp(), before the base class takes down its
        // environment.
        file.reset();
        WendlowTest::TearDown();
    }
    wendlow::platform::Platform& oldPlatform() { return file->platform(); }
    wendlow::platform::sim::MemoryRecordStore& store() { return file->records(); }
    // Reads the values kept from before the move, so expected tables can still be decoded once the
    // settings have lost them.
    QJsonValue fixtureJson(const QString& key) { return wendlow::usage_detail::parseJson(original.value(key).toByteArray()); }

    QVariantMap original;
    std::unique_ptr<wendlow::test::OlderSettingsFile> file;
};

TEST_F(UsageRecordsTest, TheFirstStartMovesTheHistoryAndLeavesTheSettings) {
    UsageTracker tracker(oldPlatform());

    // Everything the file held is read back from the store.
    EXPECT_EQ(tracker.todayTimeBySpace().value(4), (wendlow::SpaceTimeEntry{100, 20}));
    EXPECT_EQ(tracker.appEntries(4), (QList<AppTimeEntry>{{"firefox", "Firefox", 90}, {"org.kde.konsole", "Konsole", 10}}));
    ASSERT_EQ(tracker.sessions().size(), 1);
    EXPECT_EQ(tracker.sessions().first().name, "Writing");
    const UsageTracker::UsageExport exported = tracker.exportUsageData();
    EXPECT_EQ(exported.timeBySpaceDaily, wendlow::spaceTimeTableFromJson(fixtureJson("usage_timeBySpaceDailyV2")));
    EXPECT_EQ(exported.dailyUsage, wendlow::dailyCounterTableFromJson(fixtureJson("usage_daily")));
    const UsageTracker::RangeData range = UsageTracker::rangeData(
        tracker.rangeSnapshot(QDateTime(QDate(2026, 2, 27), QTime(0, 0)), QDateTime(QDate(2026, 3, 1), QTime(23, 59))),
        QDateTime(QDate(2026, 2, 27), QTime(0, 0)), QDateTime(QDate(2026, 3, 1), QTime(23, 59)));
    EXPECT_EQ(range.spaces.value(4), (wendlow::SpaceTimeEntry{12600, 960}));
    EXPECT_EQ(range.spaces.value(5), (wendlow::SpaceTimeEntry{1245, 5}));  // with a minute key's seconds
    EXPECT_EQ(range.apps.value(4), (QList<AppTimeEntry>{{"org.kde.kate", "Kate", 1500}}));
    EXPECT_EQ(tracker.shortcutOpenedCount(), 9);
    EXPECT_EQ(tracker.spacesSwitchedCount(), 46);
    EXPECT_EQ(tracker.monthSwitchCount(), 6);
    EXPECT_EQ(tracker.currentMonth(), "2026-03");
    EXPECT_EQ(tracker.recentSpaceIDs(), (QList<qint64>{4, 5}));
    EXPECT_EQ(tracker.lastLeftDates(), (QHash<qint64, QDateTime>{{5, QDateTime(QDate(2026, 3, 1), QTime(9, 0, 0, 250), Qt::UTC)}}));

    // The file keeps the user's settings and the counters, and only loses the moved tables.
    oldPlatform().defaults->flush();
    QVariantMap expected = original;
    for (const QString& key : kMovedKeys) expected.remove(key);
    EXPECT_EQ(file->values(), expected);
    EXPECT_TRUE(env().logContains("Moved usage_timeBySpaceDailyV2, usage_appTimeBySpaceDaily, usage_daily, "
                                  "usage_manualSessions, usage_shortcutOpened, usage_spacesSwitched, "
                                  "usage_monthSwitchCount, usage_currentMonth, usage_recentSpaces, "
                                  "usage_lastLeftBySpace from the settings file into the record store"));

    // A booking, a Space switch and an opened shortcut write the store only.
    const QByteArray written = file->bytes();
    tracker.initializeTracking(4);
    // Input is marked before each second so that all 65 count as active time: the 100 s from the
    // file become 165.
    for (int i = 0; i < 65; ++i) {
        file->desktop().input.markInput();
        file->desktop().virtualScheduler()->advanceSeconds(1);
    }
    tracker.flushCurrentTimeTracking();
    tracker.recordSpaceSwitch();
    tracker.recordRecentSpace(6);
    tracker.recordShortcutOpened();
    oldPlatform().defaults->flush();
    EXPECT_EQ(file->bytes(), written);
    // A second tracker has only the stored rows to go by, so these values prove that the bookings
    // reached the store. Each counter is one above the file's, for instance 46 + 1 = 47 switches,
    // and the newly visited Space 6 goes in front of 4 and 5.
    UsageTracker again(oldPlatform());
    EXPECT_EQ(again.todayTimeBySpace().value(4).activeSeconds, 165);
    EXPECT_EQ(again.spacesSwitchedCount(), 47);
    EXPECT_EQ(again.monthSwitchCount(), 7);
    EXPECT_EQ(again.shortcutOpenedCount(), 10);
    EXPECT_EQ(again.recentSpaceIDs(), (QList<qint64>{6, 4, 5}));
    // No virtual time passes after the loop, so the moment Space 4 was left is still the
    // scheduler's present time.
    EXPECT_EQ(again.lastLeftDates().value(4), oldPlatform().scheduler->now());
}

TEST_F(UsageRecordsTest, AFailedMoveLeavesBothAsTheyWereAndIsTriedAgain) {
    const QByteArray written = file->bytes();
    store().setFailing(true);
    {
        // This tracker ends while the store still refuses writes, so it cannot fill the store
        // later and blur the check that a failed move left no rows behind.
        UsageTracker tracker(oldPlatform());
        EXPECT_TRUE(env().logContains("Could not move the time records from the settings file into the record store"));
    }
    oldPlatform().defaults->flush();
    EXPECT_EQ(file->bytes(), written);
    store().setFailing(false);
    EXPECT_TRUE(wendlow::UsageRecords(store()).spaceTimes().isEmpty());

    UsageTracker tracker(oldPlatform());
    EXPECT_EQ(tracker.todayTimeBySpace().value(4), (wendlow::SpaceTimeEntry{100, 20}));
    for (const QString& key : kMovedKeys) EXPECT_FALSE(oldPlatform().defaults->standard().contains(key)) << key.toStdString();
}

// Rows booked meanwhile (after a failed move) are newer than the file's and stay.
TEST_F(UsageRecordsTest, RowsTheStoreAlreadyHoldsWin) {
    wendlow::UsageRecords records(store());
    ASSERT_TRUE(records.putSpaceTimes("2026-03-02", {{"4", {300, 0}}}));
    UsageTracker tracker(oldPlatform());
    // The stored row replaces the file's {100, 20} for that day and Space; the two are not added
    // up, which would give {400, 20}.
    EXPECT_EQ(tracker.todayTimeBySpace().value(4), (wendlow::SpaceTimeEntry{300, 0}));
    // Precedence goes row by row: a day the store did not hold is still filled from the file.
    EXPECT_EQ(records.spaceTimes("2026-02-28", "2026-02-28").value("2026-02-28").value("4"),
              (wendlow::SpaceTimeEntry{7200, 300}));
}

class UsageRecordStoreTest : public WendlowTest {};

TEST_F(UsageRecordStoreTest, ADamagedStoreIsKeptAsideAndTrackingGoesOnInANewOne) {
    const QString path = wendlow::platform::SqliteRecordStore::fileIn(env().platform().folders);
    // QFile creates the file but not the folders above it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile damaged(path);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // Repeated bytes without the SQLite file header, so the store cannot take this for a database.
    // The same bytes are expected in the file kept aside.
    damaged.write(QByteArray(4096, '\x5a'));
    damaged.close();
    wendlow::platform::SqliteRecordStore store(path, [this] { return env().clock().now(); });
    // Has to be in place before the tracker is constructed, since the constructor already reads
    // the records.
    env().platform().records = &store;
    {
        UsageTracker tracker(env().platform());
        EXPECT_TRUE(env().logContains("Could not read the record store"));
        EXPECT_TRUE(env().logContains(store.keptAsidePath()));
        tracker.initializeTracking(4);
        for (int i = 0; i < 10; ++i) {
            desktop().input.markInput();
            env().advance(1);
        }
        tracker.flushCurrentTimeTracking();
    }
    EXPECT_EQ(bytesOf(store.keptAsidePath()), QByteArray(4096, '\x5a'));
    EXPECT_EQ(wendlow::UsageRecords(store).spaceTimes().value("2026-03-02").value("4").activeSeconds, 10);
}

// Twenty Spaces of which only "1" depends on the argument, so two results with different arguments
// differ in exactly one row. The write counts below rest on this.
QMap<QString, wendlow::SpaceTimeEntry> spacesWithSeconds(qint64 first) {
    QMap<QString, wendlow::SpaceTimeEntry> spaces;
    for (int s = 1; s <= 20; ++s) spaces.insert(QString::number(s), {s == 1 ? first : 60, 0});
    return spaces;
}

// The same pattern for app times, with one app for each Space and therefore one changed row.
QMap<QString, wendlow::AppTimes> appsWithSeconds(qint64 first) {
    QMap<QString, wendlow::AppTimes> apps;
    for (int s = 1; s <= 20; ++s) apps[QString::number(s)]["firefox"] = {"firefox", "Firefox", s == 1 ? first : 60};
    return apps;
}

class UsageRecordsWritesTest : public WendlowTest {};

// A booking writes the rows that changed since the last one, whatever else the day holds.
TEST_F(UsageRecordsWritesTest, ABookingWritesOnlyTheRowsThatChanged) {
    wendlow::test::CountingRecordStore store;
    wendlow::UsageRecords records(store);
    // The last argument limits how many days of app times are kept. It counts days that have rows,
    // not calendar days: with 3, booking 2026-03-02 drops only 2026-02-01, though the other
    // February days are a month old.
    for (int d = 1; d <= 3; ++d) ASSERT_TRUE(records.putAppDay(QString("2026-02-0%1").arg(d), appsWithSeconds(1), 3));
    ASSERT_TRUE(records.putSpaceTimes("2026-03-02", spacesWithSeconds(30)));
    ASSERT_TRUE(records.putAppDay("2026-03-02", appsWithSeconds(30), 3));
    EXPECT_EQ(store.groups("usage.appTime"), (QStringList{"2026-02-02", "2026-02-03", "2026-03-02"}));

    store.puts = store.removes = 0;
    ASSERT_TRUE(records.transaction([&] {
        return records.putSpaceTimes("2026-03-02", spacesWithSeconds(60)) &&
               records.putAppDay("2026-03-02", appsWithSeconds(60), 3);
    }));
    // One Space row and one app row, both for Space "1"; the 19 others in each table equal what
    // was written last and are left alone.
    EXPECT_EQ(store.puts, 2);
    EXPECT_EQ(store.removes, 0);

    // A Space whose apps were dropped loses its row.
    QMap<QString, wendlow::AppTimes> fewer = appsWithSeconds(60);
    fewer.remove("7");
    store.puts = store.removes = 0;
    ASSERT_TRUE(records.putAppDay("2026-03-02", fewer, 3));
    EXPECT_EQ(store.puts, 0);
    EXPECT_EQ(store.removes, 1);

    // The store holds the day as booked, and the apps read before are kept in step with it.
    const wendlow::UsageRecords fresh(store);
    EXPECT_EQ(fresh.spaceTimes("2026-03-02", "2026-03-02").value("2026-03-02"), spacesWithSeconds(60));
    EXPECT_EQ(fresh.appTimes("2026-03-02", "2026-03-02").value("2026-03-02"), fewer);
    EXPECT_EQ(records.appTimes(), fresh.appTimes());
    // An empty day leaves no row and takes no place in the limit. With 2 days kept, 2026-03-02
    // therefore survives the booking of 2026-03-04; if 2026-03-03 counted, it would have been
    // dropped.
    ASSERT_TRUE(records.putAppDay("2026-03-03", {}, 2));
    ASSERT_TRUE(records.putAppDay("2026-03-04", appsWithSeconds(5), 2));
    EXPECT_EQ(records.appTimes().keys(), (QStringList{"2026-03-02", "2026-03-04"}));
    EXPECT_EQ(records.appTimes(), wendlow::UsageRecords(store).appTimes());
    // The bounds select by date and need not have rows themselves.
    EXPECT_EQ(records.appTimes("2026-03-03", "2026-03-09").keys(), QStringList{"2026-03-04"});
}

// Space rows in the form they are written are read without the JSON parser; every other form
// reads as the JSON decoder reads it.
TEST_F(UsageRecordsWritesTest, SpaceRowsReadAsTheJsonDecoderReadsThem) {
    // The first two values have exactly the written form. Others come close to it, with a space,
    // swapped keys, a fraction, leading zeros, trailing text or a number too large, where a
    // shortcut reader could easily differ from the decoder.
    const QByteArray values[] = {
        R"({"activeSeconds":601,"inactiveSeconds":62})", R"({"activeSeconds":0,"inactiveSeconds":0})",
        R"({"activeSeconds":-5,"inactiveSeconds":9223372036854775807})", R"({"activeSeconds": 5,"inactiveSeconds":1})",
        R"({"inactiveSeconds":1,"activeSeconds":5})", R"({"activeSeconds":5.0,"inactiveSeconds":1})",
        R"({"activeSeconds":007,"inactiveSeconds":1})", R"({"activeSeconds":5,"inactiveSeconds":1}x)",
        R"({"activeSeconds":5,"inactiveSeconds":1,"x":2})", R"({"activeSeconds":5})",
        R"({"activeSeconds":99999999999999999999,"inactiveSeconds":1})", R"({"activeSeconds":-0,"inactiveSeconds":1})",
        R"({"activeSeconds":"5","inactiveSeconds":1})", "", "[]"};
    for (const QByteArray& value : values) {
        SCOPED_TRACE(value.toStdString());
        wendlow::platform::sim::MemoryRecordStore store;
        // Put straight into the store, because UsageRecords would only write its own form.
        ASSERT_TRUE(store.put("usage.spaceTime", "2026-03-02", "4", value));
        // The expectation comes from the decoder itself, so the two ways of reading are compared
        // without fixing here what an odd number turns into.
        const std::optional<wendlow::SpaceTimeEntry> expected =
            wendlow::SpaceTimeEntry::fromJson(wendlow::usage_detail::parseJson(value));
        const QMap<QString, wendlow::SpaceTimeEntry> day = wendlow::UsageRecords(store).spaceTimes().value("2026-03-02");
        // A row that does not decode has to be absent from the day, not present with zero seconds.
        EXPECT_EQ(day.contains("4"), expected.has_value());
        if (expected) {
            EXPECT_EQ(day.value("4"), *expected);
        }
    }
}

// What the store no longer holds as last written (a rolled-back booking, rows erased by
// another change) is written again by the next booking, even with the same values.
TEST_F(UsageRecordsWritesTest, RowsTheStoreLostAreWrittenAgain) {
    struct Case {
        const char* name;
        std::function<void(wendlow::UsageRecords&, wendlow::platform::sim::MemoryRecordStore&)> loseRows;
    };
    const Case cases[] = {
        {"a booking rolled back after its Space rows were written",
         [](wendlow::UsageRecords& records, wendlow::platform::sim::MemoryRecordStore& store) {
             // The Space rows are written with 90 s, then the app rows fail, so the callback
             // returns false and the store goes back to 30 s. If UsageRecords still remembered 90
             // as written, the next booking of 90 would look unchanged and be skipped.
             EXPECT_FALSE(records.transaction([&] {
                 const bool written = records.putSpaceTimes("2026-03-02", spacesWithSeconds(90));
                 store.setFailing(true);
                 return written && records.putAppDay("2026-03-02", appsWithSeconds(90), 30);
             }));
             store.setFailing(false);
         }},
        {"the time tables erased",
         [](wendlow::UsageRecords& records, wendlow::platform::sim::MemoryRecordStore&) {
             ASSERT_TRUE(records.putSpaceTimes("2026-03-02", spacesWithSeconds(90)));
             ASSERT_TRUE(records.putAppDay("2026-03-02", appsWithSeconds(90), 30));
             ASSERT_TRUE(records.removeTimeTables());
         }},
        {"one Space erased",
         [](wendlow::UsageRecords& records, wendlow::platform::sim::MemoryRecordStore&) {
             ASSERT_TRUE(records.putSpaceTimes("2026-03-02", spacesWithSeconds(90)));
             ASSERT_TRUE(records.putAppDay("2026-03-02", appsWithSeconds(90), 30));
             // Erases only the rows of Space "1"; the other 19 stay, so the next booking has to
             // notice a gap within a day that otherwise matches.
             ASSERT_TRUE(records.removeSpace("1"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wendlow::platform::sim::MemoryRecordStore store;
        wendlow::UsageRecords records(store);
        // Gives the rollback case earlier rows to return to, with values that differ from the
        // booking that follows.
        ASSERT_TRUE(records.putSpaceTimes("2026-03-02", spacesWithSeconds(30)));
        ASSERT_TRUE(records.putAppDay("2026-03-02", appsWithSeconds(30), 30));
        c.loseRows(records, store);
        // The same values that loseRows booked, so only a correct memory of what was lost gets
        // them written.
        ASSERT_TRUE(records.putSpaceTimes("2026-03-02", spacesWithSeconds(90)));
        ASSERT_TRUE(records.putAppDay("2026-03-02", appsWithSeconds(90), 30));
        const wendlow::UsageRecords fresh(store);
        EXPECT_EQ(fresh.spaceTimes().value("2026-03-02"), spacesWithSeconds(90));
        EXPECT_EQ(fresh.appTimes().value("2026-03-02"), appsWithSeconds(90));
        EXPECT_EQ(records.appTimes(), fresh.appTimes());
    }
}

// A session row that does not decode is kept when the sessions are written again; the
// sessions read are replaced.
TEST_F(UsageRecordsWritesTest, ASessionRowThatDoesNotDecodeOutlivesTheSessionsBeingWritten) {
    wendlow::platform::sim::MemoryRecordStore store;
    wendlow::UsageRecords records(store);
    const auto session = [](const char* name) {
        wendlow::TrackingSession s;
        // The random id is also the row's key, so the order in which sessions are read back varies
        // from run to run and needs the sort below.
        s.id = QUuid::createUuid();
        s.name = name;
        s.startTime = QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
        return s;
    };
    const wendlow::TrackingSession gone = session("gone"), kept = session("kept");
    ASSERT_TRUE(records.replaceSessions({gone, kept}));
    // JSON cut off in the middle, stored past UsageRecords. Reading the sessions leaves it out
    // without failing.
    ASSERT_TRUE(store.put("usage.session", "", "DAMAGED", "{\"id\": \"DAM"));
    QList<wendlow::TrackingSession> read = records.sessions();  // by key, a random id
    std::sort(read.begin(), read.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    ASSERT_EQ(read, (QList<wendlow::TrackingSession>{gone, kept}));
    // Only rows that decode as sessions are replaced: "gone" disappears, while the damaged row
    // keeps its exact bytes.
    ASSERT_TRUE(records.replaceSessions({kept}));
    EXPECT_EQ(records.sessions(), QList<wendlow::TrackingSession>{kept});
    EXPECT_EQ(store.value("usage.session", "", "DAMAGED"), QByteArray("{\"id\": \"DAM"));
}

}  // namespace
