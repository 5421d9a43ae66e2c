/*
 * Window-to-cell planning runs in three passes of falling certainty: close fits, then likely
 * cells, then a least-cost assignment of whatever is left. Each pass sees only the windows and
 * cells the earlier ones left free, so their order decides who wins a contested cell. The other
 * functions compare frames by edges or overlap, and step through a list of ready assignments,
 * making up a rotated one when none of them would change anything.
 */
#include "services/arrangement/ArrangementCheck.h"

#include "services/arrangement/CellMatching.h"
#include "services/layoutmodel/RectMath.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace wendlow {

using rectmath::area;
using rectmath::hasArea;
using rectmath::intersectionArea;
using rectmath::iou;

ArrangementCheck::Plan ArrangementCheck::assignWindows(const QList<RepairWindow>& windows, const QList<QRectF>& cells,
                                                       const QMap<int, QStringList>& apps, const QRectF& workArea,
                                                       const ExtraCost& extraCost) {
    const int n = int(windows.size()), m = int(cells.size());
    QList<bool> windowTaken(n, false), cellTaken(m, false);
    Plan plan;
    // Every pass places windows through this guard, so no window or cell is used twice. The
    // candidate lists may therefore hold competing pairs: sorted best first, the first pair to
    // claim a side wins and later ones are ignored.
    const auto take = [&](int cell, int window) {
        if (windowTaken[window] || cellTaken[cell]) return;
        windowTaken[window] = cellTaken[cell] = true;
        plan.append({cell, window});
    };

    // Exact fits, best first.
    struct Fit {
        double iou;
        int window, cell;
    };
    QList<Fit> fits;
    // The tolerance scales with the work area: at 1600 by 1000 an edge may be off by 48 points
    // horizontally and 30 vertically.
    const double dx = 0.03 * workArea.width(), dy = 0.03 * workArea.height();
    for (int w = 0; w < n; ++w) {
        const QRectF& f = windows[w].frame;
        if (!hasArea(f)) continue;
        for (int c = 0; c < m; ++c) {
            const QRectF& cell = cells[c];
            if (!hasArea(cell)) continue;
            const double overlap = iou(f, cell);
            const bool close = std::fabs(f.left() - cell.left()) <= dx && std::fabs(f.right() - cell.right()) <= dx &&
                               std::fabs(f.top() - cell.top()) <= dy && std::fabs(f.bottom() - cell.bottom()) <= dy;
            if (overlap >= 0.85 || close) fits.append({overlap, w, c});
        }
    }
    // Overlap is negated so that the highest sorts first. Window index and then cell index settle
    // ties, which keeps the plan the same for the same input.
    std::stable_sort(fits.begin(), fits.end(), [](const Fit& a, const Fit& b) {
        return std::make_tuple(-a.iou, a.window, a.cell) < std::make_tuple(-b.iou, b.window, b.cell);
    });
    for (const Fit& f : fits) take(f.cell, f.window);

    // Likely cells: the centre inside, or a quarter of the window in the cell.
    struct Candidate {
        bool preferred, centred;
        double overlap;
        int window, cell;
    };
    QList<Candidate> candidates;
    for (int w = 0; w < n; ++w) {
        if (windowTaken[w]) continue;
        const QRectF& f = windows[w].frame;
        // The floor of 1 keeps the division below defined for a frame without area.
        const double a = std::max(area(f), 1.0);
        const QPointF centre(f.left() + f.width() / 2, f.top() + f.height() / 2);
        for (int c = 0; c < m; ++c) {
            if (cellTaken[c]) continue;
            const QRectF cell = cells[c].normalized();
            const double overlap = intersectionArea(f, cell);
            // Right and bottom edges are exclusive, so a centre lying exactly on the border of two
            // adjoining cells belongs to only one of them.
            const bool centred = centre.x() >= cell.left() && centre.x() < cell.right() && centre.y() >= cell.top() &&
                                 centre.y() < cell.bottom();
            // A 400 by 400 window whose centre is elsewhere needs at least 40000 square points
            // inside the cell to stay a candidate.
            if (!centred && overlap / a < 0.25) continue;
            const bool preferred = apps.value(c).contains(windows[w].bundleID);
            candidates.append({preferred, centred, overlap, w, c});
        }
    }
    // The flags are negated because false sorts before true. A window named for the cell thus
    // beats one that is merely centred there, and overlap in square points only decides between
    // pairs with equal flags.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return std::make_tuple(!a.preferred, !a.centred, -a.overlap, a.window, a.cell) <
               std::make_tuple(!b.preferred, !b.centred, -b.overlap, b.window, b.cell);
    });
    for (const Candidate& c : candidates) take(c.cell, c.window);

    // The rest at least cost.
    QList<int> restCells, restWindows;
    for (int c = 0; c < m; ++c)
        if (!cellTaken[c]) restCells.append(c);
    for (int w = 0; w < n; ++w)
        if (!windowTaken[w]) restWindows.append(w);
    if (!restCells.isEmpty() && !restWindows.isEmpty()) {
        QList<QRectF> cellFrames, windowFrames;
        for (int c : restCells) cellFrames.append(cells[c]);
        for (int w : restWindows) windowFrames.append(windows[w].frame);
        // optimalCellAssignment needs at least as many columns as rows and otherwise returns an
        // empty list, so the shorter side is passed as its cells. Here each remaining cell gets a
        // window and surplus windows stay out of the plan.
        if (restWindows.size() >= restCells.size()) {
            CellAssignmentCost cost;
            if (extraCost) cost = [&](int i, int j) { return extraCost(restWindows[j], restCells[i]); };
            const QList<int> result = optimalCellAssignment(windowFrames, cellFrames, workArea, cost);
            // The result indexes the reduced lists, so both sides are mapped back to original
            // indexes. An empty result, as when extraCost yields NaN throughout, places nothing
            // more.
            for (int k = 0; k < result.size(); ++k) take(restCells[k], restWindows[result[k]]);
        } else {
            // Fewer windows than cells: windows are the rows, so cells early in order are preferred.
            CellAssignmentCost cost;
            // The roles are swapped, so i now counts windows and j cells, while extraCost still
            // receives window first and cell second.
            if (extraCost) cost = [&](int i, int j) { return extraCost(restWindows[i], restCells[j]); };
            const QList<int> result = optimalCellAssignment(cellFrames, windowFrames, workArea, cost);
            for (int k = 0; k < result.size(); ++k) take(restCells[result[k]], restWindows[k]);
        }
    }
    // The passes append in order of certainty, so the plan has to be sorted to meet the promised
    // cell order.
    std::stable_sort(plan.begin(), plan.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return plan;
}

bool ArrangementCheck::framesAgree(const QRectF& a, const QRectF& b, double e, double r) {
    // Normalizing first makes rectangles with negative width or height compare by their real
    // edges.
    const QRectF p = a.normalized(), q = b.normalized();
    if (std::fabs(p.left() - q.left()) <= e && std::fabs(p.right() - q.right()) <= e &&
        std::fabs(p.top() - q.top()) <= e && std::fabs(p.bottom() - q.bottom()) <= e)
        return true;
    const double i = intersectionArea(p, q);
    const double u = area(p) + area(q) - i;
    return i > 0 && u > 0 && i / u >= r;
}

bool ArrangementCheck::allFramesAgree(const QList<QPair<QRectF, QRectF>>& pairs) {
    // std::all_of is true for an empty range, so without this test no pairs at all would count as
    // agreement.
    if (pairs.isEmpty()) return false;
    return std::all_of(pairs.cbegin(), pairs.cend(),
                       [](const auto& p) { return framesAgree(p.first, p.second, 12, 0.95); });
}

std::optional<ArrangementCheck::VariantChoice> ArrangementCheck::nextVariant(const QList<Variant>& variants, int start,
                                                                            const QHash<quint32, int>& current,
                                                                            const QSet<int>& fixedCells) {
    const int n = int(variants.size());
    if (n == 0) return std::nullopt;
    // The double modulo maps negative starts into range too: with n = 3, -1 becomes 2. The 64-bit
    // argument keeps start + i from overflowing.
    const auto wrap = [n](qint64 k) { return int(((k % n) + n) % n); };
    for (int i = 0; i < n; ++i) {
        const int k = wrap(qint64(start) + i);
        const Variant& v = variants[k];
        // Only the variant's own pairs are checked: a window in current that the variant lacks
        // does not make it differ. An empty variant or an empty current always counts as
        // different.
        const bool differs = v.isEmpty() || current.isEmpty() || std::any_of(v.cbegin(), v.cend(), [&](const auto& p) {
                                 const auto it = current.constFind(p.second);
                                 return it == current.cend() || it.value() != p.first;
                             });
        if (differs) return VariantChoice{v, k, false, true};
    }
    const Variant& base = variants[wrap(start)];
    QList<int> positions;
    for (int i = 0; i < base.size(); ++i)
        if (!fixedCells.contains(base[i].first)) positions.append(i);
    // One movable window has nothing to trade places with, so the start variant comes back with
    // changes left false.
    if (positions.size() < 2) return VariantChoice{base, std::nullopt, true, false};
    Variant rotated = base;
    // Each open position takes the window of the next one and the last takes the first's, so A, B,
    // C becomes B, C, A. Reading from base rather than rotated avoids picking up windows already
    // moved.
    for (int j = 0; j < positions.size(); ++j)
        rotated[positions[j]].second = base[positions[(j + 1) % positions.size()]].second;
    return VariantChoice{rotated, std::nullopt, true, true};
}

}  // namespace wendlow
