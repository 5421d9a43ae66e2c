/*
 * Drives smartArrange with one layout and display, first with tiling off, where the layout is
 * chosen but just a timed message appears, then with tiling on, where a single smart request
 * reaches the recording operation.
 */
#include "views/switcher/SpacePickerLinks.h"

#include "SwitcherFixture.h"
#include "services/windowlayout/WindowTilingManager.h"

using namespace wendlow;
using wendlow::test::SwitcherTest;

TEST_F(SwitcherTest, SmartArrangeChoosesTheLayoutThenArrangesOrSaysTilingIsOff) {
    WindowTilingManager& tiling = WindowTilingManager::shared();
    desktop().capabilities.edit([](platform::CapabilityValues& v) { v.canMoveOtherWindows = true; });
    QList<WindowTilingManager::ArrangeRequest> arranged;
    // Records the request instead of moving windows and calls done at once to report it finished.
    tiling.arrangeRequests().setArrangeOperation([&](const WindowTilingManager::ArrangeRequest& r, std::function<void()> done) {
        arranged << r;
        done();
    });
    const QList<WindowGridLayout> layouts = tiling.layouts();
    ASSERT_GE(layouts.size(), 2);
    const WindowGridLayout layout = layouts[1];
    SpacePickerLinks links;

    tiling.setTilingEnabled(false);
    links.smartArrange(layout, kB);
    EXPECT_EQ(tiling.gridLayout(kB).id, layout.id) << "the layout is chosen even with tiling off";
    EXPECT_EQ(tiling.message(), SpacePickerLinks::tilingOffArrangeMessage);
    EXPECT_TRUE(arranged.isEmpty());
    env().advance(7.9);
    EXPECT_EQ(tiling.message(), SpacePickerLinks::tilingOffArrangeMessage) << "shown for 8 s";
    // 7.9 s and 0.2 s make 8.1 s, so the two checks stand on either side of the 8 s limit.
    env().advance(0.2);
    EXPECT_TRUE(tiling.message().isEmpty());

    tiling.setTilingEnabled(true);
    links.smartArrange(layout, kB);
    // Pending work runs before the count is read, since the request need not arrive inside
    // smartArrange.
    env().runPending();
    ASSERT_EQ(arranged.size(), 1);
    EXPECT_EQ(arranged[0].layout.id, layout.id);
    EXPECT_EQ(arranged[0].displayUUID, kB);
    EXPECT_TRUE(arranged[0].smart);
    EXPECT_FALSE(arranged[0].keepGridOpen);
    EXPECT_FALSE(arranged[0].onlyIfNeeded);
    EXPECT_EQ(tiling.repeatAction(), (WindowRepeatAction{WindowRepeatAction::Kind::arrange, layout.id}));
    EXPECT_EQ(tiling.arrangementMode(), "arrange");
}
