/*
 * Draws a small three-cell picture of a grid style, as a widget or straight onto a painter that a
 * caller hands in. The setters replace one input and ask for a repaint; the paint event passes the
 * stored inputs to the static paint. That splits the canvas into boxes, derives one scale from the
 * height and leaves the drawing of cells and badges to GridCellPainter.
 */
#include "views/windowsettings/GridStylePreview.h"

#include "views/windowsettings/GridCellPainter.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace wendlow {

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
    // The margin is 8% of the shorter side but at least 6. A 200 x 150 canvas gets margin 12 and
    // gap 7.2, so the left column is 92.84 wide, the right one 75.96, and both right cells are
    // 59.4 high.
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
    // std::clamp would pass a NaN through, so it is caught first and gets the lower bound.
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
    const QColor line = GridCellPainter::gridColor(style);
    const QList<QRectF> boxes = cells(size);
    for (int i = 0; i < boxes.size(); ++i) {
        const QRectF cell = boxes[i];
        const bool hovered = highlighted == i;
        const double m = std::min(cell.width(), cell.height());
        GridCellPainter::paintCell(p, cell, style, line, GridCellPainter::fillAlpha(style, hovered, false), hovered, s);
        // The badge size is asked for at full scale and then shrunk, so the badge keeps its
        // proportion to the cell: at scale 0.5 a 40-wide cell is looked up as 80.
        const double b = style.badgeSizeForCell(m / s) * s;
        GridCellPainter::paintBadge(p, QRectF(cell.center() - QPointF(b / 2, b / 2), QSizeF(b, b)), i + 1, style,
                                    line, hovered, s);
    }
    p.restore();
}

void GridStylePreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(p, size(), style_, highlighted_, light_);
}

}  // namespace wendlow

#include "moc_GridStylePreview.cpp"
