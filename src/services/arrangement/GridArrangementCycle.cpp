/*
 * From one assignment this builds a list of alternatives: the assignment itself, then rotations of
 * its open cells, then single changes ordered by cost. Pairs are turned from window indexes into
 * window ids first, and each variant is kept sorted by cell so that equal arrangements give equal
 * text and duplicates can be dropped. A variant that leaves more windows short of their minimum
 * size than the starting assignment is left out.
 */
#include "services/arrangement/GridArrangementCycle.h"

#include "services/arrangement/ArrangementBlocks.h"
#include "services/layoutmodel/WindowMinimumSizes.h"

#include <algorithm>
#include <cmath>

namespace wendlow {

namespace {

using Variant = ArrangementCheck::Variant;

// Needed whenever a pair's cell changes, since text() depends on pair order: the same placement in
// two orders would otherwise count as two variants.
void sortByCell(Variant& v) {
    std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

QString text(const Variant& v) {
    QString out;
    for (const auto& [cell, id] : v) {
        if (!out.isEmpty()) out += QLatin1Char(',');
        out += QString::number(cell) + QLatin1Char(':') + QString::number(id);
    }
    return out;
}

// The sum over all pairs of how far each window's centre travels, as a share of scale, plus a
// charge for its rank. A window of rank 4 moving a tenth of the scale costs 0.1 + 0.1 = 0.2.
double cost(const Variant& v, const QHash<quint32, QRectF>& frames, const QList<QRectF>& cells,
            const QHash<quint32, int>& ranks, double scale) {
    double total = 0;
    for (const auto& [cell, id] : v) {
        const auto frame = frames.constFind(id);
        if (frame == frames.cend()) {
            // A window without a known frame costs far more than an ordinary move, so variants
            // using one sort towards the end.
            total += 10;
            continue;
        }
        const QPointF a = frame->center(), b = cells.value(cell).center();
        const auto rank = ranks.constFind(id);
        // A missing rank is charged like rank 20.
        total += std::hypot(a.x() - b.x(), a.y() - b.y()) / scale + (rank == ranks.cend() ? 0.5 : 0.025 * *rank);
    }
    return total;
}

}  // namespace

bool GridArrangementCycle::assignmentCostIncreases(const Variant& a, const Variant& b,
                                                   const QHash<quint32, QRectF>& frames, const QList<QRectF>& cells,
                                                   const QHash<quint32, int>& ranks, double scale) {
    return cost(b, frames, cells, ranks, scale) > cost(a, frames, cells, ranks, scale);
}

bool GridArrangementCycle::precedesInReadingOrder(const QRectF& p, const QRectF& q) {
    // Tops within 4 points count as one row, so cells at 100 and 103 are ordered by their left
    // edge.
    if (std::abs(p.top() - q.top()) > 4) return p.top() < q.top();
    return p.left() < q.left();
}

QList<Variant> GridArrangementCycle::arrangementVariants(const QList<TileWindow>& candidates,
                                                         const QList<TileWindow>& windows,
                                                         const QList<QPair<int, int>>& assignment,
                                                         const QList<QRectF>& cellFrames, const QSet<int>& fixedCells,
                                                         const QRectF& workArea,
                                                         const WindowMinimumSizes& minimumSizes) {
    Variant base;
    // Pairs with an invalid window index are dropped here, so the variants may cover fewer cells
    // than the assignment did.
    for (const auto& [cell, window] : assignment)
        if (window >= 0 && window < windows.size()) base.append({cell, windows[window].id});
    sortByCell(base);
    if (base.isEmpty()) return {};

    QSet<quint32> assigned;
    for (const auto& entry : base) assigned.insert(entry.second);

    // Only the first candidates are offered as replacements: at least 8, or four more than there
    // are cells. Four cells give 8 and six give 10, which bounds the number of variants built.
    const int poolSize = std::min<int>(int(candidates.size()), std::max<int>(8, int(cellFrames.size()) + 4));
    const QList<TileWindow> pool = candidates.mid(0, poolSize);
    QHash<quint32, QRectF> frames;
    QHash<quint32, int> ranks;
    QHash<quint32, TileWindow> byID;
    for (int i = 0; i < pool.size(); ++i) {
        frames.insert(pool[i].id, pool[i].frame);
        ranks.insert(pool[i].id, i);
    }
    // This covers all candidates, not just the pool, so the minimum size of an assigned window
    // beyond the pool is still checked.
    for (const TileWindow& w : candidates) byID.insert(w.id, w);
    const double scale = std::max(std::hypot(workArea.width(), workArea.height()), 1.0);

    // Single changes: swaps, replacements, moves, per unfixed position.
    QSet<int> usedCells;
    for (const auto& entry : base) usedCells.insert(entry.first);
    QList<Variant> singles;
    for (int j = 0; j < base.size(); ++j) {
        if (fixedCells.contains(base[j].first)) continue;
        // Starting at j + 1 produces each swap once.
        for (int k = j + 1; k < base.size(); ++k) {
            if (fixedCells.contains(base[k].first)) continue;
            Variant v = base;
            std::swap(v[j].second, v[k].second);
            singles.append(v);
        }
        // A window already in the assignment is skipped, as inserting it again would put it in two
        // cells.
        for (const TileWindow& w : pool) {
            if (assigned.contains(w.id)) continue;
            Variant v = base;
            v[j].second = w.id;
            singles.append(v);
        }
        for (int c = 0; c < cellFrames.size(); ++c) {
            if (usedCells.contains(c)) continue;
            Variant v = base;
            v[j].first = c;
            // The new cell may fall anywhere in the order, unlike in a swap or replacement, where
            // the cells keep their places.
            sortByCell(v);
            singles.append(v);
        }
    }
    // The sort is stable, so changes of equal cost keep the order in which they were built.
    std::stable_sort(singles.begin(), singles.end(), [&](const Variant& a, const Variant& b) {
        return assignmentCostIncreases(a, b, frames, cellFrames, ranks, scale);
    });

    // Rotations through the unfixed cells in reading order.
    QList<int> positions;
    for (int j = 0; j < base.size(); ++j)
        if (!fixedCells.contains(base[j].first)) positions.append(j);
    std::stable_sort(positions.begin(), positions.end(), [&](int p, int q) {
        return precedesInReadingOrder(cellFrames.value(base[p].first), cellFrames.value(base[q].first));
    });
    QList<Variant> considered;
    const int n = int(positions.size());
    for (int s = 1; n >= 2 && s < n; ++s) {
        Variant v = base;
        // Each position takes the window s places before it in reading order: for A, B, C, s = 1
        // gives C, A, B and s = 2 gives B, C, A. The shift s = 0 would repeat the base and is left
        // out. The added n keeps the index non-negative when k is smaller than s.
        for (int k = 0; k < n; ++k) v[positions[k]].second = base[positions[((k - s) % n + n) % n]].second;
        considered.append(v);
    }
    // Rotations go first and are not sorted by cost, so they take the places in the result before
    // any single change.
    considered.append(singles);

    const auto misfits = [&](const Variant& v) {
        return countWindowsNeedingLargerCells(v, byID, cellFrames, minimumSizes);
    };
    // The base sets the bar: if one of its windows already lacks room, variants with one such
    // window are still accepted.
    const int baseMisfits = misfits(base);
    QList<Variant> result{base};
    // Seeding with the base keeps it from appearing twice. The set also catches overlaps between
    // the two kinds: with two open cells, the only rotation equals the only swap.
    QSet<QString> seen{text(base)};
    for (const Variant& v : considered) {
        // The base counts towards the limit.
        if (result.size() >= maxVariants) break;
        if (misfits(v) > baseMisfits) continue;
        const QString t = text(v);
        if (seen.contains(t)) continue;
        seen.insert(t);
        result.append(v);
    }
    return result;
}

}  // namespace wendlow
