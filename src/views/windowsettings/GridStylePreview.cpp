#include "views/windowsettings/GridStylePreview.h"

#include "services/core/AppColors.h"
#include "views/common/QtColor.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace wendlow {

namespace {

QPainterPath rounded(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

}  // namespace

GridStylePreview::GridStylePreview(const GridStyle& style, std::optional<int> highlighted, bool light, QWidget* parent)
    : QWidget(parent), style_(style), highlighted_(highlighted), light_(light) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GridStylePreview::setStyle(const GridStyle& style) {
    style_ = style;
    update();
}

void GridStylePreview::setLight(bool light) {
    light_ = light;
    update();
}

QList<QRectF> GridStylePreview::cells(const QSizeF& size) {
    const double w = size.width(), h = size.height();
    const double g = std::max(0.08 * std::min(w, h), 6.0);
    const double W = w - 2 * g, H = h - 2 * g;
    const double gap = 0.6 * g;
    const double L = 0.55 * (W - gap);
    const double R = (W - gap) - L;
    const double T = 0.5 * (H - gap);
    return {QRectF(g, g, L, H), QRectF(g + L + gap, g, R, T), QRectF(g + L + gap, g + T + gap, R, T)};
}

double GridStylePreview::scale(double height) {
    const double s = height / 150;
    if (std::isnan(s)) return 0.35;
    return std::clamp(s, 0.35, 1.0);
}

void GridStylePreview::paint(QPainter& p, const QSizeF& size, const GridStyle& style, std::optional<int> highlighted,
                             bool light) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient backdrop(QPointF(0, 0), QPointF(size.width(), size.height()));
    backdrop.setColorAt(0, light ? QColor::fromRgbF(0.93f, 0.94f, 0.97f) : QColor::fromRgbF(0.13f, 0.14f, 0.2f));
    backdrop.setColorAt(1, light ? QColor::fromRgbF(0.8f, 0.84f, 0.92f) : QColor::fromRgbF(0.22f, 0.2f, 0.3f));
    p.fillRect(QRectF(QPointF(0, 0), size), backdrop);
    const double s = scale(size.height());
    const QColor line = style.useAccent ? qColor(AppColors::accent())
                                        : QColor::fromRgbF(float(style.lineColor.r), float(style.lineColor.g),
                                                           float(style.lineColor.b));
    const QList<QRectF> boxes = cells(size);
    for (int i = 0; i < boxes.size(); ++i) {
        const QRectF cell = boxes[i];
        const bool hovered = highlighted == i;
        const double m = std::min(cell.width(), cell.height());
        const QPainterPath outline = rounded(cell, std::min(0.5 * m, style.cornerRadius * s));
        QColor fill = line;
        fill.setAlphaF(float(hovered ? std::min(style.fillOpacity + 0.155 * style.highlightStrength, 0.7)
                                     : style.fillOpacity));
        p.fillPath(outline, fill);
        const double width = s * (style.thickness + (hovered ? style.highlightStrength : 0));
        auto stroke = [&](const QColor& color, double penWidth) {
            QPen pen(color, penWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            pen.setMiterLimit(10);
            const QList<double> dashes = style.dashPattern();
            if (!dashes.isEmpty() && penWidth > 0) {
                QList<qreal> pattern;
                for (double dash : dashes) pattern << dash * s / penWidth;
                pen.setDashPattern(pattern);
            }
            p.strokePath(outline, pen);
        };
        if (style.halo) stroke(QColor::fromRgbF(0, 0, 0, float(0.65 * style.haloStrength)),
                               s * (style.thickness + (hovered ? style.highlightStrength : 0) + 3.5 * style.haloStrength));
        if (style.glow > 0) {
            // A soft glow: the line stroked a few times wider at falling opacity.
            const double radius = s * (14 * style.glow + 4) * (hovered ? 1.4 : 1);
            for (int step = 3; step >= 1; --step) {
                QColor glow = line;
                glow.setAlphaF(float(0.9 * style.glow / (step * 2.5)));
                stroke(glow, width + radius * step / 3.0);
            }
        }
        stroke(line, width);
        if (style.innerLine) {
            const QRectF inner = cell.adjusted(3 * s, 3 * s, -3 * s, -3 * s);
            const double radius = std::max(0.0, std::min(0.5 * m, style.cornerRadius * s - 3 * s));
            p.strokePath(rounded(inner, radius),
                         QPen(QColor::fromRgbF(1, 1, 1, hovered ? 0.8f : 0.32f), hovered ? 1.5 * s : 0.75 * s));
        }
        const double b = style.badgeSizeForCell(m / s) * s;
        const QRectF badge(cell.center() - QPointF(b / 2, b / 2), QSizeF(b, b));
        QFont font;
        font.setStyleHint(QFont::Monospace);
        font.setWeight(QFont::DemiBold);
        font.setPointSizeF(std::max(7.0, std::min(0.48 * b, 21 * s)));
        p.setFont(font);
        const QString number = QString::number(i + 1);
        if (style.badgeShape == GridStyle::BadgeShape::none) {
            p.setPen(QColor(0, 0, 0, 204));
            p.drawText(badge.translated(0, 1), Qt::AlignCenter, number);
            p.setPen(hovered ? line : QColor(Qt::white));
            p.drawText(badge, Qt::AlignCenter, number);
            continue;
        }
        const double radius =
            style.badgeShape == GridStyle::BadgeShape::circle ? 0.5 * b : s * std::min(b / s / 3, 15.0);
        const QPainterPath shape = rounded(badge, radius);
        p.fillPath(shape.translated(0, 1), QColor(0, 0, 0, 89));
        p.fillPath(shape, hovered ? line : QColor::fromRgbF(0.08f, 0.08f, 0.08f, 0.94f));
        p.strokePath(shape, QPen(QColor::fromRgbF(1, 1, 1, hovered ? 0.95f : 0.5f), 1.5 * s));
        p.setPen(Qt::white);
        p.drawText(badge, Qt::AlignCenter, number);
    }
    p.restore();
}

void GridStylePreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(p, size(), style_, highlighted_, light_);
}

}  // namespace wendlow
