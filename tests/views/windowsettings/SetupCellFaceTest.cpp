/*
 * Checks the pure geometry behind the small pictures of a window setup: the icons and badge in a
 * cell, the tile diagram, the canvas and the mini preview. No widget is shown; sizes go in and
 * rectangles or measures are compared.
 */
#include "views/windowsettings/SetupCellFace.h"

#include "views/windowsettings/SetupGridCanvas.h"
#include "views/windowsettings/SetupMiniPreview.h"
#include "views/windowsettings/TileDiagram.h"

#include <gtest/gtest.h>

using namespace wendlow;

TEST(SetupCellFace, IconsAndBadgeFollowTheShorterSide)
{
    // The expected radii fit a fifth of the shorter side held between 1 and 3: 11.9 gives 2.38, 4
    // gives 0.8 and is raised to 1, 20 gives 4 and is cut to 3.
    const struct {
        QSizeF size;
        int apps;
        int icons;
        double iconSide;
        bool badge;
        double diameter, fontSize, radius;
    } cases[] = {
        {{20, 40}, 3, 1, 14, false, 0, 0, 3},      // one icon, no badge
        {{11.9, 40}, 2, 0, 0, false, 0, 0, 2.38},  // only the tinted box
        {{4, 4}, 1, 0, 0, false, 0, 0, 1},
        {{22, 22}, 3, 2, 8.8, true, 10, 7, 3},     // badge from 22 pt on
        {{60, 40}, 1, 1, 22, true, 12, 7.8, 3},
        {{100, 100}, 2, 2, 26, true, 14, 9.1, 3},
        {{100, 100}, 0, 0, 0, true, 14, 9.1, 3},
    };
    for (const auto& c : cases) {
        const auto g = SetupCellFace::geometry(c.size, c.apps);
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height());
        ASSERT_EQ(g.icons.size(), c.icons);
        // With no icons expected the list is empty, and first() must not be called on it.
        if (c.icons) {
            EXPECT_NEAR(g.icons.first().width(), c.iconSide, 1e-9);
        }
        EXPECT_EQ(g.badge, c.badge);
        if (c.badge) {
            EXPECT_DOUBLE_EQ(g.badgeRect.width(), c.diameter);
            EXPECT_NEAR(g.badgeFontSize, c.fontSize, 1e-9);
        }
        EXPECT_NEAR(g.cornerRadius, c.radius, 1e-9);
    }
    // Two icons stand centred with 2 pt between them.
    const auto two = SetupCellFace::geometry({100, 100}, 2);
    EXPECT_DOUBLE_EQ(two.icons[1].left() - two.icons[0].right(), 2);
    // Equal margins make left and right add up to the width: two icons of 26 and the gap take 54,
    // so they run from 23 to 77.
    EXPECT_DOUBLE_EQ(two.icons[0].left() + two.icons[1].right(), 100);
}

TEST(SetupCellFace, DiagramsAndCanvasFrames)
{
    // The cell loses 2 on each side, so neighbours stand 4 apart.
    EXPECT_EQ(TileDiagram::cellRect({0, 0, 1, 1}, {40, 20}), QRectF(2, 2, 36, 16));
    // 0.05 of 40 is 2, less than the 4 the insets take, so the width stops at 0.
    EXPECT_EQ(TileDiagram::cellRect({0.5, 0, 0.05, 1}, {40, 20}), QRectF(22, 2, 0, 16));  // never negative
    EXPECT_EQ(TileDiagram::cellOpacity(0), 0.85);
    EXPECT_EQ(TileDiagram::cellOpacity(3), 0.4);

    // Half of 100 by 60 starts at (50, 30) and is 50 by 30; an inset of 1.5 on each side leaves 47
    // by 27.
    EXPECT_EQ(SetupGridCanvas::contentFrame({0.5, 0.5, 0.5, 0.5}, {100, 60}, 1.5), QRectF(51.5, 31.5, 47, 27));
    EXPECT_EQ(SetupGridCanvas::contentFrame({0, 0, 0.01, 1}, {100, 60}, 1.5).width(), 0);
    EXPECT_EQ(SetupMiniPreview::frameFor(89.9).inset, 1);
    EXPECT_EQ(SetupMiniPreview::frameFor(89.9).cornerRadius, 4);
    // The larger inset and radius begin at exactly 90, not above it.
    EXPECT_EQ(SetupMiniPreview::frameFor(90).inset, 1.5);
    EXPECT_EQ(SetupMiniPreview::frameFor(90).cornerRadius, 5);
}
