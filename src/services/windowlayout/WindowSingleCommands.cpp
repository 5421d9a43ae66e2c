// Dropping a window into a cell and exchanging two windows' cells.

#include "services/core/Log.h"
#include "services/layoutmodel/GridGeometry.h"
#include "services/layoutmodel/TraceText.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/arrangement/WindowTilingEngine.h"
#include "services/windowlayout/WindowSingleCommands.h"
#include "services/windowlayout/WindowTilingManager.h"

namespace wendlow {

const QString WindowSingleCommands::overlapsNearbyCellsMessage =
    QStringLiteral("This window cannot shrink to fit the cell, so it overlaps nearby cells.");
const QString WindowSingleCommands::cannotSwapMessage =
    QStringLiteral("These two windows can't swap: one doesn't fit the other cell.");
const QString WindowSingleCommands::swapWindowsMissingMessage = QStringLiteral("Couldn't find both windows to swap.");
const QString WindowSingleCommands::noOriginalPositionMessage =
    QStringLiteral("There is no original position for this window.");
const QString WindowSingleCommands::originalDisplayGoneMessage =
    QStringLiteral("The original display is no longer available.");
const QString WindowSingleCommands::originalRestoreFailedMessage =
    QStringLiteral("The app could not restore this window\u2019s original position.");
const QString WindowSingleCommands::originalRestoredMessage = QStringLiteral("Original position restored.");
const QString WindowSingleCommands::needAnotherDisplayMessage =
    QStringLiteral("Connect another display to move windows between screens.");
const QString WindowSingleCommands::noSwapPartnerMessage =
    QStringLiteral("There is no window on the other display to swap with.");
const QString WindowSingleCommands::displaysSwappedMessage = QStringLiteral("Windows swapped between displays.");
const QString WindowSingleCommands::displaySwapRolledBackMessage =
    QStringLiteral("Swap failed; both windows were returned to their previous positions.");
const QString WindowSingleCommands::displaySwapRollbackRefusedMessage = QStringLiteral(
    "Swap failed and an app refused the rollback. Use Restore original size & position for the affected window.");

namespace {

QString flag(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// Callers build the text before this check, so their arguments are evaluated even when verbose
// logging is off.
void trace(const QString& line) {
    if (verboseLogging()) WLOG(QStringLiteral("[WindowAXTrace] ") + line);
}

constexpr double kSwapGlideSeconds = 0.3;

}  // namespace

WindowSingleCommands::WindowSingleCommands(WindowTilingManager& manager, platform::Platform& platform)
    : manager_(manager), platform_(platform) {}

// Assigns each window to its single best display, so one that spans two screens is listed for just
// one of them. Input order is kept, which matters because callers take the first match.
QList<TileWindow> WindowSingleCommands::windowsOnDisplay(const QList<TileWindow>& windows, const LayoutDisplay& display,
                                                        const QList<LayoutDisplay>& displays) {
    QList<TileWindow> on;
    for (const TileWindow& w : windows) {
        const std::optional<LayoutDisplay> best = LayoutDisplay::bestDisplay(w.frame, displays);
        // Displays are compared by visible frame. A window without a best display is left out.
        if (best && best->visibleFrame == display.visibleFrame) on.append(w);
    }
    return on;
}

void WindowSingleCommands::activateApp(qint64 pid, quint32 windowID) {
    trace(QStringLiteral("activate.begin id=%1 pid=%2").arg(windowID).arg(pid));
    // A refused activation is only traced; the drop still counts as placed.
    const bool accepted = platform_.workspace->activate(pid);
    trace(QStringLiteral("activate.end id=%1 success=%2").arg(windowID).arg(flag(accepted)));
}

void WindowSingleCommands::hidePlacementIndicator() { WindowTilingDragController::shared().hidePlacementIndicator(); }

// Holds the busy gate from the checks to finishDrop and returns whether the window was placed,
// regardless of how activating or raising it went.
Async<bool> WindowSingleCommands::drop(TileWindow window, QRectF target, LayoutDisplay display, bool allowConstrainedSize,
                                      bool requireCellFit, std::optional<QRectF> learningFraction, CancelToken cancel) {
    // Nothing suspends between this test and setBusy(true), so no other command on the main thread
    // can take the gate in between. A rejected drop shows no message.
    if (!manager_.tilingEnabled() || manager_.busy() || cancel.isCancelled() || !manager_.canControlWindows()) {
        trace(QStringLiteral("drop.rejected id=%1 busy=%2 cancelled=%3")
                  .arg(window.id)
                  .arg(flag(manager_.busy()), flag(cancel.isCancelled())));
        co_return false;
    }
    manager_.spaceLayouts().noteRecentLayoutOnDisplay(std::nullopt);
    const qint64 startedAt = platform_.scheduler->monotonicMs();
    trace(QStringLiteral("drop.begin id=%1 pid=%2 target=%3").arg(window.id).arg(window.pid).arg(TraceText::rect(target)));
    manager_.setBusy(true);

    // The first false turns off failure messages, so a failed drop is logged instead.
    const bool placed = co_await manager_.place(window, target, display, false, allowConstrainedSize, requireCellFit);
    trace(QStringLiteral("drop.placed id=%1 success=%2 cancelled=%3")
              .arg(window.id)
              .arg(flag(placed), flag(cancel.isCancelled())));
    if (!placed) {
        // Every unsuccessful placement goes through reconciliation, not only a cancelled one.
        manager_.reconcileInterruptedPlacement(window, target);
    } else if (!cancel.isCancelled()) {
        // Only this mode lets a window keep a size larger than its cell, so only here is the
        // overlap explained to the user.
        if (allowConstrainedSize && !requireCellFit) {
            const std::optional<QRectF> actual = manager_.engine().readFrame(window.element);
            if (actual && !frameFitsWithin(*actual, target)) manager_.setMessage(overlapsNearbyCellsMessage);
        }
        if (learningFraction) manager_.learnPlacement(*learningFraction, window);
        activateApp(window.pid, window.id);
        co_await manager_.engine().raise(window, cancel);
    }
    // The drop may have moved the window a hotkey cycle was following, so the next press starts a
    // new cycle.
    manager_.placements().clearSnapCycle();
    // No path returns between setBusy(true) and this call; a new early return there would leave
    // the manager busy.
    manager_.finishDrop(window.id, startedAt);
    co_return placed;
}

// Exchanges the dragged window with the one in the target cell. Whenever no exchange is possible
// it falls back to a plain drop, which tests the gate again and rejects the drop itself if needed.
Async<bool> WindowSingleCommands::dropSwapping(TileWindow window, QRectF target, LayoutDisplay display,
                                              std::optional<QRectF> previousFrame, QList<QRectF> cellFrames,
                                              std::optional<QRectF> learningFraction, CancelToken cancel) {
    // Captures by reference, which holds because each use is awaited inside this coroutine, while
    // its parameters are alive. The flags let a window that can't shrink overlap its neighbours.
    auto plainDrop = [&] { return drop(window, target, display, true, false, learningFraction, cancel); };
    if (!manager_.tilingEnabled() || manager_.busy() || cancel.isCancelled() || !manager_.canControlWindows() || !previousFrame)
        co_return co_await plainDrop();
    // The cell the dragged window came from, found by its frame before the drag. The occupant is
    // sent to this whole cell, not to the dragged window's exact former frame.
    std::optional<QRectF> home;
    for (const QRectF& cell : cellFrames)
        if (frameOccupiesCell(*previousFrame, cell)) {
            home = cell;
            break;
        }
    // Without a home cell there is nowhere to send the occupant, and a drop back on the own cell
    // has nothing to exchange.
    if (!home || frameMatchesLoosely(*home, target)) co_return co_await plainDrop();

    const QList<LayoutDisplay> displays = LayoutDisplay::currentDisplays(*platform_.screens);
    const QList<TileWindow> visible = co_await manager_.engine().visibleWindows();
    std::optional<TileWindow> occupant;
    // The dragged window may already lie over the target, so it is excluded by id. The first other
    // match is taken.
    for (const TileWindow& w : windowsOnDisplay(visible, display, displays))
        if (w.id != window.id && frameOccupiesCell(w.frame, target)) {
            occupant = w;
            break;
        }
    // The lookup gave other commands a turn: test the gate again right before taking it.
    if (!occupant || cancel.isCancelled() || manager_.busy()) co_return co_await plainDrop();

    manager_.setBusy(true);
    WLOG(QStringLiteral("[WindowTiling] drop.swap dragged=%1 occupant=%2").arg(window.id).arg(occupant->id));
    // If the exchange fails, the dragged window goes back to its frame before the drag and the
    // occupant to its listed frame.
    const bool swapped =
        co_await swapPlace(window, *previousFrame, target, *occupant, occupant->frame, *home, display);
    // No reconciliation follows a failure here, because swapPlace has already tried to put both
    // windows back.
    if (swapped && !cancel.isCancelled()) {
        if (learningFraction) manager_.learnPlacement(*learningFraction, window);
        platform_.workspace->activate(window.pid);
        co_await manager_.engine().raise(window, cancel);
    }
    manager_.placements().clearSnapCycle();
    manager_.setBusy(false);
    co_return swapped;
}

// Both windows must fit their new cells, or both are sent home. The caller must already hold the
// busy gate and release it afterwards, as this method does not touch it.
Async<bool> WindowSingleCommands::swapPlace(TileWindow a, QRectF aHome, QRectF aTarget, TileWindow b, QRectF bHome,
                                           QRectF bTarget, LayoutDisplay display) {
    // The glide does not decide the outcome; the place calls below set the frames and check the
    // fit.
    if (manager_.animateArrange()) {
        QList<WindowTilingEngine::Move> moves;
        moves.append({a, aTarget});
        moves.append({b, bTarget});
        co_await manager_.engine().animate(moves, kSwapGlideSeconds);
    }
    // Requires a cell fit and keeps single failures quiet, so the user sees one swap message. The
    // second window is placed only once the first one fits.
    bool placed = co_await manager_.place(a, aTarget, display, false, false, true);
    if (placed) placed = co_await manager_.place(b, bTarget, display, false, false, true);
    if (placed) co_return true;
    // Both windows are sent back even if the second was never placed, since the glide may have
    // moved it. The cell fit is not required on the way home, and the results are ignored.
    WLOG(QStringLiteral("[WindowTiling] swap.cancelled a=%1 b=%2").arg(a.id).arg(b.id));
    (void)co_await manager_.place(a, aHome, display, false, false, false);
    (void)co_await manager_.place(b, bHome, display, false, false, false);
    manager_.setMessage(cannotSwapMessage);
    co_return false;
}

void WindowSingleCommands::swapWindows(const QRectF& firstCell, const QRectF& secondCell, const LayoutDisplay& display) {
    WLOG(QStringLiteral("[Swap] request tiling=%1 busy=%2").arg(flag(manager_.tilingEnabled()), flag(manager_.busy())));
    if (!manager_.tilingEnabled() || manager_.busy() || !manager_.canControlWindows()) return;
    // Taken now rather than in the posted work, so a second request arriving before that work runs
    // is refused. swapCellWindows releases it.
    manager_.setBusy(true);
    manager_.setMessage(QString());
    // Without the glide, the indicator over both cells shows that a swap is under way.
    if (!manager_.animateArrange())
        WindowTilingDragController::shared().showPlacementIndicator(QStringLiteral("Swapping\u2026"),
                                                                     firstCell.united(secondCell));
    // The cells and the display are copied into the closure, because the caller's references may
    // be gone when it runs.
    platform_.scheduler->post([this, firstCell, secondCell, display] {
        swapCellWindows(firstCell, secondCell, display).start(work_, [] {});
    }, &manager_);
}

// Finds the window in each cell and exchanges them. It expects swapWindows to have set busy, and
// clears it at the end.
Async<void> WindowSingleCommands::swapCellWindows(QRectF firstCell, QRectF secondCell, LayoutDisplay display) {
    const QList<LayoutDisplay> displays = LayoutDisplay::currentDisplays(*platform_.screens);
    const QList<TileWindow> visible = co_await manager_.engine().visibleWindows();
    const QList<TileWindow> on = windowsOnDisplay(visible, display, displays);
    std::optional<TileWindow> a, b;
    for (const TileWindow& w : on)
        if (frameOccupiesCell(w.frame, firstCell)) {
            a = w;
            break;
        }
    // The second search skips the first window, so one that occupies both cells is not paired with
    // itself.
    if (a)
        for (const TileWindow& w : on)
            if (w.id != a->id && frameOccupiesCell(w.frame, secondCell)) {
                b = w;
                break;
            }
    if (!a || !b) {
        // Nothing has moved yet at this point, so there is nothing to put back.
        manager_.setMessage(swapWindowsMissingMessage);
    } else if (co_await swapPlace(*a, a->frame, secondCell, *b, b->frame, firstCell, display)) {
        co_await manager_.engine().raise(*a);
        co_await manager_.engine().raise(*b);
    }
    // Reached after a missing window, a failed swap and a successful one alike. Hiding the
    // indicator is also requested when the glide was used and none was shown.
    manager_.setBusy(false);
    hidePlacementIndicator();
}

}  // namespace wendlow
