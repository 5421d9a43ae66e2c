// Hover over the open grid: one hub keeps every grid panel in step with the pointer and the
// drag under way (the hovered cell, the drop decorations, the idle pick hint, Shift-drag swap
// targets, attached cells), and shows or hides the swap buttons and the picker's launchers.

#include "platform/KeyCodes.h"
#include "services/windowlayout/DropZones.h"
#include "services/windowlayout/GridBadgeRules.h"
#include "services/layoutmodel/GridGeometry.h"
#include "services/windowlayout/WindowTrayPort.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/windowlayout/WindowTilingManager.h"

namespace wendlow {

// Gates both the idle pick hint in updateGridHover and the launchers in updateCellPickLaunchers.
// The setting must be on and the grid open, with neither kind of grid editing under way and no
// side tray session, since those states put clicks on the cells to other uses.
bool WindowTilingDragController::quickPickAvailable() const {
    return WindowTilingManager::shared().quickPickEnabled() && tilingGridIsOpen() && !liveGridEditing() &&
           !editingGrid && !WindowTrayPort::shared().active();
}

// Runs at the end of updateGridPanels, and alone when the grid is unchanged, so the grid timer
// brings it round on its ticks. Values that are the same for the whole pass are read once before
// the loop; the panels then differ only by their own frame and screen.
void WindowTilingDragController::updateGridHover() {
    updateSlotHotkeys();
    const QPointF at = pointer();
    updateSideTrayBackdropHoles();
    const std::optional<ScreenSwapPair> pair = swapPair(at);
    const QList<platform::ScreenInfo> all = screens();
    const WindowTilingManager& tiling = WindowTilingManager::shared();
    const bool quickPick = quickPickAvailable();
    const bool dragging = tracking && moved;
    const bool motionReduced = reduceMotion();
    for (GridPanel& panel : gridPanels_) {
        GridPanelSurface* view = panel.surface.get();
        if (!view || panel.trayGrid) continue;
        view->setDropTargetsVisible((dragging && !cancelled) || quickPick || liveGridEditing(), motionReduced);
        // With quick pick available the hint shows while no drag is moving, and again once a
        // moving drag is cancelled. A live drag (dragging true, cancelled false) gives false, so
        // the hint and the drop feedback do not show together.
        view->setIdlePick(!quickPick ? false : dragging ? cancelled : true);
        // pair->screen is an index into the list swapPair read for itself, so it is checked
        // against this list before use. A panel counts as that screen's when its frame equals
        // either the full frame or the work area.
        const bool pairHere = pair && pair->screen < all.size() &&
                              (all[pair->screen].frame == panel.frame || all[pair->screen].visibleFrame == panel.frame);
        view->setSwap(pairHere ? std::optional<GridSwapPair>(pair->pair) : std::nullopt);
        view->setSwapTargets(swapTargets(panel.screen));
        view->setAttachedCells(tiling.attachedCells(panel.screen.visibleFrame));
        if (panel.frame.contains(at) && !(tracking && cancelled)) {
            // The hit test works in the panel's own coordinates: with a panel starting at x 1920,
            // a pointer at x 2000 becomes x 80 inside it.
            const QPointF local = at - panel.frame.topLeft();
            const QRectF bounds(QPointF(0, 0), panel.frame.size());
            // A cell chosen by number wins over the one under the pointer, which is hit-tested
            // only when no number is set.
            std::optional<int> cell = numberedSlot;
            if (!cell)
                cell = gridCellHit(view->layout().cells, bounds, view->gap(), tiling.dropAnywhereInCell(), local);
            view->setHovered(cell, local, motionReduced);
        } else {
            // Passing empty values takes the highlight off a panel the pointer has left, and off
            // the panel under it once the drag is cancelled.
            view->setHovered(std::nullopt, std::nullopt, motionReduced);
        }
    }
    updateSwapButtons(at);
    updateCellPickLaunchers();
}

// Finds the two cells a Shift-drag would exchange: the one the dragged window occupies and the one
// aimed at. It gives nothing unless the drag has moved, is not cancelled, Shift is down, and
// another window occupies the target cell.
std::optional<WindowTilingDragController::ScreenSwapPair> WindowTilingDragController::swapPair(QPointF at) {
    if (!tracking || !moved || cancelled || !(currentFlags() & platform::Modifier::Shift) || !candidate)
        return std::nullopt;
    const std::optional<WindowGridLayout> layout = overlayLayout();
    if (!layout) return std::nullopt;
    const QList<platform::ScreenInfo> all = screens();
    int index = -1;
    for (int i = 0; i < all.size(); ++i)
        if (all[i].contains(at)) {
            index = i;
            break;
        }
    if (index < 0) return std::nullopt;
    const WindowTilingManager& tiling = WindowTilingManager::shared();
    const QRectF work = all[index].visibleFrame;
    std::optional<int> target = numberedSlot;
    if (!target && work.contains(at)) target = gridCellHit(layout->cells, work, tiling.gap(), tiling.dropAnywhereInCell(), at);
    // A numbered slot does not come from the hit test, so it is checked against the layout's cell
    // count before it indexes frames below.
    if (!target || *target < 0 || *target >= layout->cells.size()) return std::nullopt;
    // Cells become frames on the pointer's screen only, so source and target belong to the same
    // screen. A dragged window that occupies no cell there yields no pair.
    QList<QRectF> frames;
    for (const QRectF& c : std::as_const(layout->cells)) frames.append(gridCellFrame(c, work, tiling.gap()));
    std::optional<int> source;
    for (int i = 0; i < frames.size() && !source; ++i)
        if (frameOccupiesCell(candidate->frame, frames[i])) source = i;
    // Aiming at the window's own cell is no swap.
    if (!source || *source == *target) return std::nullopt;
    for (const QRectF& other : loadSwapOccupants())
        if (frameOccupiesCell(other, frames[*target])) return ScreenSwapPair{index, {*source, *target}};
    return std::nullopt;
}

// Collects the cells of one screen that a Shift-drag could swap with, under the same drag
// conditions as swapPair but without regard to the pointer. If the dragged window occupies cell 0
// of four and another window occupies cell 2, the result is {2}.
QSet<int> WindowTilingDragController::swapTargets(const platform::ScreenInfo& screen) {
    if (!tracking || !moved || cancelled || !(currentFlags() & platform::Modifier::Shift) || !candidate) return {};
    const std::optional<WindowGridLayout> layout = overlayLayout();
    if (!layout) return {};
    const double gap = WindowTilingManager::shared().gap();
    QList<QRectF> frames;
    for (const QRectF& c : std::as_const(layout->cells)) frames.append(gridCellFrame(c, screen.visibleFrame, gap));
    std::optional<int> source;
    for (int i = 0; i < frames.size() && !source; ++i)
        if (frameOccupiesCell(candidate->frame, frames[i])) source = i;
    if (!source) return {};
    QSet<int> out;
    const QList<QRectF> others = loadSwapOccupants();
    for (int j = 0; j < frames.size(); ++j) {
        if (j == *source) continue;
        // One occupant is enough to make a cell a target, so the search stops at the first.
        for (const QRectF& other : others)
            if (frameOccupiesCell(other, frames[j])) {
                out.insert(j);
                break;
            }
    }
    return out;
}

// The window list is read on the first call and kept in swapOccupants, because hover updates ask
// for it repeatedly, once per panel and again in swapPair. Until swapOccupants is reset, windows
// that move or open are not noticed here.
QList<QRectF> WindowTilingDragController::loadSwapOccupants() {
    if (!candidate) return {};
    if (swapOccupants) return *swapOccupants;
    QList<QRectF> frames;
    // Only windows on layer 0 with valid bounds count, and the dragged window is left out so it
    // cannot be its own swap partner.
    if (platform_.windowControl)
        for (const platform::ServerWindow& w : platform_.windowControl->serverWindowList())
            if (w.layer == 0 && w.number != candidate->id && w.bounds.isValid()) frames.append(w.bounds);
    swapOccupants = frames;
    return frames;
}

// Shows the swap buttons for the screen under the pointer while the grid is idle: no editing,
// drag, tray session, tour or busy manager. Any path that does not return early ends in hiding
// them.
void WindowTilingDragController::updateSwapButtons(QPointF at) {
    const WindowTilingManager& tiling = WindowTilingManager::shared();
    const bool gridOpen = tilingGridIsOpen();
    if (gridOpen && !liveGridEditing() && !tracking && !WindowTrayPort::shared().active() && !gridTourActive() &&
        !tiling.busy())
        if (const std::optional<WindowGridLayout> layout = overlayLayout())
            for (const platform::ScreenInfo& s : screens()) {
                if (!s.contains(at)) continue;
                // The buttons need a panel that fills the screen's whole work area. The tray's
                // inset drop grid does not match this comparison.
                for (const GridPanel& panel : gridPanels_)
                    if (panel.frame == s.visibleFrame) {
                        updateSwapButtonsFor(*layout, s, tiling.gap());
                        return;
                    }
                break;
            }
    // A button under the pointer stays, so a click on it lands.
    if (gridOpen && swapButtonsContain(at)) return;
    hideSwapButtons();
}

// Keeps the picker's launchers matched to the panels. When picking is not possible, an open picker
// is closed too, not just the launchers hidden.
void WindowTilingDragController::updateCellPickLaunchers() {
    const std::optional<WindowGridLayout> layout = overlayLayout();
    if (!quickPickAvailable() || tracking || gridTourActive() || !layout) {
        hideCellPickLaunchers();
        closeCellPicker(true);
        return;
    }
    const GridStyle style = WindowTilingManager::shared().gridStyle();
    QList<CellPickCircle> circles;
    for (size_t n = 0; n < gridPanels_.size(); ++n) {
        const GridPanel& panel = gridPanels_[n];
        if (panel.trayGrid) continue;
        // A panel without a surface falls back on the overlay layout and the manager's gap, so its
        // circles can still be placed.
        const QList<QRectF> cells = panel.surface ? panel.surface->layout().cells : layout->cells;
        const double gap = panel.surface ? panel.surface->gap() : WindowTilingManager::shared().gap();
        const QList<QRectF> squares =
            GridBadgeRules::launcherCircles(cells, QRectF(QPointF(0, 0), panel.frame.size()), gap, style);
        // The circles come back in panel coordinates and are moved to the screen here. The id
        // joins panel and cell index, so cell 3 of panel 1 is "1-3", and equal cells on two
        // screens stay distinct.
        for (int i = 0; i < squares.size(); ++i)
            circles.append({QStringLiteral("%1-%2").arg(n).arg(i), i, squares[i].translated(panel.frame.topLeft()),
                            panel.screen});
    }
    showCellPickLaunchers(circles);
}

}  // namespace wendlow
