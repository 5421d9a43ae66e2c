/*
 * Lays out the Spaces as a small grid of cells for a square icon and paints it. The constructor
 * settles the geometry and which Space each cell stands for, once; drawing then only reads those
 * cells and can be repeated at different scales. The tooltip lists every Space, including those
 * without a cell.
 */
#include "views/menubar/TrayPager.h"

#include "views/common/QtColor.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace wendlow {

TrayPager::TrayPager(QList<Space> spaces, int side) : spaces_(std::move(spaces)), side_(side) {
    // Counted from the member, since the parameter has already been moved from. With no Spaces the
    // cells stay empty and the drawn image is fully transparent.
    const int count = int(spaces_.size());
    if (count == 0) return;
    columns_ = count == 1 ? 1 : count <= 4 ? 2 : maxColumns;
    const bool more = count > maxCells;
    const int shown = more ? maxCells : count;
    // Rounds up, so three Spaces in two columns take two rows.
    const int rows = (shown + columns_ - 1) / columns_;
    // Whole pixels, so each cell keeps sharp edges at 16 px: a gap of one pixel per 12 of
    // the side, the rest shared by the cells and centred.
    const int gap = std::max(1, side / 12);
    // For side 16 and four Spaces, the gap is 1 and a cell (16 - 3) / 2 = 6, so the grid is 13
    // wide and starts at 1.
    const int cell = std::max(2, (side - gap * (columns_ + 1)) / columns_);
    const int gridW = columns_ * cell + (columns_ - 1) * gap;
    const int gridH = rows * cell + (rows - 1) * gap;
    const int left = (side - gridW) / 2;
    const int top = (side - gridH) / 2;
    int current = -1;
    for (int i = 0; i < count; ++i)
        if (spaces_[i].current) current = i;
    for (int i = 0; i < shown; ++i) {
        Cell c;
        c.rect = QRectF(left + (i % columns_) * (cell + gap), top + (i / columns_) * (cell + gap), cell, cell);
        // When there are too many Spaces, the last cell gets -1, which is drawn as the plus sign.
        c.space = (more && i == shown - 1) ? -1 : i;
        c.current = c.space >= 0 && c.space == current;
        cells_.append(c);
    }
    // A current Space beyond the cells shown takes the last numbered cell's place, so the
    // icon always says where you are.
    if (more && current >= maxCells - 1) {
        // Index maxCells - 1 holds the plus sign, so the last numbered cell is the one before it;
        // the Space it stood for is then shown only in the tooltip.
        cells_[maxCells - 2].space = current;
        cells_[maxCells - 2].current = true;
    }
}

QString TrayPager::toolTip() const {
    QStringList lines;
    for (const Space& s : spaces_) lines << (s.current ? QStringLiteral("● ") : QStringLiteral("○ ")) + s.name;
    return lines.join(QLatin1Char('\n'));
}

QImage TrayPager::draw(double scale) const {
    QImage image(int(std::ceil(side_ * scale)), int(std::ceil(side_ * scale)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Set before the painter is created, so the cells' logical coordinates scale by themselves:
    // side 16 at scale 1.5 gives 24 pixels.
    image.setDevicePixelRatio(scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double line = std::max(1.0, side_ / 16.0);
    for (const Cell& c : cells_) {
        // A pen straddles its path, so the outline is inset by half its width to stay within the
        // cell; the filled current cell has no pen and uses the full rectangle.
        const QRectF r = c.rect.adjusted(line / 2, line / 2, -line / 2, -line / 2);
        const double radius = c.rect.width() / 5;
        if (c.space < 0) {
            // "+": more Spaces than cells.
            QPen pen(QColor(128, 128, 128), line);
            pen.setCapStyle(Qt::FlatCap);
            p.setPen(pen);
            const QPointF m = c.rect.center();
            const double arm = c.rect.width() / 2 - line / 2;
            p.drawLine(QPointF(m.x() - arm, m.y()), QPointF(m.x() + arm, m.y()));
            p.drawLine(QPointF(m.x(), m.y() - arm), QPointF(m.x(), m.y() + arm));
            continue;
        }
        // The index is valid here, as cells with -1 have already been handled by the branch above.
        const QColor color = qColor(spaces_[c.space].color);
        if (c.current) {
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            p.drawRoundedRect(c.rect, radius, radius);
        } else {
            p.setPen(QPen(color, line));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(r, radius, radius);
        }
    }
    return image;
}

}  // namespace wendlow
