/*
 * Follows tracking sessions through starting, stopping, resuming, deleting, restoring after a
 * restart and writing to CSV. Time passes only when a test advances the virtual clock, so the
 * expected seconds are exact. A session collects seconds per Space, which means that
 * initializeTracking() and onSpaceChanged() decide where its time goes.
 */
#include "services/usage/UsageTracker.h"

#include "services/settings/SettingsManager.h"
#include "services/core/Shared.h"
#include "support/TestEnvironment.h"
#include "support/Printers.h"

#include <QFile>
#include <QLocale>

using wendlow::SpaceTimeEntry;
using wendlow::TrackingSession;
using wendlow::UsageTracker;
using wendlow::test::WendlowTest;

using namespace std::string_literals;

namespace WENDLOW_UNIT {

class UsageTrackerSessionsTest : public WendlowTest {
protected:
    UsageTracker& usage() { return UsageTracker::shared(); }
    // Input is marked before each one-second step, so the time counts as active. One long advance
    // would leave a growing gap since the last input.
    void work(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            desktop().input.markInput();
            env().advance(1);
        }
    }
    // Gives one text per session in the order of sessions(), newest first, with the active seconds
    // of its Spaces added up.
    QStringList summary() {
        QStringList out;
        for (const TrackingSession& s : usage().sessions()) {
            qint64 active = 0;
            for (const SpaceTimeEntry& e : s.spaceTimeData) active += e.activeSeconds;
            out << QStringLiteral("%1 %2 %3").arg(s.name, s.endTime ? "ended" : "open").arg(active);
        }
        return out;
    }
};

TEST_F(UsageTrackerSessionsTest, StartStopResumeAndDelete) {
    usage().initializeTracking(4);
    usage().startSession(QStringLiteral("A"));
    work(20);
    EXPECT_EQ(usage().sessionActiveSeconds(), 20);  // the live part of the running period
    usage().startSession(QStringLiteral("B"));      // ends A with its seconds up to now
    work(10);
    usage().onSpaceChanged(4, 5);
    work(5);
    EXPECT_EQ(usage().sessionTime(4).activeSeconds, 10);
    EXPECT_EQ(usage().sessionTime(5).activeSeconds, 5);
    usage().stopSession();
    EXPECT_EQ(summary(), QStringList({"B ended 15", "A ended 20"}));
    EXPECT_FALSE(usage().activeSession());

    // Taken by value, because the session is changed and compared with this copy afterwards.
    const TrackingSession a = usage().sessions().last();
    usage().resumeSession(a);
    EXPECT_EQ(usage().activeSession()->id, a.id);
    usage().resumeSession(*usage().activeSession());  // open: nothing happens
    work(5);
    usage().stopSession();
    // Resuming reopens the same session: A keeps its ID, start time and place in the list, and its
    // seconds go on from 20 to 25.
    EXPECT_EQ(summary(), QStringList({"B ended 15", "A ended 25"}));
    EXPECT_EQ(usage().sessions().last().startTime, a.startTime);

    // B is made active first, to show that deleting the running session also leaves no session
    // active.
    usage().resumeSession(usage().sessions().first());
    usage().deleteSession(usage().sessions().first().id);
    EXPECT_FALSE(usage().activeSession());
    EXPECT_EQ(summary(), QStringList{"A ended 25"});
    EXPECT_TRUE(env().logContains("Stopped session: A (duration: <1m)"));
}

TEST_F(UsageTrackerSessionsTest, TheNewestOpenSessionIsRestoredAtStart) {
    usage().initializeTracking(4);
    usage().startSession(QStringLiteral("older"));
    work(3);
    usage().flushCurrentTimeTracking();  // persisted with the running session's seconds
    // These ten seconds come after the flush and are not booked, so the restored session still has
    // 3 s.
    env().advance(10);
    wendlow::SharedRegistry::resetAll();
    // No initializeTracking() is needed for this: the new tracker restores the open session by
    // itself.
    EXPECT_EQ(usage().activeSession()->name, "older");
    EXPECT_EQ(usage().sessionTimeBySpace().value(4).activeSeconds, 3);
    EXPECT_TRUE(env().logContains("Restored active session: older with 1 space entries"));

    usage().startSession();  // named from the start time
    EXPECT_EQ(usage().activeSession()->name,
              QLocale::system().toString(env().clock().now().toLocalTime(), QStringLiteral("MMM d, h:mm a")));
    // Only a missing name is replaced by the start time; a blank one is kept as given.
    usage().startSession(QStringLiteral("  "));
    EXPECT_EQ(usage().activeSession()->name, "  ");
}

TEST_F(UsageTrackerSessionsTest, SessionsCSVListsSpacesOldestSessionFirst) {
    wendlow::SettingsManager::shared().setName(QStringLiteral("Mail, \"work\""), 10);
    usage().initializeTracking(4);
    usage().startSession(QStringLiteral("Say \"hi\""));
    work(70);
    usage().onSpaceChanged(4, 10);
    work(5);
    usage().stopSession();
    usage().startSession(QStringLiteral("Lunch"));
    // With tracking off the session gathers no Space times. The CSV then has one Total row without
    // a Space ID, and its 1800 s come from the start and end times.
    usage().setTimeTrackingEnabled(false);
    env().advance(1800);
    usage().stopSession();
    const QString csv = usage().sessionsCSV();
    EXPECT_EQ(csv.toStdString(),
              "Session Name,Start Time,End Time,Space ID,Space Name,Active Time (seconds),Inactive Time (seconds),"
              "Total Time (seconds),Active Time (formatted)\n"
              "\"Say \"\"hi\"\"\",2026-03-02 09:00:00,2026-03-02 09:01:15,4,\"Desktop 1\",70,0,70,1m\n"
              "\"Say \"\"hi\"\"\",2026-03-02 09:00:00,2026-03-02 09:01:15,10,\"Mail, \"\"work\"\"\",5,0,5,<1m\n"
              "\"Lunch\",2026-03-02 09:01:15,2026-03-02 09:31:15,,Total,0,0,1800,30m\n"s);
    const std::optional<QString> path = usage().exportSessionsToFile();
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, desktop().platform().folders.documents + "/Wendlow-Sessions-2026-03-02.csv");
    QFile file(*path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), csv);
}

}  // namespace
