/*
 * Converts between unit cells (fractions of a work area) and whole-point window frames, and judges
 * whether a frame fits a cell. gridCellFrame goes from fractions to points, and the two minimum
 * functions turn point sizes into fractions through minimumFraction. The comparison functions work
 * on frames already in points, with fixed tolerances. mapFrame carries a frame between two areas
 * and leaves the final bounds to clampFrame from LayoutDisplay.
 */
#include "services/layoutmodel/GridGeometry.h"

#include "services/layoutmodel/LayoutDisplay.h"

#include <algorithm>
#include <cmath>

namespace wendlow {

namespace {

QSizeF minimumFraction(double width, double height, double gap, double extraWidth, double extraHeight) {
    // Twice the gap leaves room for an inset on both sides. With gap 8 and width 1600 the width
    // fraction is (17 + 160) / 1600 = 0.110625.
    const double p = 2 * std::max(gap, 0.0) + 1;
    const auto clamp = [](double v) { return std::clamp(v, 0.04001, 1.0); };
    // Treating sizes below 1 as 1 avoids dividing by zero; an area of no width then yields the
    // upper bound 1.
    return {clamp((p + extraWidth) / std::max(width, 1.0)), clamp((p + extraHeight) / std::max(height, 1.0))};
}

bool near(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

}  // namespace

QRectF gridCellFrame(const QRectF& u, const QRectF& w, double gap) {
    const double x = w.left() + w.width() * u.left();
    const double y = w.top() + w.height() * u.top();
    const double width = w.width() * u.width();
    const double height = w.height() * u.height();
    // The cap at a quarter of the shorter side keeps two opposite insets from using up more than
    // half of it.
    const double inset = std::min(0.25 * std::min(width, height), std::max(gap, 0.0));
    // An edge on the work area's border gets no inset. In a 1000-point width with gap 10, the left
    // half ends at 490 and the right half starts at 510, so neighbours stand two insets apart.
    const double left = u.left() > 0.0001 ? inset : 0;
    const double top = u.top() > 0.0001 ? inset : 0;
    const double right = u.right() < 0.9999 ? inset : 0;
    const double bottom = u.bottom() < 0.9999 ? inset : 0;
    // std::round takes halves away from zero whatever the floating-point rounding mode.
    const double minX = std::round(x + left), minY = std::round(y + top);
    const double maxX = std::round(x + width - right), maxY = std::round(y + height - bottom);
    return {minX, minY, maxX - minX, maxY - minY};
}

QSizeF minimumCellFraction(double width, double height, double gap) {
    return minimumFraction(width, height, gap, 160, 120);
}

QSizeF minimumEditorCellFraction(double width, double height, double gap) {
    return minimumFraction(width, height, gap, 320, 200);
}

bool frameOccupiesCell(const QRectF& frame, const QRectF& cell) {
    // Written as negated comparisons so that a NaN size is refused along with zero and negative
    // ones.
    if (!(cell.width() > 0) || !(cell.height() > 0)) return false;
    const QRectF common = frame.intersected(cell);
    if (common.isEmpty()) return false;
    const double cellArea = cell.width() * cell.height();
    const double frameArea = frame.width() * frame.height();
    // The first bound rejects frames that are too small or displaced, the second oversized ones.
    // For a 100 by 100 cell at the same origin, 90 by 120 passes (9000 covered, area 10800), while
    // 100 by 140 fails because 14000 exceeds 13000.
    return common.width() * common.height() >= 0.8 * cellArea && frameArea <= 1.3 * cellArea;
}

bool frameMatches(const QRectF& a, const QRectF& b) {
    return near(a.x(), b.x(), 2) && near(a.y(), b.y(), 2) && near(a.width(), b.width(), 2) &&
           near(a.height(), b.height(), 2);
}

bool frameMatchesLoosely(const QRectF& a, const QRectF& b) {
    return near(a.x(), b.x(), 2) && near(a.y(), b.y(), 2) && near(a.width(), b.width(), 24) &&
           near(a.height(), b.height(), 24);
}

bool frameFitsWithin(const QRectF& frame, const QRectF& target) {
    // Normalizing first puts left before right and top before bottom, which the edge comparisons
    // rely on.
    const QRectF f = frame.normalized(), t = target.normalized();
    return f.left() >= t.left() - 2 && f.top() >= t.top() - 2 && f.right() <= t.right() + 24 &&
           f.bottom() <= t.bottom() + 24;
}

QRectF mapFrame(const QRectF& frame, const QRectF& from, const QRectF& to) {
    if (!(from.width() > 0) || !(from.height() > 0)) return to;
    const QRectF mapped((frame.left() - from.left()) / from.width() * to.width() + to.left(),
                        (frame.top() - from.top()) / from.height() * to.height() + to.top(),
                        frame.width() / from.width() * to.width(), frame.height() / from.height() * to.height());
    return clampFrame(mapped, to);
}

}  // namespace wendlow
