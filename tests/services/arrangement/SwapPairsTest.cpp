/*
 * Checks the two steps behind swap buttons on a grid. claimedCells decides which window fills
 * which cell, and swapPairs turns the occupied cells that lie next to each other into buttons with
 * a key, a centre and a symbol. The tables sit on either side of each limit, so a changed
 * threshold fails a named case.
 */
#include "services/arrangement/SwapPairs.h"

#include <gtest/gtest.h>

namespace wendlow {
namespace WENDLOW_UNIT {

// The result maps cell index to window index. A window from x = 75 to 675 overlaps cell 0 for 425
// of its 500 points, which is 85 %, and 600 / 500 gives 1.2 times the area. Starting at 105 leaves
// 395 points, or 79 %, and a width of 660 is 1.32 times the cell.
TEST(SwapPairs, AWindowClaimsTheLowestFreeCellItFills) {
    const QList<QRectF> cells{QRectF(0, 0, 500, 500), QRectF(500, 0, 500, 500), QRectF(0, 500, 1000, 500)};
    const struct {
        const char* what;
        QList<QRectF> windows;
        QMap<int, int> claims;
    } cases[] = {
        {"covers 85 % at 1.2 times its area", {QRectF(75, 0, 600, 500)}, {{0, 0}}},
        {"covers 79 %", {QRectF(105, 0, 395, 500)}, {}},
        {"more than 1.3 times its area", {QRectF(0, 0, 660, 500)}, {}},
        {"as large as two cells", {QRectF(0, 0, 1000, 500)}, {}},
        {"the frontmost of two on one cell", {QRectF(0, 0, 500, 500), QRectF(5, 5, 490, 490)}, {{0, 0}}},
        {"one cell each, in list order", {QRectF(0, 500, 1000, 500), QRectF(500, 0, 500, 500)}, {{1, 1}, {2, 0}}},
    };
    for (const auto& c : cases) EXPECT_EQ(claimedCells(c.windows, cells), c.claims) << c.what;
}

TEST(SwapPairs, NeighboursFacingAlongFortyPointsGetOneButton) {
    // The limit is 2 × 4 + 6 = 14. Edges at 490 and 504 are exactly 14 apart and still pair, with
    // the centre at 497; edges at 490 and 505 do not.
    const double gap = 4;  // tolerance 14
    const QRectF left(0, 0, 496, 1000), right(504, 0, 496, 1000);
    const struct {
        const char* what;
        QList<QRectF> cells;
        QStringList keys;
        QPointF center;
        QString symbol;
    } cases[] = {
        {"side by side", {left, right}, {"D1-0-1"}, QPointF(500, 500), "arrow.left.arrow.right"},
        {"one above the other", {QRectF(0, 0, 1000, 496), QRectF(0, 504, 1000, 496)}, {"D1-0-1"}, QPointF(500, 500),
         "arrow.up.arrow.down"},
        {"facing along 40 pt", {QRectF(0, 0, 496, 100), QRectF(504, 60, 496, 500)}, {"D1-0-1"}, QPointF(500, 80),
         "arrow.left.arrow.right"},
        {"facing along 39 pt", {QRectF(0, 0, 496, 100), QRectF(504, 61, 496, 500)}, {}, {}, {}},
        {"corner only", {QRectF(0, 0, 496, 496), QRectF(504, 504, 496, 496)}, {}, {}, {}},
        {"farther than 2 × gap + 6", {QRectF(0, 0, 490, 1000), QRectF(505, 0, 495, 1000)}, {}, {}, {}},
        {"just within it", {QRectF(0, 0, 490, 1000), QRectF(504, 0, 496, 1000)}, {"D1-0-1"}, QPointF(497, 500),
         "arrow.left.arrow.right"},
        {"reversed order", {right, left}, {"D1-0-1"}, QPointF(500, 500), "arrow.left.arrow.right"},
    };
    for (const auto& c : cases) {
        const QMap<QString, SwapPair> pairs = swapPairs(c.cells, {0, 1}, gap, "D1");
        EXPECT_EQ(pairs.keys(), c.keys) << c.what;
        // QMap::first needs a non-empty map, so the cases that expect no button stop here.
        if (pairs.isEmpty()) continue;
        EXPECT_EQ(pairs.first().center, c.center) << c.what;
        EXPECT_EQ(pairs.first().symbol, c.symbol) << c.what;
        // The pair follows cell index, not position: in the reversed case cell 0 is the right-hand
        // one and still comes first.
        EXPECT_EQ(pairs.first().firstFrame, c.cells[0]) << c.what;
    }
}

TEST(SwapPairs, AFullTwoByTwoGridHasFourButtonsAndNoDiagonals) {
    const QList<QRectF> cells{QRectF(0, 0, 500, 500), QRectF(500, 0, 500, 500), QRectF(0, 500, 500, 500),
                              QRectF(500, 500, 500, 500)};
    // With a gap of 0 the cells touch. Cells 0 and 3, like 1 and 2, share just a corner, so they
    // face along 0 points.
    EXPECT_EQ(swapPairs(cells, {0, 1, 2, 3}, 0, "main").keys(),
              (QStringList{"main-0-1", "main-0-2", "main-1-3", "main-2-3"}));
    EXPECT_EQ(swapPairs(cells, {0, 3}, 0, "main").keys(), QStringList()) << "only diagonal cells are occupied";
}

}  // namespace
}  // namespace wendlow
