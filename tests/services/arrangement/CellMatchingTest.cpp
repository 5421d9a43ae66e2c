/*
 * Checks how a window frame is matched to a cell, how a neighbouring cell or the target of a move
 * is found, and how frames are shared out among cells at the least total cost. The first tests use
 * hand-made layouts with known answers. The last one draws small random layouts and compares the
 * assignment's total with the minimum found by trying every choice, both priced by the cost
 * function written out here.
 */
#include "services/arrangement/CellMatching.h"

#include "services/layoutmodel/RectMath.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

using namespace wendlow;

namespace WENDLOW_UNIT {

const QRectF kArea(0, 0, 2000, 1200);
const QList<QRectF> kTwoColumns{{0, 0, 1000, 1200}, {1000, 0, 1000, 1200}};
const QList<QRectF> kTwoRows{{0, 0, 2000, 600}, {0, 600, 2000, 600}};

// The cost the assignment minimises, recomputed independently.
double cost(const QList<QRectF>& frames, const QList<QRectF>& cells, const QRectF& area, int i, int j,
            const CellAssignmentCost& extra) {
    // At least 1, so that an empty area does not lead to a division by zero; for kArea it is about
    // 2332.
    const double d = std::max(std::hypot(area.width(), area.height()), 1.0);
    const QPointF a = frames[j].center(), b = cells[i].center();
    // Distance counts as a share of the diagonal and overlap as a share of the cell. A first frame
    // filling the left column costs -0.12 there and 1000 / 2332 = 0.43 in the right one. The index
    // terms favour earlier frames: 0.012 for each place up to the twelfth, then only the tiny last
    // term still tells them apart.
    return std::hypot(a.x() - b.x(), a.y() - b.y()) / d -
           0.12 * rectmath::intersectionArea(frames[j], cells[i]) / std::max(rectmath::area(cells[i]), 1.0) +
           0.012 * std::min(j, 12) + 0.000001 * j + (extra ? extra(i, j) : 0);
}

// `assignment` holds a frame index for each cell, so the position in the list is the cell.
double total(const QList<int>& assignment, const QList<QRectF>& frames, const QList<QRectF>& cells,
             const CellAssignmentCost& extra) {
    double sum = 0;
    for (int i = 0; i < assignment.size(); ++i) sum += cost(frames, cells, kArea, i, assignment[i], extra);
    return sum;
}

// Every injective choice of frames for the cells.
double bruteForceMinimum(const QList<QRectF>& frames, const QList<QRectF>& cells, const CellAssignmentCost& extra) {
    // Stays infinite if there are fewer frames than cells, since no choice is then ever complete;
    // callers need at least as many frames as cells.
    double best = INFINITY;
    QList<int> pick;
    QList<bool> used(frames.size(), false);
    // A std::function because the lambda calls itself. `pick` holds the frames chosen for the
    // first cells and `used` marks them; 7 frames for 6 cells give 5040 complete choices.
    std::function<void()> walk = [&] {
        if (pick.size() == cells.size()) {
            best = std::min(best, total(pick, frames, cells, extra));
            return;
        }
        for (int j = 0; j < frames.size(); ++j) {
            if (used[j]) continue;
            used[j] = true;
            pick.append(j);
            walk();
            // Both changes are undone before the next frame is tried, so that each branch starts
            // from the same state.
            pick.removeLast();
            used[j] = false;
        }
    };
    walk();
    return best;
}

TEST(CellMatching, MatchingAndOccupancy) {
    const QList<QRectF> square{{100, 100, 100, 100}};
    const QRectF inset(110, 110, 80, 80);  // IoU 0.64, edges 10 points in
    EXPECT_EQ(matchingCellIndex(inset, square, {}, kArea), 0);
    // The narrower area alone turns the match above into a miss: the tolerance depends on the
    // area's size, and 10 points off is now too much.
    EXPECT_FALSE(matchingCellIndex(inset, square, {}, QRectF(0, 0, 200, 1200)));  // 6 points allowed across
    // A perfect fit, but the third argument takes cell 0 out of the choice.
    EXPECT_FALSE(matchingCellIndex(QRectF(100, 100, 100, 100), square, {0}, kArea));
    EXPECT_FALSE(matchingCellIndex(QRectF(100, 100, 0, 100), square, {}, kArea));
    EXPECT_FALSE(occupiedCellIndex(QRectF(100, 100, 0, 100), square, {}, kArea));

    // Spanning two equal cells matches neither; the occupied one is the upper, else the left.
    EXPECT_FALSE(matchingCellIndex(kArea, kTwoColumns, {}, kArea));
    // Each column holds exactly half of the window, so position has to break the tie.
    EXPECT_EQ(occupiedCellIndex(kArea, kTwoColumns, {}, kArea), 0);
    // The upper row is listed second here, which shows that position decides and not the order of
    // the list.
    EXPECT_EQ(occupiedCellIndex(kArea, QList<QRectF>{kTwoRows[1], kTwoRows[0]}, {}, kArea), 1);
    EXPECT_EQ(occupiedCellIndex(kArea, QList<QRectF>{kTwoColumns[1], kTwoColumns[0]}, {}, kArea), 1);
    // Less than 40 % of the window in any cell: none.
    const QList<QRectF> thirds{{0, 0, 667, 1200}, {667, 0, 666, 1200}, {1333, 0, 667, 1200}};
    // The largest share is 667 / 2000, about 33 %.
    EXPECT_FALSE(occupiedCellIndex(kArea, thirds, {}, kArea));
    // Of two matches the higher IoU wins.
    const QList<QRectF> nested{{0, 0, 1000, 1200}, {10, 0, 990, 1200}};
    // Cell 0 also comes close, with an IoU of 990 / 1000 = 0.99, but cell 1 fits exactly.
    EXPECT_EQ(matchingCellIndex(QRectF(10, 0, 990, 1200), nested, {}, kArea), 1);
}

TEST(CellMatching, NeighboursAndMoves) {
    using S = GridMergeSide;
    const QList<QRectF> quarters{{0, 0, 1000, 600}, {1000, 0, 1000, 600}, {0, 600, 1000, 600}, {1000, 600, 1000, 600}};
    const struct {
        QRectF from;
        S side;
        std::optional<int> neighbour;
    } cases[] = {
        {quarters[0], S::right, 1}, {quarters[0], S::down, 2}, {quarters[0], S::left, std::nullopt},
        {quarters[3], S::up, 1},    {quarters[3], S::left, 2}, {QRectF(900, 500, 200, 200), S::down, 2},
        {QRectF(0, 0, 2000, 600), S::down, 2},  // equal candidates: the first
    };
    for (const auto& c : cases) EXPECT_EQ(neighborCellIndex(c.from, c.side, quarters), c.neighbour);
    // A cell overlapping across the direction beats a nearer one that does not.
    const QList<QRectF> cells{{600, 700, 100, 100}, {900, 0, 100, 100}};
    // Cell 1 begins 800 points to the right in the same row; cell 0 begins only 500 to the right
    // but lies 600 below.
    EXPECT_EQ(neighborCellIndex(QRectF(0, 0, 100, 100), S::right, cells), 1);

    const QList<QRectF> columns{{0, 0, 600, 1200}, {600, 0, 800, 1200}, {1400, 0, 600, 1200}};
    // The last column has nothing to its right: the current cell is reported without a target.
    EXPECT_EQ(cellMoveTarget(columns[2], S::right, columns, kArea), (CellMove{2, std::nullopt}));
    EXPECT_EQ(cellMoveTarget(columns[0], S::right, columns, kArea), (CellMove{0, 1}));
    // Inside the bottom row without filling it, moved down: no current cell, the cell holding it.
    EXPECT_EQ(cellMoveTarget(QRectF(800, 750, 400, 300), S::down, kTwoRows, kArea), (CellMove{std::nullopt, 1}));
    // Moving up leaves the row that holds the window, so the target is the other one.
    EXPECT_EQ(cellMoveTarget(QRectF(800, 750, 400, 300), S::up, kTwoRows, kArea), (CellMove{std::nullopt, 0}));
}

TEST(CellMatching, AssignmentRules) {
    const QList<QRectF> cells4{{0, 0, 1, 1}, {1, 0, 1, 1}, {2, 0, 1, 1}, {3, 0, 1, 1}};
    // Three frames cannot fill four cells, and the result is empty rather than partial.
    EXPECT_TRUE(optimalCellAssignment(cells4.mid(0, 3), cells4, kArea).isEmpty());
    EXPECT_TRUE(optimalCellAssignment(cells4, {}, kArea).isEmpty());
    const QList<QRectF> same(4, QRectF(0, 0, 500, 500));
    // Four equal frames for three cells: only the index terms differ, so the last frame is left
    // over. Which cell gets which of the others is a tie, hence the sorting before the comparison.
    QList<int> used = optimalCellAssignment(same, kTwoColumns + QList<QRectF>{QRectF(0, 0, 10, 10)}, kArea);
    std::sort(used.begin(), used.end());
    EXPECT_EQ(used, (QList<int>{0, 1, 2}));
    // Windows sitting in their cells keep them, in either order.
    EXPECT_EQ(optimalCellAssignment(kTwoColumns, kTwoColumns, kArea), (QList<int>{0, 1}));
    // The result is indexed by cell: cell 0 gets frame 1, which lies over it.
    EXPECT_EQ(optimalCellAssignment({kTwoColumns[1], kTwoColumns[0]}, kTwoColumns, kArea), (QList<int>{1, 0}));
    // An extra cost overrides the geometry.
    const CellAssignmentCost swap = [](int cell, int frame) { return cell == frame ? 10.0 : 0.0; };
    EXPECT_EQ(optimalCellAssignment(kTwoColumns, kTwoColumns, kArea, swap), (QList<int>{1, 0}));
    // A cost that is not a number gives an empty result instead of an arbitrary assignment.
    const CellAssignmentCost broken = [](int, int) { return std::nan(""); };
    EXPECT_TRUE(optimalCellAssignment(kTwoColumns, kTwoColumns, kArea, broken).isEmpty());
}

TEST(CellMatching, AssignmentIsOptimalOnRandomInstances) {
    // The fixed seed gives the same instances on every run, so a failing round can be repeated.
    QRandomGenerator random(21);
    for (int round = 0; round < 300; ++round) {
        const int m = 1 + int(random.bounded(6));
        // Never fewer frames than cells, as the brute force needs: with m = 6 this gives 6 or 7.
        const int n = m + int(random.bounded(8 - m));  // up to 6 cells and 7 frames
        // Coarse positions on a small grid make exact cost ties common.
        const auto rect = [&] {
            return QRectF(500 * random.bounded(4), 400 * random.bounded(3), 500 * (1 + random.bounded(2)),
                          400 * (1 + random.bounded(2)));
        };
        QList<QRectF> cells, frames;
        for (int i = 0; i < m; ++i) cells.append(rect());
        for (int j = 0; j < n; ++j) frames.append(rect());
        QList<double> extras;
        // Even rounds test the geometry alone; odd ones add 0, 0.05 or 0.1 to each pair, steps
        // coarse enough to keep ties likely.
        for (int k = 0; k < m * n; ++k) extras.append(round % 2 ? random.bounded(3) * 0.05 : 0.0);
        // One row of n frames for each cell: with n = 7, cell 2 and frame 3 read entry 17.
        const CellAssignmentCost extra = [&](int i, int j) { return extras[i * n + j]; };

        const QList<int> result = optimalCellAssignment(frames, cells, kArea, extra);
        ASSERT_EQ(result.size(), m);
        QList<int> sorted = result;
        std::sort(sorted.begin(), sorted.end());
        // Sorting puts equal indexes side by side, so a frame given to two cells shows up as an
        // adjacent pair.
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "frame used twice";
        // Totals are compared and not the choices themselves, since several assignments can tie
        // for the minimum; the tolerance absorbs rounding and lies well below the smallest index
        // term.
        EXPECT_NEAR(total(result, frames, cells, extra), bruteForceMinimum(frames, cells, extra), 1e-9)
            << "round " << round;
    }
}

}  // namespace
