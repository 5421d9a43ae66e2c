// Keyboard and picker placement: Option with an arrow or a digit moves the front window of
// another app into a cell of the open grid, and a window chosen in the cell picker goes into
// its cell. At most one such placement runs; a newer one cancels it.

#include "services/core/Log.h"
#include "services/arrangement/CellMatching.h"
#include "services/layoutmodel/GridGeometry.h"
#include "services/windowlayout/WindowTrayPort.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/windowlayout/WindowTilingManager.h"

namespace wendlow {

// The returned function gives two optional cell indexes, where the window is and where it should
// go. Only the side is captured; the geometry comes from runKeyboardMove once the front window is
// known.
WindowTilingDragController::CellPick WindowTilingDragController::arrowPick(GridMergeSide side) {
    return [side](const QList<QRectF>& cells, const QRectF& frame, const QRectF& work) {
        const CellMove move = cellMoveTarget(frame, side, cells, work);
        return std::pair{move.current, move.target};
    };
}

// The index counts from 0: with four cells, 3 picks the last, while 4 or -1 gives no target and
// ends as "no such cell". The window's current cell is matched all the same, for the progress
// text.
WindowTilingDragController::CellPick WindowTilingDragController::numberPick(int index) {
    return [index](const QList<QRectF>& cells, const QRectF& frame, const QRectF& work) {
        const std::optional<int> target = index >= 0 && index < cells.size() ? std::optional<int>(index) : std::nullopt;
        return std::pair{matchingCellIndex(frame, cells, {}, work), target};
    };
}

void WindowTilingDragController::moveFrontWindow(const QString& label, CellPick pick) {
    WindowTilingManager& tiling = WindowTilingManager::shared();
    if (!tilingGridIsOpen() || editingGrid || tiling.busy() || tracking || WindowTrayPort::shared().active() ||
        gridTourActive())
        return;
    // The layout is copied now and travels with the move, so the index picked later refers to the
    // cells shown at the key press even if the grid changes meanwhile.
    const std::optional<WindowGridLayout> layout = overlayLayout();
    if (!layout) return;
    if (placementTask) placementTask->cancel();
    auto task = std::make_shared<DragTask>();
    // The new task is stored before the work starts. The older run then sees that it has been
    // replaced, and a run that finishes inside start() can still clear its own entry.
    placementTask = task;
    runKeyboardMove(task, generation, *layout, label, std::move(pick)).start(work_, [] {});
}

// The arguments are taken by value because the coroutine can be suspended after moveFrontWindow
// has returned, when references to that call's locals would dangle.
Async<void> WindowTilingDragController::runKeyboardMove(std::shared_ptr<DragTask> task, qint64 expected,
                                                        WindowGridLayout layout, QString label, CellPick pick) {
    WindowTilingManager& tiling = WindowTilingManager::shared();
    const std::optional<TileWindow> window = co_await tiling.frontWindowForMove();
    std::optional<LayoutDisplay> display;
    if (window && platform_.screens)
        display = LayoutDisplay::bestDisplay(window->frame, LayoutDisplay::currentDisplays(*platform_.screens));
    if (!window || !display) {
        progress(QStringLiteral("move: no front window"));
    } else {
        const QRectF work = display->visibleFrame.rect();
        QList<QRectF> cellFrames;
        // Cells are fractions of the work area and become screen rectangles here, with the gap
        // applied. The order is kept, so one index serves both cellFrames and layout.cells.
        for (const QRectF& cell : std::as_const(layout.cells)) cellFrames.append(gridCellFrame(cell, work, tiling.gap()));
        const auto [current, target] = pick(cellFrames, window->frame, work);
        if (!target) {
            progress(QStringLiteral("move window=%1 %2: no such cell").arg(window->id).arg(label));
        } else if (!task->isCancelled()) {
            // Reached only if no newer placement cancelled this one during the window lookup; a
            // cancelled run shows no indicator and moves nothing. The text counts cells from 1:
            // index 2 reads as cell 3, and a window in no cell reads as a dash.
            progress(QStringLiteral("move window=%1 %2 cell %3 -> %4")
                         .arg(window->id)
                         .arg(label, current ? QString::number(*current + 1) : QStringLiteral("-"))
                         .arg(*target + 1));
            showPlacementIndicator(QStringLiteral("Placing\u2026"), cellFrames[*target]);
            // The token goes along so that a cancel can still reach the drop while it is awaited.
            co_await tiling.dropSwapping(*window, cellFrames[*target], *display, window->frame, cellFrames,
                                         layout.cells[*target], task->token());
        }
    }
    // A replaced run must not clear the entry of the run that replaced it, so both the generation
    // and the task itself have to match.
    if (generation == expected && placementTask == task) placementTask.reset();
    hidePlacementIndicatorIfGeneration(expected);
}

void WindowTilingDragController::placePicked(const TileWindow& window, int cell, const platform::ScreenInfo& screen) {
    WindowTilingManager& tiling = WindowTilingManager::shared();
    if (!tilingGridIsOpen() || tiling.busy()) return;
    const std::optional<WindowGridLayout> layout = overlayLayout();
    // The index counts from 0 and is tested against the layout shown now, not the one the picker
    // was opened with.
    if (!layout || cell < 0 || cell >= layout->cells.size() || !platform_.screens) return;
    const QRectF area = screen.visibleFrame;
    std::optional<LayoutDisplay> display;
    // The picker's screen is matched to a display by its visible frame. If none has the same
    // frame, for instance because the usable area has changed, nothing is placed.
    for (const LayoutDisplay& d : LayoutDisplay::currentDisplays(*platform_.screens))
        if (d.visibleFrame.rect() == area) {
            display = d;
            break;
        }
    if (!display) return;
    const QRectF target = gridCellFrame(layout->cells[cell], area, tiling.gap());
    progress(QStringLiteral("picker place window=%1 cell=%2").arg(window.id).arg(cell + 1));
    if (placementTask) placementTask->cancel();
    auto task = std::make_shared<DragTask>();
    placementTask = task;
    // Shown before the work starts, because the run ends by hiding the indicator; the other way
    // round, a run that finished inside start() would leave it on screen.
    showPlacementIndicator(QStringLiteral("Placing\u2026"), target);
    runPickerPlacement(task, generation, window, target, *display, layout->cells[cell]).start(work_, [] {});
}

// The target is settled before the coroutine begins, so there is no lookup to wait for first, and
// cancelling works through the token given to the drop.
Async<void> WindowTilingDragController::runPickerPlacement(std::shared_ptr<DragTask> task, qint64 expected,
                                                           TileWindow window, QRectF target, LayoutDisplay display,
                                                           QRectF fraction) {
    co_await WindowTilingManager::shared().drop(window, target, display, true, false, fraction, task->token());
    if (generation == expected && placementTask == task) placementTask.reset();
    hidePlacementIndicatorIfGeneration(expected);
}

}  // namespace wendlow
