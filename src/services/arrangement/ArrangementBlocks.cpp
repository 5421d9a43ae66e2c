/*
 * These free functions are side-effect-free tests and orderings over windows, cells and
 * assignments that callers combine into larger passes. Most take an assignment as index pairs and
 * look the cell or window up in a list passed alongside, so both lists must be the ones the
 * indexes were made for. Out-of-range indexes are either rejected outright or read as a default
 * value through QList::value, and which of the two applies differs per function.
 */
#include "services/arrangement/ArrangementBlocks.h"

#include "services/layoutmodel/RectMath.h"
#include "services/layoutmodel/WindowMinimumSizes.h"

#include <cmath>
#include <limits>

namespace wendlow {

namespace {
// How far a learned minimum size may exceed its cell before the window needs a larger one.
constexpr double kMinimumAllowance = 24;
// How far a frame may exceed a cell and still be taken by it in a swap.
constexpr double kSwapAllowance = 2;
}  // namespace

int countWindowsNeedingLargerCells(const ArrangementCheck::Variant& assignment, const QHash<quint32, TileWindow>& windows,
                                   const QList<QRectF>& cells, const WindowMinimumSizes& minimumSizes) {
    int count = 0;
    for (const auto& [cell, id] : assignment) {
        const auto window = windows.constFind(id);
        // The range test must come before cells[cell] below, because QList's operator[] does not
        // check bounds in release builds. A skipped pair counts as fitting.
        if (window == windows.cend() || cell < 0 || cell >= cells.size()) continue;
        const std::optional<QSizeF> minimum = minimumSizes.minimumSize(*window);
        if (!minimum) continue;
        // One dimension over the allowance is enough, and a window counts once even if both are.
        // With a cell 500 wide, a minimum of 524 still passes and 525 counts.
        if (minimum->width() > cells[cell].width() + kMinimumAllowance ||
            minimum->height() > cells[cell].height() + kMinimumAllowance)
            ++count;
    }
    return count;
}

bool acceptsSwapCandidate(int candidate, int current, const QRectF& frame, const QList<QPair<int, int>>& assignment,
                          const QList<TileWindow>& windows, const QList<QRectF>& cells, const QSet<int>& allowed,
                          const QSet<quint32>& excludedIDs) {
    if (candidate == current || candidate < 0 || candidate >= assignment.size()) return false;
    const auto [cell, window] = assignment[candidate];
    // The allowed set holds window indexes, while the excluded set below holds window ids, so the
    // index has to be proven valid before the id can be read.
    if (!allowed.contains(window) || window < 0 || window >= windows.size()) return false;
    if (excludedIDs.contains(windows[window].id)) return false;
    // A cell index outside the list gives an empty rectangle, so only a frame of at most 2 by 2
    // points would pass.
    const QRectF c = cells.value(cell);
    return frame.width() <= c.width() + kSwapAllowance && frame.height() <= c.height() + kSwapAllowance;
}

bool hasNarrowerCell(int a, int b, const QList<QPair<int, int>>& assignment, const QList<QRectF>& cells) {
    return cells.value(assignment.value(a).first).width() < cells.value(assignment.value(b).first).width();
}

bool precedesByOrder(const TileWindow& a, const TileWindow& b, const QHash<quint32, int>& order) {
    // Two windows without a rank compare equal, so a stable sort keeps their given order.
    return order.value(a.id, std::numeric_limits<int>::max()) < order.value(b.id, std::numeric_limits<int>::max());
}

bool precedesRanked(const RankedWindow& a, const RankedWindow& b, std::optional<quint32> preferred) {
    if (preferred) {
        const bool ap = a.window.id == *preferred, bp = b.window.id == *preferred;
        // When both or neither are the preferred window, this falls through to rank, which keeps
        // the ordering strict.
        if (ap != bp) return ap;
    }
    if (a.rank != b.rank) return a.rank < b.rank;
    return a.index < b.index;
}

std::optional<int> firstMatchingCellIndex(const QRectF& frame, const QList<QRectF>& cellFrames, int from, int to) {
    // Both ends are clamped, so a range reaching past the list, or an empty or reversed one, just
    // finds nothing.
    to = std::min<int>(to, int(cellFrames.size()));
    for (int i = std::max(0, from); i < to; ++i) {
        const QRectF& c = cellFrames[i];
        if (std::abs(frame.left() - c.left()) <= 12 && std::abs(frame.right() - c.right()) <= 12 &&
            std::abs(frame.top() - c.top()) <= 12 && std::abs(frame.bottom() - c.bottom()) <= 12)
            return i;
        // The overlap test admits large frames that miss the edge test: 2000 by 1000 against a
        // cell 20 points wider gives 2000/2020, about 0.99.
        const double inter = rectmath::intersectionArea(frame, c);
        const double uni = rectmath::area(frame) + rectmath::area(c) - inter;
        if (inter > 0 && uni > 0 && inter / uni >= 0.95) return i;
    }
    return std::nullopt;
}

QString assignmentLogText(const QList<QPair<int, int>>& assignment, const QList<TileWindow>& windows) {
    QStringList parts;
    // A window index outside the list prints the id of a default TileWindow instead of failing.
    for (const auto& [cell, window] : assignment)
        parts.append(QString::number(windows.value(window).id) + QStringLiteral("->") + QString::number(cell));
    return parts.join(QLatin1Char(','));
}

}  // namespace wendlow
