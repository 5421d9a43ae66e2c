#include "views/notch/SpaceStripModel.h"

#include "platform/KeyFormatter.h"
#include "platform/OverviewEvents.h"
#include "services/core/Shared.h"
#include "services/missioncontrol/MissionControlLabelsManager.h"
#include "services/notch/NotchSpaceViewModel.h"
#include "services/notch/WindowDragMonitor.h"
#include "services/settings/SettingsManager.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace wendlow {
namespace WENDLOW_UNIT {

using Kind = SpaceStripModel::Kind;

TEST(SpaceStripRules, HighlightDwellAndHint) {
    struct Case {
        double x, minX, width;
        int count, index;
    };
    const Case cases[] = {
        {450, 0, 1000, 4, 1},   {0, 0, 1512, 4, 0},       {529.1, 0, 1512, 4, 0}, {529.2, 0, 1512, 4, 1},
        {756, 0, 1512, 4, 2},   {982.9, 0, 1512, 4, 3},   {1512, 0, 1512, 4, 3},  {1600, 1512, 1920, 2, 0},
        {3000, 1512, 1920, 2, 1}, {5, 0, 1000, 1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(stripHighlightIndex(c.x, c.minX, c.width, c.count), c.index) << c.x;

    constexpr qint64 longest = std::numeric_limits<qint64>::max() / 1000000;
    const std::pair<double, qint64> delays[] = {
        {500, 500}, {500.9, 500}, {0, 0}, {-0.5, 0}, {-1e9, 0}, {std::nan(""), 0},
        {std::numeric_limits<double>::infinity(), longest}, {1e300, longest},
    };
    for (const auto& [stored, ms] : delays) EXPECT_EQ(dwellMilliseconds(stored), ms) << stored;

    EXPECT_EQ(stripDragHint(false, "⌥"), "hold ⌥ while dragging · release to switch");
    EXPECT_EQ(stripDragHint(true, "⌘"), "⌘ to open · drag to choose space · ⌘ again to switch · release ⌘ after");
}

class SpaceStripModelTest : public test::WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        SpaceTracker::shared().updateCurrentSpace();
        env().runPending();
        // The second screen (display 2) holds Spaces 8 and 9; 8 is current.
        topBar = std::make_unique<SpaceStripModel>(platform::Platform::current(), Kind::topBar, 2, 1920);
        topBar->onExpansionChange = [this](bool e, double w) { expansions.append({e, w}); };
        notch = std::make_unique<SpaceStripModel>(platform::Platform::current(), Kind::notch);
    }
    void TearDown() override {
        // The models go before the scheduler they hold tasks on.
        topBar.reset();
        notch.reset();
        WendlowTest::TearDown();
    }
    void advance(double s) { env().advance(s); }

    // A window drag on the second screen, armed with the modifier (toggle mode).
    void startDrag(QPointF at = {2000, 500}) {
        platform::sim::SimWindow w;
        w.number = 7001;
        w.pid = 100;
        w.ownerName = QStringLiteral("Safari");
        w.bounds = QRectF(1900, 400, 600, 400);
        desktop().windowServer.addWindow(w);
        desktop().input.setMouseLocation(at);
        WindowDragMonitor::shared().start();
        platform::GlobalInputEvent press;
        press.kind = platform::InputKind::ButtonDown;
        press.button = platform::MouseButton::Left;
        desktop().globalInput.play(press);
        advance(0.1);
        for (int i = 0; i < 3; ++i) {
            desktop().windowServer.window(7001)->bounds.translate(10, 0);
            desktop().input.setMouseLocation(desktop().input.mouseLocation() + QPointF(10, 0));
            advance(0.04);
        }
        desktop().input.setModifierFlags(0x200);
        advance(0.04);
        desktop().input.setModifierFlags(0);
        advance(0.04);
        ASSERT_TRUE(WindowDragMonitor::shared().isDragging());
    }
    void pressModifier() {
        desktop().input.setModifierFlags(0x200);
        advance(0.04);
        desktop().input.setModifierFlags(0);
        advance(0.04);
    }

    std::unique_ptr<SpaceStripModel> topBar;
    std::unique_ptr<SpaceStripModel> notch;
    QList<QPair<bool, double>> expansions;
};

TEST_F(SpaceStripModelTest, EachStripListsItsDisplaysSpaces) {
    auto ids = [](const SpaceStripModel& m) {
        QList<qint64> out;
        for (const auto& s : m.spaces()) out.append(s.id);
        return out;
    };
    EXPECT_EQ(ids(*topBar), (QList<qint64>{8, 9}));
    EXPECT_EQ(ids(*notch), (QList<qint64>{4, 5, 6}));
    EXPECT_EQ(topBar->currentSpaceID(), 8);
    // A top bar whose screen is gone lists nothing while there are two displays.
    SpaceStripModel gone(platform::Platform::current(), Kind::topBar, 77, 800);
    EXPECT_TRUE(ids(gone).isEmpty());
    EXPECT_EQ(gone.expansionWidth(), 200);
    EXPECT_EQ(notch->expansionWidth(), 250);
}

// Named in words here ("Shift to open · …"), a drag's hint is wider than the cells of a few
// Spaces: the strip opened during a drag is wide enough for it inside the card's padding.
TEST_F(SpaceStripModelTest, TheStripOpenedDuringADragFitsItsHint) {
    const platform::KeyFormatter words(platform::KeyFormatter::Style::words);
    env().platform().keyFormatter = &words;
    SettingsManager::shared().setDragSwitchToggleMode(true);
    EXPECT_EQ(topBar->expansionWidth(), 200) << "two Spaces and no drag";
    startDrag();
    ASSERT_TRUE(SpaceStripModel::dragHint().startsWith("Shift to open")) << SpaceStripModel::dragHint().toStdString();
    EXPECT_GT(SpaceStripModel::dragHintWidth(), 200);
    EXPECT_GE(topBar->expansionWidth(), SpaceStripModel::dragHintWidth() + 2 * SpaceStripModel::cardPadding + 60);
}

TEST_F(SpaceStripModelTest, HoverOpensAfterARestAndClosesAfterLeaving) {
    topBar->handleHover(true);
    topBar->handleHover(false);  // in and out within 0.1 s
    advance(0.5);
    EXPECT_FALSE(topBar->isExpanded());

    topBar->handleHover(true);
    advance(0.09);
    EXPECT_FALSE(topBar->isExpanded());
    advance(0.02);
    EXPECT_TRUE(topBar->isExpanded());
    EXPECT_FALSE(topBar->showContent());
    advance(0.15);
    EXPECT_TRUE(topBar->showContent());
    EXPECT_EQ(expansions, (QList<QPair<bool, double>>{{true, 200}}));

    topBar->handleHover(false);
    advance(0.11);
    EXPECT_FALSE(topBar->showContent());
    EXPECT_TRUE(topBar->isExpanded());
    advance(0.1);
    EXPECT_FALSE(topBar->isExpanded());

    // Labels forced open where the desktop has no overview leave the strip free to open.
    platform::NoDesktopOverview none;
    desktop().platform().overview = &none;
    MissionControlLabelsManager::shared().missionControlDidOpen();
    ASSERT_TRUE(MissionControlLabelsManager::shared().missionControlActive());
    topBar->handleHover(true);
    advance(0.11);
    EXPECT_TRUE(topBar->isExpanded());
    topBar->handleHover(false);
    advance(0.25);
    desktop().platform().overview = nullptr;

    // Switched off and no drag: the pointer counts as hovering, nothing opens.
    SettingsManager::shared().setNotchSpacesEnabled(false);
    notch->handleHover(true);
    advance(0.5);
    EXPECT_TRUE(notch->isHovering());
    EXPECT_FALSE(NotchSpaceViewModel::shared().isExpanded());
}

TEST_F(SpaceStripModelTest, ATapSwitchesAndHoldsTheStripOpenUntilTheSwitchEnds) {
    topBar->handleHover(true);
    advance(0.3);
    topBar->tapCell(8, true);
    EXPECT_FALSE(topBar->isSwitching());
    topBar->tapCell(9, false);
    EXPECT_TRUE(env().logContains("[Switch] attempt: target=9"));
    EXPECT_TRUE(topBar->isSwitching());
    topBar->handleHover(false);
    advance(0.3);
    EXPECT_TRUE(topBar->isExpanded()) << "leaving during a switch keeps it open";
    advance(0.6);  // the switch lands or times out, then 0.15 + 0.1 s
    EXPECT_FALSE(topBar->isSwitching());
    EXPECT_FALSE(topBar->isExpanded());
}

TEST_F(SpaceStripModelTest, ADragHighlightsUnderThePointerAndOnlyThePointersStripActsOnTheDrop) {
    startDrag();
    advance(0.05);
    EXPECT_TRUE(topBar->isExpanded());
    EXPECT_TRUE(topBar->showContent());
    EXPECT_EQ(topBar->dragHoverSpaceID(), 8);
    EXPECT_FALSE(NotchSpaceViewModel::shared().isExpanded()) << "the pointer is not on the notch screen";
    EXPECT_EQ(notch->dragHoverSpaceID(), 4);

    desktop().input.setMouseLocation({3000, 500});
    advance(0.05);
    EXPECT_EQ(topBar->dragHoverSpaceID(), 9);
    desktop().input.setMouseLocation({4000, 500});  // off every screen
    advance(0.05);
    EXPECT_FALSE(topBar->isExpanded());
    EXPECT_EQ(topBar->dragHoverSpaceID(), 9) << "leaving the screen keeps the last highlight";

    desktop().input.setMouseLocation({3000, 500});
    advance(0.05);
    pressModifier();  // confirms
    EXPECT_EQ(WindowDragMonitor::shared().confirmCount(), 1);
    EXPECT_TRUE(env().logContains("[Switch] attempt: target=9"));
    EXPECT_FALSE(env().logContains("[Switch] attempt: target=4"));
    EXPECT_FALSE(topBar->isTrackingDrag());
    advance(0.5);
    EXPECT_FALSE(WindowDragMonitor::shared().isDragging());
    EXPECT_FALSE(notch->isTrackingDrag());
}

TEST_F(SpaceStripModelTest, DwellingSwitchesWithoutADrop) {
    SettingsManager::shared().setDragSwitchOnHover(true);
    SettingsManager::shared().setDragSwitchHoverDelay(500.9);
    startDrag();
    desktop().input.setMouseLocation({3000, 500});
    advance(0.45);
    EXPECT_FALSE(env().logContains("[Switch] attempt: target=9"));
    advance(0.1);
    EXPECT_TRUE(env().logContains("[Switch] attempt: target=9"));
}

TEST_F(SpaceStripModelTest, RestingOnACellDuringADragSwitchesEvenWithoutHoverSwitching) {
    startDrag();
    topBar->cellHover(8, true);  // the current Space never dwells
    advance(0.5);
    EXPECT_FALSE(env().logContains("[Switch] attempt"));
    desktop().input.setMouseLocation({3000, 500});  // the pointer's x picks the same Space
    topBar->cellHover(9, true);
    advance(0.31);
    EXPECT_TRUE(env().logContains("[Switch] attempt: target=9"));
}

// The drag opens the strip on the pointer's screen whatever the pointer is over; once the
// drag is over only a pointer really on the strip holds it, so nothing of the strip (the top
// bar's pill) stays on screen at rest after a drop.
TEST_F(SpaceStripModelTest, TheDragsHoverEndsWithTheDrag) {
    for (const bool pointerOnStrip : {false, true}) {
        SCOPED_TRACE(pointerOnStrip ? "the pointer rests on the strip" : "the pointer is elsewhere");
        startDrag();
        advance(0.05);
        ASSERT_TRUE(topBar->isHovering());
        if (pointerOnStrip) topBar->handleHover(true);
        desktop().input.setMouseLocation({3000, 500});
        advance(0.05);
        pressModifier();  // confirms: switches to Space 9 with the window held
        platform::GlobalInputEvent release;
        release.kind = platform::InputKind::ButtonUp;
        release.button = platform::MouseButton::Left;
        desktop().globalInput.play(release);
        advance(1.0);
        ASSERT_FALSE(WindowDragMonitor::shared().isDragging());
        EXPECT_EQ(topBar->isHovering(), pointerOnStrip);
        EXPECT_FALSE(topBar->isExpanded());
        if (pointerOnStrip) topBar->handleHover(false);
        advance(1.0);
        EXPECT_FALSE(topBar->isHovering());
    }
}

// A switch from the strip with a window still held takes the window along, whether or not
// the window manager would; one let go, or a tap on the strip, moves no window.
TEST_F(SpaceStripModelTest, ASwitchWithAWindowHeldTakesItAlong) {
    startDrag();
    desktop().windowServer.window(7001)->spaces = {8};
    desktop().input.setMouseLocation({3000, 500});
    advance(0.05);
    pressModifier();  // confirms Space 9 with the window held
    EXPECT_EQ(desktop().windowServer.window(7001)->spaces, QList<qint64>{9});

    platform::GlobalInputEvent release;
    release.kind = platform::InputKind::ButtonUp;
    release.button = platform::MouseButton::Left;
    desktop().globalInput.play(release);
    advance(1.0);
    EXPECT_EQ(WindowDragMonitor::shared().heldWindow(), std::nullopt);
    topBar->tapCell(8, false);
    advance(0.6);
    EXPECT_EQ(desktop().windowServer.window(7001)->spaces, QList<qint64>{9}) << "no window is held";
}

}  // namespace
}  // namespace wendlow
