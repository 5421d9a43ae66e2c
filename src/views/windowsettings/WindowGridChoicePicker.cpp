/*
 * Builds a wrapping grid of checkable tiles, one per layout from the shared tiling manager, and
 * hands a clicked tile's layout to the callback. Tiles are thrown away and recreated when the
 * selection is set or the manager's list changes; a resize just moves the existing ones. The
 * column count worked out from the width drives both the reported height and the placement, so the
 * two have to keep sharing it. Each tile is drawn by a closure that captured its cells and
 * selection state when the tile was built.
 */
#include "views/windowsettings/WindowGridChoicePicker.h"

#include "services/core/AppColors.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "views/common/QtColor.h"
#include "views/windowsettings/TileDiagram.h"
#include "views/windowsettings/WindowTilingMenuParts.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace wendlow {

namespace {

constexpr int kSpacing = 10;
// Padding 10, diagram 46, gap 8, title 28, padding 10: 102 in all. The tile painter repeats these
// numbers, so a change here has to be made there too.
constexpr int kTileHeight = 10 + 46 + 8 + 28 + 10;

// At most two lines of the title, the second ending in an ellipsis when it is cut.
QStringList twoLines(const QString& text, const QFont& font, double width)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList lines;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (lines.size() == 1) {
            // Takes everything from the second line's start to the end of the text, so the
            // ellipsis stands for all that is left over.
            const QString rest = text.mid(line.textStart());
            lines << QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

}  // namespace

WindowGridChoicePicker::WindowGridChoicePicker(QString selectedID, std::function<void(const WindowGridLayout&)> choose,
                                               QWidget* parent)
    : QWidget(parent), selectedID_(std::move(selectedID)), choose_(std::move(choose))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(&WindowTilingManager::shared(), &WindowTilingManager::layoutListChanged, this,
            &WindowGridChoicePicker::rebuild);
    rebuild();
}

void WindowGridChoicePicker::setSelectedID(const QString& id)
{
    selectedID_ = id;
    rebuild();
}

int WindowGridChoicePicker::columns(double width)
{
    // n tiles need n * 100 + (n - 1) * 10, so one extra spacing makes the division exact: 330
    // gives 340 / 110 = 3.09, hence 3 columns, and 319 gives 2. The result is at least 1 because
    // callers divide by it.
    return std::max(1, int(std::floor((width + kSpacing) / (100 + kSpacing))));
}

QSize WindowGridChoicePicker::sizeHint() const
{
    return {330, heightForWidth(330)};
}

int WindowGridChoicePicker::heightForWidth(int width) const
{
    const int perRow = columns(width);
    // Rounds up: 7 tiles at 3 per row make 3 rows and a height of 3 * 102 + 2 * 10 = 326.
    const int rows = int((tiles_.size() + perRow - 1) / perRow);
    return rows == 0 ? 0 : rows * kTileHeight + (rows - 1) * kSpacing;
}

void WindowGridChoicePicker::rebuild()
{
    qDeleteAll(tiles_);
    tiles_.clear();
    for (const WindowGridLayout& layout : WindowTilingManager::shared().layouts()) {
        auto* tile = new tilingmenu::PaintedButton(this);
        const bool selected = layout.id == selectedID_;
        tile->setText(layout.title);
        tile->setAccessibleName(layout.title);
        tile->setCheckable(true);
        tile->setChecked(selected);
        // Captured by value, since the painter and the click handler outlive this loop.
        const QList<QRectF> cells = layout.cells;
        tile->painter = [cells, selected](QPainter& p, const QRectF& r, const tilingmenu::PaintedButton& b) {
            const QColor tint = tilingmenu::controlTint();
            QPainterPath shape;
            // A stroke is centred on its path, so insetting by half the pen width keeps the border
            // inside the tile.
            const double inset = selected ? 1 : 0.5;
            shape.addRoundedRect(r.adjusted(inset, inset, -inset, -inset), 12, 12);
            QColor fill = tint;
            fill.setAlphaF(0.15);
            p.fillPath(shape, selected ? fill : qColor(DynamicColor::dynamic(u"FFFFFF", u"2C2C2E")));
            p.strokePath(shape, QPen(selected ? tint : qColor(DynamicColor::dynamic(u"E2E8F0", u"3A3A3C")),
                                     selected ? 2 : 1));
            const QRectF inner = r.adjusted(10, 10, -10, -10);
            TileDiagram::paint(p, QRectF(inner.left(), inner.top(), inner.width(), 46), cells, false, tint);
            const QFont font = tilingmenu::uiFont(11, QFont::Medium);
            p.setFont(font);
            p.setPen(b.palette().color(QPalette::WindowText));
            const QStringList lines = twoLines(b.text(), font, inner.width());
            const double lineHeight = QFontMetricsF(font).height();
            // Centres the title in its 28-high area, whether it has one line or two.
            double y = inner.top() + 46 + 8 + (28 - lines.size() * lineHeight) / 2;
            for (const QString& line : lines) {
                p.drawText(QRectF(inner.left(), y, inner.width(), lineHeight), Qt::AlignHCenter | Qt::AlignVCenter,
                           line);
                y += lineHeight;
            }
        };
        connect(tile, &QAbstractButton::clicked, this, [this, layout] {
            if (choose_)
                choose_(layout);
        });
        tile->show();
        tiles_.append(tile);
    }
    place();
    // The number of tiles may have changed, and with it the height the parent layout should give.
    updateGeometry();
}

void WindowGridChoicePicker::place()
{
    const int perRow = columns(width());
    // At 330 with 3 columns this is (330 - 20) / 3 = 103.33, so tiles start at 0, 113 and 227.
    const double tileWidth = (width() - (perRow - 1) * kSpacing) / double(perRow);
    for (int i = 0; i < tiles_.size(); ++i) {
        const int row = i / perRow, column = i % perRow;
        tiles_[i]->setGeometry(int(std::round(column * (tileWidth + kSpacing))), row * (kTileHeight + kSpacing),
                               int(std::round(tileWidth)), kTileHeight);
    }
}

void WindowGridChoicePicker::resizeEvent(QResizeEvent*)
{
    place();
}

}  // namespace wendlow

#include "moc_WindowGridChoicePicker.cpp"
