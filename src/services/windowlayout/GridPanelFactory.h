#pragma once

#include "services/layoutmodel/WindowGridLayout.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace wendlow {

// A cell pair shown as the pending Shift-drag swap: the cell the dragged window fills and the
// occupied cell it would change places with.
struct GridSwapPair {
    int source = 0;
    int target = 0;
    bool operator==(const GridSwapPair&) const = default;
};

// One screen's grid panel as the drag controller drives it: over a work area (global
// top-left coordinates), above every window on every desktop, never focused, click-through
// unless it accepts the mouse. It draws the cells of one layout in the tiling manager's grid
// style with numbered badges, drop spots, hints and the swap marker.
//
// The state the hover hub decides is kept here, so that each setter can tell a change from a
// repeat: a setter that gets the value it already holds does nothing; a change calls the
// view's matching redraw.
class GridPanelSurface {
public:
    virtual ~GridPanelSurface() = default;

    // Covers `frame` and orders the panel front.
    virtual void place(const QRectF& frame) = 0;
    // Ordered out at once; the panel is not used again.
    virtual void hide() = 0;
    // Clicks reach the panel (live editing, the side tray's drop grid) or pass through.
    virtual void setAcceptsMouse(bool accepts) = 0;
    // True for the side tray's drop grid, which shows no layout of its own.
    virtual bool isTrayGrid() const { return false; }
    // Takes the keyboard (the grid was opened from it): its cells become the keyboard's, and
    // it gives the keyboard back when it goes. False when it cannot.
    virtual bool takeKeyboard() { return false; }

    // Shows `layout` with `gap`; with `editing` the live editor lies over the cells. Nothing
    // hovered afterwards.
    void update(const WindowGridLayout& layout, bool editing, double gap) {
        layout_ = layout;
        editing_ = editing;
        gap_ = gap;
        hovered_.reset();
        layoutChanged();
    }
    // The grid style changed: badges and cells are drawn again.
    virtual void refreshStyle() = 0;

    const WindowGridLayout& layout() const { return layout_; }
    bool editing() const { return editing_; }
    double gap() const { return gap_; }

    // --- hover state ---
    std::optional<int> hovered() const { return hovered_; }
    bool dropTargetsVisible() const { return dropTargetsVisible_; }
    bool idlePick() const { return idlePick_; }
    const std::optional<GridSwapPair>& swap() const { return swap_; }
    const QSet<int>& swapTargets() const { return swapTargets_; }
    const QSet<int>& attachedCells() const { return attachedCells_; }

    // Fades the drop decorations (spots, hints, badges) in or out; at once with `reduceMotion`.
    void setDropTargetsVisible(bool visible, bool reduceMotion) {
        if (visible == dropTargetsVisible_) return;
        dropTargetsVisible_ = visible;
        fadeTargets(visible, reduceMotion);
    }
    void setIdlePick(bool on) {
        if (on == idlePick_) return;
        idlePick_ = on;
        redrawTargets();
    }
    void setSwap(const std::optional<GridSwapPair>& pair) {
        if (pair == swap_) return;
        swap_ = pair;
        redrawInk();
        redrawTargets();
    }
    void setSwapTargets(const QSet<int>& cells) {
        if (cells == swapTargets_) return;
        swapTargets_ = cells;
        redrawTargets();
    }
    void setAttachedCells(const QSet<int>& cells) {
        if (cells == attachedCells_) return;
        attachedCells_ = cells;
        redrawInk();
    }
    // The hovered cell and the pointer in panel coordinates (none: outside); the badges lean
    // towards a nearby pointer unless `reduceMotion`, and a newly hovered badge springs.
    void setHovered(std::optional<int> cell, std::optional<QPointF> pointer, bool reduceMotion) {
        const bool changed = cell != hovered_;
        hovered_ = cell;
        if (changed) {
            redrawInk();
            redrawTargets();
        }
        pointerMoved(pointer, changed, reduceMotion);
    }

    // --- the live editor laid over the cells ---

    // Clears a pending cell-removal choice of the live editor; true when there was one.
    virtual bool clearPendingRemoval() { return false; }

protected:
    virtual void layoutChanged() = 0;
    virtual void fadeTargets(bool visible, bool reduceMotion) = 0;
    virtual void redrawInk() = 0;
    virtual void redrawTargets() = 0;
    virtual void pointerMoved(std::optional<QPointF> pointer, bool hoveredChanged, bool reduceMotion) = 0;

private:
    WindowGridLayout layout_;
    bool editing_ = false;
    double gap_ = 0;
    std::optional<int> hovered_;
    bool dropTargetsVisible_ = false;
    bool idlePick_ = false;
    std::optional<GridSwapPair> swap_;
    QSet<int> swapTargets_;
    QSet<int> attachedCells_;
};

// One screen's toolbar panel under the grid (the layout row, the arrange button, the gap).
class GridToolbarSurface {
public:
    virtual ~GridToolbarSurface() = default;
    // Covers `frame` (global top-left) and orders the panel front.
    virtual void place(const QRectF& frame) = 0;
    virtual void hide() = 0;
};

// Makes the grid's panels; the app installs the views' implementation. Without one the
// controller keeps its state and shows nothing.
class GridPanelFactory {
public:
    virtual ~GridPanelFactory() = default;
    // A grid panel showing `layout`; hidden until placed.
    virtual std::unique_ptr<GridPanelSurface> makeGridPanel(const WindowGridLayout& layout, bool editing,
                                                            double gap) = 0;
    // The side tray's drop grid for the screen whose frame is `screenFrame`.
    virtual std::unique_ptr<GridPanelSurface> makeTrayGridPanel(const QRectF& screenFrame) = 0;
    // The toolbar of the display with this UUID (none: a screen no display matches).
    virtual std::unique_ptr<GridToolbarSurface> makeToolbar(const std::optional<QString>& displayUUID) = 0;
};

}  // namespace wendlow
