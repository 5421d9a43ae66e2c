/*
 * Drives window placement on a simulated desktop and checks both the resulting frames and what the
 * tiling manager remembers. A test opens a window in the simulator and hands its record to the
 * shared manager, or lets a snap find the focused window. The work is asynchronous and moves on as
 * the helpers advance the simulated clock, so frames and messages are read after `await` or
 * `settle`. Learned positions and minimum sizes are checked too, including what outlasts a reset
 * of the shared objects.
 */
#include "services/windowlayout/WindowTilingManager.h"

#include "services/core/Shared.h"
#include "services/layoutmodel/GridGeometry.h"
#include "services/layoutmodel/WindowMinimumSizes.h"
#include "services/arrangement/WindowTilingEngine.h"
#include "WindowRecords.h"
#include "support/TestEnvironment.h"

using namespace std::chrono_literals;
using namespace wendlow;
using platform::sim::SimWindow;
using platform::sim::SimWindowTraits;
using test::with;

namespace WENDLOW_UNIT {

constexpr qint64 kApp = 700;
const QRectF kStart(100, 100, 900, 400);

class WindowPlacementsTest : public test::WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        control().launchApp({kApp, "org.example.editor", "Editor", QDateTime(QDate(2026, 3, 2), QTime(8, 0))});
    }
    platform::sim::SimWindowControl& control() { return desktop().windowControl; }
    WindowTilingManager& tiling() { return WindowTilingManager::shared(); }
    LayoutDisplay mainDisplay() { return LayoutDisplay::currentDisplays().first(); }
    QRectF visible() { return mainDisplay().visibleFrame.rect(); }

    // The returned record is a snapshot: its `frame` stays at the opening bounds while the
    // simulated window moves, so current positions come from `frameOf`.
    TileWindow open(qint64 number, const QRectF& bounds = kStart, const SimWindowTraits& traits = {}) {
        SimWindow w;
        w.number = number;
        w.pid = kApp;
        w.bounds = bounds;
        w.title = "Doc";
        const auto handle = control().openWindow(w, traits);
        return TileWindow{quint32(number), kApp, handle, bounds, "Doc", "org.example.editor"};
    }
    QRectF frameOf(const TileWindow& w) { return control().frame(w.element).value_or(QRectF()); }

    // Steps the simulated clock for up to 20000 ms until the callback delivers. A timeout returns
    // false like a failed placement; the expectation inside tells them apart.
    bool await(Async<bool> work) {
        std::optional<bool> result;
        std::move(work).start([&](bool value) { result = value; });
        for (int i = 0; i < 20000 && !result; ++i) env().clock().advance(1ms);
        EXPECT_TRUE(result) << "the work did not finish";
        return result.value_or(false);
    }
    void settle() {
        for (int i = 0; i < 20000 && tiling().busy(); ++i) env().clock().advance(1ms);
        EXPECT_FALSE(tiling().busy());
    }
};

TEST_F(WindowPlacementsTest, PlacingKeepsTheFirstFrameAndTheIntentAndChecksTheCellFit) {
    const QRectF cell = gridCellFrame(QRectF(0, 0, 0.5, 1), visible(), 2);
    // Minimum widths are set from the cell's own width: 10 over passes the fit check, 30 over
    // fails it. Without the check the same 30 still fails, with another message.
    const struct {
        const char* name;
        QSizeF minimum;
        bool requireCellFit;
        bool placed;
        QString message;
    } cases[] = {
        {"plain", {}, false, true, ""},
        {"fits within the allowance", {cell.width() + 10, 0}, true, true, ""},
        {"30 pt too wide: put back", {cell.width() + 30, 0}, true, false, WindowPlacements::cellTooSmallMessage},
        {"unresizable without cell fit", {cell.width() + 30, 0}, false, false,
         WindowPlacements::placementFailedMessage},
    };
    qint64 number = 7001;
    for (const auto& c : cases) {
        // Originals and intents are keyed by window id, so a fresh number keeps one case's records
        // out of the next.
        const TileWindow w = open(number++, kStart, with([&](SimWindowTraits& t) { t.minimumSize = c.minimum; }));
        tiling().setMessage("");
        const bool placed = await(tiling().place(w, cell, mainDisplay(), true, false, c.requireCellFit));
        EXPECT_EQ(placed, c.placed) << c.name;
        EXPECT_EQ(tiling().message(), c.message) << c.name;
        // The first frame is remembered even when the placement fails; the intent below exists
        // after success alone.
        EXPECT_EQ(tiling().placements().originals().value(w.id).frame, kStart) << c.name;
        EXPECT_EQ(tiling().placements().intents().contains(w.id), c.placed) << c.name;
        if (c.requireCellFit && !c.placed) {
            EXPECT_EQ(frameOf(w), kStart) << c.name << ": back where it was";
        }
        if (c.placed) {
            // An exact match would be too strict: the second case leaves the window 10 wider than
            // its cell.
            EXPECT_TRUE(frameFitsWithin(frameOf(w), cell)) << c.name;
        }
    }

    // Placed again, the window keeps its first frame; a window numbered 0 is remembered nowhere.
    const TileWindow again = open(7101);
    ASSERT_TRUE(await(tiling().place(again, cell, mainDisplay(), false, false, false)));
    // This record claims the cell as its current frame, so taking the original from it again would
    // overwrite `kStart`.
    TileWindow moved = again;
    moved.frame = cell;
    ASSERT_TRUE(await(tiling().place(moved, gridCellFrame(QRectF(0.5, 0, 0.5, 1), visible(), 2), mainDisplay(), false,
                                     false, false)));
    EXPECT_EQ(tiling().placements().originals().value(again.id).frame, kStart);
    TileWindow unnumbered = open(7102);
    unnumbered.id = 0;
    const qsizetype before = tiling().placements().intents().size();
    (void)await(tiling().place(unnumbered, cell, mainDisplay(), false, false, false));
    EXPECT_FALSE(tiling().placements().originals().contains(0));
    EXPECT_EQ(tiling().placements().intents().size(), before);

    // Without reporting, failures only log.
    const TileWindow stubborn = open(7103, kStart, with([](SimWindowTraits& t) { t.refuseSize = true; }));
    tiling().setMessage("");
    EXPECT_FALSE(await(tiling().place(stubborn, cell, mainDisplay(), false, false, false)));
    EXPECT_EQ(tiling().message(), "");
    EXPECT_TRUE(env().logContains("[WindowTilingDrag] placement did not exactly match target window=7103"));
}

TEST_F(WindowPlacementsTest, SnappingCyclesTheWidthFromTheHotkey) {
    desktop().workspace.userActivates(kApp);
    const TileWindow w = open(7001);
    // `snap` takes no window: the active app and its focused window decide what it moves.
    control().setFocusedWindow(kApp, 7001);
    tiling().start();
    const QRectF v = visible();
    auto expected = [&](double x, double width) { return gridCellFrame(QRectF(x, 0, width, 1), v, tiling().gap()); };
    // Order matters, as a step starts from the frame the last one left. Left runs 1/2, 2/3, 1/3
    // and back. Right keeps its right edge, so two thirds start at 1 - 2/3. Center stays centred:
    // width 0.67 starts at (1 - 0.67) / 2 = 0.165.
    const struct {
        WindowTile tile;
        bool hotkey;
        QRectF frame;
    } steps[] = {
        {WindowTile::left, true, expected(0, 0.5)},
        {WindowTile::left, true, expected(0, 2.0 / 3)},
        {WindowTile::left, true, expected(0, 1.0 / 3)},
        {WindowTile::left, true, expected(0, 0.5)},
        {WindowTile::right, true, expected(0.5, 0.5)},  // another position starts its own cycle
        {WindowTile::right, false, expected(0.5, 0.5)}, // the switcher never cycles
        {WindowTile::right, true, expected(1 - 2.0 / 3, 2.0 / 3)},  // already at the plain frame
        {WindowTile::center, true, expected(0.25, 0.5)},
        {WindowTile::center, true, expected(0.165, 0.67)},
        {WindowTile::center, true, expected(0.125, 0.75)},
        {WindowTile::center, true, expected(0, 1)},
        {WindowTile::center, true, expected(0.25, 0.5)},
    };
    int n = 0;
    for (const auto& s : steps) {
        tiling().snap(s.tile, s.hotkey);
        settle();
        EXPECT_TRUE(frameMatches(frameOf(w), s.frame)) << "step " << n << ": " << frameOf(w).x() << ","
                                                       << frameOf(w).width();
        ++n;
    }
    EXPECT_EQ(tiling().message(), "Center · Doc");
    // All 12 steps count as samples, those from the hotkey and the one from the switcher alike.
    EXPECT_EQ(tiling().appPlacementPreferences().value("org.example.editor").samples, int(std::size(steps)));

    // Moving the window breaks the cycle.
    control().setPosition(w.element, QPointF(300, 300));
    tiling().snap(WindowTile::left, true);
    settle();
    EXPECT_TRUE(frameMatches(frameOf(w), expected(0, 0.5)));
}

// The app is active but this test opens no window for it, so the snap ends in a message.
TEST_F(WindowPlacementsTest, TheTargetNeedsAVisibleWindow) {
    desktop().workspace.userActivates(kApp);
    tiling().snap(WindowTile::left, false);
    settle();
    EXPECT_EQ(tiling().message(), WindowPlacements::noVisibleWindowMessage);
}

TEST_F(WindowPlacementsTest, LearnedPositionsAndMinimumSizes) {
    const TileWindow w = open(7001);
    tiling().learnPlacement(QRectF(0.5, 0, 0.5, 1), w);
    tiling().learnPlacement(QRectF(0, 0, 0.5, 1), w);
    // The horizontal centres 0.75 and 0.25 average to 0.5; the left edges would have given 0.25.
    EXPECT_EQ(tiling().appPlacementPreferences().value(w.bundleID), (AppPlacementPreference{0.5, 0.5, 2}));
    // That makes 25 samples in all, and the count stops at 20.
    for (int i = 0; i < 23; ++i) tiling().learnPlacement(QRectF(0, 0, 0.5, 1), w);
    const AppPlacementPreference p = tiling().appPlacementPreferences().value(w.bundleID);
    EXPECT_EQ(p.samples, 20);
    // Removing the stored key first gives the last check its meaning: with learning off, another
    // sample must not bring it back.
    tiling().placements().forgetAppPlacementPreferences();
    EXPECT_FALSE(env().defaults().contains("tiling.appPlacementPreferences"));
    tiling().setLearnsWindowPlacement(false);
    tiling().learnPlacement(QRectF(0, 0, 0.5, 1), w);
    EXPECT_FALSE(env().defaults().contains("tiling.appPlacementPreferences"));

    WindowMinimumSizes& sizes = tiling().minimumSizes();
    TileWindow other = w;
    other.id = 9;
    // The cases run in order on window 9. A surplus of 300 in width is learned as a minimum, with
    // 0 for the height that was met. A surplus of 24 is not, and leaves the entry alone. Getting
    // 951 for 950 removes the entry.
    const struct {
        const char* name;
        QSizeF requested, actual;
        bool learned;
        std::optional<QSizeF> window;
    } cases[] = {
        {"stays wider", {600, 400}, {900, 400}, true, QSizeF(900, 0)},
        {"exactly 24 pt more", {600, 400}, {624, 400}, false, QSizeF(900, 0)},
        {"takes the size again", {950, 400}, {951, 400}, false, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sizes.record(c.requested, c.actual, other), c.learned) << c.name;
        EXPECT_EQ(sizes.byWindow().contains(9) ? std::optional(sizes.byWindow().value(9)) : std::nullopt, c.window)
            << c.name;
    }
    EXPECT_EQ(sizes.byBundle().value(w.bundleID), QSizeF(900, 0));
    // Window 9 has no entry left by now, so the answer comes from the one kept for its app.
    // `sizes` refers to the manager before the reset, hence the fresh lookup.
    SharedRegistry::resetAll();
    EXPECT_EQ(tiling().minimumSizes().minimumSize(other), QSizeF(900, 0)) << "the app's entry is stored";
}

}  // namespace
