/*
 * Derives a grid of unit cells from the windows on screen. inferLayout scales and clips the window
 * frames to the unit square, uses coveredArea to drop hidden ones, aligns the rest through
 * snapEdges and clusterEdges, and lets splitRegion cut the square into cells. If that gives too
 * many cells it drops the smallest window and starts again from snapping. The front-to-back order
 * of the input is kept up to the cutting, since both the visibility test and the choice of an app
 * depend on it.
 */
#include "services/layoutmodel/LayoutInference.h"

#include "services/layoutmodel/WindowGridLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace wendlow {

namespace {

struct Item {
    QRectF rect;
    std::optional<QString> bundleID;
};

// Without an overlap the width or height comes out zero or negative, so callers test both for
// being positive before using the result.
QRectF clipped(const QRectF& a, const QRectF& b) {
    const double left = std::max(a.left(), b.left()), top = std::max(a.top(), b.top());
    const double right = std::min(a.right(), b.right()), bottom = std::min(a.bottom(), b.bottom());
    return {left, top, right - left, bottom - top};
}

QList<Item> snapEdges(const QList<Item>& items) {
    QList<double> xs, ys;
    for (const Item& i : items) {
        xs << i.rect.left() << i.rect.right();
        ys << i.rect.top() << i.rect.bottom();
    }
    const QMap<double, double> x = clusterEdges(xs), y = clusterEdges(ys);
    QList<Item> out;
    for (const Item& i : items) {
        // clusterEdges keys its map by exact doubles, so the lookup must compute right() and
        // bottom() from the same unchanged rectangle as the collection above; a missing key would
        // read as 0. Items reaching this point cover at least 0.1 of the unit square, so they are
        // at least 0.1 wide and high and their opposite edges cannot share a 0.03 group.
        const double left = x.value(i.rect.left()), right = x.value(i.rect.right());
        const double top = y.value(i.rect.top()), bottom = y.value(i.rect.bottom());
        out.append({QRectF(left, top, std::max(right - left, 0.0), std::max(bottom - top, 0.0)), i.bundleID});
    }
    return out;
}

// Cuts the region along an edge no item crosses, recursively (a guillotine partition).
void splitRegion(const QList<Item>& items, QList<Item>& cells, const QRectF& region) {
    QList<Item> inside;
    for (const Item& i : items) {
        // Membership goes by the item's centre, so an item reaching slightly past a cut still
        // belongs to one side.
        const QPointF c = i.rect.center();
        if (region.left() <= c.x() && c.x() <= region.right() && region.top() <= c.y() && c.y() <= region.bottom())
            inside.append(i);
    }
    if (inside.isEmpty()) {
        cells.append({region, std::nullopt});
        return;
    }
    // A lone item takes the whole region, including space it does not cover: a single window on
    // the left half of the area yields one cell of the full unit square.
    if (inside.size() == 1) {
        cells.append({region, inside.first().bundleID});
        return;
    }
    // Vertical cuts are tried before horizontal ones, so a two-by-two arrangement is first split
    // into columns and each column then into rows.
    for (const bool vertical : {true, false}) {
        QList<double> positions;
        const double lo = vertical ? region.left() : region.top(), hi = vertical ? region.right() : region.bottom();
        for (const Item& i : inside)
            for (double e : vertical ? QList<double>{i.rect.left(), i.rect.right()}
                                     : QList<double>{i.rect.top(), i.rect.bottom()})
                if (e > lo + 0.001 && e < hi - 0.001 && !positions.contains(e)) positions.append(e);
        std::sort(positions.begin(), positions.end());
        for (double c : positions) {
            const bool crossed = std::any_of(inside.cbegin(), inside.cend(), [&](const Item& i) {
                const double a = vertical ? i.rect.left() : i.rect.top();
                const double b = vertical ? i.rect.right() : i.rect.bottom();
                return a < c - 0.001 && b > c + 0.001;
            });
            // The first uncrossed position is used and the function returns after it; further cuts
            // are found by the recursive calls.
            if (crossed) continue;
            if (vertical) {
                splitRegion(inside, cells, QRectF(QPointF(region.left(), region.top()), QPointF(c, region.bottom())));
                splitRegion(inside, cells, QRectF(QPointF(c, region.top()), QPointF(region.right(), region.bottom())));
            } else {
                splitRegion(inside, cells, QRectF(QPointF(region.left(), region.top()), QPointF(region.right(), c)));
                splitRegion(inside, cells, QRectF(QPointF(region.left(), c), QPointF(region.right(), region.bottom())));
            }
            return;
        }
    }
    // Reached when every edge inside the region is crossed by some item, as with overlapping
    // windows, or when there is none. The region stays whole and takes the app of its frontmost
    // item, because `inside` keeps the input order.
    cells.append({region, inside.first().bundleID});
}

}  // namespace

double coveredArea(const QRectF& rect, const QList<QRectF>& others) {
    QList<QRectF> pieces;
    for (const QRectF& o : others) {
        const QRectF p = clipped(o, rect);
        if (p.width() > 0 && p.height() > 0) pieces.append(p);
    }
    if (pieces.isEmpty()) return 0;
    QList<double> xs;
    for (const QRectF& p : pieces) xs << p.left() << p.right();
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    double total = 0;
    for (qsizetype k = 0; k + 1 < xs.size(); ++k) {
        const double x0 = xs[k], x1 = xs[k + 1];
        QList<QRectF> spanning;
        // Every piece's edges are strip borders, so a piece spans a strip entirely or not at all.
        for (const QRectF& p : pieces)
            if (p.left() <= x0 && p.right() >= x1) spanning.append(p);
        std::stable_sort(spanning.begin(), spanning.end(),
                         [](const QRectF& a, const QRectF& b) { return a.top() < b.top(); });
        double length = 0, end = -std::numeric_limits<double>::infinity();
        for (const QRectF& p : spanning) {
            // With the pieces sorted by top, `end` is the lowest point covered so far, and only
            // what extends beyond it is added. Starting at minus infinity lets the first piece
            // count in full.
            const double start = std::max(p.top(), end);
            if (p.bottom() > start) {
                length += p.bottom() - start;
                end = p.bottom();
            }
        }
        total += (x1 - x0) * length;
    }
    return total;
}

QMap<double, double> clusterEdges(QList<double> values) {
    std::sort(values.begin(), values.end());
    QMap<double, double> out;
    qsizetype start = 0;
    while (start < values.size()) {
        // The distance is measured from the group's smallest value and not from the neighbour, so
        // a chain of close values cannot drift. 0.50, 0.52 and 0.54 form the group 0.50 and 0.52,
        // which maps to 0.51, and 0.54 on its own.
        qsizetype end = start;
        while (end + 1 < values.size() && !(values[end + 1] > values[start] + 0.03)) ++end;
        const double first = values[start], last = values[end];
        const double value = first <= 0.03 ? 0 : last >= 0.97 ? 1 : (first + last) / 2;
        for (qsizetype i = start; i <= end; ++i) out.insert(values[i], value);
        start = end + 1;
    }
    return out;
}

std::optional<InferredLayout> inferLayout(const QList<WindowSnapshot>& windows, const QRectF& area) {
    if (!(area.width() > 0) || !(area.height() > 0)) return std::nullopt;
    const QRectF unit(0, 0, 1, 1);
    QList<QRectF> candidates;
    QList<QString> apps;
    for (const WindowSnapshot& w : windows) {
        const QRectF r((w.frame.left() - area.left()) / area.width(), (w.frame.top() - area.top()) / area.height(),
                       w.frame.width() / area.width(), w.frame.height() / area.height());
        const QRectF c = clipped(r, unit);
        // Windows wholly outside the area are skipped before either list grows, which keeps
        // `candidates` and `apps` on the same indices.
        if (!(c.width() > 0) || !(c.height() > 0)) continue;
        candidates.append(c);
        apps.append(w.bundleID);
    }
    QList<Item> passing;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const double a = candidates[i].width() * candidates[i].height();
        // The candidates before i are the windows in front of it, and they hide it even if they
        // are themselves too small to pass. A window of area 0.5 with 0.4 covered shows 0.2 of
        // itself and is dropped.
        const double visible = 1 - coveredArea(candidates[i], candidates.mid(0, i)) / a;
        if (visible >= 0.3 && a >= 0.1) passing.append({candidates[i], apps[i]});
    }
    if (passing.isEmpty()) return std::nullopt;

    QList<Item> cells;
    // Snapping is repeated on each round because the edge groups change once a window is gone.
    // Each round without success removes one window, so the loop ends.
    for (;;) {
        cells.clear();
        splitRegion(snapEdges(passing), cells, unit);
        if (cells.size() <= 16) break;
        qsizetype smallest = 0;
        for (qsizetype i = 1; i < passing.size(); ++i) {
            const double a = passing[i].rect.width() * passing[i].rect.height();
            const double s = passing[smallest].rect.width() * passing[smallest].rect.height();
            // Of equally small windows the frontmost is removed, as the comparison is strict.
            if (a < s) smallest = i;
        }
        passing.removeAt(smallest);
        if (passing.isEmpty()) return std::nullopt;
    }

    std::stable_sort(cells.begin(), cells.end(), [](const Item& a, const Item& b) {
        // Left edges within 0.001 count as the same column, which is then ordered from the top.
        if (std::fabs(a.rect.left() - b.rect.left()) > 0.001) return a.rect.left() < b.rect.left();
        return a.rect.top() < b.rect.top();
    });
    InferredLayout result;
    for (const Item& c : cells) result.cells.append(c.rect);
    // The ID and title only fill the structure for the validity check; the result carries just the
    // cells and apps.
    const WindowGridLayout check{WindowGridLayout::newID(), QStringLiteral("Grid"), result.cells, {}, std::nullopt};
    if (!check.isValid()) return std::nullopt;
    // The app map is keyed by position in the sorted list, so it can be filled only after the
    // sort. Cells without a window or with an empty bundle ID get no entry.
    for (qsizetype i = 0; i < cells.size(); ++i)
        if (cells[i].bundleID && !cells[i].bundleID->isEmpty()) result.apps.insert(int(i), {*cells[i].bundleID});
    return result;
}

}  // namespace wendlow
