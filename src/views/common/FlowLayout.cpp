/*
 * Places child items in rows that wrap at the available width. One static routine, arrange(),
 * breaks the rows; heightForWidth(), sizeHint() and setGeometry() all feed it the children's size
 * hints, so the height promised for a width matches the rows later laid out. Items that report
 * themselves empty, such as hidden widgets, are left out first and take neither room nor spacing.
 */
#include "views/common/FlowLayout.h"

#include <QWidget>

#include <algorithm>

namespace wendlow {

FlowLayout::FlowLayout(int spacing, QWidget* parent) : QLayout(parent), spacing_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

// A layout owns its items, so the ones still held are deleted here; takeAt() returns null once the
// list is empty.
FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

FlowLayout::Arrangement FlowLayout::arrange(const QList<QSize>& sizes, std::optional<int> width, int spacing) {
    Arrangement result;
    result.positions.reserve(sizes.size());
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    int widest = 0;
    // With width 100 and spacing 10, children 40, 50 and 30 wide: the second starts at 50 and ends
    // exactly at 100, so it stays; the third would start at 110 and moves to the next row.
    for (const QSize& size : sizes) {
        // Only a row that already holds something breaks, so an oversized first child never
        // leaves an empty row above it.
        if (width && x > 0 && x + size.width() > *width) {
            y += rowHeight + spacing;
            x = 0;
            rowHeight = 0;
        }
        result.positions.append(QPoint(x, y));
        rowHeight = std::max(rowHeight, size.height());
        x += size.width() + spacing;
        // By now x includes the gap after this child, which must not count towards the width.
        widest = std::max(widest, x - spacing);
    }
    result.size = sizes.isEmpty() ? QSize(0, 0) : QSize(widest, y + rowHeight);
    return result;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

int FlowLayout::count() const { return int(items_.size()); }

// Out of range, value() gives null, which Qt relies on to end its walk over the items.
QLayoutItem* FlowLayout::itemAt(int index) const { return items_.value(index); }

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size()) return nullptr;
    return items_.takeAt(index);
}

QList<QLayoutItem*> FlowLayout::visibleItems() const {
    QList<QLayoutItem*> visible;
    for (QLayoutItem* item : items_)
        if (!item->isEmpty()) visible.append(item);
    return visible;
}

FlowLayout::Arrangement FlowLayout::arrangeItems(std::optional<int> width) const {
    QList<QSize> sizes;
    for (QLayoutItem* item : visibleItems()) sizes.append(item->sizeHint());
    const QMargins m = contentsMargins();
    if (width) width = std::max(0, *width - m.left() - m.right());
    Arrangement a = arrange(sizes, width, spacing_);
    a.size += QSize(m.left() + m.right(), m.top() + m.bottom());
    return a;
}

int FlowLayout::heightForWidth(int width) const { return arrangeItems(width).size.height(); }

QSize FlowLayout::sizeHint() const { return arrangeItems(std::nullopt).size; }

QSize FlowLayout::minimumSize() const {
    // The widest child is never shrunk; the height follows the width through heightForWidth.
    int widest = 0;
    for (QLayoutItem* item : visibleItems()) widest = std::max(widest, item->sizeHint().width());
    const QMargins m = contentsMargins();
    return QSize(widest + m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    const QList<QLayoutItem*> visible = visibleItems();
    QList<QSize> sizes;
    for (QLayoutItem* item : visible) sizes.append(item->sizeHint());
    const Arrangement a = arrange(sizes, inner.width(), spacing_);
    for (qsizetype i = 0; i < visible.size(); ++i)
        visible[i]->setGeometry(QRect(inner.topLeft() + a.positions[i], sizes[i]));
}

}  // namespace wendlow
