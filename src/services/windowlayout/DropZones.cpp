/*
 * Maps a pointer position to a drop target and computes the shapes that hint at nearby targets.
 * Grid cells are tested directly in top-left coordinates, while window zones go through tileAt(),
 * which reads y upwards, so inputs are mirrored on the way in and results on the way out.
 * dropZoneRegions() samples that same test over a lattice of rectangles, which keeps the drawn
 * outlines in step with the hits. nearestGuideOutline() then picks one of those regions for the
 * pointer.
 */
#include "services/windowlayout/DropZones.h"

#include "services/layoutmodel/GridGeometry.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>

namespace wendlow {

namespace {

// The zone test works with y up; these mirror top-left coordinates into that space.
QPointF yUp(QPointF p) { return {p.x(), -p.y()}; }
// The bottom edge becomes the smallest y: a rectangle from 100 to 150 turns into -150 to -100.
QRectF yUp(const QRectF& r) { return {r.x(), -(r.y() + r.height()), r.width(), r.height()}; }

QList<double> normalisedCuts(QList<double> cuts, double extent) {
    // Fixed offsets can leave a small area: with an extent of 100, 50 - 60 becomes 0 and 50 + 60
    // becomes 100, and the duplicates are then removed.
    for (double& c : cuts) c = std::clamp(c, 0.0, extent);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    return cuts;
}

}  // namespace

std::optional<int> gridCellHit(const QList<QRectF>& cells, const QRectF& workArea, double gap,
                               bool dropAnywhereInCell, QPointF pointer) {
    if (!(workArea.width() > 0) || !(workArea.height() > 0)) return std::nullopt;
    // The first match wins, so list order decides between overlapping cells.
    for (int i = 0; i < cells.size(); ++i) {
        const QRectF& c = cells.at(i);
        if (dropAnywhereInCell) {
            // Cells are fractions of the work area: x 0.5 in an area starting at 100 and 1000 wide
            // lies at 600.
            const QRectF raw(workArea.x() + c.x() * workArea.width(), workArea.y() + c.y() * workArea.height(),
                             c.width() * workArea.width(), c.height() * workArea.height());
            // Half a unit of slack keeps rounding from opening a gap between neighbouring cells.
            if (raw.adjusted(-0.5, -0.5, 0.5, 0.5).contains(pointer)) return i;
            continue;
        }
        const QRectF frame = gridCellFrame(c, workArea, gap);
        // Only a circle around the centre catches the pointer: a 400 by 300 frame gives 0.36 * 300
        // = 108, unless the limit is smaller.
        const double radius = std::clamp(0.36 * std::min(frame.width(), frame.height()), 0.0, kCellCatchRadiusLimit);
        const QPointF d = pointer - frame.center();
        if (std::hypot(d.x(), d.y()) <= radius) return i;
    }
    return std::nullopt;
}

std::optional<WindowTile> zoneHit(const QRectF& workArea, bool wideColumns, QPointF pointer) {
    return tileAt(yUp(pointer), yUp(workArea), wideColumns);
}

QList<DropZoneRegion> dropZoneRegions(QSizeF size, bool wideColumns) {
    const double w = size.width(), h = size.height();
    if (!(w > 0) || !(h > 0)) return {};
    // Built with y up, as the zone test reads it, then turned into top-left coordinates.
    const QRectF bounds(0, 0, w, h);
    // At a width of 1000 this is 300 with wide columns and 350 without.
    const double t = (wideColumns ? 0.3 : 0.35) * w;
    // Each lattice rectangle gets one zone, judged at its centre, so these cuts must include every
    // boundary tileAt() uses. If its thresholds change, change the cuts too, or the outlines will
    // drift from the real hits.
    const QList<double> columns = normalisedCuts(
        {0, 0.15 * w, 0.25 * w, t - 0.2 * w, t - 0.1 * w, t, w / 2 - 60, w / 2, w / 2 + 60, w - t, w - t + 0.1 * w,
         w - t + 0.2 * w, 0.75 * w, 0.85 * w, w},
        w);
    const QList<double> rows = normalisedCuts({0, 0.15 * h, 0.25 * h, h / 2 - 60, h / 2 + 60, 0.75 * h, 0.85 * h, h}, h);
    const auto zoneAt = [&](QPointF p) -> std::optional<WindowTile> {
        if (p.x() < 0 || p.x() > w || p.y() < 0 || p.y() > h) return std::nullopt;
        return tileAt(p, bounds, wideColumns);
    };
    QHash<int, QList<QRectF>> cellsByTile;
    for (int i = 0; i + 1 < columns.size(); ++i)
        for (int j = 0; j + 1 < rows.size(); ++j) {
            const QRectF cell(QPointF(columns[i], rows[j]), QPointF(columns[i + 1], rows[j + 1]));
            // Skips slivers left by cuts that are nearly but not exactly equal.
            if (!(cell.width() > 0.01) || !(cell.height() > 0.01)) continue;
            if (const std::optional<WindowTile> tile = tileAt(cell.center(), bounds, wideColumns))
                cellsByTile[int(*tile)].append(cell);
        }
    const auto flip = [h](QPointF p) { return QPointF(p.x(), h - p.y()); };
    // Pulls outlines 3 inside the area. The inner max keeps the clamp range valid when a side is
    // shorter than 6.
    const auto clampPoint = [w, h](QPointF p) {
        return QPointF(std::clamp(p.x(), 3.0, std::max(3.0, w - 3)), std::clamp(p.y(), 3.0, std::max(3.0, h - 3)));
    };
    QList<DropZoneRegion> regions;
    // Walking the tile list rather than the hash gives the regions a stable order.
    for (WindowTile tile : allWindowTiles()) {
        const auto it = cellsByTile.constFind(int(tile));
        if (it == cellsByTile.cend()) continue;
        DropZoneRegion region;
        region.tile = tile;
        for (const QRectF& c : *it) {
            struct Edge {
                QPointF from, to, probe;
            };
            // Far below the 0.01 minimum size, so a probe lands just across the edge.
            const double e = 0.001;
            const Edge edges[] = {
                {{c.left(), c.top()}, {c.right(), c.top()}, {c.center().x(), c.top() - e}},         // bottom (y up)
                {{c.right(), c.top()}, {c.right(), c.bottom()}, {c.right() + e, c.center().y()}},   // right
                {{c.right(), c.bottom()}, {c.left(), c.bottom()}, {c.center().x(), c.bottom() + e}}, // top
                {{c.left(), c.bottom()}, {c.left(), c.top()}, {c.left() - e, c.center().y()}},      // left
            };
            // An edge is drawn only where the other side belongs to another zone or lies outside
            // the area; edges between rectangles of one zone vanish.
            for (const Edge& edge : edges)
                if (zoneAt(edge.probe) != std::optional<WindowTile>(tile))
                    region.outline.append(QLineF(flip(clampPoint(edge.from)), flip(clampPoint(edge.to))));
            // Back to top-left: with h 100, a rectangle at y 0 and 15 high moves to y 85.
            region.cells.append(QRectF(c.x(), h - c.y() - c.height(), c.width(), c.height()));
        }
        regions.append(region);
    }
    return regions;
}

std::optional<GuideOutline> nearestGuideOutline(const QList<DropZoneRegion>& regions, QPointF pointer,
                                                std::optional<WindowTile> selected) {
    std::optional<GuideOutline> best;
    for (int i = 0; i < regions.size(); ++i) {
        const DropZoneRegion& r = regions.at(i);
        if (selected && r.tile == *selected) continue;
        double d = std::numeric_limits<double>::max();
        for (const QRectF& c : r.cells) {
            // Zero while the pointer is within the rectangle's span; 30 for a pointer at 130
            // beside a right edge at 100.
            const double dx = std::max({c.left() - pointer.x(), 0.0, pointer.x() - c.right()});
            const double dy = std::max({c.top() - pointer.y(), 0.0, pointer.y() - c.bottom()});
            d = std::min(d, std::hypot(dx, dy));
        }
        // The strict comparison leaves a tie with the earlier region.
        if (!best || d < best->distance) best = GuideOutline{i, d, 0};
    }
    constexpr double kReach = 80;
    if (!best || !(best->distance < kReach)) return std::nullopt;
    // Opacity falls with distance: 0.28 at 0, 0.20 at 40, and close to 0.12 just short of 80,
    // where the guide disappears.
    best->alpha = 0.12 + 0.16 * (1 - best->distance / kReach);
    return best;
}

}  // namespace wendlow
