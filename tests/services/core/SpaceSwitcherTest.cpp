/*
 * Runs the Space switcher against the simulated window server, where each Space has one hidden
 * anchor window and focusing that window brings its Space forward. The path is: the tracker reads
 * the Spaces, setup() binds the anchors, switchTo() focuses one, and timers on the virtual clock
 * then hide the anchor and log whether the switch landed. The tests compare the "[Switch]" log
 * lines with the server's state, the usage counts and the calls to the labels. Captured lines are
 * cleared before each step under test, because the log comparisons are exact.
 */
#include "services/core/SpaceSwitcher.h"

#include "services/usage/UsageTracker.h"
#include "support/TestEnvironment.h"
#include "support/fakes/FakeMissionControlLabelsManager.h"
#include "support/Printers.h"

#include <QJsonDocument>

using wendlow::SpaceSwitcher;
using wendlow::SpaceTracker;
using wendlow::UsageTracker;
using wendlow::test::WendlowTest;

namespace WENDLOW_UNIT {

// The default desktop: display A with Spaces 4 5 6 (4 current), display B with 8 9 (8 current).
class SpaceSwitcherTest : public WendlowTest {
protected:
    // The usage tracker and the labels follow the switcher from the start, as in the app.
    void SetUp() override {
        // The base set-up comes first, because the shared objects below are created on the
        // environment it prepares.
        WendlowTest::SetUp();
        UsageTracker::shared();
        labels_ = &wendlow::test::FakeMissionControlLabelsManager::install();
    }
    const QStringList& labelCalls() const { return labels_->calls; }
    SpaceTracker& tracker() { return SpaceTracker::shared(); }
    SpaceSwitcher& switcher() { return SpaceSwitcher::shared(); }
    auto& server() { return desktop().windowServer; }

    // Publishes the tracker's read and binds the anchor windows to it, as start-up does.
    void bindAnchors() {
        // The read is published only on a later turn, so pending work has to run before
        // allSpaces() is handed to setup(). Clearing last keeps the setup lines out of what the
        // tests compare.
        tracker().updateCurrentSpace();
        env().runPending();
        switcher().setup(tracker().allSpaces());
        env().clearCaptured();
    }
    // Asks the simulated server where the window is, so the answer does not depend on the
    // switcher's own bookkeeping.
    QList<qint64> spacesOf(qint64 window) {
        QList<qint64> ids;
        for (const QVariant& v : server().copySpacesForWindows(7, {window}).toList()) ids << v.toLongLong();
        return ids;
    }
    QStringList switchLines() { return env().logLines().filter("[Switch]"); }

    wendlow::test::FakeMissionControlLabelsManager* labels_ = nullptr;
};

TEST_F(SpaceSwitcherTest, SetupBindsOneWindowPerSpaceAndCleanupClosesTheGoneOnes) {
    tracker().updateCurrentSpace();
    env().runPending();
    env().clearCaptured();
    switcher().setup(tracker().allSpaces());
    const QMap<qint64, qint64> windows = switcher().anchorWindowNumbers();
    ASSERT_EQ(windows.keys(), (QList<qint64>{4, 5, 6, 8, 9}));
    QStringList expected;
    for (qint64 id : {4, 5, 6, 8, 9}) {
        EXPECT_GT(windows[id], 0);
        EXPECT_EQ(spacesOf(windows[id]), QList<qint64>{id});
        expected << QStringLiteral("[Switch] setup: bound window %1 to space %2").arg(windows[id]).arg(id);
    }
    EXPECT_EQ(switchLines(), expected);
    // Ordered out: none of them is on screen.
    for (const QVariant& w : server().copyWindowList(17).toList())
        EXPECT_FALSE(windows.values().contains(w.toMap().value("kCGWindowNumber").toLongLong()));

    env().clearCaptured();
    // A second setup with the same Spaces keeps the windows it has: the same numbers come back and
    // nothing is logged.
    switcher().setup(tracker().allSpaces());
    EXPECT_EQ(switcher().anchorWindowNumbers(), windows);
    EXPECT_TRUE(switchLines().isEmpty());

    const qint64 added = server().addSpace(1);
    tracker().updateCurrentSpace();
    env().runPending();
    switcher().setup(tracker().allSpaces());
    EXPECT_EQ(switcher().anchorWindowNumbers().size(), 6);
    EXPECT_EQ(spacesOf(switcher().anchorWindowNumbers()[added]), QList<qint64>{added});

    env().clearCaptured();
    // Taken before the cleanup, because the map no longer has the number afterwards and the server
    // is still to be asked about it.
    const qint64 closed = switcher().anchorWindowNumbers()[9];
    // The argument lists the Spaces that still exist. Space 9 is absent from it, so its window is
    // closed and five of the six remain.
    switcher().cleanup({4, 5, 6, 8, added});
    EXPECT_EQ(switchLines(), QStringList{"[Switch] cleanup: closed window for deleted space 9"});
    EXPECT_FALSE(switcher().anchorWindowNumbers().contains(9));
    EXPECT_FALSE(server().anchorWindowNumbers().contains(closed));
    EXPECT_EQ(server().anchorWindowNumbers().size(), 5);
}

TEST_F(SpaceSwitcherTest, SwitchesByFocusingTheAnchorWindow) {
    struct Case {
        const char* name;
        qint64 target;
        // One current Space for each display, in display order. A switch changes only the display
        // that owns the target, so target 9 gives 4 and 9.
        QList<qint64> activeAfter;
    };
    const Case cases[] = {
        {"another Space of the first display", 5, {5, 8}},
        {"a Space of the second display", 9, {4, 9}},
        {"the Space that is already current", 4, {4, 8}},
    };
    bindAnchors();
    qint64 switches = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both displays go back to 4 and 8 and the tracker reads again, so each case starts alike
        // whatever the one before did.
        server().setCurrentSpace(4);
        server().setCurrentSpace(8);
        tracker().updateCurrentSpace();
        env().runPending();
        env().clearCaptured();
        const QDateTime before = env().clock().now();

        switcher().switchTo(c.target);
        ++switches;
        EXPECT_EQ(server().currentSpaceIDs(), c.activeAfter);
        EXPECT_EQ(switchLines(),
                  (QStringList{QStringLiteral("[Switch] attempt: target=%1 activeNow=[4, 8]").arg(c.target),
                               QStringLiteral("[Switch] switching to target=%1 via window focus").arg(c.target)}));
        // Virtual time moves only when the test advances it, so the date recorded inside the call
        // equals the one taken before it exactly.
        EXPECT_EQ(switcher().lastSwitchDate(), before);
        // A switch to the Space that is already current counts as well, so the total reaches 3
        // after the three cases.
        EXPECT_EQ(UsageTracker::shared().spacesSwitchedCount(), switches);
        EXPECT_EQ(UsageTracker::shared().recentSpaceIDs().value(0), c.target);
        env().runPending();
        EXPECT_EQ(labelCalls().last(), QStringLiteral("hideLabel:%1").arg(c.target));

        // 0.15 s later the anchor is ordered out again and the tracker re-reads.
        env().advance(0.15);
        const qint64 anchor = switcher().anchorWindowNumbers()[c.target];
        for (const QVariant& w : server().copyWindowList(17).toList())
            EXPECT_NE(w.toMap().value("kCGWindowNumber").toLongLong(), anchor);
        QList<qint64> published;
        for (const SpaceTracker::DisplayInfo& d : tracker().allDisplays()) published << d.currentSpaceID;
        EXPECT_EQ(published, c.activeAfter);

        // 0.15 + 1.05 = 1.2 s after the switch, by which time the result line has been logged.
        env().advance(1.05);
        EXPECT_EQ(switchLines().last(), QStringLiteral("[Switch] result for target %1: landed — active spaces now %2")
                                            .arg(c.target)
                                            .arg(SpaceTracker::formatIDList(c.activeAfter)));
    }
}

TEST_F(SpaceSwitcherTest, ASwitchIsCountedAsItStartsAndItsLabelHiddenOnTheNextTurn) {
    bindAnchors();
    // Collects what is visible at each moment, so that a single comparison at the end checks the
    // order of the steps as well as their results.
    QStringList seen;
    QObject context;
    QObject::connect(&UsageTracker::shared(), &UsageTracker::spacesSwitchedCountChanged, &context, [&] {
        seen << QStringLiteral("counted while Space %1 is current, recent first %2")
                    .arg(server().currentSpaceIDs().value(0))
                    .arg(UsageTracker::shared().recentSpaceIDs().value(0));
    });
    switcher().switchTo(5);
    seen << QStringLiteral("returned, labels hidden: [%1]").arg(labelCalls().filter("hideLabel").join(", "));
    env().runPending();
    seen << QStringLiteral("next turn, labels hidden: [%1]").arg(labelCalls().filter("hideLabel").join(", "));
    // The counter's signal fires while Space 4 is still current and before the recent list has its
    // entry: value(0) of the empty list gives 0. The label call is absent when switchTo() returns
    // and appears only after the pending work has run.
    EXPECT_EQ(seen.join(" | "), "counted while Space 4 is current, recent first 0 | returned, labels hidden: [] | "
                                "next turn, labels hidden: [hideLabel:5]");
}

TEST_F(SpaceSwitcherTest, FullscreenSpaceIsReachedByActivatingItsOwnerCaseSensitively) {
    // Display B holds a full-screen Space of Safari (pid 200), current there.
    QVariantList raw = server().copyManagedDisplaySpaces().toList();
    // The maps and lists are copies, so the edits to b reach the server only once b is put back
    // into raw and raw is set.
    QVariantMap b = raw[1].toMap();
    const QVariantMap fullscreen{{"ManagedSpaceID", 12}, {"type", 4}, {"uuid", "FS-12"}};
    b["Spaces"] = QVariantList{b["Spaces"].toList()[0], fullscreen};
    b["Current Space"] = fullscreen;
    raw[1] = b;
    server().setManagedDisplaySpaces(raw);
    // This window of pid 200 in Space 12 is what lets the tracker name the Space's owner; the
    // assertion below makes sure it did before any switch is tried.
    wendlow::platform::sim::SimWindow cover;
    cover.pid = 200;
    cover.bounds = QRectF(1512, 0, 1920, 1080);
    cover.spaces = {12};
    server().addWindow(cover);
    bindAnchors();
    ASSERT_EQ(tracker().allSpaces().last().fullscreenAppBundleID, QString("com.apple.Safari"));

    struct Case {
        const char* name;
        QString runningBundleID;
        bool activatesOwner;
    };
    const Case cases[] = {
        {"the owner runs", "com.apple.Safari", true},
        {"only an app differing in case runs", "com.apple.safari", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The app comes back under pid 201 while the full-screen window still belongs to pid 200.
        // Activating 201 therefore shows that the owner is looked up by bundle id and not by the
        // window's process.
        desktop().workspace.removeApp(200);
        desktop().workspace.removeApp(201);
        desktop().workspace.addApp({201, c.runningBundleID, "Safari"});
        env().clearCaptured();
        const qint64 countBefore = UsageTracker::shared().spacesSwitchedCount();
        const QDateTime lastSwitch = switcher().lastSwitchDate();
        const qsizetype labelCallCount = labelCalls().size();

        switcher().switchTo(12);
        env().runPending();
        if (c.activatesOwner) {
            EXPECT_EQ(switchLines().value(1),
                      "[Switch] target 12 is a fullscreen space — activating app com.apple.Safari");
            EXPECT_EQ(desktop().workspace.activationLog().last(), 201);
            // Activating the owner is a separate path: it adds no count, leaves the last switch
            // date alone and makes no label call.
            EXPECT_EQ(UsageTracker::shared().spacesSwitchedCount(), countBefore);
            EXPECT_EQ(switcher().lastSwitchDate(), lastSwitch);
            EXPECT_EQ(labelCalls().size(), labelCallCount);
        } else {
            // "com.apple.safari" is not taken for the owner, so the switcher falls back to the
            // anchor window and the switch is counted as usual.
            EXPECT_EQ(switchLines().value(1), "[Switch] switching to target=12 via window focus");
            EXPECT_EQ(UsageTracker::shared().spacesSwitchedCount(), countBefore + 1);
        }
        // Space 12 is current on display B from the start, so both ways report it as landed.
        env().advance(1.2);
        EXPECT_EQ(switchLines().last(), "[Switch] result for target 12: landed — active spaces now [4, 12]");
    }
}

TEST_F(SpaceSwitcherTest, AWronglyBoundAnchorIsRepairedBeforeTheSwitch) {
    struct Case {
        const char* name;
        QList<qint64> heldBy;
        QStringList printed;  // "<n>" stands for the window number
    };
    // The removal line lists the Spaces the window was wrongly in. With none there is nothing to
    // remove, and only the line about the fix is printed.
    const Case cases[] = {
        {"in two Spaces", {5, 6},
         {"[SpaceSwitcher] Removed window from spaces: [5, 6]", "[SpaceSwitcher] Fixed window <n> to space 5"}},
        {"in another Space", {9},
         {"[SpaceSwitcher] Removed window from spaces: [9]", "[SpaceSwitcher] Fixed window <n> to space 5"}},
        {"in none", {}, {"[SpaceSwitcher] Fixed window <n> to space 5"}},
    };
    bindAnchors();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case ended in Space 5, so the display goes back to 4 to make the next
        // switch a real one.
        server().setCurrentSpace(4);
        const qint64 n = switcher().anchorWindowNumbers()[5];
        // Changes the placement on the server directly, so the switcher can learn of it only by
        // asking the server when it switches.
        server().window(n)->spaces = c.heldBy;
        env().clearCaptured();

        switcher().switchTo(5);
        QStringList printed;
        for (const QString& line : c.printed) printed << QString(line).replace("<n>", QString::number(n));
        EXPECT_EQ(env().printedLines(), printed);
        // Skips the first line, the attempt, and takes the two that report the wrong placement.
        EXPECT_EQ(switchLines().mid(1, 2),
                  (QStringList{QStringLiteral("[Switch] window %1 expected in space 5, but found in %2")
                                   .arg(n)
                                   .arg(SpaceTracker::formatIDList(c.heldBy)),
                               "[Switch] window for target 5 was NOT found only in its expected space — auto-fixing "
                               "placement first"}));
        EXPECT_EQ(spacesOf(n), QList<qint64>{5});
        // Runs past the result check, so that its line is not logged in the middle of the next
        // case.
        env().advance(1.2);
        EXPECT_TRUE(switchLines().last().startsWith("[Switch] result for target 5: landed"));
    }
}

TEST_F(SpaceSwitcherTest, WithoutAnAnchorWindowTheSwitchAborts) {
    bindAnchors();
    // Space 9 still exists but loses its anchor here, while 77 was never a Space. Both must end in
    // the same way.
    switcher().cleanup({4, 5, 6, 8});
    for (qint64 target : {77, 9}) {
        env().clearCaptured();
        switcher().switchTo(target);
        // Well past the 1.2 s of a normal switch, and the exact comparison below then shows that
        // an aborted one schedules no result line.
        env().advance(2);
        EXPECT_EQ(switchLines(),
                  (QStringList{QStringLiteral("[Switch] attempt: target=%1 activeNow=[4, 8]").arg(target),
                               QStringLiteral("[Switch] ABORT target=%1: no switcher window for this space — nothing "
                                              "to focus, switch cannot happen")
                                   .arg(target)}));
    }
    EXPECT_EQ(UsageTracker::shared().spacesSwitchedCount(), 0);
    EXPECT_TRUE(labelCalls().filter("hideLabel").isEmpty());
}

TEST_F(SpaceSwitcherTest, AnAnchorWithoutWindowNumberStillTriesWindowFocus) {
    server().setAnchorWindowNumbersAvailable(false);
    tracker().updateCurrentSpace();
    env().runPending();
    env().clearCaptured();
    switcher().setup(tracker().allSpaces());
    EXPECT_EQ(switchLines().first(),
              "[Switch] setup ERROR: no window number for space 4 — switches to this space cannot use window focus");
    // The anchors are kept in the map even though no window number could be had for them.
    EXPECT_EQ(switcher().anchorWindowNumbers().size(), 5);

    env().clearCaptured();
    switcher().switchTo(5);
    EXPECT_EQ(env().printedLines(), QStringList{"[SpaceSwitcher] Cannot fix - invalid window number"});
    // Without a number the placement cannot be repaired, yet the focus is still tried and the
    // switch counted. Whether it worked shows only in the result line, which here says that it did
    // not land.
    EXPECT_EQ(switchLines().value(2), "[Switch] switching to target=5 via window focus");
    EXPECT_EQ(UsageTracker::shared().spacesSwitchedCount(), 1);
    env().advance(1.2);
    EXPECT_EQ(switchLines().last(), "[Switch] result for target 5: DID NOT land — active spaces now [4, 8]");
}

TEST_F(SpaceSwitcherTest, ActiveSpaceIDsSkipDisplaysWithoutAUsableCurrentSpace) {
    struct Case {
        const char* layout;  // null: the call fails
        QList<qint64> expected;
    };
    // An object in place of the list gives nothing. In the last layout ManagedSpaceID wins over
    // id64, so 4 is taken and not 5; id64 serves when it stands alone, giving 8. The number 7, the
    // text id, the Current Space that is no map and the empty entry are passed over.
    const Case cases[] = {
        {nullptr, {}},
        {R"({"Current Space":{"ManagedSpaceID":4}})", {}},
        {R"([{"Current Space":{"ManagedSpaceID":4,"id64":5}}, {"Current Space":{"id64":8}}, 7,
             {"Current Space":{"ManagedSpaceID":"x"}}, {"Current Space":3}, {}])",
         {4, 8}},
    };
    for (const Case& c : cases) {
        // Set in every case, so that the failure of the first one is switched off again for those
        // that have a layout.
        server().setManagedDisplaySpacesUnavailable(!c.layout);
        if (c.layout) server().setManagedDisplaySpaces(QJsonDocument::fromJson(c.layout).toVariant());
        EXPECT_EQ(switcher().activeSpaceIDs(), c.expected) << (c.layout ? c.layout : "failed call");
    }
}

TEST_F(SpaceSwitcherTest, TipFlagIsWrittenThroughAndDockSettingsOpen) {
    EXPECT_FALSE(switcher().hasAcknowledgedMRUTip());
    switcher().setHasAcknowledgedMRUTip(true);
    EXPECT_EQ(env().defaults().value("hasAcknowledgedMRUTip"), QVariant(true));
    // A second switcher has no memory of the call above, so it can know the flag only from the
    // stored defaults.
    SpaceSwitcher fresh(env().platform());
    EXPECT_TRUE(fresh.hasAcknowledgedMRUTip());

    switcher().openDockSettings();
    EXPECT_EQ(desktop().workspace.openedURLs(),
              QList<QUrl>{QUrl("x-apple.systempreferences:com.apple.preference.dock")});
    // A desktop without such settings opens nothing and says so.
    desktop().system.setDockSettingsURL(std::nullopt);
    switcher().openDockSettings();
    // Still the one URL from the first call.
    EXPECT_EQ(desktop().workspace.openedURLs().size(), 1);
    EXPECT_TRUE(env().logContains("[SpaceSwitcher] No Dock settings on this desktop: its desktops are never reordered"));
}

}  // namespace
