/*
 * Works on plain rectangles and keeps nothing between calls. One function matches windows to grid
 * cells by how much they overlap; the other takes a set of occupied cell indices, finds the cells
 * that face each other closely enough and computes where the button between them belongs.
 */
#include "services/arrangement/SwapPairs.h"

#include <algorithm>
#include <cmath>

namespace wendlow {

namespace {

constexpr double kMinCoverage = 0.8;
constexpr double kMaxSizeRatio = 1.3;
constexpr double kMinFacing = 40;

}  // namespace

QMap<int, int> claimedCells(const QList<QRectF>& windows, const QList<QRectF>& cellFrames) {
    QMap<int, int> claims;
    for (int i = 0; i < windows.size(); ++i) {
        const QRectF& w = windows[i];
        for (int j = 0; j < cellFrames.size(); ++j) {
            // A window behind one that already claimed this cell goes on to the later cells, so
            // the order of the windows decides who wins.
            if (claims.contains(j)) continue;
            const QRectF& c = cellFrames[j];
            // Written as a negation so that a NaN size is skipped as well as zero; the area is a
            // divisor below.
            if (!(c.width() > 0) || !(c.height() > 0)) continue;
            const QRectF overlap = w.intersected(c);
            if (overlap.isEmpty()) continue;
            const double cellArea = c.width() * c.height();
            const double coverage = overlap.width() * overlap.height() / cellArea;
            // For a 100 × 100 cell, a window of 120 × 100 over it has ratio 1.2 and claims it; one
            // of 140 × 100 covers it fully too, but fails at 1.4.
            const double sizeRatio = w.width() * w.height() / cellArea;
            if (coverage >= kMinCoverage && sizeRatio <= kMaxSizeRatio) {
                claims.insert(j, i);
                break;
            }
        }
    }
    return claims;
}

QMap<QString, SwapPair> swapPairs(const QList<QRectF>& cellFrames, const QSet<int>& occupied, double gap,
                                  const QString& displayKey) {
    QMap<QString, SwapPair> pairs;
    // A gap of 8 gives 22, so edges up to 22 pt apart still count as neighbours.
    const double tolerance = 2 * gap + 6;
    // A QSet has no defined order; sorting makes the first index the lower one, so each pair has a
    // single key.
    QList<int> indices(occupied.begin(), occupied.end());
    std::sort(indices.begin(), indices.end());
    for (int ai = 0; ai < indices.size(); ++ai) {
        for (int bi = ai + 1; bi < indices.size(); ++bi) {
            const int a = indices[ai];
            const int b = indices[bi];
            if (a < 0 || b < 0 || a >= cellFrames.size() || b >= cellFrames.size()) continue;
            const QRectF& A = cellFrames[a];
            const QRectF& B = cellFrames[b];
            const double top = std::max(A.top(), B.top());
            const double bottom = std::min(A.bottom(), B.bottom());
            const double left = std::max(A.left(), B.left());
            const double right = std::min(A.right(), B.right());
            const bool aLeftOfB = std::abs(A.right() - B.left()) <= tolerance;
            const bool bLeftOfA = std::abs(B.right() - A.left()) <= tolerance;
            const bool aAboveB = std::abs(A.bottom() - B.top()) <= tolerance;
            const bool bAboveA = std::abs(B.bottom() - A.top()) <= tolerance;
            QPointF center;
            QString symbol;
            // Cells that meet only at a corner share no stretch of 40 pt in either direction and
            // give no pair.
            if (bottom - top >= kMinFacing && (aLeftOfB || bLeftOfA)) {
                const double x = aLeftOfB ? (A.right() + B.left()) / 2 : (B.right() + A.left()) / 2;
                center = QPointF(x, (top + bottom) / 2);
                symbol = QStringLiteral("arrow.left.arrow.right");
            } else if (right - left >= kMinFacing && (aAboveB || bAboveA)) {
                const double y = aAboveB ? (A.bottom() + B.top()) / 2 : (B.bottom() + A.top()) / 2;
                center = QPointF((left + right) / 2, y);
                symbol = QStringLiteral("arrow.up.arrow.down");
            } else {
                continue;
            }
            pairs.insert(QStringLiteral("%1-%2-%3").arg(displayKey).arg(a).arg(b), SwapPair{a, b, A, B, center, symbol});
        }
    }
    return pairs;
}

}  // namespace wendlow
