#pragma once

#include "services/arrangement/ArrangementCheck.h"
#include "services/layoutmodel/TileWindow.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QSet>

namespace wendlow {

class WindowMinimumSizes;

// The alternatives of the last smart arrangement of a grid, stepped through by repeated
// presses on the same grid, Space, display and windows. Kept in memory only.
struct GridArrangementCycle {
    qint64 spaceID = 0;
    QString displayUUID;  // the display's UUID, or "main"
    QList<QRectF> cells;  // the layout's unit cells
    QSet<quint32> candidateIDs;
    QList<ArrangementCheck::Variant> variants;  // each sorted by cell; the first is the computed one
    int nextIndex = 0;
    bool operator==(const GridArrangementCycle&) const = default;

    static constexpr int maxVariants = 24;

    // The arrangement a fresh smart arrange computed, followed by its plausible alternatives:
    // rotations in reading order first, then single swaps, replacements and moves by
    // increasing cost; none that needs more larger cells than the computed one, no duplicate,
    // at most 24. Empty for an empty assignment.
    static QList<ArrangementCheck::Variant> arrangementVariants(const QList<TileWindow>& candidates,
                                                                const QList<TileWindow>& windows,
                                                                const QList<QPair<int, int>>& assignment,
                                                                const QList<QRectF>& cellFrames,
                                                                const QSet<int>& fixedCells, const QRectF& workArea,
                                                                const WindowMinimumSizes& minimumSizes);
    // Whether `b` costs more than `a`: per entry the centre distance over `scale` plus 0.025 per
    // rank (0.5 without one), or 10 for a window without a frame.
    static bool assignmentCostIncreases(const ArrangementCheck::Variant& a, const ArrangementCheck::Variant& b,
                                        const QHash<quint32, QRectF>& frames, const QList<QRectF>& cells,
                                        const QHash<quint32, int>& ranks, double scale);
    // Whether cell `p` comes before cell `q` in reading order (tops within 4 pt are one row).
    static bool precedesInReadingOrder(const QRectF& p, const QRectF& q);
};

}  // namespace wendlow
