// The grid panels: which layout the on-screen grid shows, on which screens and where, when
// the panels are rebuilt and when only updated, what opening and closing the grid does, and
// the 0.1 s grid timer that keeps the panels in step while the grid is open.

#include "services/core/Log.h"
#include "services/windowlayout/GridHotkeyRules.h"
#include "services/layoutmodel/TraceText.h"
#include "services/windowlayout/WindowTrayPort.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/windowlayout/WindowTilingManager.h"

#include <algorithm>
#include <chrono>

namespace wendlow {

namespace {


// The side tray leaves a band on the left and at the bottom of its screen's work area.
constexpr double kTrayLeft = 256;
constexpr double kTrayBottom = 166;
// Taken off at the top and at the right, the two sides without a tray band.
constexpr double kTrayMargin = 16;
constexpr double kToolbarHeight = 360;
constexpr double kToolbarMaxWidth = 1000;
// Taken off the width as a whole; as the toolbar is centred, a narrow screen keeps 24 free on each
// side.
constexpr double kToolbarInset = 48;
constexpr double kToolbarBottom = 18;

// The text goes into the signature in updateGridPanels, so two frames count as the same there when
// they print the same.
QString frameText(const QRectF& r) {
    return QStringLiteral("{{%1, %2}, {%3, %4}}").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

}  // namespace

// An ordinary grid fills the work area; the tray's grid leaves room for the bands. A work area of
// 1920 by 1040 at the origin gives the tray grid x 256, y 16, width 1648 and height 858.
QRectF WindowTilingDragController::gridPanelFrame(const platform::ScreenInfo& screen, bool trayScreen) {
    const QRectF v = screen.visibleFrame;
    if (!trayScreen) return v;
    return QRectF(v.x() + kTrayLeft, v.y() + kTrayMargin, v.width() - kTrayLeft - kTrayMargin,
                  v.height() - kTrayBottom - kTrayMargin);
}

// Centred, and resting above the bottom edge of the work area. For 1920 by 1040 at the origin the
// width is min(1872, 1000) = 1000, which puts the toolbar at x 460 and y 662. A work area narrower
// than the inset gives width 0, not a negative one.
QRectF WindowTilingDragController::toolbarPanelFrame(const QRectF& workArea) {
    const double w = std::min(std::max(workArea.width() - kToolbarInset, 0.0), kToolbarMaxWidth);
    return QRectF(workArea.center().x() - w / 2, workArea.bottom() - kToolbarBottom - kToolbarHeight, w, kToolbarHeight);
}

// Lists the screens that should have a panel. The flag in each pair is true for the tray's drop
// grid, which has another frame and another kind of surface.
QList<std::pair<platform::ScreenInfo, bool>> WindowTilingDragController::gridScreens() const {
    QList<std::pair<platform::ScreenInfo, bool>> out;
    if (!WindowTrayPort::shared().active()) {
        for (const platform::ScreenInfo& s : screens()) out.append({s, false});
        return out;
    }
    // With the side tray open only its screen shows the grid, and that screen holds the tray's
    // drop grid.
    const std::optional<QRectF> trayFrame = sideTrayScreenFrame();
    // A tray session without a screen gives an empty list, not a grid on all the screens.
    if (!trayFrame) return out;
    for (const platform::ScreenInfo& s : screens())
        if (s.frame == *trayFrame) out.append({s, true});
    return out;
}

// Brings the panels in line with the current state at the least cost: hover only when nothing
// changed, an update in place when the frames are the same, and a full rebuild otherwise. Without
// a layout the panels stay as they are.
void WindowTilingDragController::updateGridPanels() {
    std::optional<WindowGridLayout> layout;
    // While a new grid is being made its draft is shown; without a draft the ordinary overlay
    // layout is used.
    if (plusTileActive()) layout = newGridDraft;
    if (!layout) layout = overlayLayout();
    if (!layout) return;
    WindowTilingManager& tiling = WindowTilingManager::shared();
    const bool editing = liveGridEditing();
    const double gap = tiling.gap();
    const QList<std::pair<platform::ScreenInfo, bool>> shown = gridScreens();
    QList<QRectF> frames;
    QStringList frameTexts;
    for (const auto& [screen, tray] : shown) {
        frames.append(gridPanelFrame(screen, tray));
        frameTexts.append(frameText(frames.last()));
    }
    QStringList cellTexts;
    for (const QRectF& c : std::as_const(layout->cells)) cellTexts.append(frameText(c));
    // Joins the layout id, cells, gap, editing state and panel frames in one text to compare with
    // the last pass. Anything new that affects how the panels look has to be added here, or a
    // change to it would go unnoticed until something else differs.
    const QString signature = layout->id + QLatin1Char('-') + cellTexts.join(QLatin1Char(',')) + QLatin1Char('-') +
                              QString::number(gap, 'f', 6) + QLatin1Char('-') + QLatin1String(boolText(editing)) +
                              QLatin1Char('-') + frameTexts.join(QLatin1Char(','));
    if (signature == gridSignature) {
        updateGridHover();
        return;
    }
    gridSignature = signature;
    // The panels can stay if there are as many as before and each has the same frame and tray flag
    // at the same position. Choosing another layout on the same screens therefore keeps them,
    // while a changed work area rebuilds them.
    bool sameFrames = gridPanels_.size() == size_t(shown.size());
    for (int i = 0; sameFrames && i < shown.size(); ++i)
        sameFrames = gridPanels_[size_t(i)].frame == frames[i] && gridPanels_[size_t(i)].trayGrid == shown[i].second;
    if (sameFrames) {
        ++gridPanelInPlaceUpdates;
        for (GridPanel& panel : gridPanels_) {
            if (!panel.surface) continue;
            // Outside editing, ordinary panels let the mouse through; the tray's drop grid takes
            // it at all times.
            panel.surface->setAcceptsMouse(editing || panel.trayGrid);
            // The tray's drop grid shows the open layout's cells too: it redraws them.
            panel.surface->update(*layout, editing, gap);
        }
    } else {
        ++gridPanelRebuilds;
        // removeGridPanels clears the signature, so it is saved and put back. Otherwise the next
        // tick would take the same grid for a changed one and update it again.
        const QString kept = gridSignature;
        removeGridPanels();
        gridSignature = kept;
        configureLayoutKeys();
        const QList<LayoutDisplay> displays =
            platform_.screens ? LayoutDisplay::currentDisplays(*platform_.screens) : QList<LayoutDisplay>();
        for (int i = 0; i < shown.size(); ++i) {
            const auto& [screen, tray] = shown[i];
            GridPanel panel;
            panel.frame = frames[i];
            panel.screen = screen;
            panel.trayGrid = tray;
            // Without a factory the panel is still stored, just with no surface. That is why the
            // loops over gridPanels_ test the surface before using it.
            if (gridPanelFactory_) {
                panel.surface = tray ? gridPanelFactory_->makeTrayGridPanel(screen.frame)
                                     : gridPanelFactory_->makeGridPanel(*layout, editing, gap);
                if (panel.surface) {
                    panel.surface->setAcceptsMouse(editing || tray);
                    panel.surface->place(panel.frame);
                }
            }
            gridPanels_.push_back(std::move(panel));
            const QRectF toolbar = toolbarPanelFrame(screen.visibleFrame);
            stripPanelWidth = toolbar.width();
            std::optional<QString> uuid;
            // The display is matched to the screen by its work area. If none matches, the toolbar
            // is made without a UUID.
            for (const LayoutDisplay& d : displays)
                if (d.visibleFrame.rect() == screen.visibleFrame) {
                    uuid = d.uuid;
                    break;
                }
            std::unique_ptr<GridToolbarSurface> bar = gridPanelFactory_ ? gridPanelFactory_->makeToolbar(uuid) : nullptr;
            if (bar) bar->place(toolbar);
            // Stored even when there is no toolbar, so that entry i here belongs to panel i in
            // gridPanels_.
            carouselPanels_.push_back(std::move(bar));
        }
    }
    // Needed after both branches, because the hover state is not part of the layout and new panels
    // start without it.
    updateGridHover();
    if (dropTargetsVisible()) gridKeys_->captureGridEscape();
    // Panels made anew take the keyboard the ones they replace had.
    if (gridHasKeyboard_ && !sameFrames) giveGridTheKeyboard();
}

// Gives the keyboard to the panel on the pointer's screen, or else to the first usable one. The
// flag is set even if no panel is found, so updateGridPanels repeats the request after a rebuild.
void WindowTilingDragController::giveGridTheKeyboard() {
    if (!tilingGridIsOpen()) return;
    gridHasKeyboard_ = true;
    const QPointF pointer = platform_.input ? platform_.input->mouseLocation() : QPointF();
    GridPanel* chosen = nullptr;
    for (GridPanel& panel : gridPanels_) {
        if (!panel.surface || panel.trayGrid) continue;
        // The first usable panel is held as a fallback. With the pointer on the second screen, the
        // first panel is chosen, then replaced by the second, and the loop ends there.
        if (!chosen || panel.screen.frame.contains(pointer)) chosen = &panel;
        if (panel.screen.frame.contains(pointer)) break;
    }
    if (chosen) chosen->surface->takeKeyboard();
}

// Surfaces are hidden before their owners are dropped. Clearing the signature makes the next
// updateGridPanels do its work even if the layout is the same as before.
void WindowTilingDragController::removeGridPanels() {
    for (GridPanel& panel : gridPanels_)
        if (panel.surface) panel.surface->hide();
    for (auto& bar : carouselPanels_)
        if (bar) bar->hide();
    gridPanels_.clear();
    carouselPanels_.clear();
    gridSignature.clear();
}

// One press undoes one thing, the innermost first: picker, popup, marked removals, tour, live
// editing, and at last the general Escape gesture. Each step before the last sets
// ignoreEditorEscape, so the same held key does not go on to the next one.
void WindowTilingDragController::handleEscape() {
    if (cellPickerOpen()) {
        closeCellPicker(true);
        ignoreEditorEscape = true;
        return;
    }
    if (allLayoutsPopupOpen()) {
        closeAllLayoutsPopup();
        ignoreEditorEscape = true;
        return;
    }
    // The panels and the live editors are all visited without stopping at the first success, so
    // one press clears every pending removal.
    bool cleared = false;
    for (GridPanel& panel : gridPanels_)
        if (panel.surface && !panel.trayGrid && panel.surface->clearPendingRemoval()) cleared = true;
    if (clearLiveEditorRemovalChoices()) cleared = true;
    if (cleared) {
        ignoreEditorEscape = true;
        return;
    }
    if (toolbarHooks_->tourTakesEscape()) {
        ignoreEditorEscape = true;
        return;
    }
    // While the plus tile is active the press goes on to escapeGesture, rather than just ending
    // the live editing.
    if (liveGridEditing() && !plusTileActive()) {
        endLiveGridEditing();
        ignoreEditorEscape = true;
        return;
    }
    escapeGesture();
}

// Clears away what a drag put on screen. With the grid open it does nothing, since the panels and
// keys then belong to the grid.
void WindowTilingDragController::hideDropTargets() {
    if (tilingGridIsOpen()) return;
    removeGridPanels();
    hideSwapButtons();
    hideCellPickLaunchers();
    closeCellPicker(true);
    gridKeys_->unregisterGridKeys(gridKeys_->layoutHotkeys);
    // With the drag over or cancelled, slotPointerStateHolds is false, the count becomes 0 and the
    // digit keys are released.
    updateSlotHotkeys();
    // A held Escape keeps its capture until released, so its release reaches nobody else.
    if (dropTargetsVisible() || gridKeys_->escapeDownAnywhere()) return;
    if (gridKeys_->escapeHotkey && platform_.hotkeys) platform_.hotkeys->unregisterHotkey(gridKeys_->escapeHotkey);
    gridKeys_->escapeHotkey = 0;
}

// Serves both opening and closing: it takes down what the last state left, then builds again only
// if the grid is open. tilingGridIsOpen must already give the new state when this is called,
// because configureLayoutKeys and the test below rely on it.
void WindowTilingDragController::gridStateChanged() {
    // A grid opened anew takes the keyboard only when asked again.
    gridHasKeyboard_ = false;
    resetGridEditingState();
    reset();
    if (gridTimer && platform_.scheduler) platform_.scheduler->cancel(gridTimer);
    // Cleared along with the cancelled timer, so startGridTimer does not cancel an old handle a
    // second time.
    gridTimer = 0;
    removeGridPanels();
    hideSwapButtons();
    hideCellPickLaunchers();
    closeCellPicker(true);
    configureLayoutKeys();
    WindowTilingManager& tiling = WindowTilingManager::shared();
    tiling.resetGridAttachments();
    // The strip's remembered rows start afresh with each grid.
    stripSnapshots.clear();
    // The popup, the tour and the remembered side tray follow the grid.
    toolbarHooks_->toolbarGridStateChanged();
    // A closed grid needs no panels or timer, so just the live editors and the input watch are
    // brought up to date.
    if (!tilingGridIsOpen()) {
        updateLiveGridEditors();
        updateInputWatch();
        return;
    }
    ensurePreview();
    // The panels were removed above, so screens that should show the grid get new ones here. This
    // also fills in the hover state before the first timer tick.
    updateGridPanels();
    updateLiveGridEditors();
    if (const std::optional<WindowGridLayout> layout = overlayLayout())
        tiling.requestGridAttachmentUpdate(layout->cells, false, true);
    startGridTimer();
    updateInputWatch();
}

// An earlier timer is cancelled first, so calling this twice does not leave two timers updating
// the panels.
void WindowTilingDragController::startGridTimer() {
    if (!platform_.scheduler) return;
    if (gridTimer) platform_.scheduler->cancel(gridTimer);
    gridTimer = platform_.scheduler->every(std::chrono::milliseconds(100), [this] { gridTimerTick(); }, this);
}

// Handles Escape first where it is not grabbed, then closes the grid if it can no longer work, and
// otherwise refreshes the panels. The Escape steps follow the same order as handleEscape and share
// ignoreEditorEscape with it.
void WindowTilingDragController::gridTimerTick() {
    // While Escape is grabbed its presses and releases come as events (handleGridHotkey); the
    // key is asked for, a round trip to the server, only without the grab.
    const bool polled = gridKeys_->escapeHotkey == 0;
    const bool escape = polled && gridKeys_->escapeDownAnywhere();
    // Seeing the key up makes the next press count again. Until then, a key held over several
    // ticks is used up by the first step it carries out.
    if (polled && !escape) ignoreEditorEscape = false;
    // During the tour a polled Escape is marked as used, so the steps below leave the picker, the
    // popup and the grid alone.
    if (escape && gridTourActive()) ignoreEditorEscape = true;
    if (escape && !ignoreEditorEscape && cellPickerOpen()) {
        closeCellPicker(true);
        ignoreEditorEscape = true;
    }
    if (escape && !ignoreEditorEscape && allLayoutsPopupOpen()) {
        closeAllLayoutsPopup();
        ignoreEditorEscape = true;
    }
    if (escape && !ignoreEditorEscape) {
        bool cleared = false;
        for (GridPanel& panel : gridPanels_)
            if (panel.surface && !panel.trayGrid && panel.surface->clearPendingRemoval()) cleared = true;
        if (clearLiveEditorRemovalChoices()) cleared = true;
        if (cleared) ignoreEditorEscape = true;
    }
    WindowTilingManager& tiling = WindowTilingManager::shared();
    // Reached only when nothing above used the key. It closes the grid, or just ends the editing
    // if an existing grid is being edited live, and the panels are not refreshed in that tick.
    if (escape && !editingGrid && !ignoreEditorEscape) {
        if (!liveGridEditing() || plusTileActive()) {
            tiling.closeGrid(true);
        } else {
            endLiveGridEditing();
            ignoreEditorEscape = true;
        }
        return;
    }
    // Without window control, or once its trust is withdrawn, windows cannot be placed, so the
    // grid closes instead of staying open without effect.
    if (!platform_.windowControl || !platform_.windowControl->isTrusted()) {
        tiling.closeGrid(false);
        return;
    }
    if (WindowTrayPort::shared().active()) {
        const std::optional<QRectF> trayFrame = sideTrayScreenFrame();
        const QList<platform::ScreenInfo> all = screens();
        // The tray's screen is looked up by frame on each tick. If it was unplugged or its frame
        // changed, no screen matches and the grid closes.
        const bool present = trayFrame && std::any_of(all.cbegin(), all.cend(), [&](const platform::ScreenInfo& s) {
                                 return s.frame == *trayFrame;
                             });
        if (!present) {
            tiling.closeGrid(false);
            return;
        }
    }
    // On most quiet ticks the signature is unchanged, so this comes down to a hover update.
    updateGridPanels();
}

// Redraws the ordinary panels in the current style; the tray's drop grid is left out. The style is
// not part of the signature, so updateGridPanels would not notice the change by itself.
void WindowTilingDragController::refreshGridStyle() {
    for (GridPanel& panel : gridPanels_)
        if (panel.surface && !panel.trayGrid) panel.surface->refreshStyle();
}

// Without an appearance service the answer is false, so animations stay on.
bool WindowTilingDragController::reduceMotion() const {
    return platform_.appearance && platform_.appearance->reduceMotion();
}

}  // namespace wendlow
