/*
 * Frames are related to cells here in two ways: searches for one frame's matching, occupied or
 * neighbouring cell, and an assignment of many frames to many cells at least total cost. The
 * searches build on each other: the occupied cell and the keyboard move both try the strict match
 * first and fall back to looser rules. The assignment fills a cost matrix and solves it row by row
 * with the Hungarian method. Results are indexes into the lists passed in, so they hold only while
 * those lists keep their order.
 */
#include "services/arrangement/CellMatching.h"

#include "services/layoutmodel/RectMath.h"

#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

namespace wendlow {

using rectmath::area;
using rectmath::hasArea;
using rectmath::intersectionArea;
using rectmath::iou;

namespace {

// On a 1600 by 1000 work area this allows 48 points for left and right and 30 for top and bottom,
// independent of cell size. A small cell can pass this way with an overlap well below 0.85.
bool edgesClose(const QRectF& f, const QRectF& c, const QRectF& workArea) {
    const double dx = 0.03 * workArea.width(), dy = 0.03 * workArea.height();
    return std::fabs(f.left() - c.left()) <= dx && std::fabs(f.right() - c.right()) <= dx &&
           std::fabs(f.top() - c.top()) <= dy && std::fabs(f.bottom() - c.bottom()) <= dy;
}

QPointF centre(const QRectF& r) { return {r.left() + r.width() / 2, r.top() + r.height() / 2}; }

}  // namespace

std::optional<int> matchingCellIndex(const QRectF& frame, const QList<QRectF>& cells, const QSet<int>& excluding,
                                     const QRectF& workArea) {
    if (!hasArea(frame)) return std::nullopt;
    std::optional<int> best;
    double bestScore = 0;
    for (int i = 0; i < cells.size(); ++i) {
        const QRectF& c = cells[i];
        if (excluding.contains(i) || !hasArea(c)) continue;
        const double score = iou(frame, c);
        if (score < 0.85 && !edgesClose(frame, c, workArea)) continue;
        // The strict comparison keeps the earlier cell on equal scores.
        if (!best || score > bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

std::optional<int> occupiedCellIndex(const QRectF& frame, const QList<QRectF>& cells, const QSet<int>& excluding,
                                     const QRectF& workArea) {
    if (const std::optional<int> match = matchingCellIndex(frame, cells, excluding, workArea)) return match;
    const double a = area(frame);
    // Written as a negation so that a NaN area is rejected as well, before it is used as a
    // divisor.
    if (!(a > 0)) return std::nullopt;
    std::optional<int> best;
    double bestArea = 0;
    for (int i = 0; i < cells.size(); ++i) {
        if (excluding.contains(i)) continue;
        const double overlap = intersectionArea(frame, cells[i]);
        if (!(overlap > 0) || overlap / a < 0.4) continue;
        // A cell must lead by more than 1 square point to win on area. Smaller differences count
        // as a tie and go to the position test below, so rounding does not decide between equal
        // halves.
        if (!best || overlap > bestArea + 1) {
            best = i;
            bestArea = overlap;
        } else if (std::fabs(overlap - bestArea) <= 1) {
            const QRectF c = cells[i].normalized();
            const QRectF b = cells[*best].normalized();
            // Normalized edges are compared, so a cell with negative width or height is placed by
            // its true top left corner.
            if (c.top() < b.top() || (c.top() == b.top() && c.left() < b.left())) {
                best = i;
                bestArea = overlap;
            }
        }
    }
    return best;
}

std::optional<int> neighborCellIndex(const QRectF& from, GridMergeSide toward, const QList<QRectF>& cells) {
    const QPointF r = centre(from);
    const bool horizontal = toward == GridMergeSide::left || toward == GridMergeSide::right;
    std::optional<int> best;
    std::tuple<int, double, double> bestKey;
    for (int i = 0; i < cells.size(); ++i) {
        const QRectF& k = cells[i];
        const QPointF c = centre(k);
        double e = 0;
        switch (toward) {
        case GridMergeSide::left: e = r.x() - c.x(); break;
        case GridMergeSide::right: e = c.x() - r.x(); break;
        case GridMergeSide::up: e = r.y() - c.y(); break;
        case GridMergeSide::down: e = c.y() - r.y(); break;
        }
        // The distance between centres along the direction must be at least 1 point. This drops
        // cells behind and also the starting cell itself, whose distance is 0.
        if (!(e >= 1)) continue;
        // The shared extent across the direction, negative when there is a gap: for a move left or
        // right it is the height both rectangles have in common.
        const double o = horizontal ? std::min(from.bottom(), k.bottom()) - std::max(from.top(), k.top())
                                    : std::min(from.right(), k.right()) - std::max(from.left(), k.left());
        const double d = horizontal ? std::fabs(c.y() - r.y()) : std::fabs(c.x() - r.x());
        // Tuples compare left to right, so a cell in the same row 800 points away, (0, 800, d),
        // beats one 300 points away in another row, (1, 300, d). Sharing 1 point or less does not
        // count as the same row.
        const std::tuple<int, double, double> key{o > 1 ? 0 : 1, e, d};
        if (!best || key < bestKey) {
            best = i;
            bestKey = key;
        }
    }
    return best;
}

CellMove cellMoveTarget(const QRectF& frame, GridMergeSide toward, const QList<QRectF>& cells, const QRectF& workArea) {
    CellMove move;
    move.current = matchingCellIndex(frame, cells, {}, workArea);
    if (move.current) {
        // The search starts from the cell's frame, not the window's, so a slightly misplaced
        // window does not shift which neighbour is nearest.
        move.target = neighborCellIndex(cells[*move.current], toward, cells);
        return move;
    }
    move.target = neighborCellIndex(frame, toward, cells);
    const double a = area(frame);
    // Reached only when no cell lies in that direction. The first cell holding at least 90 % of
    // the window becomes the target, while current stays empty.
    if (!move.target && a > 0) {
        // A window inside a cell without filling it moves into that cell.
        for (int i = 0; i < cells.size() && !move.target; ++i)
            if (intersectionArea(frame, cells[i]) >= 0.9 * a) move.target = i;
    }
    return move;
}

QList<int> optimalCellAssignment(const QList<QRectF>& frames, const QList<QRectF>& cells, const QRectF& workArea,
                                 const CellAssignmentCost& extraCost) {
    const int m = int(cells.size()), n = int(frames.size());
    if (m == 0 || n < m) return {};
    // Distances are divided by the diagonal so they are comparable with the fixed weights below.
    // The floor of 1 avoids dividing by zero for an empty work area.
    const double diagonal = std::max(std::hypot(workArea.width(), workArea.height()), 1.0);

    // cost[i][j], 1-based as the method counts rows (cells) and columns (frames).
    std::vector<std::vector<double>> cost(m + 1, std::vector<double>(n + 1, 0));
    for (int i = 0; i < m; ++i) {
        const QPointF cc = centre(cells[i]);
        const double cellArea = std::max(area(cells[i]), 1.0);
        for (int j = 0; j < n; ++j) {
            const QPointF fc = centre(frames[j]);
            double c = std::hypot(fc.x() - cc.x(), fc.y() - cc.y()) / diagonal;
            // A frame covering the whole cell earns the full 0.12, which offsets a centre distance
            // of 12 % of the diagonal.
            c -= 0.12 * intersectionArea(frames[j], cells[i]) / cellArea;
            // Earlier frames are cheaper: index 5 adds about 0.06, and from index 12 on the term
            // stays at 0.144. The tiny last term still separates frames beyond that.
            c += 0.012 * std::min(j, 12) + 0.000001 * j;
            if (extraCost) c += extraCost(i, j);
            cost[i + 1][j + 1] = c;
        }
    }

    // Shortest augmenting paths with row and column potentials; column 0 is the virtual start.
    constexpr double inf = std::numeric_limits<double>::infinity();
    // u and v are the row and column potentials, p[j] is the row holding column j (0 when free),
    // and way[j] is the column before j on the current path. Reduced costs cost - u - v stay
    // non-negative, and are zero on matched pairs, which is what makes the final matching the
    // cheapest.
    std::vector<double> u(m + 1, 0), v(n + 1, 0);
    std::vector<int> p(n + 1, 0), way(n + 1, 0);
    std::vector<double> minv(n + 1);
    std::vector<char> used(n + 1);
    // Each round adds one row and may move earlier rows to other columns, but never leaves one
    // unmatched. After round i, rows 1 to i all have a column.
    for (int i = 1; i <= m; ++i) {
        p[0] = i;
        int j0 = 0;
        std::fill(minv.begin(), minv.end(), inf);
        std::fill(used.begin(), used.end(), 0);
        do {
            used[j0] = 1;
            const int i0 = p[j0];
            double delta = inf;
            int j1 = 0;
            for (int j = 1; j <= n; ++j) {
                if (used[j]) continue;
                const double reduced = cost[i0][j] - u[i0] - v[j];
                if (reduced < minv[j]) {
                    minv[j] = reduced;
                    way[j] = j0;
                }
                if (minv[j] < delta) {
                    delta = minv[j];
                    j1 = j;
                }
            }
            if (j1 == 0) return {};  // costs that are not numbers leave no path
            // Shifting the potentials by delta brings the reduced cost of the newly reached column
            // to zero while visited matches stay at zero. The unvisited minimums drop by the same
            // amount so they remain valid without recomputing.
            for (int j = 0; j <= n; ++j) {
                if (used[j]) {
                    u[p[j]] += delta;
                    v[j] -= delta;
                } else {
                    minv[j] -= delta;
                }
            }
            j0 = j1;
        } while (p[j0] != 0);
        // The search ended at a free column. Walking back along way hands each column the row of
        // its predecessor, until column 0 passes on the new row i.
        do {
            const int j1 = way[j0];
            p[j0] = p[j1];
            j0 = j1;
        } while (j0 != 0);
    }
    QList<int> result(m, -1);
    // Unmatched columns are surplus frames and are skipped. Both indexes go back from 1-based to
    // 0-based.
    for (int j = 1; j <= n; ++j)
        if (p[j] != 0) result[p[j] - 1] = j - 1;
    return result;
}

}  // namespace wendlow
