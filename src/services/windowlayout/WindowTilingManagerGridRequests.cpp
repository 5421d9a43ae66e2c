// Requests of the on-screen grid and the side tray in WindowTilingManager: expanding the
// tray's placements, going back to the grid, the window the grid's keyboard moves act on and
// the grid attachments' entry points.

#include "services/core/Log.h"
#include "services/core/SpaceTracker.h"
#include "services/layoutmodel/GridGeometry.h"
#include "services/layoutmodel/TraceText.h"
#include "services/windowlayout/WindowGridAttachments.h"
#include "services/windowlayout/WindowTrayPort.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/arrangement/WindowTilingEngine.h"
#include "services/windowlayout/WindowTilingManager.h"

namespace wendlow {

namespace {

// A display without an identifier is the same only when everything else is.
bool sameDisplay(const LayoutDisplay& a, const LayoutDisplay& b) {
    // If just one side has an identifier the displays differ, even when everything else matches.
    if (a.uuid || b.uuid) return a.uuid && b.uuid && *a.uuid == *b.uuid;
    return a == b;
}

}  // namespace

bool WindowTilingManager::windowControlTrusted() const {
    // Without a capabilities object the answer is no, so callers stop before touching a window.
    return platform_.capabilities && platform_.capabilities->canMoveOtherWindows();
}

void WindowTilingManager::requestGridAttachmentUpdate(const QList<QRectF>& cells, bool follow, bool sync) {
    attachments_->requestGridAttachmentUpdate(cells, follow, sync);
}

void WindowTilingManager::resetGridAttachments() { attachments_->resetGridAttachments(); }

QSet<int> WindowTilingManager::attachedCells(const QRectF& onDisplayWork) const {
    return attachments_->attachedCells(onDisplayWork);
}

// Takes the list by value, which keeps the placements alive in the coroutine while it is
// suspended. The manager stays busy for the whole batch, so a second batch started meanwhile
// returns at once.
Async<void> WindowTilingManager::finishTrayPlacements(QList<WindowTrayPlacement> placements) {
    if (busy() || !windowControlTrusted()) co_return;
    setBusy(true);
    for (const WindowTrayPlacement& placement : placements) {
        // Asked again for each window, since control may be withdrawn during the wait for the
        // previous one. Breaking out, not returning, still reaches the call that clears the busy
        // flag.
        if (!windowControlTrusted()) break;
        std::optional<LayoutDisplay> display;
        // The displays are read afresh for each placement, so the target is computed from the
        // present visible frame and not from the one stored with the placement. A display that has
        // gone skips just that window.
        for (const LayoutDisplay& d : LayoutDisplay::currentDisplays(*platform_.screens))
            if (sameDisplay(d, placement.display)) {
                display = d;
                break;
            }
        if (!display) continue;
        // A window is skipped if its display has switched to another Space since it was put in the
        // tray.
        if (SpaceTracker::shared().currentSpaceID(display->uuid) != placement.spaceID) continue;
        const QRectF target = gridCellFrame(placement.fraction, display->visibleFrame.rect(), gap());
        const bool placed = co_await place(placement.window, target, *display, false, true, false);
        WLOG(QStringLiteral("[WindowSideTray] expanded id=%1 success=%2 target=%3")
                 .arg(placement.window.id)
                 .arg(placed ? QStringLiteral("true") : QStringLiteral("false"), TraceText::rect(target)));
    }
    setBusy(false);
}

void WindowTilingManager::showGridFromTray() {
    WindowTrayPort& tray = WindowTrayPort::shared();
    if (!tray.active() || busy()) return;
    tray.finish(true);
    // Without an open grid the command ends here, with the tray finished and the repeat action
    // unchanged.
    if (!dropLayout_) return;
    setRepeatAction({WindowRepeatAction::Kind::manual, dropLayout_->id});
    WindowTilingDragController::shared().gridStateChanged();
}

Async<std::optional<TileWindow>> WindowTilingManager::frontWindowForMove() {
    rememberExternalFrontmostApp();
    if (!lastExternalPID_) co_return std::nullopt;
    // Copied before the first wait, because the member may change while the coroutine is suspended
    // and the lookup must stay with one application.
    const qint64 pid = *lastExternalPID_;
    const QList<TileWindow> windows = co_await engine().visibleWindows();
    co_return co_await engine().focusedWindow(pid, windows);
}

}  // namespace wendlow
