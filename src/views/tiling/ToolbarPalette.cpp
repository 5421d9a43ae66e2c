/*
 * Helpers that build the colours, fonts and paths of the tool panels and paint with them. The two
 * that draw save the painter first and restore it afterwards, so a caller's pen, font and render
 * hints come through unchanged.
 */
#include "views/tiling/ToolbarPalette.h"

#include "services/core/AppColors.h"
#include "views/common/QtColor.h"
#include "views/switcher/SwitcherPalette.h"

#include <QFontMetricsF>
#include <QPainter>

namespace wendlow {

QColor ToolbarPalette::accent(double alpha) {
    QColor c = qColor(AppColors::accent());
    c.setAlphaF(float(alpha));
    return c;
}

QFont ToolbarPalette::font(double points, int weight) { return SwitcherPalette::font(points, weight); }

QPainterPath ToolbarPalette::rounded(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

void ToolbarPalette::card(QPainter& painter, const QRectF& rect, double radius, const QColor& fill, const QColor& stroke,
                          double lineWidth) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so the outline's path is inset by half the line width to stay
    // within rect: a width of 1.5 moves each side in by 0.75. Without an outline the fill takes
    // the whole of rect.
    const QRectF r = stroke.alpha() > 0 ? rect.adjusted(lineWidth / 2, lineWidth / 2, -lineWidth / 2, -lineWidth / 2) : rect;
    painter.fillPath(rounded(r, radius), fill);
    if (stroke.alpha() > 0) painter.strokePath(rounded(r, radius), QPen(stroke, lineWidth));
    painter.restore();
}

void ToolbarPalette::text(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
                          int alignment) {
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rect, alignment | Qt::TextSingleLine, text);
    painter.restore();
}

double ToolbarPalette::textWidth(const QString& text, const QFont& font) { return QFontMetricsF(font).horizontalAdvance(text); }

}  // namespace wendlow
