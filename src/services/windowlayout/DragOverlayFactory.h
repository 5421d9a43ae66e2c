#pragma once

#include "services/layoutmodel/WindowTile.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

namespace wendlow {

// The overlay panels a window drag shows, as the drag controller drives them. Frames are
// global top-left coordinates. Each surface is made once, hidden, and kept for the run; hiding
// a hidden surface does nothing. The views decide how a change looks (fades, glides, the
// reduced-motion forms); the controller decides what shows where.
class DragOverlaySurface {
public:
    virtual ~DragOverlaySurface() = default;
    virtual bool isVisible() const = 0;
    // Ordered out at once.
    virtual void hide() = 0;
};

// The tinted frame where the window will land, with a caption naming the target.
class DropPreviewSurface : public DragOverlaySurface {
public:
    // The caption; the label is touched only when the text differs.
    virtual void setTitle(const QString& title) = 0;
    // Shows the preview over `frame`: a hidden one grows into place, a shown one glides there.
    // With `reduceMotion` it jumps and the badge does not settle.
    virtual void moveTo(const QRectF& frame, bool reduceMotion) = 0;
};

// The faint outline of the zone nearest the pointer, over one screen's work area.
class DropGuideSurface : public DragOverlaySurface {
public:
    // Covers `workArea` (no redraw of its own).
    virtual void place(const QRectF& workArea) = 0;
    // The pointer relative to the work area's origin, the zone the drag targets now and the
    // wide-columns setting; redraws.
    virtual void update(QPointF pointer, std::optional<WindowTile> selected, bool wideColumns) = 0;
    // Shows a hidden guide, fading in unless `reduceMotion`.
    virtual void show(bool reduceMotion) = 0;
};

// The small spinner tile saying "Placing…", "Swapping…" or "Arranging…".
class PlacementIndicatorSurface : public DragOverlaySurface {
public:
    // Centres the tile on `over`, sets its text and accessible name, starts the spinner and
    // shows it.
    virtual void show(const QString& text, const QString& accessibleName, const QRectF& over) = 0;
};

// The dark mask over a work area while its windows are arranged.
class ArrangementMaskSurface : public DragOverlaySurface {
public:
    virtual void show(const QRectF& frame) = 0;
};

// Makes the drag overlays; the app installs the views' implementation. Without one the
// controller keeps its state and draws nothing.
class DragOverlayFactory {
public:
    virtual ~DragOverlayFactory() = default;
    // `hint` is the fixed line under the caption.
    virtual std::unique_ptr<DropPreviewSurface> makePreview(const QString& hint) = 0;
    virtual std::unique_ptr<DropGuideSurface> makeGuide() = 0;
    virtual std::unique_ptr<PlacementIndicatorSurface> makePlacementIndicator() = 0;
    virtual std::unique_ptr<ArrangementMaskSurface> makeArrangementMask() = 0;
};

}  // namespace wendlow
