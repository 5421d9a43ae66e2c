/*
 * Runs the tracker against a simulated desktop and a clock moved by hand, so credited seconds can
 * be checked exactly. Focus answers arrive asynchronously: a test starts tracking or switches
 * apps, runs the pending work to learn the current window, then advances the clock so that ticks
 * credit time. One fixture offers the shared tracker on the environment's desktop; the other takes
 * its platform from an older settings file and builds its own trackers, because construction is
 * what moves the old history into the record store.
 */
#include "services/windowusage/WindowUsageTracker.h"

#include "platform/sim/MemoryRecordStore.h"
#include "services/core/ReferenceDate.h"
#include "services/usage/UsageTracker.h"
#include "services/layoutmodel/TileWindow.h"
#include "services/windowlayout/WindowRecords.h"
#include "support/OlderSettingsFile.h"
#include "support/TestEnvironment.h"
#include "TestPaths.h"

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
const QDateTime kLaunch(QDate(2026, 3, 2), QTime(8, 0), QTimeZone::utc());

// The window keys the record store holds.
QStringList storedKeys(const wendlow::platform::RecordStore& store) {
    QStringList keys;
    for (const auto& row : store.rows(WindowUsageTracker::recordKind)) keys.append(row.key);
    return keys;
}

// Each app gets one window numbered pid * 10 + 1, so 700 owns 7001 and 800 owns 8001. The editor
// is activated last and is frontmost when a test begins.
void launchApps(wendlow::platform::sim::SimDesktop& desktop) {
    for (const qint64 pid : {kEditor, kViewer}) {
        SimWindow w;
        w.number = pid * 10 + 1;
        w.bounds = QRectF(100, 100, 600, 400);
        desktop.windowControl.launchApp({pid, "org.example.app" + QString::number(pid), "App", kLaunch}, {w});
    }
    desktop.workspace.userActivates(kEditor);
}

class WindowUsageTrackerTest : public wendlow::test::WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        launchApps(desktop());
    }

    // Boot and launch time are part of the key, so a pid or window number used again later does
    // not match an old entry. The fixed ".0" fits only because kLaunch is a whole second.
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
        // start() only asks for the focused window; no window is current until the pending answer
        // has run.
        tracker().start();
        env().runPending();
    }
};

TEST_F(WindowUsageTrackerTest, CreditsTheFocusedWindowAndFollowsFocus) {
    started();
    ASSERT_EQ(tracker().currentWindowKey(), key(kEditor, 7001));
    env().advance(12);  // two ticks of 5 s
    EXPECT_DOUBLE_EQ(today(key(kEditor, 7001)), 10);

    desktop().workspace.userActivates(kViewer);  // the time so far stays with the editor
    EXPECT_DOUBLE_EQ(today(key(kEditor, 7001)), 12);
    EXPECT_EQ(tracker().currentWindowKey(), std::nullopt) << "cleared until the answer arrives";
    env().runPending();
    EXPECT_EQ(tracker().currentWindowKey(), key(kViewer, 8001));
    // The tick rhythm runs on across the switch: these 3 s reach the tick at 15 s, which credits
    // the viewer only from the switch at 12 s.
    env().advance(3);
    EXPECT_DOUBLE_EQ(today(key(kViewer, 8001)), 3);
}

// Both windows belong to one pid and no app is activated, so the focus change alone has to bring
// about the new query.
TEST_F(WindowUsageTrackerTest, FocusChangesInsideTheFrontmostAppAreFollowed) {
    started();
    SimWindow second;
    second.number = 7002;
    second.pid = kEditor;
    second.bounds = QRectF(0, 0, 500, 500);
    desktop().windowControl.openWindow(second);
    desktop().windowControl.setFocusedWindow(kEditor, 7002);
    env().runPending();
    EXPECT_EQ(tracker().currentWindowKey(), key(kEditor, 7002));
}

// A tick subtracts the idle time beyond the threshold from its 5 s: idle 32 is 2 s over and leaves
// 3, idle 40 is 10 s over and leaves nothing. A partly credited tick does not move lastUsed.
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
        // The entry carries over from case to case, so each case measures the change from its own
        // starting state.
        const std::optional<QDateTime> usedBefore = tracker().entries().value(k).lastUsed;
        const double before = today(k);
        desktop().input.setSecondsSinceLastInput(c.idle - 5);  // aged by the 5 s below
        env().advance(5);
        EXPECT_DOUBLE_EQ(today(k) - before, c.credited);
        EXPECT_EQ(tracker().entries().value(k).lastUsed != usedBefore, c.used);
        desktop().input.setSecondsSinceLastInput(0);
        // Stopping ends the tick rhythm, so the next case's first tick again falls 5 s after its
        // own start.
        tracker().stop();
    }
}

// The tick at 00:00:03 covers 5 s, 2 of them before midnight. The entry starts over with the new
// day and reads 3, not 5 + 3.
TEST_F(WindowUsageTrackerTest, OnlyTheTimeAfterMidnightCountsForTheNewDay) {
    env().clock().setWallClock(QDateTime(QDate(2026, 3, 2), QTime(23, 59, 53)));
    started();
    env().advance(5);  // 23:59:58
    const QString k = key(kEditor, 7001);
    EXPECT_DOUBLE_EQ(today(k), 5);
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
    // Input ages during the lock too. Without this mark the idle time would be past the 30 s
    // threshold and the 2 s after the unlock would not be credited.
    desktop().input.markInput();                 // the user unlocking
    EXPECT_DOUBLE_EQ(today(k), 3);
    env().runPending();
    // 3 + 60 + 2 = 65 s since the start, a multiple of the 5 s tick. It credits only the 2 s since
    // the unlock, which makes 5 in total.
    env().advance(2);  // the next tick, 2 s after the unlock
    EXPECT_DOUBLE_EQ(today(k), 5);
    emit desktop().workspace.willSleep();
    env().advance(30);
    emit desktop().workspace.didWake();
    EXPECT_DOUBLE_EQ(today(k), 5);
    EXPECT_FALSE(storedKeys(*env().platform().records).isEmpty()) << "a pause change saves";
}

// Uses start() rather than started(), so that the lock falls between the query and its answer. The
// late answer must neither set a current window nor create an entry.
TEST_F(WindowUsageTrackerTest, AnswersToAnEarlierStateAreDropped) {
    tracker().start();  // a query for the editor is under way
    emit desktop().workspace.screenLocked();
    env().runPending();
    EXPECT_EQ(tracker().currentWindowKey(), std::nullopt);
    EXPECT_TRUE(tracker().entries().isEmpty());
}

TEST_F(WindowUsageTrackerTest, NothingIsTrackedWithoutAQualifyingFrontmostApp) {
    desktop().windowControl.launchApp({900, "org.example.remote", "Remote", QDateTime()});  // no launch date
    desktop().workspace.userActivates(900);
    started();
    EXPECT_EQ(tracker().currentWindowKey(), std::nullopt);
    // The editor has a launch date, so from here the missing capability alone keeps it from being
    // tracked.
    desktop().capabilities.edit([](auto& v) { v.canMoveOtherWindows = false; });
    desktop().workspace.userActivates(kEditor);
    env().runPending();
    EXPECT_EQ(tracker().currentWindowKey(), std::nullopt);
}

// Windows can be registered before tracking starts. No launched app has pid 4242, so that window
// gets neither an entry nor a summary, although its number equals the editor's.
TEST_F(WindowUsageTrackerTest, SummariesAndRegistration) {
    const TileWindow editor = tile(7001, kEditor);
    const TileWindow unknown = tile(7001, 4242);
    tracker().noteWindows({editor, unknown});
    EXPECT_EQ(tracker().entries().keys(), QStringList{key(kEditor, 7001)});
    const auto s = tracker().summary(editor);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->lastUsed, std::nullopt);
    EXPECT_EQ(s->lastUsedText(env().clock().now()), "Not used yet");
    // Having no last use is not the same as being unused: a window registered just now is not
    // called unused.
    EXPECT_FALSE(s->unused);
    EXPECT_FALSE(tracker().summary(unknown));

    started();
    env().advance(5);
    // The entry was last credited on the day before, so the summary has to compare days when it is
    // read in order to give 0.
    env().clock().setWallClock(env().clock().now().addDays(1));
    EXPECT_EQ(tracker().summary(editor)->todaySeconds, 0) << "yesterday's seconds are not today's";
    EXPECT_TRUE(tracker().summary(editor)->unused);

    tracker().setEnabled(false);
    EXPECT_FALSE(tracker().isStarted());
    EXPECT_FALSE(tracker().summary(editor));
    EXPECT_EQ(env().defaults().value("windowUsage.enabled"), QVariant(false));
}

TEST_F(WindowUsageTrackerTest, UnusedHoursAreReadFromTheAllowedValues) {
    // Numbers count as int or double if they are among the choices. 3.0 is not and falls back to
    // 2; so does the string "4", although a stored 4 is accepted in the move test.
    for (const auto& [stored, read] : {std::pair{QVariant(3.0), 2.0}, {QVariant(8), 8.0}, {QVariant(24.0), 24.0},
                                       {QVariant("4"), 2.0}, {QVariant(), 2.0}}) {
        SCOPED_TRACE(stored.toString().toStdString());
        env().defaults().setValue("windowUsage.unusedHours", stored);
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
    // Ages are cut down to whole units: 3599 s is 59m and 86399 s is 23h. A last use in the
    // future, as after setting the clock back, reads as just now.
    for (const auto& [ago, text] : {std::pair{-5, "Used just now"}, {59, "Used just now"}, {60, "Last used 1m ago"},
                                    {3599, "Last used 59m ago"}, {3600, "Last used 1h ago"}, {86399, "Last used 23h ago"},
                                    {86400, "Last used 1d ago"}}) {
        s.lastUsed = now.addSecs(-ago);
        EXPECT_EQ(s.lastUsedText(now), text) << ago;
    }
    // 1e300 fits no integer type, so the time must be bounded before it is split. The expected
    // text equals 10^15 minutes: 16666666666666 * 60 + 40.
    for (const auto& [seconds, text] : {std::pair{0.0, "No active time today"}, {30.0, "Under 1m today"},
                                        {60.0, "1m today"}, {3599.0, "59m today"}, {3600.0, "1h 0m today"},
                                        {3660.0, "1h 1m today"}, {1e300, "16666666666666h 40m today"}}) {
        s.todaySeconds = seconds;
        EXPECT_EQ(s.todayText(), text) << seconds;
    }
}

TEST_F(WindowUsageTrackerTest, SavesAtMost2048MostRecentEntries) {
    const QString boot = QString::number(desktop().system.bootTime().toSecsSinceEpoch());
    QJsonObject history;
    // Entry 0 has the lowest firstSeen, but its lastUsed ranks it higher. Entry 1, first seen at
    // 1001 and not used, is therefore the least recent.
    for (int i = 0; i < 2048; ++i) {
        QJsonObject e{{"firstSeen", 1000.0 + i}, {"day", 0.0}, {"todaySeconds", 0.0}};
        if (i == 0) e.insert("lastUsed", 1e9);  // the oldest seen, but used recently
        history.insert(QStringLiteral("%1:1:1.0:%2").arg(boot).arg(i), e);
    }
    // Loading filters this row out by the boot time in its key and leaves exactly 2048, so the
    // window noted next is the one that exceeds the limit.
    history.insert("12:1:1.0:1", QJsonObject{{"firstSeen", 1.0}, {"day", 0.0}, {"todaySeconds", 0.0}});
    env().defaults().setValue("windowUsage.history.v1", QJsonDocument(history).toJson(QJsonDocument::Compact));
    EXPECT_EQ(tracker().entries().size(), 2048) << "the other boot's window is dropped";
    tracker().noteWindows({tile(7001, kEditor)});
    // Saving trims the entries in memory as well as the stored rows.
    tracker().save();
    EXPECT_EQ(tracker().entries().size(), 2048);
    const QStringList stored = storedKeys(*env().platform().records);
    EXPECT_EQ(stored.size(), 2048);
    EXPECT_TRUE(stored.contains(key(kEditor, 7001)));
    EXPECT_TRUE(stored.contains(boot + ":1:1.0:0"));
    EXPECT_FALSE(stored.contains(boot + ":1:1.0:1")) << "the least recent one goes";

    WindowUsageTracker reloaded(env().platform());
    EXPECT_EQ(reloaded.entries(), tracker().entries());
}

// Ticks up to 55 s change the entry in memory only; the tick at 60 s is the first to write, and it
// writes to the record store alone.
TEST_F(WindowUsageTrackerTest, WritesAtMostOncePerMinuteWhileTicking) {
    started();
    env().advance(55);
    EXPECT_TRUE(storedKeys(*env().platform().records).isEmpty());
    env().advance(5);
    EXPECT_EQ(storedKeys(*env().platform().records), QStringList{key(kEditor, 7001)});
    EXPECT_FALSE(env().defaults().contains("windowUsage.history.v1"));
}

// Tracking is on without a stored setting, and enabling it again must not write that default down.
TEST_F(WindowUsageTrackerTest, SettingTheSameEnabledValueChangesNothing) {
    started();
    tracker().setEnabled(true);
    EXPECT_TRUE(tracker().isStarted());
    EXPECT_FALSE(env().defaults().contains("windowUsage.enabled"));
}

// A settings file an older build wrote with a window history of this boot and an earlier one.
class WindowUsageTrackerMoveTest : public wendlow::test::WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        file = std::make_unique<wendlow::test::OlderSettingsFile>(
            WENDLOW_TESTS_DIR "/services/windowusage/fixtures/settings-with-window-usage.json");
        // The fixture's current keys begin with this boot time. It has to be set before a tracker
        // is built, since rows of another boot are dropped.
        file->desktop().system.setBootTime(QDateTime(QDate(2026, 3, 2), QTime(8, 0), QTimeZone::utc()));
        launchApps(file->desktop());
    }
    void TearDown() override {
        // Released before the base class takes its environment down. Trackers are locals of the
        // test bodies and are already gone by now.
        file.reset();
        WendlowTest::TearDown();
    }
    void advance(int seconds) { file->desktop().virtualScheduler()->advanceSeconds(seconds); }

    std::unique_ptr<wendlow::test::OlderSettingsFile> file;
};

// Boot and launch are both at 08:00 UTC, hence the same number twice, followed by pid 700 and
// window 7001.
const QString kEditorKey = "1772438400:700:1772438400.0:7001";

TEST_F(WindowUsageTrackerMoveTest, TheFirstStartMovesTheHistoryAndSavesLeaveTheSettingsFile) {
    auto tracker = std::make_unique<WindowUsageTracker>(file->platform());
    // The log counts 4 because all rows move first; the earlier boot's row is dropped afterwards,
    // which leaves 3.
    EXPECT_TRUE(env().logContains("Moved windowUsage.history.v1 from the settings file into the record store (4 rows)"));
    const WindowUsageTracker::Entry editor{wendlow::dateFromSecondsSinceReferenceDate(794131300).value(),
                                           wendlow::dateFromSecondsSinceReferenceDate(794134000.5).value(),
                                           wendlow::dateFromSecondsSinceReferenceDate(794102400).value(), 1200};
    EXPECT_EQ(tracker->entries().size(), 3) << "the earlier boot's window is dropped";
    EXPECT_EQ(tracker->entries().value(kEditorKey), editor);
    EXPECT_EQ(tracker->entries().value("1772438400:800:1772438400.0:8001").lastUsed, std::nullopt);
    EXPECT_EQ(storedKeys(file->records()).size(), 3) << "and its row removed";
    EXPECT_EQ(tracker->unusedHours(), 4);

    // Flushed so that the comparison covers the file on disk. Apart from the history, every
    // setting must be as it was.
    file->platform().defaults->flush();
    QVariantMap expected = file->original();
    expected.remove("windowUsage.history.v1");
    EXPECT_EQ(file->values(), expected);

    // Tracking for a few minutes and stopping save into the store only.
    const QByteArray written = file->bytes();
    tracker->start();
    // Long enough to pass three one-minute save points before the stop.
    advance(185);
    tracker->stop();
    file->platform().defaults->flush();
    EXPECT_EQ(file->bytes(), written);
    const WindowUsageTracker::Entry tracked = tracker->entries().value(kEditorKey);
    // A value above the 1200 s moved in shows that tracking adds to the moved entry instead of
    // beginning a new one.
    EXPECT_GT(tracked.todaySeconds, 1200);

    // The history survives a restart.
    const QHash<QString, WindowUsageTracker::Entry> before = tracker->entries();
    // The first tracker ends before the second loads, so the entries compared below come from the
    // store.
    tracker.reset();
    WindowUsageTracker again(file->platform());
    EXPECT_EQ(again.entries(), before);
}

TEST_F(WindowUsageTrackerMoveTest, AFailedMoveLeavesBothAsTheyWereAndIsTriedAgain) {
    const QByteArray written = file->bytes();
    // Set before construction, because the move is attempted while the tracker is being built.
    file->records().setFailing(true);
    {
        WindowUsageTracker tracker(file->platform());
        EXPECT_TRUE(env().logContains("Could not move the window history from the settings file into the record store"));
    }
    file->platform().defaults->flush();
    EXPECT_EQ(file->bytes(), written);
    // The store has to work again before it can be inspected; the failed attempt must have left no
    // rows in it.
    file->records().setFailing(false);
    EXPECT_TRUE(storedKeys(file->records()).isEmpty());

    WindowUsageTracker tracker(file->platform());
    EXPECT_EQ(tracker.entries().size(), 3);
    EXPECT_FALSE(file->platform().defaults->standard().contains("windowUsage.history.v1"));
}

// A history the settings file's reader could not read moves nowhere and is kept under a
// backup key, not lost.
TEST_F(WindowUsageTrackerMoveTest, AnUnreadableHistoryIsKeptUnderABackupKey) {
    wendlow::platform::Defaults& defaults = file->platform().defaults->standard();
    // Valid JSON under a key of the current boot; only firstSeen is wrong, a string in place of a
    // number, and that makes the history unreadable.
    const QByteArray damaged = R"({"1772438400:700:1772438400.0:7001":{"firstSeen":"soon"}})";
    defaults.setValue("windowUsage.history.v1", damaged);
    WindowUsageTracker tracker(file->platform());
    EXPECT_TRUE(tracker.entries().isEmpty());
    EXPECT_TRUE(storedKeys(file->records()).isEmpty());
    EXPECT_FALSE(defaults.contains("windowUsage.history.v1"));
    EXPECT_EQ(defaults.dataValue("windowUsage.history.v1.backup"), damaged);
}

}  // namespace
