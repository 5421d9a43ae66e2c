/*
 * Checks the arithmetic that turns fractions of an area into whole-point window frames and a
 * pointer position into a tile. Each table row goes through one call on its own, so rows can be
 * added or moved freely. The last test covers the comparisons that forgive small differences
 * between frames, and the scaling of a frame from one area to another.
 */
#include "services/layoutmodel/GridGeometry.h"

#include "services/layoutmodel/WindowTile.h"

#include <gtest/gtest.h>

using namespace wendlow;

// The gap comes off at edges inside the area, not at those on its border. With 1440 halved and a
// gap of 4, the left cell ends at 716 and the right one starts at 724. Edges are rounded, not
// sizes, so halves of 1001 meet at 501 without a hole.
TEST(GridGeometry, GapRule) {
    const struct {
        QRectF unit, area;
        double gap;
        QRectF frame;
    } cases[] = {
        {{0, 0, 0.5, 1}, {0, 25, 1440, 875}, 4, {0, 25, 716, 875}},
        {{0.5, 0, 0.5, 1}, {0, 25, 1440, 875}, 4, {724, 25, 716, 875}},
        {{0, 0, 0.5, 1}, {0, 0, 1001, 800}, 0, {0, 0, 501, 800}},
        {{0.5, 0, 0.5, 1}, {0, 0, 1001, 800}, 0, {501, 0, 500, 800}},
        {{0, 0, 1, 1}, {10, 20, 300, 200}, 32, {10, 20, 300, 200}},  // the whole area, whatever the gap
        {{0.5, 0, 0.5, 1}, {0, 0, 200, 100}, -8, {100, 0, 100, 100}},  // a negative gap is none
        {{0.5, 0, 0.5, 1}, {0, 0, 200, 400}, 32, {125, 0, 75, 400}},   // at most a quarter of 100
        {{0.00005, 0, 0.99995, 1}, {0, 0, 1000, 100}, 4, {0, 0, 1000, 100}},
        {{0.0002, 0, 0.9998, 1}, {0, 0, 1000, 100}, 4, {4, 0, 996, 100}},
        {{0.5, 0, 0.5, 1}, {-1001, 0, 1001, 10}, 0, {-501, 0, 501, 10}},  // -500.5 rounds away from zero
    };
    for (const auto& c : cases)
        EXPECT_EQ(gridCellFrame(c.unit, c.area, c.gap), c.frame) << c.unit.x() << " in " << c.area.x();

    EXPECT_DOUBLE_EQ(minimumCellFraction(1000, 600, 2).width(), 0.165);
    EXPECT_DOUBLE_EQ(minimumCellFraction(1000, 600, 2).height(), 125.0 / 600);
    // The smallest width would not fit in 100 points, so the fraction stops at 1; a width of zero
    // gives 1 too.
    EXPECT_EQ(minimumCellFraction(100, 600, 2).width(), 1);
    EXPECT_EQ(minimumCellFraction(0, 600, 0).width(), 1);
    EXPECT_DOUBLE_EQ(minimumCellFraction(1e9, 1e9, 0).width(), 0.04001);
    EXPECT_DOUBLE_EQ(minimumEditorCellFraction(2000, 1000, 0).width(), 321.0 / 2000);
    EXPECT_DOUBLE_EQ(minimumEditorCellFraction(2000, 1000, 0).height(), 201.0 / 1000);
}

TEST(GridGeometry, DropZones) {
    // Heights count from the bottom here: y 850 of 900 is a top corner.
    const QRectF screen(0, 0, 1440, 900);
    const struct {
        QPointF at;
        bool wide;
        std::optional<WindowTile> tile;
    } cases[] = {
        {{100, 850}, false, WindowTile::topLeft},     {{1400, 850}, false, WindowTile::topRight},
        {{100, 50}, false, WindowTile::bottomLeft},   {{1400, 50}, false, WindowTile::bottomRight},
        {{100, 450}, false, WindowTile::leftThird},   {{1250, 450}, false, WindowTile::rightThird},
        {{720, 880}, false, WindowTile::top},         {{720, 20}, false, WindowTile::bottom},
        {{720, 450}, false, WindowTile::maximize},    {{720, 200}, false, WindowTile::middleThird},
        {{1000, 450}, false, WindowTile::right70},    {{1150, 450}, false, WindowTile::right},
        {{216, 450}, false, WindowTile::left},        {{400, 450}, false, WindowTile::left70},
        {{300, 450}, false, WindowTile::left},        {{1300, 450}, false, WindowTile::rightThird},
        {{450, 450}, true, WindowTile::middleThird},  {{400, 450}, true, WindowTile::left70},
    };
    for (const auto& c : cases) EXPECT_EQ(tileAt(c.at, screen, c.wide), c.tile) << c.at.x() << "," << c.at.y();
    EXPECT_FALSE(tileAt({0, 0}, QRectF(0, 0, 100, 0), false));
    EXPECT_FALSE(tileAt({0, 0}, QRectF(0, 0, 0, 100), false));
}

TEST(GridGeometry, FrameTestsAndMapping) {
    const QRectF t(100, 100, 400, 300);
    EXPECT_TRUE(frameMatches(t, t.adjusted(2, -2, 4, 0)));
    EXPECT_FALSE(frameMatches(t, t.adjusted(0, 0, 3, 0)));
    EXPECT_TRUE(frameMatchesLoosely(t, QRectF(100, 100, 380, 300)));
    EXPECT_FALSE(frameMatchesLoosely(t, QRectF(103, 100, 400, 300)));
    EXPECT_FALSE(frameMatchesLoosely(t, QRectF(100, 100, 375, 300)));
    // Edges decide, not the width: 426 wide from 98 ends at 524 and passes, 425 wide from 100 ends
    // at 525 and fails.
    EXPECT_TRUE(frameFitsWithin(QRectF(98, 98, 426, 326), t));
    EXPECT_FALSE(frameFitsWithin(QRectF(97, 100, 300, 200), t));
    EXPECT_FALSE(frameFitsWithin(QRectF(100, 100, 425, 300), t));

    const QRectF source(0, 0, 1000, 500), target(1000, 100, 2000, 1000);
    EXPECT_EQ(mapFrame(source, source, target), target);
    EXPECT_EQ(mapFrame(QRectF(500, 250, 250, 125), source, target), QRectF(2000, 600, 500, 250));
    // Doubling gives x 2800 and width 800, ending at 3600, so the frame moves left until it ends
    // at 3000.
    EXPECT_EQ(mapFrame(QRectF(900, 0, 400, 100), source, target), QRectF(2200, 100, 800, 200));  // kept inside
    EXPECT_EQ(mapFrame(QRectF(1, 2, 3, 4), QRectF(0, 0, 0, 500), target), target);
}
