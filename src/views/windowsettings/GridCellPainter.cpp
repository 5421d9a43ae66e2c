/*
 * Paints grid cells and number badges from a GridStyle, with no state of its own. A caller gets
 * the line colour from gridColor() and the opacity from fillAlpha(), then hands both to
 * paintCell(); paintBadge() takes the same colour. Both paint methods restore the painter they
 * were given.
 */
#include "views/windowsettings/GridCellPainter.h"

#include "platform/SystemFont.h"
#include "services/core/AppColors.h"
#include "views/common/QtColor.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace wendlow {

namespace {

QPainterPath rounded(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

}  // namespace

QColor GridCellPainter::gridColor(const GridStyle& style) {
    if (style.useAccent) return qColor(AppColors::accent());
    return QColor::fromRgbF(float(style.lineColor.r), float(style.lineColor.g), float(style.lineColor.b));
}

// Highlight wins over attached. With fill 0.065 and strength 1 a highlighted cell gets 0.22 and an
// attached one 0.16; fill 0.4 with strength 2 would give 0.71 and is cut to 0.7. The plain fill is
// not capped here.
double GridCellPainter::fillAlpha(const GridStyle& style, bool highlighted, bool attached) {
    if (highlighted) return std::min(style.fillOpacity + 0.155 * style.highlightStrength, 0.7);
    if (attached) return std::min(style.fillOpacity + 0.095 * style.highlightStrength, 0.7);
    return style.fillOpacity;
}

void GridCellPainter::paintCell(QPainter& p, const QRectF& cell, const GridStyle& style, const QColor& line,
                                double alpha, bool highlighted, double s, double radiusCap) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double m = std::min(cell.width(), cell.height());
    // Half the shorter side is the largest radius that still fits; `radiusCap` is not scaled by
    // `s`.
    const double radius = std::min({0.5 * m, style.cornerRadius * s, radiusCap});
    const QPainterPath outline = rounded(cell, radius);
    QColor fill = line;
    fill.setAlphaF(float(alpha));
    p.fillPath(outline, fill);
    const double width = s * (style.thickness + (highlighted ? style.highlightStrength : 0));
    const QList<double> dashes = style.dashPattern();
    auto stroke = [&](const QColor& color, double penWidth) {
        // Flat caps keep dashes the same length in the wider halo and glow strokes, so they line
        // up with the line's dashes.
        QPen pen(color, penWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        if (!dashes.isEmpty() && penWidth > 0) {
            // Qt counts dashes in pen widths.
            QList<qreal> pattern;
            // A dash of 10 at scale 1 becomes 4 for a pen 2.5 wide. The width test above prevents
            // a division by zero.
            for (double dash : dashes) pattern << dash * s / penWidth;
            pen.setDashPattern(pattern);
        }
        p.strokePath(outline, pen);
    };
    // Drawn before the line and centred on the same outline, so only its margin shows: at strength
    // 1 and scale 1, 1.75 on each side.
    if (style.halo)
        stroke(QColor::fromRgbF(0, 0, 0, float(0.65 * style.haloStrength)), width + s * 3.5 * style.haloStrength);
    if (style.glow > 0) {
        // A soft glow: the line stroked a few times wider at falling opacity.
        const double blur = s * (14 * style.glow + 4) * (highlighted ? 1.4 : 1);
        // Widest and faintest first. Glow 0.5 at scale 1, not highlighted, gives a blur of 11:
        // extra widths 11, 7.3 and 3.7 at opacities 0.06, 0.09 and 0.18.
        for (int step = 3; step >= 1; --step) {
            QColor glow = line;
            glow.setAlphaF(float(0.9 * style.glow / (step * 2.5)));
            stroke(glow, width + blur * step / 3.0);
        }
    }
    QColor solid = line;
    solid.setAlphaF(1);
    stroke(solid, width);
    if (style.innerLine) {
        const QRectF inner = cell.adjusted(3 * s, 3 * s, -3 * s, -3 * s);
        // Less by the inset, so both corners share a centre; square once the radius is 3 or less
        // (scaled).
        const double innerRadius = std::max(0.0, radius - 3 * s);
        p.strokePath(rounded(inner, innerRadius),
                     QPen(QColor::fromRgbF(1, 1, 1, highlighted ? 0.8f : 0.32f), (highlighted ? 1.5 : 0.75) * s));
    }
    p.restore();
}

double GridCellPainter::badgeFontSize(double side, double s) { return std::min(0.48 * side, 21 * s); }

QPainterPath GridCellPainter::badgeOutline(const QRectF& badge, const GridStyle& style, double s) {
    if (style.badgeShape == GridStyle::BadgeShape::none) return {};
    const double b = badge.width();
    // At scale 1 a rounded square 36 wide gets radius 12, one 60 wide gets 15.
    return rounded(badge, style.badgeShape == GridStyle::BadgeShape::circle ? 0.5 * b : std::min(b / 3, 15.0 * s));
}

void GridCellPainter::paintBadge(QPainter& p, const QRectF& badge, int number, const GridStyle& style,
                                 const QColor& line, bool highlighted, double s) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double b = badge.width();
    // Qt takes no font size of zero or below, hence the floor of 1 for tiny badges.
    p.setFont(platform::systemFont({std::max(1.0, badgeFontSize(b, s)), 600}));
    const QString text = QString::number(number);
    if (style.badgeShape == GridStyle::BadgeShape::none) {
        p.setPen(QColor(0, 0, 0, 204));
        p.drawText(badge.translated(0, 1), Qt::AlignCenter, text);
        p.setPen(highlighted ? line : QColor(Qt::white));
        p.drawText(badge, Qt::AlignCenter, text);
        p.restore();
        return;
    }
    const QPainterPath shape = badgeOutline(badge, style, s);
    p.fillPath(shape.translated(0, 2 * s), QColor(0, 0, 0, 89));
    QColor plate = highlighted ? line : QColor::fromRgbF(0.08f, 0.08f, 0.08f, 0.94f);
    // The plate is opaque even if `line` carries an alpha.
    if (highlighted) plate.setAlphaF(1);
    p.fillPath(shape, plate);
    p.strokePath(shape, QPen(QColor::fromRgbF(1, 1, 1, highlighted ? 0.95f : 0.5f), 1.5 * s));
    p.setPen(Qt::white);
    p.drawText(badge, Qt::AlignCenter, text);
    p.restore();
}

}  // namespace wendlow
