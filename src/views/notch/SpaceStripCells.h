#pragma once

#include "services/core/SpaceTracker.h"

#include <QColor>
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
    };
    static Look notchLook();
    static Look topBarLook(bool dark);

    // Each cell's rectangle for `count` cells `spacing` apart, centred on `centreX`, from `top`.
    static QList<QRectF> cellRects(int count, double spacing, double centreX, double top);
    static void paint(QPainter& p, const QRectF& cell, int number, const QString& name, const QColor& spaceColor,
                      bool current, bool highlighted, const Look& look);
};

}  // namespace wendlow
