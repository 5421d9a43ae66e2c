#pragma once

#include "services/core/SpaceTracker.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>

#include <optional>

class QPainter;

namespace wendlow {

// The row of Space cells both strips draw: a 48 × 30 tile in the Space's colour with its
// number, and the name below it.
struct SpaceStripCells {
    static constexpr double tileWidth = 48;
    static constexpr double tileHeight = 30;
    static constexpr double nameHeight = 12;
    static constexpr double cellHeight = tileHeight + 3 + nameHeight;

    // The colours of one look (the notch strip has one; the top bar a dark and a light one).
    struct Look {
        double currentFill = 0.6;
        QColor number{255, 255, 255, int(0.7 * 255)};
        QColor currentBorder{255, 255, 255, int(0.8 * 255)};
        QColor currentName{255, 255, 255, int(0.9 * 255)};
        QColor highlightedName{255, 255, 255, int(0.9 * 255)};
        QColor otherName{255, 255, 255, int(0.5 * 255)};
        // What the cells lie on, opaque: the number's ink is chosen against it.
        QColor backdrop{Qt::black};
    };
    static Look notchLook();
    static Look topBarLook(bool dark);

    // Each cell's rectangle for `count` cells `spacing` apart, centred on `centreX`, from `top`.
    static QList<QRectF> cellRects(int count, double spacing, double centreX, double top);
    // The tile's colour behind its number: the Space colour and the gloss over the backdrop.
    static QColor tileColor(const QColor& spaceColor, bool current, const Look& look);
    // The look's number colour where it reads on the tile, else white or black.
    static QColor numberColor(const QColor& spaceColor, bool current, const Look& look);
    // The name line's font: a little smaller where the semibold face would cut a name the
    // regular face shows whole.
    static QFont nameFont(const QFont& base, const QString& name, bool emphasised);
    static void paint(QPainter& p, const QRectF& cell, int number, const QString& name, const QColor& spaceColor,
                      bool current, bool highlighted, const Look& look);
};

}  // namespace wendlow
