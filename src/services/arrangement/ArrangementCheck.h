#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace wendlow {

// Decisions about whole sets of windows on one work area: the smart window-to-cell
// assignment, whether windows sit where they were sent, and the next alternative
// arrangement on a repeated smart arrange. Pure functions, no state.
class ArrangementCheck {
public:
    struct RepairWindow {
        QRectF frame;
        QString bundleID;
    };
    // Pairs (cell index, window index into the windows given), sorted by cell.
    using Plan = QList<QPair<int, int>>;
    // Pairs (cell index, window number): one complete assignment.
    using Variant = QList<QPair<int, quint32>>;
    struct VariantChoice {
        Variant variant;
        std::optional<int> index;  // none for a made-up variant
        bool fallbackRotation = false;
        bool changes = false;
        bool operator==(const VariantChoice&) const = default;
    };
    // The extra cost of putting window `window` into cell `cell`.
    using ExtraCost = std::function<double(int window, int cell)>;

    // Windows that fill a cell keep it (best fit first); then windows mostly in a cell get it
    // (windows whose app the layout names for that cell first); the rest at least cost.
    static Plan assignWindows(const QList<RepairWindow>& windows, const QList<QRectF>& cells,
                              const QMap<int, QStringList>& apps, const QRectF& workArea,
                              const ExtraCost& extraCost = {});
    // Whether every edge is within `edgeTolerance` points, or the IoU reaches `minimumOverlap`.
    static bool framesAgree(const QRectF& a, const QRectF& b, double edgeTolerance, double minimumOverlap);
    // Not empty, and every pair agrees within 12 points or with an IoU of 0.95.
    static bool allFramesAgree(const QList<QPair<QRectF, QRectF>>& pairs);
    // The first variant from `start` on (wrapping) that differs from `current`; when none
    // does, the start variant with the windows of the cells not in `fixedCells` rotated one
    // step. None for an empty list.
    static std::optional<VariantChoice> nextVariant(const QList<Variant>& variants, int start,
                                                    const QHash<quint32, int>& current, const QSet<int>& fixedCells);
};

}  // namespace wendlow
