#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

namespace wendlow {

// The named window positions; stored by their raw value, the case name.
enum class WindowTile {
    left, right, top, bottom,
    topLeft, topRight, bottomLeft, bottomRight,
    leftThird, middleThird, rightThird,
    left70, right30, left30, right70,
    maximize, center,
};

// Every tile, in declaration order.
const QList<WindowTile>& allWindowTiles();
QString rawValue(WindowTile tile);
// None for any text that is not exactly a case name.
std::optional<WindowTile> windowTileFromRawValue(const QString& raw);
QString title(WindowTile tile);
// The unit rectangle (origin top left) of the tile; only the three columns depend on
// `wideColumns` (side columns 0.25 wide instead of 0.3).
QRectF unitFrame(WindowTile tile, bool wideColumns);

// The tile whose drop zone holds the pointer, on a screen rectangle whose y axis points up;
// none for a rectangle without width or height. Never left30, right30 or center.
std::optional<WindowTile> tileAt(QPointF pointer, const QRectF& screen, bool wideColumns);

// The built-in arrangements from which the built-in grid layouts are made.
enum class WindowArrangement {
    vertical, horizontal, quarters, columns,
    topStack, bottomStack, leftStack, rightStack,
    wideLeft, wideRight,
};

const QList<WindowArrangement>& allWindowArrangements();
QString rawValue(WindowArrangement arrangement);
std::optional<WindowArrangement> windowArrangementFromRawValue(const QString& raw);
QString title(WindowArrangement arrangement);
// The arrangement's tiles in cell order.
QList<WindowTile> tiles(WindowArrangement arrangement);

}  // namespace wendlow
