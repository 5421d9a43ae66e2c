#pragma once

#include "services/layoutmodel/WindowGridLayout.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

namespace wendlow {

// The rules of the grid toolbar, its all-layouts popup and its tour, as plain functions.
// Rectangles are global top-left coordinates unless said otherwise.

// The popup's list: every layout that is not built in, then the built-ins, each group in
// stored order.
QList<WindowGridLayout> allLayoutsPopupOrder(const QList<WindowGridLayout>& layouts);

// The popup's frame: 300 wide, count × 46 + 62 high (at most 420), centred on the anchor and
// kept 8 inside the visible frame (the left limit wins), its bottom edge 10 above the anchor.
QRectF allLayoutsPopupFrame(const QRectF& anchor, int layoutCount, const QRectF& visibleFrame);
inline constexpr double kAllLayoutsPopupWidth = 300;
inline constexpr double kAllLayoutsRowHeight = 46;

// "4 cells · 2 apps": the cell count and, when the valid app assignments name any, the
// number of distinct apps.
QString layoutDetailText(const WindowGridLayout& layout);

// The question above the toolbar's tab while a layout's delete waits for confirmation.
QString layoutDeleteQuestion(const QString& title, int spaceCount);

// The gap slider's value as stored: the nearest whole point, halves away from zero.
double roundedGap(double value);

// The tour's spotlight around a target, in the overlay's coordinates (the screen's top left
// is the origin), 6 larger on every side.
QRectF tourSpotlightRect(const QRectF& target, const QRectF& screenFrame);

// Where the tour's card stands for a spotlight in an overlay `panelWidth` wide: its frame
// (cardWidth × 220, content at the bottom, its bottom 4 above the spotlight), and how far the
// nub under it is shifted from the card's centre to point at the spotlight.
struct TourCardPlacement {
    QRectF frame;
    double nubOffset = 0;
    bool operator==(const TourCardPlacement&) const = default;
};
TourCardPlacement tourCardPlacement(const QRectF& spotlight, double panelWidth, double cardWidth = 300);
inline constexpr double kTourCardHeight = 220;

}  // namespace wendlow
