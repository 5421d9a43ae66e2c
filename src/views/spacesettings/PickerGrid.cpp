/*
 * Arranges tiles row by row in equal cells, computing positions itself without a QLayout. The
 * column count is either fixed or follows from the width, and heightForWidth() uses the same count
 * as place(), so the height asked of the parent layout fits the rows that are placed. Adding a
 * tile or resizing the grid places all tiles again. A separate helper builds a title line with an
 * action button.
 */
#include "views/spacesettings/PickerGrid.h"

#include "services/core/AppColors.h"
#include "views/common/QtColor.h"
#include "views/windowsettings/WindowTilingMenuParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace wendlow {

// A positive fixedColumns turns on fixed mode, in which cells keep the minimum size and
// maximumCell is not used.
PickerGrid::PickerGrid(int fixedColumns, int minimumCell, int maximumCell, int spacing, QWidget* parent)
    : QWidget(parent), fixedColumns_(fixedColumns), minimumCell_(minimumCell), maximumCell_(maximumCell),
      spacing_(spacing) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    if (fixedColumns_ > 0) policy.setHorizontalPolicy(QSizePolicy::Fixed);
    setSizePolicy(policy);
}

void PickerGrid::addTile(QWidget* tile) {
    tile->setParent(this);
    tiles_.append(tile);
    // Tiles are placed for the current width first; updateGeometry() then tells the parent layout
    // that the size hints have changed.
    place();
    updateGeometry();
}

int PickerGrid::columnCount(int width) const {
    if (fixedColumns_ > 0) return fixedColumns_;
    // n cells need n * minimum + (n - 1) * spacing. With cells of 30 and spacing 6, a width of 140
    // gives 146 / 36 = 4 columns, which take 138. A grid narrower than one cell still gets one
    // column.
    return std::max(1, (width + spacing_) / (minimumCell_ + spacing_));
}

int PickerGrid::columnCount() const { return columnCount(width()); }

// The tallest tile sets the height of all rows; without tiles it is 0.
int PickerGrid::rowHeight() const {
    int height = 0;
    for (QWidget* tile : tiles_) height = std::max(height, tile->sizeHint().height());
    return height;
}

int PickerGrid::heightForWidth(int width) const {
    if (tiles_.isEmpty()) return 0;
    const int columns = columnCount(width);
    // Rounds up, so a partly filled last row counts: 10 tiles in 4 columns give 13 / 4 = 3 rows.
    const int rows = int((tiles_.size() + columns - 1) / columns);
    return rows * rowHeight() + (rows - 1) * spacing_;
}

QSize PickerGrid::sizeHint() const {
    // A flexible grid asks for one row of up to 8 tiles, and for at least one column when empty.
    const int columns = fixedColumns_ > 0 ? fixedColumns_ : std::max<int>(1, std::min<int>(8, int(tiles_.size())));
    const int width = columns * minimumCell_ + (columns - 1) * spacing_;
    return {width, heightForWidth(width)};
}

QSize PickerGrid::minimumSizeHint() const {
    if (fixedColumns_ > 0) return sizeHint();
    return {minimumCell_, heightForWidth(minimumCell_)};
}

void PickerGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void PickerGrid::place() {
    const int columns = columnCount();
    int cell = minimumCell_;
    // Shares the width left after the gaps: 146 wide with 4 columns and spacing 6 gives (146 - 18)
    // / 4 = 32, kept within the cell limits.
    if (fixedColumns_ <= 0)
        cell = std::clamp((width() - (columns - 1) * spacing_) / columns, minimumCell_, maximumCell_);
    const int row = rowHeight();
    for (int i = 0; i < tiles_.size(); ++i) {
        QWidget* tile = tiles_[i];
        const QSize size = tile->sizeHint();
        // Tiles keep their hinted size and are centered in their cell. With 4 columns, index 5
        // lands in column 1 of row 1, counted from 0.
        const int x = (i % columns) * (cell + spacing_) + (cell - size.width()) / 2;
        const int y = (i / columns) * (row + spacing_) + (row - size.height()) / 2;
        tile->setGeometry(x, y, size.width(), size.height());
    }
}

// Returns the button so that the caller can connect its click; nothing is connected here.
tilingmenu::PaintedButton* addPickerHeader(QBoxLayout* stack, const QString& title, const QString& action,
                                           int actionMinimumWidth, const QColor& actionColor) {
    auto* header = new QHBoxLayout;
    auto* label = new QLabel(title);
    label->setFont(tilingmenu::uiFont(13, QFont::DemiBold));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, qColor(AppColors::textPrimary()));
    label->setPalette(palette);
    header->addWidget(label);
    header->addStretch(1);
    auto* button = new tilingmenu::PaintedButton;
    button->setText(action);
    button->setMinimumSize(actionMinimumWidth, 18);
    button->painter = [actionColor](QPainter& p, const QRectF& r, const tilingmenu::PaintedButton& b) {
        p.setFont(tilingmenu::uiFont(11));
        p.setPen(actionColor);
        p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, b.text());
    };
    header->addWidget(button);
    stack->addLayout(header);
    return button;
}

}  // namespace wendlow

#include "moc_PickerGrid.cpp"
