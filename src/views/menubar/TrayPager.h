#pragma once

#include "services/core/RGBColor.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

namespace wendlow {

// The "all Spaces" style at tray size: a tray shows one square icon of 16–24 px, where a
// strip of every Space would be a line a few pixels high. The Spaces become a small pager
// instead: a grid of up to 3 × 3 cells, the current one filled in its colour, the others
// outlined; with more than nine Spaces the last cell is a "+".
class TrayPager {
public:
    struct Space {
        QString name;
        RGBColor color;
        bool current = false;
    };
    struct Cell {
        QRectF rect;       // in pixels of a `side` × `side` icon
        int space = -1;    // index into the Spaces; -1 for the "+" cell
        bool current = false;
    };

    static constexpr int maxColumns = 3;
    static constexpr int maxCells = maxColumns * maxColumns;

    TrayPager(QList<Space> spaces, int side);

    const QList<Cell>& cells() const { return cells_; }
    int columns() const { return columns_; }
    bool hasMore() const { return !cells_.isEmpty() && cells_.constLast().space < 0; }
    // The Spaces by name, one a line, the current one marked.
    QString toolTip() const;
    // The icon, `side` points at `scale` device pixels per point.
    QImage draw(double scale) const;

private:
    QList<Space> spaces_;
    int side_;
    int columns_ = 1;
    QList<Cell> cells_;
};

}  // namespace wendlow
