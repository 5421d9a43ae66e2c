/*
 * Runs the Mission Control labels manager on a simulated desktop, with recording windows in place
 * of real ones. start() sets the desktop's abilities and the detection method, then hands over the
 * factory; enable() comes after it. From there a test changes the desktop or a setting, lets
 * queued work run with runPending() or timers with advance(), and reads the result from the
 * manager, the recording windows and the log. Without an overview to read, the manager keeps one
 * label per Space; with one, it draws overlays on the thumbnails instead.
 */
#include "services/missioncontrol/MissionControlLabelsManager.h"

#include "platform/OverviewEvents.h"
#include "services/core/SpaceTracker.h"
#include "services/settings/SettingsManager.h"
#include "support/TestEnvironment.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace wendlow {
namespace WENDLOW_UNIT {

using platform::ScreenInfo;

// Belongs to the factory and is shared with its labels by reference, so an entry stays after the
// label that wrote it is gone.
struct Log {
    QStringList calls;
};

// Keeps two states apart: visible means the window is ordered in, shown means that show() was the
// last of show() and hide(). A label can be visible without being shown, which is how it waits for
// the overview to open.
class RecordingLabel : public SpaceLabelHandle {
public:
    RecordingLabel(Log& log, qint64 id) : log_(log), id_(id) {}
    // The offset makes a window number traceable to its Space: the label of Space 5 appears in the
    // log as win50005.
    qint64 windowNumber() const override { return 50000 + id_; }
    void setContent(const QString& name, int, const std::optional<QString>&) override { this->name = name; }
    void applyStyle() override { ++styles; }
    void relayout(const ScreenInfo&) override { ++relayouts; }
    void hide(const ScreenInfo&) override { shown = false; }
    void show(const ScreenInfo&) override { shown = true; }
    // Leaves shown alone, so large overview labels are judged by visible and area. A screen
    // without a display number is recorded as 0.
    void showAsOverview(const ScreenInfo& s, const QRectF& a) override {
        visible = true;
        area = a;
        screen = s.displayNumber.value_or(0);
    }
    void orderBack() override { visible = true; }
    void orderOut() override { visible = false; }
    void close() override { log_.calls << QStringLiteral("close %1").arg(id_); }
    bool isVisible() const override { return visible; }

    QString name;
    bool shown = false, visible = false;
    int styles = 0, relayouts = 0;
    QRectF area;
    quint32 screen = 0;

private:
    Log& log_;
    qint64 id_;
};

// Keeps only the latest decorations and counts the updates, so a test can tell a refreshed overlay
// from an idle one.
class RecordingOverlay : public MCPreviewOverlayHandle {
public:
    void update(const QList<MCPreviewDecoration>& d, const ScreenInfo&) override {
        decorations = d;
        visible = true;
        ++updates;
    }
    void orderOut() override { visible = false; }
    void close() override {}
    bool isVisible() const override { return visible; }
    QList<MCPreviewDecoration> decorations;
    bool visible = false;
    int updates = 0;
};

class RecordingFactory : public MissionControlLabelWindowFactory {
public:
    std::unique_ptr<SpaceLabelHandle> makeLabel(qint64 id, const QString& name, int, const std::optional<QString>&,
                                                const ScreenInfo&, bool overview) override {
        // Large labels get a suffix. A filter on "make" alone finds labels of both kinds and
        // overlays.
        log.calls << QStringLiteral("make %1%2").arg(id).arg(overview ? " overview" : "");
        auto l = std::make_unique<RecordingLabel>(log, id);
        l->name = name;
        return l;
    }
    std::unique_ptr<MCPreviewOverlayHandle> makeOverlay() override {
        log.calls << QStringLiteral("make overlay");
        return std::make_unique<RecordingOverlay>();
    }
    Log log;
};

class MissionControlLabelsManagerTest : public test::WendlowTest {
protected:
    // The default desktop: display 1 with Spaces 4, 5, 6 (4 current), display 2 with 8, 9 (8 current).
    MissionControlLabelsManager& start(bool overview, MCDetectionMethod method) {
        // Ability and method are set before the manager is first asked for, and the tracker gets
        // to run first, so that the manager starts with the Spaces known.
        desktop().capabilities.edit([overview](auto& v) { v.hasDesktopOverview = overview; });
        SettingsManager::shared().setMcLabelsDetectionMethod(method);
        SpaceTracker::shared();
        env().runPending();
        auto& m = MissionControlLabelsManager::shared();
        // Must come before enable(), which makes the labels: the casts in this fixture hold only
        // for windows from this factory.
        m.setWindowFactory(&factory);
        env().runPending();
        return m;
    }
    RecordingLabel* label(qint64 id) {
        // A Space without a label gives null, which passes through the cast.
        return static_cast<RecordingLabel*>(MissionControlLabelsManager::shared().labelWindow(id));
    }
    QList<qint64> shownLabels() {
        QList<qint64> out;
        // Covers the five default Spaces only; one added during a test would not be reported.
        for (qint64 id : {4, 5, 6, 8, 9})
            if (label(id) && label(id)->shown) out << id;
        return out;
    }
    RecordingFactory factory;
};

TEST_F(MissionControlLabelsManagerTest, PerSpaceLabelsFollowTheOverview) {
    auto& m = start(false, MCDetectionMethod::layer18);
    m.enable();
    m.enable();  // logs again, does nothing more
    // Both calls are logged, but the label count below is still one per Space.
    EXPECT_EQ(env().logLines().filter("enable() called").size(), 2);
    EXPECT_EQ(m.labelWindowCount(), 5);
    // The number after @ starts again on each display: Space 8 is the first on display 2.
    EXPECT_TRUE(env().logContains("[MCLabels] rebuildLabels: 5 spaces -> id4@1 D | id5@2 D | id6@3 D | id8@1 D | id9@2 D"));
    // The window comes up on the current Space 4 and is then moved to its own Space 5.
    EXPECT_TRUE(env().logContains("[MCLabels] bindWindow: label win50005 -> spaceID 5, removed from current 4"));
    EXPECT_TRUE(label(5)->visible);  // ordered in, hidden by its strategy
    EXPECT_TRUE(shownLabels().isEmpty());

    // The dock's overview window: the first poll does not open, the second does.
    desktop().overview.openOverview();
    // One poll takes 0.15 s. Two open readings in a row are required, so a single stray reading
    // does not show the labels.
    env().advance(0.15);
    EXPECT_FALSE(m.missionControlActive());
    QSignalSpy active(&m, &MissionControlLabelsManager::missionControlActiveChanged);
    env().advance(0.15);
    EXPECT_TRUE(m.missionControlActive());
    EXPECT_EQ(active.count(), 1);
    EXPECT_EQ(shownLabels(), (QList<qint64>{4, 5, 6, 8, 9}));

    // Without labels on the current Spaces, those are hidden.
    SettingsManager::shared().setMcLabelsShowCurrentSpace(false);
    env().runPending();
    // 4 and 8 are the current Spaces of the two displays. The setting takes effect at once, while
    // the overview is open.
    EXPECT_EQ(shownLabels(), (QList<qint64>{5, 6, 9}));

    // A "closed" reading within half a second of opening is ignored; after it, it closes.
    desktop().overview.closeOverview();
    // Long enough to get past the half second and have one more poll after it.
    env().advance(0.6);
    EXPECT_FALSE(m.missionControlActive());
    EXPECT_TRUE(shownLabels().isEmpty());

    // A switch hides the target's label at once; a Space change while open closes.
    desktop().overview.openOverview();
    env().advance(0.3);
    ASSERT_TRUE(m.missionControlActive());
    m.hideLabel(5);
    EXPECT_FALSE(label(5)->shown);
    desktop().windowServer.setCurrentSpace(5);
    // Setting the current Space changes only the simulated window server. The tracker notices it
    // here, and the manager reacts when the queued work runs.
    SpaceTracker::shared().updateCurrentSpace();
    env().runPending();
    // mcActive=true shows that the overview still counted as open when the change arrived.
    EXPECT_TRUE(env().logContains("[MCLabels] Space changed to 5, mcActive=true"));
}

TEST_F(MissionControlLabelsManagerTest, SpacesScreensAndStrategy) {
    auto& m = start(false, MCDetectionMethod::layer18);
    m.enable();
    const qint64 added = desktop().windowServer.addSpace(0);
    SpaceTracker::shared().updateCurrentSpace();
    env().runPending();
    // The label set follows the tracker's Spaces: five plus the added one, and five again after
    // its removal.
    EXPECT_EQ(m.labelWindowCount(), 6);
    EXPECT_TRUE(m.labelWindow(added));
    desktop().windowServer.removeSpace(added);
    SpaceTracker::shared().updateCurrentSpace();
    env().runPending();
    EXPECT_EQ(m.labelWindowCount(), 5);

    // A screen change rebuilds 0.5 s later and updates 1.6 s after it.
    env().clearCaptured();
    emit desktop().screens.screensChanged();
    env().runPending();
    EXPECT_TRUE(env().logContains("Screen parameters changed — scheduling full rebuild"));
    // Stops just short of the delay; the next 0.02 s brings the total to 0.51 s and past it.
    env().advance(0.49);
    EXPECT_FALSE(env().logContains("Executing full rebuild"));
    env().advance(0.02);
    EXPECT_TRUE(env().logContains("Executing full rebuild after screen change"));

    // A new strategy makes every label anew; disabled, it changes nothing.
    factory.log.calls.clear();
    SettingsManager::shared().setMcLabelsHideStrategy(MCLabelsHideStrategy::legacy);
    env().runPending();
    EXPECT_EQ(factory.log.calls.filter("make").size(), 5);
    m.disable();
    EXPECT_EQ(m.labelWindowCount(), 0);
    factory.log.calls.clear();
    SettingsManager::shared().setMcLabelsHideStrategy(MCLabelsHideStrategy::stable);
    env().runPending();
    // Closings are logged here as well, so an empty list means that no label was made or closed.
    EXPECT_TRUE(factory.log.calls.isEmpty());
    EXPECT_FALSE(m.hasPollTimer());
}

TEST_F(MissionControlLabelsManagerTest, OverlaysFollowTheOverviewsThumbnails) {
    auto& m = start(true, MCDetectionMethod::exposeShield);
    // Keeps the large labels on, which the checks on overviewWindow() need.
    SettingsManager::shared().setMcLabelsHideLargeLabels(false);
    m.enable();
    env().runPending();
    // With a readable overview there are no labels per Space, even after enable().
    EXPECT_EQ(m.labelWindowCount(), 0);
    desktop().overview.openOverview();
    env().advance(0.05);
    // The overview is read on another queue, so the result still has to be delivered after the
    // timer has fired.
    env().runPending();
    ASSERT_TRUE(m.missionControlActive());
    ASSERT_EQ(m.previewOverlayCount(), 2);
    auto* first = static_cast<RecordingOverlay*>(m.previewOverlay("1"));
    auto* second = static_cast<RecordingOverlay*>(m.previewOverlay("2"));
    ASSERT_TRUE(first && second);
    // One decoration per Space: 4, 5 and 6 on display 1, and 8 and 9 on display 2.
    ASSERT_EQ(first->decorations.size(), 3);
    EXPECT_EQ(second->decorations.size(), 2);
    // Left to right in the display's order, the current one marked.
    EXPECT_LT(first->decorations[0].thumbnail.x(), first->decorations[1].thumbnail.x());
    EXPECT_TRUE(first->decorations[0].isCurrent);
    EXPECT_EQ(first->decorations[1].name, "Desktop 2");
    // Large labels for the current Spaces, below the thumbnails.
    EXPECT_EQ(m.overviewWindowCount(), 2);
    auto* big = static_cast<RecordingLabel*>(m.overviewWindow(4));
    ASSERT_TRUE(big);
    // y grows upwards here, so top() + height() is the upper edge of the label, and it must stay
    // under the lower edge of the thumbnail.
    EXPECT_LT(big->area.top() + big->area.height(), first->decorations[0].thumbnail.y());

    // Polls go on at 30 a second while open; the overlays follow each list.
    const int updates = first->updates;
    env().advance(0.2);
    // Asks only for growth, since the exact number of polls in 0.2 s does not matter.
    EXPECT_GT(first->updates, updates);

    desktop().overview.closeOverview();
    env().advance(0.6);
    EXPECT_FALSE(m.missionControlActive());
    // The manager owned these windows and has let them go, so first, second and big must not be
    // used from here on.
    EXPECT_EQ(m.previewOverlayCount(), 0);
    EXPECT_EQ(m.overviewWindowCount(), 0);
    // The next opening makes them again.
    factory.log.calls.clear();
    desktop().overview.openOverview();
    env().advance(0.1);
    EXPECT_EQ(factory.log.calls.filter("make overlay").size(), 2);
}

TEST_F(MissionControlLabelsManagerTest, PollReadings) {
    // Builds one entry of a window list. An invalid QVariant leaves its key out, which lets a case
    // tell a missing value from one of the wrong type.
    const auto w = [](const QVariant& owner, const QVariant& layer) {
        QVariantMap m;
        if (owner.isValid()) m.insert(platform::WindowKeys::OwnerName, owner);
        if (layer.isValid()) m.insert(platform::WindowKeys::Layer, layer);
        return QVariant(m);
    };
    using R = MissionControlLabelsManager::PollReading;
    struct Case {
        const char* name;
        QVariantList windows;
        R expected;
    };
    // The three flags are dock at layer 18, dock at layer 20 and shield. A dock window at the very
    // low layer cancels the first flag. Owner names must match in case, and a layer may be any
    // number, 20.0 included, but not the text "18".
    const QList<Case> cases{
        {"empty", {}, {}},
        {"dock at 18", {w("Dock", 18)}, {true, false, false}},
        {"dock at 18 over the desktop layer", {w("Dock", 18), w("Dock", -2147483603)}, {false, false, false}},
        {"dock at 20", {w("Dock", 20.0)}, {false, true, false}},
        {"shield", {w("WindowManager", 19)}, {false, false, true}},
        {"owner case matters", {w("dock", 18), w("windowmanager", 19)}, {}},
        {"no owner, text layer", {w(QVariant(), 18), w("Dock", "18")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MissionControlLabelsManager::readPoll(c.windows), c.expected);
    }
}

TEST_F(MissionControlLabelsManagerTest, DetectionMethods) {
    auto& m = start(false, MCDetectionMethod::notification);
    // Not enabled yet: the method waits for enable().
    m.applyDetectionMethod();
    EXPECT_TRUE(env().logContains("applyDetectionMethod: not enabled yet, skipping (will apply on enable())"));
    m.enable();
    EXPECT_TRUE(env().logContains("[MCLabels] Started Mission Control observer (wildcard)"));
    desktop().overview.post("com.example.EXPOSE");  // the match is case-sensitive
    EXPECT_FALSE(m.missionControlActive());
    desktop().overview.post("com.apple.dock.willShowSpaces");
    // A notification opens at once; the two readings that polling needs do not apply.
    EXPECT_TRUE(m.missionControlActive());
    EXPECT_TRUE(env().logContains("Mission Control detected via notification: com.apple.dock.willShowSpaces"));

    // The dock's notifications open and close.
    SettingsManager::shared().setMcLabelsDetectionMethod(MCDetectionMethod::axObserver);
    env().runPending();
    // Changing the method first ends the observer of the old one, so the two do not both report.
    EXPECT_FALSE(desktop().overview.isObservingNotifications());
    EXPECT_TRUE(env().logContains("[MCLabels] AXObserver attached to Dock pid=310"));
    desktop().overview.postDock("AXExposeExit");
    env().runPending();
    // The open state carried over from the previous method. Hardly any time has passed since
    // opening, so the half-second wait for polled closings does not hold back a notification.
    EXPECT_FALSE(m.missionControlActive());
    desktop().overview.postDock("AXExposeShowDesktop");
    env().runPending();
    EXPECT_TRUE(m.missionControlActive());

    // Without permission nothing is kept.
    desktop().overview.setAccessibilityGranted(false);
    // The detour through another method is needed because the dock observer is attached when the
    // method changes, and axObserver was already set.
    SettingsManager::shared().setMcLabelsDetectionMethod(MCDetectionMethod::notification);
    env().runPending();
    SettingsManager::shared().setMcLabelsDetectionMethod(MCDetectionMethod::axObserver);
    env().runPending();
    EXPECT_TRUE(env().logContains("AXObserver: failed to add AXExposeExit err=-25211"));
    EXPECT_TRUE(env().logContains("AXObserver: no notifications registered (Accessibility permission?)"));
    EXPECT_FALSE(desktop().overview.isDockObserverAttached());

    // Forced on: open at the second poll; a Space change closes it and the next poll reopens.
    m.missionControlDidClose();
    SettingsManager::shared().setMcLabelsDetectionMethod(MCDetectionMethod::force);
    env().runPending();
    ASSERT_TRUE(m.hasPollTimer());
    env().advance(0.15);
    EXPECT_TRUE(m.missionControlActive());
    // active is the state before the poll acts, so it still reads false on the line that leads to
    // opening.
    EXPECT_TRUE(env().logContains("Poll: method=Force ON N=false L18=n L20=n Sh=n force=true selected=OPEN active=false"));
}

TEST_F(MissionControlLabelsManagerTest, WithoutAnOverviewOnlyTheForcedMethodPollsAndOnlyWhileClosed) {
    platform::NoDesktopOverview none;
    // Replaces the overview before start(), so the manager does not see the simulated one.
    desktop().platform().overview = &none;
    auto& m = start(false, MCDetectionMethod::layer18);
    m.enable();
    // layer18 has nothing to look at without an overview, so no timer is started.
    EXPECT_FALSE(m.hasPollTimer());
    SettingsManager::shared().setMcLabelsDetectionMethod(MCDetectionMethod::force);
    env().runPending();
    ASSERT_TRUE(m.hasPollTimer());
    // Covers two polls of 0.15 s.
    env().advance(0.31);
    EXPECT_TRUE(m.missionControlActive());
    // Without an overview no reading could report a closing, so polling stops once it is open.
    // Only a change of Space closes it, and that starts the timer again.
    EXPECT_FALSE(m.hasPollTimer());
    // A change of Space closes it; the next poll opens it again.
    desktop().windowServer.setCurrentSpace(5);
    SpaceTracker::shared().updateCurrentSpace();
    env().runPending();
    EXPECT_FALSE(m.missionControlActive());
    EXPECT_TRUE(m.hasPollTimer());
    env().advance(0.16);
    EXPECT_TRUE(m.missionControlActive());
    EXPECT_FALSE(m.hasPollTimer());
    // Disabled before the pointer is cleared, as none is a local object and the manager must be
    // done with it before it goes out of scope.
    m.disable();
    desktop().platform().overview = nullptr;
}

TEST_F(MissionControlLabelsManagerTest, AStaleReadIsDropped) {
    auto& m = start(true, MCDetectionMethod::exposeShield);
    m.enable();
    desktop().overview.openOverview();
    // The tick starts a read on the reader queue; the method changes before it comes back.
    env().advance(0.05);
    // Taken without runPending(), so the result of the read has not been handled yet when the
    // method changes.
    const int generation = m.readGeneration();
    SettingsManager::shared().setMcLabelsDetectionMethod(MCDetectionMethod::layer20);
    env().runPending();
    // Each change of method raises the number by one, which marks a read begun under the old
    // number as stale.
    EXPECT_EQ(m.readGeneration(), generation + 1);
    // Makes sure that a read was really started; otherwise there would have been nothing to drop.
    EXPECT_GE(desktop().overview.readCount(), 1);
}

}  // namespace
}  // namespace wendlow
