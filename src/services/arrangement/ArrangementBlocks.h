#pragma once

#include "services/arrangement/ArrangementCheck.h"
#include "services/layoutmodel/TileWindow.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QRectF>
#include <QSet>
#include <QString>

#include <optional>

namespace wendlow {

class WindowMinimumSizes;

// The small pure rules the arrange passes are built from. No state, no side effects.

// How many pairs (cell, window id) put a window into a cell more than 24 pt narrower or
// lower than the window's learned minimum size; windows not in `windows` or without a
// learned size never count.
int countWindowsNeedingLargerCells(const ArrangementCheck::Variant& assignment, const QHash<quint32, TileWindow>& windows,
                                   const QList<QRectF>& cells, const WindowMinimumSizes& minimumSizes);

// Whether the window at position `candidate` of an assignment of (cell, window index) may
// swap cells with the misfitting window at `current`, whose frame is `frame`: an allowed,
// not excluded window whose cell is at most 2 pt narrower and lower than the frame.
bool acceptsSwapCandidate(int candidate, int current, const QRectF& frame, const QList<QPair<int, int>>& assignment,
                          const QList<TileWindow>& windows, const QList<QRectF>& cells, const QSet<int>& allowed,
                          const QSet<quint32>& excludedIDs);
// Whether position `a`'s cell is narrower than position `b`'s: the order that tries the
// narrowest cell first.
bool hasNarrowerCell(int a, int b, const QList<QPair<int, int>>& assignment, const QList<QRectF>& cells);

// Windows by the rank of their id, ascending; a window without a rank goes last.
bool precedesByOrder(const TileWindow& a, const TileWindow& b, const QHash<quint32, int>& order);
// A window ranked for taking part: its position in the display's windows and its usage rank.
struct RankedWindow {
    TileWindow window;
    int index = 0;
    double rank = 0;
};
// The preferred window first, then the lower rank, then the lower index.
bool precedesRanked(const RankedWindow& a, const RankedWindow& b, std::optional<quint32> preferred);

// The first cell in [from, to) the frame fills: every edge within 12 pt, or an overlap of at
// least 0.95 of the union.
std::optional<int> firstMatchingCellIndex(const QRectF& frame, const QList<QRectF>& cellFrames, int from, int to);

// "id->cell" per pair (cell, window index), joined by ",".
QString assignmentLogText(const QList<QPair<int, int>>& assignment, const QList<TileWindow>& windows);

}  // namespace wendlow
