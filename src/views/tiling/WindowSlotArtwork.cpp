#include "views/tiling/WindowSlotArtwork.h"

#include "services/windowlayout/GridGeometry.h"
#include "services/windowlayout/WindowTilingManager.h"

#include <QPainter>
#include <QPainterPath>

namespace wendlow {

namespace {

const QColor kIndigo(88, 86, 214);

}  // namespace

WindowSlotArtwork::WindowSlotArtwork(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(QStringLiteral("Grid cells"));
}

void WindowSlotArtwork::setHovered(std::optional<int> cell) {
    if (hovered_ == cell) return;
    hovered_ = cell;
    update();
}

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
        digits.addText(cell.center() + QPointF(-9, 15 - 4), number, QString::number(i + 1));
        p.setPen(QPen(Qt::black, 3));
        p.setBrush(Qt::white);
        p.drawPath(digits);
        p.setPen(Qt::NoPen);
        p.drawPath(digits);
        if (cell.width() >= 120 && cell.height() >= 90) {
            QFont hint = font();
            hint.setPixelSize(12);
            p.setFont(hint);
            p.setPen(QColor(255, 255, 255, 220));
            p.drawText(QRectF(cell.x(), cell.center().y() + 20, cell.width(), 18), Qt::AlignCenter, cellHint(i));
        }
    }
}

}  // namespace wendlow

#include "moc_WindowSlotArtwork.cpp"
