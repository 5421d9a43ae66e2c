// Sending the front window to a cell and restoring a window's original frame.

#include "services/core/Log.h"
#include "services/layoutmodel/GridGeometry.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/arrangement/WindowTilingEngine.h"
#include "services/windowlayout/WindowSingleCommands.h"
#include "services/windowlayout/WindowTilingManager.h"

namespace wendlow {

// Tries in order: the following cell on a repeat, a free cell of the app, the app's first cell
// even if occupied, the first free cell, the first cell after the current one, the first
// candidate. `currentCell` counts only while `currentUnknown` is false. With 4 cells, current 1,
// the rest occupied and no app cells, the answer is cell 2 with `swap` set.
std::optional<WindowSingleCommands::CellChoice> WindowSingleCommands::sendToCellTargetIndex(
    int cellCount, const QList<QStringList>& cellApps, const QSet<int>& occupied, const QString& bundleID,
    int currentCell, bool currentUnknown, bool isRepeat) {
    if (cellCount <= 0) return std::nullopt;
    QList<int> candidates;
    for (int i = 0; i < cellCount; ++i)
        if (currentUnknown || i != currentCell) candidates.append(i);
    // Reached with a single cell that already holds the window. Past this point a known current
    // cell means at least two cells, so the repeat step below cannot land on the cell it started
    // from.
    if (candidates.isEmpty()) return std::nullopt;
    auto choice = [&](int index) { return CellChoice{index, occupied.contains(index)}; };

    // A repeat ignores app cells and free cells, otherwise it could bounce between the same two.
    // From cell 3 of 4 it goes to (3 + 1) % 4 = 0.
    if (isRepeat && !currentUnknown) return choice((currentCell + 1) % cellCount);
    if (!bundleID.isEmpty()) {
        QList<int> appCells;
        // `cellApps` may be shorter than the grid; cells beyond its end count as having no apps.
        for (int i : candidates)
            if (i < cellApps.size() && cellApps[i].contains(bundleID)) appCells.append(i);
        if (!appCells.isEmpty()) {
            for (int i : appCells)
                if (!occupied.contains(i)) return choice(i);
            return choice(appCells.first());
        }
    }
    for (int i : candidates)
        if (!occupied.contains(i)) return choice(i);
    if (!currentUnknown)
        for (int i : candidates)
            if (i > currentCell) return choice(i);
    // Reached when every candidate is occupied and none follows the current cell (last cell of a
    // full grid), or when the current cell is unknown.
    return choice(candidates.first());
}

// The checks hold for this moment only. The work itself is posted and runs later inside `work_`,
// which is why `runSendToCell` looks at `busy` again before it takes the flag.
void WindowSingleCommands::sendFrontWindowToCell() {
    if (!manager_.tilingEnabled() || manager_.busy() || !manager_.canControlWindows()) return;
    platform_.scheduler->post([this] { runSendToCell().start(work_, [] {}); }, &manager_);
}

// Works out which cells are occupied and which one holds the window, lets `sendToCellTargetIndex`
// choose, then takes one of three ways: a direct swap when the window is in no cell,
// `dropSwapping` when it comes from a cell, a plain `drop` when the target is free.
Async<void> WindowSingleCommands::runSendToCell() {
    const std::optional<WindowPlacements::TargetWindow> target = co_await manager_.targetWindow();
    if (!target) co_return;
    const TileWindow window = target->window;
    const LayoutDisplay display = target->display;
    const WindowGridLayout layout = manager_.arrangeLayout(display.uuid);
    const QRectF visible = display.visibleFrame.rect();
    QList<QRectF> cellFrames;
    // Same order as `layout.cells`, so one index addresses the pixel frame here, the unit cell
    // used for learning and the cell's app list.
    for (const QRectF& cell : layout.cells) cellFrames.append(gridCellFrame(cell, visible, manager_.gap()));

    const QList<LayoutDisplay> displays = LayoutDisplay::currentDisplays(*platform_.screens);
    const QList<TileWindow> visibleWindows = co_await manager_.engine().visibleWindows();
    QList<TileWindow> others;
    // The window being sent must not block its own target, and this process's own windows do not
    // make a cell occupied.
    for (const TileWindow& w : windowsOnDisplay(visibleWindows, display, displays))
        if (w.id != window.id && w.pid != platform_.workspace->ownPid()) others.append(w);

    QSet<int> occupied;
    for (int i = 0; i < cellFrames.size(); ++i)
        for (const TileWindow& w : others)
            if (frameOccupiesCell(w.frame, cellFrames[i])) {
                occupied.insert(i);
                break;
            }
    std::optional<int> current;
    for (int i = 0; i < cellFrames.size() && !current; ++i)
        if (frameOccupiesCell(window.frame, cellFrames[i])) current = i;
    // Compared with where the window sits now, not just with what was sent last: a window moved
    // away since then starts a fresh choice.
    const bool isRepeat = current && lastSend_ && lastSend_->window == window.id && lastSend_->cell == *current;

    const QMap<int, QStringList> validApps = layout.validApps();
    QList<QStringList> cellApps;
    for (int i = 0; i < cellFrames.size(); ++i) cellApps.append(validApps.value(i));
    // The 0 for a missing cell is a filler; `currentUnknown` is true in that case and keeps it
    // from being read.
    const std::optional<CellChoice> chosen = sendToCellTargetIndex(int(cellFrames.size()), cellApps, occupied,
                                                                   window.bundleID, current.value_or(0), !current, isRepeat);
    if (!chosen) co_return;
    auto flag = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    WLOG(QStringLiteral("[SendToCell] window=%1 %2 -> %3 swap=%4 repeat=%5")
             .arg(window.id)
             .arg(current ? QString::number(*current) : QStringLiteral("-"))
             .arg(chosen->index)
             .arg(flag(chosen->swap), flag(isRepeat)));
    // Stored before the move is tried. After a refused move the window is not in this cell, so the
    // next send fails the `isRepeat` test and chooses afresh.
    lastSend_ = LastSend{window.id, chosen->index};
    const QRectF targetFrame = cellFrames[chosen->index];
    const QRectF fraction = layout.cells[chosen->index];

    // `dropSwapping` needs a previous cell to send the occupant to. Without one, the occupant gets
    // the window's present frame instead.
    if (!current && chosen->swap) {
        std::optional<TileWindow> occupant;
        for (const TileWindow& w : others)
            if (frameOccupiesCell(w.frame, targetFrame)) {
                occupant = w;
                break;
            }
        if (occupant) {
            // The lookups above gave other commands a turn: take `busy` only when it is free
            // (a running command keeps it, and this send ends quietly).
            if (manager_.busy()) co_return;
            // `swapPlace` leaves the flag to its caller, so it is held across the swap and the
            // raise, and cleared below whether or not the swap worked.
            manager_.setBusy(true);
            const bool swapped =
                co_await swapPlace(window, window.frame, targetFrame, *occupant, occupant->frame, window.frame, display);
            if (swapped) {
                // `drop` learns and raises on its own; on this path both have to be done here, and
                // only after a successful swap.
                manager_.learnPlacement(fraction, window);
                co_await manager_.engine().raise(window);
            }
            manager_.setBusy(false);
            co_return;
        }
    } else if (current && chosen->swap) {
        (void)co_await dropSwapping(window, targetFrame, display, window.frame, cellFrames, fraction);
        co_return;
    }
    if (!manager_.animateArrange())
        WindowTilingDragController::shared().showPlacementIndicator(QStringLiteral("Placing\u2026"), targetFrame);
    (void)co_await drop(window, targetFrame, display, true, false, fraction);
    // Reached after a refused drop as well, so the indicator cannot stay on screen.
    hidePlacementIndicator();
}

// Applies the frame through the engine rather than `place`, as the display roll-back does: a
// restored frame is not a tiling placement.
Async<void> WindowSingleCommands::restoreOriginalFrame() {
    const std::optional<WindowPlacements::TargetWindow> target = co_await manager_.targetWindow();
    if (!target) {
        manager_.setMessage(noOriginalPositionMessage);
        co_return;
    }
    const TileWindow window = target->window;
    const auto original = manager_.placements().originals().constFind(window.id);
    // A remembered frame belongs to one element; a different window carrying the same id must not
    // inherit it.
    if (original == manager_.placements().originals().cend() || original->window.element != window.element) {
        manager_.setMessage(noOriginalPositionMessage);
        co_return;
    }
    // Copied out before the `co_await` below, so nothing after it depends on the iterator into
    // `originals`.
    const QRectF remembered = original->frame;
    // The display is looked up from the remembered frame, not from the window's present one, so a
    // window that has since changed displays goes back to the display it came from.
    const std::optional<LayoutDisplay> display =
        LayoutDisplay::bestDisplay(remembered, LayoutDisplay::currentDisplays(*platform_.screens));
    if (!display) {
        manager_.setMessage(originalDisplayGoneMessage);
        co_return;
    }
    const QRectF visible = display->visibleFrame.rect();
    const bool moved = co_await manager_.engine().apply(window, mapFrame(remembered, visible, visible), false);
    if (!moved) {
        manager_.setMessage(originalRestoreFailedMessage);
        co_return;
    }
    // Forgotten only after success: a refused restore keeps the original frame for another try.
    // Dropping the intent keeps a later screen change from pulling the window back to its tiled
    // place.
    manager_.placements().removeOriginal(window.id);
    manager_.placements().removeIntent(window.id);
    manager_.placements().clearSnapCycle();
    manager_.setMessage(originalRestoredMessage);
}

}  // namespace wendlow
