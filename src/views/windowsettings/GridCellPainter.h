#pragma once

#include "services/windowlayout/GridStyle.h"

#include <QColor>
#include <QPainterPath>
#include <QRectF>

#include <limits>

class QPainter;

namespace wendlow {

// Draws the on-screen grid's cells and number badges in a grid style: the grid panels and the
// style designer's miniature both paint through it. `scale` shrinks line widths, radii and
// dashes for a miniature (1 on screen).
class GridCellPainter {
public:
    // The grid's colour: the accent colour, or the style's line colour.
    static QColor gridColor(const GridStyle& style);
    // The fill opacity of a cell: raised for the highlighted cell and, less, for a cell holding
    // an attached window; at most 0.7.
    static double fillAlpha(const GridStyle& style, bool highlighted, bool attached);
    // One cell in `rect` (already inset): fill, halo, glow, line and the inner line. The corner
    // radius is the style's, at most `radiusCap`.
    static void paintCell(QPainter& painter, const QRectF& rect, const GridStyle& style, const QColor& color,
                          double fillAlpha, bool highlighted, double scale = 1,
                          double radiusCap = std::numeric_limits<double>::infinity());
    // The number badge in the square `badge`: a dark plate with a light border (the grid colour
    // when highlighted), or a bare shadowed number for the shape "none".
    static void paintBadge(QPainter& painter, const QRectF& badge, int number, const GridStyle& style,
                           const QColor& color, bool highlighted, double scale = 1);
    // The plate's outline in the square `badge`; empty for the shape "none", which has no plate.
    static QPainterPath badgeOutline(const QRectF& badge, const GridStyle& style, double scale = 1);
    // The badge's number size: 0.48 × its side, at most 21 pt (scaled).
    static double badgeFontSize(double side, double scale = 1);
};

}  // namespace wendlow
