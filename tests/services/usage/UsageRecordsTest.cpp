#include "services/usage/UsageRecords.h"

#include "platform/FileDefaults.h"
#include "platform/SqliteRecordStore.h"
#include "platform/sim/MemoryRecordStore.h"
#include "services/usage/UsageTracker.h"
#include "services/usage/UsageTrackerInternal.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using wendlow::AppTimeEntry;
using wendlow::UsageTracker;
using wendlow::platform::FileDefaults;
using wendlow::test::WendlowTest;

namespace {

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QVariantMap decodedFile(const QString& path) {
    QVariantMap values;
    QString error;
    QStringList skipped;
    EXPECT_TRUE(FileDefaults::decode(bytesOf(path), &values, &error, &skipped)) << error.toStdString();
    EXPECT_TRUE(skipped.isEmpty()) << skipped.join(", ").toStdString();
    return values;
}

const QStringList kMovedKeys = {"usage_timeBySpaceDailyV2", "usage_appTimeBySpaceDaily", "usage_daily",
                                "usage_manualSessions"};

// A settings file an older build wrote after some days of tracking, put in place before a
// desktop (and so its settings file) is opened on it.
class UsageRecordsTest : public WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        // Its own settings folder, so that nothing of the test's own desktop writes there.
        wendlow::platform::UserFolders folders = wendlow::platform::UserFolders::fromEnvironment();
        folders.preferences += "/old";
        settingsFile = folders.preferences + "/com.corvalen.wendlow.json";
        QDir().mkpath(folders.preferences);
        QFile::remove(settingsFile);
        ASSERT_TRUE(QFile::copy(WENDLOW_TESTS_DIR "/services/usage/fixtures/settings-with-history.json", settingsFile));
        original = decodedFile(settingsFile);
        old = std::make_unique<wendlow::platform::sim::SimDesktop>(wendlow::platform::sim::SimDesktop::Clock::Virtual,
                                                                   folders);
    }
    void TearDown() override {
        old.reset();
        WendlowTest::TearDown();
    }
    wendlow::platform::Platform& oldPlatform() { return old->platform(); }
    wendlow::platform::sim::MemoryRecordStore& store() {
        return *dynamic_cast<wendlow::platform::sim::MemoryRecordStore*>(oldPlatform().records);
    }
    QJsonValue fixtureJson(const QString& key) { return wendlow::usage_detail::parseJson(original.value(key).toByteArray()); }

    QString settingsFile;
    QVariantMap original;
    std::unique_ptr<wendlow::platform::sim::SimDesktop> old;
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

    // The file keeps the user's settings and the counters, and only loses the moved tables.
    oldPlatform().defaults->flush();
    QVariantMap expected = original;
    for (const QString& key : kMovedKeys) expected.remove(key);
    EXPECT_EQ(decodedFile(settingsFile), expected);
    EXPECT_TRUE(env().logContains("Moved usage_timeBySpaceDailyV2, usage_appTimeBySpaceDaily, usage_daily, "
                                  "usage_manualSessions from the settings file into the record store"));

    // A booking writes the store only.
    const QByteArray file = bytesOf(settingsFile);
    tracker.initializeTracking(4);
    for (int i = 0; i < 65; ++i) {
        old->input.markInput();
        old->virtualScheduler()->advanceSeconds(1);
    }
    tracker.flushCurrentTimeTracking();
    oldPlatform().defaults->flush();
    EXPECT_EQ(bytesOf(settingsFile), file);
    EXPECT_EQ(UsageTracker(oldPlatform()).todayTimeBySpace().value(4).activeSeconds, 165);
}

TEST_F(UsageRecordsTest, AFailedMoveLeavesBothAsTheyWereAndIsTriedAgain) {
    const QByteArray file = bytesOf(settingsFile);
    store().setFailing(true);
    {
        UsageTracker tracker(oldPlatform());
        EXPECT_TRUE(env().logContains("Could not move the time records from the settings file into the record store"));
    }
    oldPlatform().defaults->flush();
    EXPECT_EQ(bytesOf(settingsFile), file);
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
    EXPECT_EQ(tracker.todayTimeBySpace().value(4), (wendlow::SpaceTimeEntry{300, 0}));
    EXPECT_EQ(records.spaceTimes("2026-02-28", "2026-02-28").value("2026-02-28").value("4"),
              (wendlow::SpaceTimeEntry{7200, 300}));
}

class UsageRecordStoreTest : public WendlowTest {};

TEST_F(UsageRecordStoreTest, ADamagedStoreIsKeptAsideAndTrackingGoesOnInANewOne) {
    const QString path = wendlow::platform::SqliteRecordStore::fileIn(env().platform().folders);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile damaged(path);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(4096, '\x5a'));
    damaged.close();
    wendlow::platform::SqliteRecordStore store(path, [this] { return env().clock().now(); });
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

}  // namespace
