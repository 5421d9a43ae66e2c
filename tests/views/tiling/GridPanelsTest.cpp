#include "views/tiling/GridPanels.h"

#include "UncompositedGridTest.h"

namespace wendlow {
namespace {

using GridPanelsTest = test::UncompositedGridTest;

// Without a compositor the panel is cut to what it draws; the two lines of the idle-pick hint
// reach lower than the one-line drop hint.
TEST_F(GridPanelsTest, WithoutACompositorTheCutOutFollowsTheIdlePickHint) {
    Panel* panel = shownPanel(GridPanels::kGridLevel);
    ASSERT_TRUE(panel);
    // The drop hint ends 49 below the centre, the idle-pick hint 62 below.
    const QPoint secondLine(500, 400 + 56);
    const QPoint firstLine(500, 400 + 40);
    EXPECT_TRUE(panel->mask().contains(firstLine));
    EXPECT_FALSE(panel->mask().contains(secondLine));
    grid->setIdlePick(true);
    EXPECT_TRUE(panel->mask().contains(firstLine));
    EXPECT_TRUE(panel->mask().contains(secondLine));
    grid->setIdlePick(false);
    EXPECT_FALSE(panel->mask().contains(secondLine));
}

// Without a compositor the window has no alpha: each redraw starts from black, so the
// translucent fills of a cell hovered again and again do not thicken.
TEST_F(GridPanelsTest, WithoutACompositorEachRedrawStartsFromBlack) {
    Panel* panel = shownPanel(GridPanels::kGridLevel);
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(panel->autoFillBackground());
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(Qt::black));
}

}  // namespace
}  // namespace wendlow
