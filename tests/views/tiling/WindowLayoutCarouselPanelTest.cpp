/*
 * Checks where the toolbar panel lands on a screen, using plain rectangles, and then which points
 * of a placed panel belong to its window mask, since points outside the mask take no clicks.
 */
#include "views/tiling/WindowLayoutCarouselPanel.h"

#include "support/TestEnvironment.h"
#include "views/tiling/WindowLayoutCarousel.h"

namespace wendlow {
namespace WENDLOW_UNIT {

TEST(WindowLayoutCarouselPanelTest, FrameUnderTheGrid) {
    struct Case {
        QRectF visible;
        QRectF expected;
    };
    // The width is the visible width less 48, held between 0 and 1000, then centred: 1000 gives
    // 952 at x 24, and 3000 starting at x 1600 gives 1000 at x 2600.
    const Case cases[] = {
        {{0, 25, 1600, 975}, {300, 1000 - 18 - 360, 1000, 360}},
        {{0, 0, 1000, 800}, {24, 800 - 18 - 360, 952, 360}},
        {{1600, 0, 3000, 1000}, {1600 + 1000, 1000 - 18 - 360, 1000, 360}},
        {{0, 0, 40, 800}, {20, 800 - 18 - 360, 0, 360}},  // narrower than 48: no width
    };
    for (const Case& c : cases) EXPECT_EQ(WindowLayoutCarouselPanel::frameFor(c.visible), c.expected) << c.visible.width();
}

class WindowLayoutCarouselPanelShapeTest : public test::WendlowTest {};

TEST_F(WindowLayoutCarouselPanelShapeTest, OnlyTheToolbarsDrawingTakesClicks) {
    WindowLayoutCarouselPanel panel(env().platform(), QStringLiteral("D1"));
    panel.place(QRectF(300, 622, 1000, 360));
    EXPECT_TRUE(panel.isVisible());
    const QRect card = panel.carousel()->cardRect();
    EXPECT_TRUE(panel.mask().contains(card.center()));
    EXPECT_FALSE(panel.mask().contains(QPoint(5, 5)));
    EXPECT_FALSE(panel.mask().contains(card.topLeft()));  // the card's rounded corner
}

}  // namespace
}  // namespace wendlow
