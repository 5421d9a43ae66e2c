#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QRectF>
#include <QString>

class QPainter;

namespace wendlow {

// Colours, fonts and shapes of the grid's dark tool panels (toolbar, popup, tips drawer),
// which look the same in the light and the dark appearance except for the accent.
class ToolbarPalette {
public:
    static QColor white(double alpha) { return QColor::fromRgbF(1, 1, 1, float(alpha)); }
    // An opaque sRGB grey of white level `level`, then given `alpha`.
    static QColor grey(double level, double alpha) { return QColor::fromRgbF(float(level), float(level), float(level), float(alpha)); }
    // The app's accent for the appearance in force, at `alpha`.
    static QColor accent(double alpha = 1);
    static QFont font(double points, int weight = 400);
    // A rounded rectangle with continuous corners, as every piece of the toolbar uses.
    static QPainterPath rounded(const QRectF& rect, double radius);
    // Fills and outlines a rounded rectangle (no outline when `stroke` is transparent).
    static void card(QPainter& painter, const QRectF& rect, double radius, const QColor& fill, const QColor& stroke,
                     double lineWidth = 1);
    // Draws `text` centred in `rect` on one line.
    static void text(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
                     int alignment = 0x84 /* Qt::AlignCenter */);
    // The value `level` of the way from `from` to `to` (0 at `from`, 1 at `to`).
    static double between(double from, double to, double level) { return from + (to - from) * level; }
    // Width of `text` on one line.
    static double textWidth(const QString& text, const QFont& font);
};

}  // namespace wendlow
