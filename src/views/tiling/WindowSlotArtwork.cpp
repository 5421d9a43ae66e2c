/*
 * Paints the open grid's cells with their numbers and, where there is room, a hint. The layout and
 * gap are read from the shared WindowTilingManager at each paint, so nothing about the grid is
 * stored here; the one piece of state is the hovered cell, and changing it requests a repaint.
 */
#include "views/tiling/WindowSlotArtwork.h"

#include "services/layoutmodel/GridGeometry.h"
#include "services/windowlayout/WindowTilingManager.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace wendlow {

namespace {

const QColor kIndigo(88, 86, 214);
// Dark enough that white text on it keeps 4.5:1 even over white.
const QColor kHintPlate(0, 0, 0, 165);

}  // namespace

WindowSlotArtwork::WindowSlotArtwork(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(QStringLiteral("Grid cells"));
}

void WindowSlotArtwork::setHovered(std::optional<int> cell) {
    // A drag reports many moves within one cell; only a change of cell costs a repaint.
    if (hovered_ == cell) return;
    hovered_ = cell;
    update();
}

// Takes a zero-based index: 0 gives key 1, 8 gives 9 and 9 gives 0. From 10 on no digit is left,
// so the hint speaks of dropping only.
QString WindowSlotArtwork::cellHint(int index) {
    if (index < 9) return QStringLiteral("Drop or press %1").arg(index + 1);
    if (index == 9) return QStringLiteral("Drop or press 0");
    return QStringLiteral("Drop here");
}

void WindowSlotArtwork::paintEvent(QPaintEvent*) {
    WindowTilingManager& manager = WindowTilingManager::shared();
    const std::optional<WindowGridLayout> layout = manager.openGridLayout();
    if (!layout) return;
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    for (int i = 0; i < layout->cells.size(); ++i) {
        // The inset of 2 holds the outer half of the lit cell's 4 wide stroke, so it stays inside
        // the cell's frame.
        const QRectF cell = gridCellFrame(layout->cells[i], QRectF(rect()), manager.gap()).adjusted(2, 2, -2, -2);
        const bool lit = hovered_ == i;
        QPainterPath shape;
        shape.addRoundedRect(cell, 12, 12);
        QColor fill = kIndigo;
        fill.setAlphaF(lit ? 0.25 : 0.035);
        p.fillPath(shape, fill);
        QColor stroke = kIndigo;
        stroke.setAlphaF(0.9);
        p.setPen(QPen(stroke, lit ? 4 : 2));
        p.setBrush(Qt::NoBrush);  // the number's white fill must not spill into the next cell
        p.drawPath(shape);

        QFont number = font();
        number.setPixelSize(26);
        number.setBold(true);
        QPainterPath digits;
        // The point is the left end of the baseline, not the middle of the text.
        digits.addText(cell.center() + QPointF(-9, 15 - 4), number, QString::number(i + 1));
        p.setPen(QPen(Qt::black, 3));
        p.setBrush(Qt::white);
        p.drawPath(digits);
        // The 3 wide black pen covers 1.5 of the glyph's inside as well. Filling again without a
        // pen restores the white to full width and leaves the black only around it.
        p.setPen(Qt::NoPen);
        p.drawPath(digits);
        // The hint row ends 38 below the centre, and half of the least height, 45, still holds it.
        if (cell.width() >= 120 && cell.height() >= 90) {
            QFont hint = font();
            hint.setPixelSize(12);
            p.setFont(hint);
            // The hint lies over a blurred picture of the screen, light or dark: white on a
            // dark plate reads over either.
            const QRectF row(cell.x(), cell.center().y() + 20, cell.width(), 18);
            // Adds 8 of padding on either side, so a 110 wide hint gets a 126 wide plate, but
            // never more than the row less 8.
            const double width = std::min(row.width() - 8, QFontMetricsF(hint).horizontalAdvance(cellHint(i)) + 16);
            QPainterPath plate;
            plate.addRoundedRect(QRectF(row.center().x() - width / 2, row.top(), width, row.height()), 9, 9);
            p.fillPath(plate, kHintPlate);
            p.setPen(Qt::white);
            p.drawText(row, Qt::AlignCenter, cellHint(i));
        }
    }
}

}  // namespace wendlow

#include "moc_WindowSlotArtwork.cpp"
