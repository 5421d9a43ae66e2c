// The release: whether it places the window and where, and the placement that hands the
// window to the tiling manager after a short delay, unless something newer happened.

#include "platform/KeyCodes.h"
#include "services/core/Log.h"
#include "services/layoutmodel/GridGeometry.h"
#include "services/layoutmodel/TraceText.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/windowlayout/WindowTilingManager.h"

#include <QLineF>

namespace wendlow {

namespace {

using platform::Modifier::Shift;
QLatin1String text(bool b) { return QLatin1String(boolText(b)); }

}  // namespace

// Takes what the placement needs into locals, ends the gesture with reset(), then starts
// runPlacement() on those copies. The gesture's members can't be relied on after the reset, so
// their order here matters. Without a target the release still ends the gesture.
void WindowTilingDragController::finish(const QString& trigger) {
    if (!tracking) return;
    WindowTilingManager& tiling = WindowTilingManager::shared();
    const bool gridOpen = tilingGridIsOpen();
    const QPointF at = pointer();
    // The last moment to confirm a drag whose moves nobody reported.
    if (!moved && candidate) {
        // Both distances must be exceeded. A pointer moved by (6, 8) has gone exactly 10 and
        // doesn't count. A resize from the right or bottom edge leaves the top-left corner in
        // place, so it isn't taken for a move here.
        if (const std::optional<QRectF> now = currentCandidateFrame())
            if (QLineF(at, origin).length() > 10 && QLineF(now->topLeft(), candidate->frame.topLeft()).length() > 5)
                moved = true;
    }
    const bool tap = tiling.dragActivation() == QLatin1String("tap");
    // An open grid replaces both the tap or hold condition and the drag setting. A confirmed,
    // uncancelled move, no pending hold re-arm and enabled tiling are needed either way.
    const bool armed = moved && !cancelled && !holdRearmRequired &&
                       (gridOpen || (tap && tapActive) || (!tap && holdModifierDown())) &&
                       (gridOpen || tiling.dragEnabled()) && tiling.tilingEnabled();
    const std::optional<DropTarget> target = armed ? dropTarget(at) : std::nullopt;
    const quint32 buttons = platform_.input ? platform_.input->pressedMouseButtons() : 0;
    trace(QStringLiteral("finish trigger=%1 elapsedMs=%2 moved=%3 cancelled=%4 armed=%5 selected=%6 currentCGFrame=%7 "
                         "left=%8 right=%9")
              .arg(trigger)
              .arg(nowMs() - gestureStartedAt)
              .arg(text(moved), text(cancelled), text(armed), text(target.has_value()),
                   TraceText::optional(currentCandidateFrame(), [](const QRectF& r) { return TraceText::rect(r); }),
                   text(buttons & 1), text(buttons & 2)));
    // Must precede the exchange below, so that a resolution started only now is also handed to the
    // placement.
    if (target) requestWindowResolution();
    // Read before reset(), because with the grid closed the layout is there only while the targets
    // are armed.
    const std::optional<WindowGridLayout> layout = overlayLayout();
    // Shift held while dropping onto the open grid asks for a swap with the cell's occupant.
    const std::optional<QRectF> previousFrame =
        gridOpen && (currentFlags() & Shift) && candidate ? std::optional<QRectF>(candidate->frame) : std::nullopt;
    const bool targetsVisible = dropTargetsVisible();
    const bool wantsIndicator = gridOpen || targetsVisible;
    const std::optional<TileWindow> dragged = window;
    // Taken out so that the reset does not cancel it: the placement may wait for it.
    const std::shared_ptr<DragResolution> pending = std::exchange(resolutionTask, {});
    reset();
    // Targets shown with the grid closed turn into an open grid after the release, even when
    // nothing is placed.
    if (targetsVisible) tiling.openGrid(tiling.currentLayout());
    if (!target) {
        // No placement will wait for this result, and the member no longer holds it for anyone
        // else to cancel.
        if (pending) pending->cancel();
        return;
    }
    // Read after reset(), which increments the generation. A value taken earlier would make the
    // placement find itself stale and skip.
    const qint64 expected = generation;
    const QString label = gestureLabel();
    if (wantsIndicator) showPlacementIndicator(QStringLiteral("Placing\u2026"), target->frame);
    WLOG(QStringLiteral("[WindowDragTrace] gesture=%1 placement.queued generation=%2 id=%3 lookupPending=%4 frame=%5")
             .arg(label)
             .arg(expected)
             .arg(dragged ? dragged->id : 0)
             .arg(text(pending != nullptr), TraceText::rect(target->frame)));
    auto task = std::make_shared<DragTask>();
    placementTask = task;
    runPlacement(task, expected, label, dragged, pending, *target, layout, previousFrame).start(work_, [] {});
}

// The parameters are taken by value because the coroutine runs on after finish() has returned and
// its locals are gone.
Async<void> WindowTilingDragController::runPlacement(std::shared_ptr<DragTask> task, qint64 expected, QString label,
                                                     std::optional<TileWindow> dragged,
                                                     std::shared_ptr<DragResolution> pending, DropTarget target,
                                                     std::optional<WindowGridLayout> layout,
                                                     std::optional<QRectF> previousFrame) {
    const bool delayed =
        co_await task->delay(*platform_.scheduler, std::chrono::milliseconds(kReleaseDelayMs), this);
    if (!delayed) {
        WLOG(QStringLiteral("[WindowDragTrace] gesture=%1 placement.cancelled during release delay").arg(label));
        hidePlacementIndicatorIfGeneration(expected);
        co_return;
    }
    // Waits only when the window was still unknown at release. This can take time, so staleness is
    // checked after it, not before.
    if (!dragged && pending) dragged = co_await pending->wait();
    const quint32 buttons = platform_.input ? platform_.input->pressedMouseButtons() : 0;
    // Bit 1 is the left button and bit 2 the right: a mask of 2 skips the placement, a mask of 4
    // does not. Without an input monitor the mask is 0 and doesn't hold the placement back.
    if (!dragged || generation != expected || task->isCancelled() || (buttons & 3)) {
        WLOG(QStringLiteral("[WindowDragTrace] gesture=%1 placement.skipped currentGeneration=%2 expectedGeneration=%3 "
                            "cancelled=%4 resolved=%5 left=%6 right=%7")
                 .arg(label)
                 .arg(generation)
                 .arg(expected)
                 .arg(text(task->isCancelled()), text(dragged.has_value()), text(buttons & 1), text(buttons & 2)));
        // A newer generation may be showing its own indicator, which must stay.
        hidePlacementIndicatorIfGeneration(expected);
        co_return;
    }
    WLOG(QStringLiteral("[WindowDragTrace] gesture=%1 placement.dispatch id=%2").arg(label).arg(dragged->id));
    progress(QStringLiteral("drop window=%1 tile=%2").arg(dragged->id).arg(target.key));
    WindowTilingManager& tiling = WindowTilingManager::shared();
    // With a layout, the drop also gets each cell's frame on the target display, in the order of
    // the layout's cells, and the frame to swap back to if Shift was held.
    if (layout) {
        QList<QRectF> cellFrames;
        for (const QRectF& cell : std::as_const(layout->cells))
            cellFrames.append(gridCellFrame(cell, target.display.visibleFrame.rect(), tiling.gap()));
        co_await tiling.dropSwapping(*dragged, target.frame, target.display, previousFrame, cellFrames,
                                     target.fraction, task->token());
    } else {
        co_await tiling.drop(*dragged, target.frame, target.display, false, false, target.fraction, task->token());
    }
    // A drop was carried out, whether or not the window could take the frame.
    if (!task->isCancelled()) emit windowDroppedIntoGrid();
    WLOG(QStringLiteral("[WindowDragTrace] gesture=%1 placement.finished id=%2 cancelled=%3")
             .arg(label)
             .arg(dragged->id)
             .arg(text(task->isCancelled())));
    // Comparing the task as well keeps an older placement from clearing the handle of a newer one,
    // which would then no longer be cancellable through it.
    if (generation == expected && placementTask == task) placementTask.reset();
    hidePlacementIndicatorIfGeneration(expected);
}

}  // namespace wendlow
