// Placing tray windows into grid cells (a dropped card or a number key over a hovered card)
// and closing a window from its card.

#include "services/core/Log.h"
#include "services/core/SpaceTracker.h"
#include "services/layoutmodel/GridGeometry.h"
#include "services/sidetray/WindowSideTray.h"
#include "services/sidetray/WindowSideTrayRules.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/arrangement/WindowTilingEngine.h"
#include "services/windowlayout/WindowTilingManager.h"

#include <coroutine>

namespace wendlow {

namespace {

// The pause between showing the placement indicator and starting the drop.
constexpr std::chrono::milliseconds kPlacementDelay{120};
// The pause between pressing a close button and checking whether the window is gone. A window that
// takes longer counts as still open.
constexpr std::chrono::milliseconds kCloseSettle{700};

}  // namespace

// Only the tray's own screen loses the strips for the tray and the toolbar; on another screen the
// cells fill the whole work area. With a work area of 1440 × 900 at the origin, the tray's screen
// uses 1168 × 718 from (256, 16).
QRectF WindowSideTray::trayCellFrame(const platform::ScreenInfo& screen, const QRectF& fraction) const {
    QRectF area = screen.visibleFrame;
    if (active_ && screenFrame_ && *screenFrame_ == screen.frame) area = WindowSideTrayRules::trayGridArea(area);
    return gridCellFrame(fraction, area, WindowTilingManager::shared().gap());
}

// Checks everything first, then records the placement as if it had worked and starts runPlacement,
// which puts the old state back if the drop fails. Only one placement runs at a time.
void WindowSideTray::place(quint32 windowID, const platform::ScreenInfo& screen, const QRectF& frame,
                           const QRectF& fraction) {
    WindowTilingManager& manager = WindowTilingManager::shared();
    // A placement that cannot start says why: a card let go over a cell must never vanish quietly.
    const auto refuse = [windowID](const char* why) {
        WLOG(QStringLiteral("[WindowSideTray] not placed id=%1: %2").arg(windowID).arg(QLatin1String(why)));
    };
    if (!active_) return refuse("the tray is closed");
    if (placing_) return refuse("another window is being placed");
    if (manager.busy()) return refuse("the grid is busy");
    if (!records_.contains(windowID)) return refuse("the window is no longer in the tray");
    if (!platform_.screens) return refuse("no screens");
    std::optional<LayoutDisplay> display;
    // The display is found by an exact match of work areas, so a ScreenInfo read before the work
    // area changed is refused.
    for (const LayoutDisplay& d : LayoutDisplay::currentDisplays(*platform_.screens))
        if (d.visibleFrame.rect() == screen.visibleFrame) {
            display = d;
            break;
        }
    if (!display) return refuse("its screen is gone");
    // All refusals lie above this line. From here runPlacement must be started, since it is what
    // clears placing_ again.
    placing_ = true;
    WindowTilingDragController::shared().showPlacementIndicator(QStringLiteral("Placing…"), frame);
    const TileWindow record = records_.value(windowID);
    std::optional<WindowTrayPlacement> earlier;
    // Kept so that a failed move returns the window to the cell it already had, not to the
    // unplaced state.
    if (placed_.contains(windowID)) earlier = placed_.value(windowID);
    // While it moves, the window is not among the sharp ones. Whether it was is remembered for the
    // way back.
    const bool wasSharp = sharpWindowIDs_.remove(windowID);
    updateBackdropHoles();
    const qint64 spaceID = SpaceTracker::shared().currentSpaceID(display->uuid);
    placed_.insert(windowID, WindowTrayPlacement{record, fraction, *display, spaceID});
    auto run = std::make_shared<Run>();
    placementTask_ = run;
    emit stateChanged();
    runPlacement(run, session_, record, frame, *display, fraction, earlier, wasSharp).start(work_, [] {});
}

// The arguments are taken by value because the coroutine runs on after place has returned.
// session_ is compared again after each wait, since the tray may have been closed or reopened
// meanwhile.
Async<void> WindowSideTray::runPlacement(std::shared_ptr<Run> run, QUuid session, TileWindow record, QRectF frame,
                                         LayoutDisplay display, QRectF fraction,
                                         std::optional<WindowTrayPlacement> earlier, bool wasSharp) {
    co_await pause(*platform_.scheduler, kPlacementDelay);
    if (active_ && session_ == session) {
        const bool ok = co_await WindowTilingManager::shared().drop(record, frame, display, true, false, fraction);
        // If the session has changed, placed_ and sharpWindowIDs_ no longer belong to this run, so
        // neither success nor failure is written into them.
        if (session_ == session) {
            if (ok) {
                sharpWindowIDs_.insert(record.id);
            } else {
                // Undoes the early entry made by place: the earlier cell comes back, or the entry
                // goes if there was none.
                if (earlier)
                    placed_.insert(record.id, *earlier);
                else
                    placed_.remove(record.id);
                if (wasSharp) sharpWindowIDs_.insert(record.id);
            }
            updateBackdropHoles();
        }
    }
    // Reached whether the drop worked, failed or was skipped; otherwise each later placement would
    // be refused.
    placing_ = false;
    if (session_ == session) WindowTilingDragController::shared().hidePlacementIndicator();
    emit stateChanged();
    // Comes last, so whoever waits for this run finds the state settled.
    run->complete();
}

// Asks the surfaces for the card under the mouse, then checks that the tray still has a record of
// its window.
std::optional<quint32> WindowSideTray::hoveredCardWindowID() const {
    if (!active_ || !panelShown_ || !surfaces_ || !platform_.input) return std::nullopt;
    const std::optional<quint32> id = surfaces_->cardAt(platform_.input->mouseLocation());
    if (!id || !hasRecord(*id)) return std::nullopt;
    return id;
}

void WindowSideTray::placeHoveredWindow(int index) {
    if (const std::optional<quint32> window = hoveredCardWindowID()) placeWindow(*window, index);
}

// The index counts from 0 in the order of the open grid's cells, while the log shows it from 1. An
// index beyond the last cell is ignored, and so is a call with no open grid.
void WindowSideTray::placeWindow(quint32 windowID, int index) {
    if (!hasRecord(windowID)) return;
    const std::optional<WindowGridLayout> layout = WindowTilingManager::shared().openGridLayout();
    if (!layout || index < 0 || index >= layout->cells.size()) return;
    const std::optional<platform::ScreenInfo> screen = sessionScreen();
    if (!screen) return;
    hideHoverPreview();
    const QRectF cell = layout->cells[index];
    // Both forms are handed on: the frame in points says where the window goes, the fraction is
    // what the placement records.
    const QRectF frame = trayCellFrame(*screen, cell);
    WLOG(QStringLiteral("[WindowSideTray] keyboard slot=%1 id=%2").arg(index + 1).arg(windowID));
    place(windowID, *screen, frame, cell);
}

// The completion is called at once when the close is refused and otherwise at the end of runClose.
// It does not say whether the window was closed. closing_ keeps a second request for the same
// window from starting.
void WindowSideTray::closeWindow(quint32 windowID, std::function<void()> completion) {
    if (!active_ || placing_ || WindowTilingManager::shared().busy() || !accessibilityTrusted() ||
        closing_.contains(windowID) || !records_.contains(windowID)) {
        if (completion) completion();
        return;
    }
    closing_.insert(windowID);
    hideHoverPreview(windowID);
    runClose(session_, records_.value(windowID), std::move(completion)).start(work_, [] {});
}

// Brings the window forward, presses its close button, waits, and only then looks whether it has
// gone. The card is removed on that last check, not on the press.
Async<void> WindowSideTray::runClose(QUuid session, TileWindow record, std::function<void()> completion) {
    WindowTilingManager& manager = WindowTilingManager::shared();
    WindowTilingEngine& engine = manager.engine();
    if (platform_.workspace) platform_.workspace->activate(record.pid);
    co_await engine.raise(record);
    // If the tray closed or changed session during the raise, the button is not pressed.
    if (active_ && session_ == session) {
        const bool pressed = co_await engine.pressCloseButton(record);
        if (!pressed) {
            showMessage(closeFailedMessage);
        } else {
            co_await pause(*platform_.scheduler, kCloseSettle);
            if (active_ && session_ == session) {
                // A window still there after the wait keeps its record and card; the grid is
                // closed before the message appears.
                if (engine.windowStillExists(record)) {
                    manager.closeGrid(false);
                    showMessage(finishClosingMessage);
                } else {
                    records_.remove(record.id);
                    placed_.remove(record.id);
                    trayCards_.removeIf([&](const WindowSideTrayCardEntry& e) { return e.window.id == record.id; });
                    // The tray is rendered again only while cards remain. When the last one goes,
                    // the grid closes instead of showing an empty tray.
                    if (!trayCards_.isEmpty()) {
                        if (const auto screen = sessionScreen()) renderTray(*screen, true);
                    } else {
                        manager.closeGrid(true);
                    }
                    WLOG(QStringLiteral("[WindowSideTray] closed id=%1").arg(record.id));
                    emit stateChanged();
                }
            }
        }
    }
    // Runs on each outcome, so the same window can be closed again after a failed attempt.
    closing_.remove(record.id);
    if (completion) completion();
}

}  // namespace wendlow
