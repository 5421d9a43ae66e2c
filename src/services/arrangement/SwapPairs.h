#pragma once

#include <QList>
#include <QMap>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>

namespace wendlow {

// Which cells of a grid hold a window: each window, front to back, claims the lowest
// unclaimed cell it covers by at least 80 % without being more than 1.3 times its area; a
// window claims one cell at most. Frames are global top-left rectangles. The result maps a
// cell index to the claiming window's position in `windows`.
QMap<int, int> claimedCells(const QList<QRectF>& windows, const QList<QRectF>& cellFrames);

// Two occupied neighbouring cells that one swap button serves.
struct SwapPair {
    int first = 0;   // the lower cell index
    int second = 0;
    QRectF firstFrame;
    QRectF secondFrame;
    QPointF center;  // the button's centre: mid-gap, mid-way along the shared stretch
    QString symbol;  // "arrow.left.arrow.right" side by side, "arrow.up.arrow.down" stacked
    bool operator==(const SwapPair&) const = default;
};

// The pairs of occupied cells that face each other along at least 40 pt with their facing
// edges at most 2 × gap + 6 pt apart, side-by-side pairs tested first; keyed by the display's
// key (its UUID, "main" without one), the two indices, joined with "-".
QMap<QString, SwapPair> swapPairs(const QList<QRectF>& cellFrames, const QSet<int>& occupied, double gap,
                                  const QString& displayKey);

}  // namespace wendlow
