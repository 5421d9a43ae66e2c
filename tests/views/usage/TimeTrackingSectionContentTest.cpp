/*
 * Runs the time-tracking page against the shared tracker, once in its usage mode and once in its
 * sessions mode. The first test spends time in two Spaces and reads the rows, then switches
 * tracking off and on and asks for a range. The second names, starts, stops and exports a session.
 * Both start the Space tracker and initialize usage tracking for Space 4 before the page is built.
 */
#include "views/usage/TimeTrackingSectionContent.h"

#include "services/core/Shared.h"
#include "services/core/SpaceTracker.h"
#include "services/usage/UsageTracker.h"
#include "support/TestEnvironment.h"
#include "views/settingskit/SettingsSwitchRow.h"
#include "views/usage/SessionsTrackingContent.h"
#include "views/usage/SpaceTimeRowExpandable.h"
#include "views/usage/TimeTrackingView.h"
#include "views/usage/UnifiedUsageContent.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

using wendlow::TimeTrackingMode;
using wendlow::UsageTracker;
using wendlow::test::WendlowTest;

namespace WENDLOW_UNIT {

class TimeTrackingSectionContentTest : public WendlowTest {
protected:
    // Input is marked before each one-second step, so no stretch grows long enough to count as
    // idle: work(90) gives 90 active seconds.
    void work(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            desktop().input.markInput();
            env().advance(1);
        }
    }
};

TEST_F(TimeTrackingSectionContentTest, TheSwitchShowsTheModesAndTheUsageRowsFollowTheTracker) {
    wendlow::SpaceTracker::shared().startTracking();
    UsageTracker& usage = UsageTracker::shared();
    usage.initializeTracking(4);
    work(90);
    // Ends the stretch in Space 4 at 90 seconds; the 40 that follow belong to Space 5.
    usage.onSpaceChanged(4, 5);
    work(40);
    wendlow::TimeTrackingSectionContent page;
    page.resize(700, 700);
    page.show();
    wendlow::TimeTrackingView* view = page.view();
    ASSERT_TRUE(view->usageContent());
    EXPECT_TRUE(view->modeArea()->isVisibleTo(&page));
    // Books the stretch still running in Space 5. The page is already open by now, so the rows
    // below also show that it keeps up with the tracker.
    usage.flushCurrentTimeTracking();
    QStringList rows;
    for (auto* row : view->usageContent()->findChildren<wendlow::SpaceTimeRowExpandable*>())
        rows << QStringLiteral("%1 %2").arg(row->values().spaceID).arg(row->values().displayTime);
    EXPECT_EQ(rows, QStringList({"4 90", "5 40"}));
    // Runs only when the variable is set, whose value is the start of the picture's path. The
    // comma operator handles waiting events first, so that the grab shows a finished layout.
    if (qEnvironmentVariableIsSet("WENDLOW_SHOT")) (QCoreApplication::processEvents(), page.grab()).save(qEnvironmentVariable("WENDLOW_SHOT") + "-usage.png");

    usage.setTimeTrackingEnabled(false);
    EXPECT_FALSE(view->modeArea()->isVisibleTo(&page));
    usage.setTimeTrackingEnabled(true);

    // A range is computed on the worker queue and shown when it comes back.
    view->usageContent()->setShowingToday(false);
    // The range is not there right after the switch: waiting work has to run and the clock has to
    // move a little before displayData() is read.
    env().runPending();
    env().advance(0.1);
    EXPECT_EQ(view->usageContent()->displayData().value(4).activeSeconds, 90);
}

TEST_F(TimeTrackingSectionContentTest, SessionsStartStopAndExport) {
    wendlow::SpaceTracker::shared().startTracking();
    UsageTracker& usage = UsageTracker::shared();
    usage.initializeTracking(4);
    wendlow::TimeTrackingSectionContent page;
    page.resize(700, 700);
    page.show();
    // The mode comes first, as the sessions content is fetched and used right after it.
    page.view()->setMode(TimeTrackingMode::sessions);
    wendlow::SessionsTrackingContent* sessions = page.view()->sessionsContent();
    ASSERT_TRUE(sessions);
    sessions->nameField()->setText(QStringLiteral("Writing"));
    sessions->start();
    EXPECT_EQ(usage.activeSession()->name, "Writing");
    // start() takes the name from the field and then empties it, ready for the next session.
    EXPECT_TRUE(sessions->nameField()->text().isEmpty());
    work(75);
    if (qEnvironmentVariableIsSet("WENDLOW_SHOT")) (QCoreApplication::processEvents(), page.grab()).save(qEnvironmentVariable("WENDLOW_SHOT") + "-sessions.png");
    usage.stopSession();
    sessions->exportSessions();
    ASSERT_EQ(desktop().workspace.revealedPaths().size(), 1);
    // The fixed day in the name can be expected because the date comes from the test clock.
    EXPECT_TRUE(desktop().workspace.revealedPaths().first().endsWith("/Wendlow-Sessions-2026-03-02.csv"));
}

}  // namespace
