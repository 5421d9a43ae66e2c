#include "services/windowlayout/DropZones.h"

#include <gtest/gtest.h>

namespace wendlow {
namespace WENDLOW_UNIT {

const QRectF kWork(0, 0, 1600, 1000);

TEST(DropZonesTest, CellHitCatchesWithinTheDiscAroundTheCellCentre) {
    // One cell of 200 × 100 (after no gap) catches within 36 pt of its centre; one of 600 × 500
    // within 150 pt, not 180.
    const QList<QRectF> small{{0, 0, 200.0 / 1600, 0.1}};
    const QPointF smallCentre(100, 50);
    EXPECT_EQ(gridCellHit(small, kWork, 0, false, smallCentre + QPointF(36, 0)), std::optional<int>(0));
    EXPECT_EQ(gridCellHit(small, kWork, 0, false, smallCentre + QPointF(36.5, 0)), std::nullopt);
    const QList<QRectF> large{{0, 0, 600.0 / 1600, 0.5}};
    const QPointF largeCentre(300, 250);
    EXPECT_EQ(gridCellHit(large, kWork, 0, false, largeCentre + QPointF(150, 0)), std::optional<int>(0));
    EXPECT_EQ(gridCellHit(large, kWork, 0, false, largeCentre + QPointF(151, 0)), std::nullopt);
}

TEST(DropZonesTest, CellHitBetweenDiscsAndOnSharedBorders) {
    const QList<QRectF> halves{{0, 0, 0.5, 1}, {0.5, 0, 0.5, 1}};
    const QPointF border(800, 500);
    // Between the catch discs nothing is designated; anywhere-in-cell gives the earlier cell.
    EXPECT_EQ(gridCellHit(halves, kWork, 8, false, border), std::nullopt);
    EXPECT_EQ(gridCellHit(halves, kWork, 8, true, border), std::optional<int>(0));
    EXPECT_EQ(gridCellHit(halves, kWork, 8, true, QPointF(800.4, 10)), std::optional<int>(0));
    EXPECT_EQ(gridCellHit(halves, kWork, 8, true, QPointF(801, 10)), std::optional<int>(1));
    // The gap moves the inner edge, so the centre of the right cell's frame moves right.
    EXPECT_EQ(gridCellHit(halves, kWork, 8, false, QPointF(1204, 500)), std::optional<int>(1));
    EXPECT_EQ(gridCellHit(halves, QRectF(0, 0, 0, 1000), 0, true, QPointF(0, 0)), std::nullopt);
}

TEST(DropZonesTest, ZonesFromTheTopLeftPointer) {
    const QRectF work(0, 25, 1600, 975);  // below a 25-pt top bar
    struct Case {
        QPointF p;
        std::optional<WindowTile> tile;
    };
    const Case cases[] = {
        {{800, 5}, WindowTile::top},          // over the bar: the top band
        {{100, 5}, WindowTile::topLeft},      // within a quarter of the width from the left
        {{1550, 5}, WindowTile::topRight},
        {{100, 990}, WindowTile::bottomLeft},
        {{100, 500}, WindowTile::leftThird},
        {{800, 512}, WindowTile::maximize},
        {{800, 600}, WindowTile::middleThird},
        {{400, 500}, WindowTile::left},
        {{1100, 500}, WindowTile::right70},
        {{1200, 500}, WindowTile::right},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zoneHit(work, false, c.p), c.tile) << c.p.x() << "," << c.p.y();
    EXPECT_EQ(zoneHit(QRectF(0, 0, 0, 10), false, QPointF(0, 0)), std::nullopt);
}

TEST(DropZonesTest, GuideRegionsCoverTheZonesWithOutlinesInside) {
    EXPECT_TRUE(dropZoneRegions(QSizeF(0, 600), false).isEmpty());
    const QSizeF size(1600, 1000);
    const QList<DropZoneRegion> regions = dropZoneRegions(size, false);
    QList<WindowTile> tiles;
    for (const DropZoneRegion& r : regions) tiles.append(r.tile);
    // Every zone the pointer can designate, in declared order; never center, left30, right30.
    EXPECT_EQ(tiles, (QList<WindowTile>{WindowTile::left, WindowTile::right, WindowTile::top, WindowTile::bottom,
                                        WindowTile::topLeft, WindowTile::topRight, WindowTile::bottomLeft,
                                        WindowTile::bottomRight, WindowTile::leftThird, WindowTile::middleThird,
                                        WindowTile::rightThird, WindowTile::left70, WindowTile::right70,
                                        WindowTile::maximize}));
    for (const DropZoneRegion& r : regions) {
        for (const QRectF& c : r.cells) EXPECT_EQ(zoneHit(QRectF(QPointF(0, 0), size), false, c.center()), r.tile);
        for (const QLineF& l : r.outline)
            for (const QPointF& p : {l.p1(), l.p2()}) {
                EXPECT_GE(p.x(), 3);
                EXPECT_LE(p.x(), 1597);
                EXPECT_GE(p.y(), 3);
                EXPECT_LE(p.y(), 997);
            }
    }
    // A narrow guide keeps its cuts sorted and skips slivers.
    for (const DropZoneRegion& r : dropZoneRegions(QSizeF(300, 200), true))
        for (const QRectF& c : r.cells) EXPECT_GT(c.width(), 0.01);
    // Changing only the wide flag changes the columns.
    EXPECT_NE(dropZoneRegions(size, true).at(9).cells, regions.at(9).cells);
}

TEST(DropZonesTest, GuideOutlineNearestOtherZoneFadesOutAt80) {
    const QList<DropZoneRegion> regions = dropZoneRegions(QSizeF(1600, 1000), false);
    // Deep inside the maximize zone: with it selected its own outline never shows.
    const QPointF centre(800, 500);
    const auto inside = nearestGuideOutline(regions, centre, std::nullopt);
    ASSERT_TRUE(inside);
    EXPECT_EQ(regions.at(inside->region).tile, WindowTile::maximize);
    EXPECT_DOUBLE_EQ(inside->alpha, 0.28);
    const auto other = nearestGuideOutline(regions, centre, WindowTile::maximize);
    ASSERT_TRUE(other);
    EXPECT_NE(regions.at(other->region).tile, WindowTile::maximize);
    // One region alone: exactly 80 pt away draws nothing; 79.9 pt just above 0.12.
    DropZoneRegion one;
    one.tile = WindowTile::left;
    one.cells = {QRectF(0, 0, 100, 100)};
    EXPECT_FALSE(nearestGuideOutline({one}, QPointF(180, 50), std::nullopt));
    const auto near = nearestGuideOutline({one}, QPointF(179.9, 50), std::nullopt);
    ASSERT_TRUE(near);
    EXPECT_GT(near->alpha, 0.12);
    EXPECT_LT(near->alpha, 0.121);
    // Equal distances go to the earlier region.
    DropZoneRegion two = one;
    two.tile = WindowTile::right;
    two.cells = {QRectF(200, 0, 100, 100)};
    EXPECT_EQ(nearestGuideOutline({one, two}, QPointF(150, 50), std::nullopt)->region, 0);
    EXPECT_FALSE(nearestGuideOutline({one}, QPointF(50, 50), WindowTile::left));
}

}  // namespace
}  // namespace wendlow
