/*
 * Lays out caller-built widgets over a rounded background, one per unit-square cell. The widgets
 * are created once in the constructor, placed by contentFrame(); SetupMiniPreview uses the same
 * static helpers to paint without child widgets.
 */
#include "views/windowsettings/SetupGridCanvas.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace wendlow {

SetupGridCanvas::SetupGridCanvas(const QList<QRectF>& cells, const QSizeF& size, double inset, double cornerRadius,
                                 CellBuilder cell, QWidget* parent)
    : QWidget(parent), cornerRadius_(cornerRadius)
{
    setFixedSize(size.toSize());
    for (int i = 0; i < cells.size(); ++i) {
        const QRectF frame = contentFrame(cells[i], size, inset);
        if (!cell)
            continue;
        // The builder may return null to leave a cell empty. Fractional frames grow outwards to
        // whole pixels, so the widget can be slightly larger than the size passed to the builder.
        if (QWidget* content = cell(i, frame.size(), this))
            content->setGeometry(frame.toAlignedRect());
    }
}

QRectF SetupGridCanvas::contentFrame(const QRectF& cell, const QSizeF& size, double inset)
{
    // A cell (0.5, 0, 0.5, 1) in 100 × 60 with inset 2 gives x 52, y 2, width 46 and height 56.
    // Cells smaller than twice the inset end at zero, not below.
    const double w = std::max(0.0, cell.width() * size.width() - 2 * inset);
    const double h = std::max(0.0, cell.height() * size.height() - 2 * inset);
    return {cell.left() * size.width() + inset, cell.top() * size.height() + inset, w, h};
}

void SetupGridCanvas::paintBackground(QPainter& painter, const QRectF& frame, double cornerRadius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(frame, cornerRadius, cornerRadius);
    // The fill takes its colour from the painter's current pen, so callers must set that pen
    // first.
    QColor primary = painter.pen().color();
    primary.setAlphaF(0.05);
    painter.fillPath(shape, primary);
    painter.strokePath(shape, QPen(QColor::fromRgbF(0.5, 0.5, 0.5, 0.35), 1));
    painter.restore();
}

void SetupGridCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    paintBackground(painter, QRectF(rect()), cornerRadius_);
}

}  // namespace wendlow

#include "moc_SetupGridCanvas.cpp"
