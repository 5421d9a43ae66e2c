// The tiling manager's open grid and grid commands, and its lookups of the layouts on offer.

#include "services/layoutmodel/WindowLayoutStore.h"
#include "services/windowlayout/WindowTrayPort.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/windowlayout/WindowTilingManager.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <memory>

namespace wendlow {

namespace {

const QString kDragSource = QStringLiteral("drag");
constexpr double kCommandMessageLifetime = 8;

}  // namespace

// ---- Layouts and the grid ----

QList<WindowGridLayout> WindowTilingManager::layouts() const { return layoutStore().layouts(); }

std::optional<WindowGridLayout> WindowTilingManager::layout(const QString& withID) const {
    return layoutStore().layout(withID);
}

// Falls back to the first layout on offer if the preferred id is unknown; with an empty list,
// value(0) yields a default-constructed layout instead of failing.
WindowGridLayout WindowTilingManager::currentLayout() const {
    WindowGridLayout chosen = layout(preferredLayoutID()).value_or(layouts().value(0));
    return gridMirrored() ? chosen.mirrored() : chosen;
}

void WindowTilingManager::clearArrangementState() { arrangeRequests_->setGridRotationState(std::nullopt); }

void WindowTilingManager::openGrid(const WindowGridLayout& layout) {
    if (!tilingEnabled()) {
        setNextMessageLifetime(kCommandMessageLifetime);
        setMessage(openGridTilingOffMessage);
        return;
    }
    // Unlike the tiling-off case, these refusals give no message here and leave the state
    // untouched.
    if (busy() || !canControlWindows()) return;
    // The repeat action remembers whether the tray was active, so a grid opened from the tray is
    // told apart from one opened by hand.
    const auto kind = WindowTrayPort::shared().active() ? WindowRepeatAction::Kind::tray : WindowRepeatAction::Kind::manual;
    setRepeatAction({kind, layout.id});
    setArrangementMode(kDragSource);
    selectLayout(layout, std::nullopt);
    // Set before the signal and the controller call, so both find the new layout when they ask for
    // the open grid.
    dropLayout_ = layout;
    emit dropLayoutChanged();
    WindowTilingDragController::shared().gridStateChanged();
}

// The tray is finished even when no grid is open. The rest runs only for an open grid, so a second
// call sends no further signal.
void WindowTilingManager::closeGrid(bool expandTray) {
    WindowTrayPort::shared().finish(expandTray);
    if (!dropLayout_) return;
    dropLayout_.reset();
    clearArrangementState();
    emit dropLayoutChanged();
    WindowTilingDragController::shared().gridStateChanged();
}

// Drops the open layout and signals it, but unlike closeGrid leaves the tray and rotation state
// alone and does not notify the drag controller.
void WindowTilingManager::clearDropLayout() {
    if (!dropLayout_) return;
    dropLayout_.reset();
    emit dropLayoutChanged();
}

// Swaps the layout of a grid that is already open. The arrangement mode, mirror flag and rotation
// state are kept, and the controller hears layoutChanged instead of gridStateChanged because the
// grid stays open.
void WindowTilingManager::changeOpenGridLayout(const WindowGridLayout& layout) {
    if (!dropLayout_) return;
    const QList<WindowGridLayout> offered = layouts();
    if (std::none_of(offered.cbegin(), offered.cend(), [&](const WindowGridLayout& l) { return l.id == layout.id; }))
        return;
    selectLayout(layout, std::nullopt);
    dropLayout_ = layout;
    emit dropLayoutChanged();
    const auto kind = WindowTrayPort::shared().active() ? WindowRepeatAction::Kind::tray : WindowRepeatAction::Kind::manual;
    setRepeatAction({kind, layout.id});
    WindowTilingDragController::shared().layoutChanged();
}

void WindowTilingManager::toggleGridMirrored() {
    // Takes the unmirrored layout, so the mirroring test does not depend on the present state of
    // the flag.
    const WindowGridLayout chosen = layout(preferredLayoutID()).value_or(layouts().value(0));
    if (!chosen.canMirror()) return;
    setGridMirrored(!gridMirrored());
    clearArrangementState();
    // Saved after the flip so that the new mirror state is the current one at that point.
    saveLastGrid(std::nullopt);
    WindowTilingDragController::shared().layoutChanged();
}

void WindowTilingManager::toggleLayoutGrid() {
    if (dropLayout_) {
        closeGrid(true);
        return;
    }
    // Has to precede currentLayout, which reads the preferred layout and the mirror flag at the
    // moment it is called.
    applySpaceGrid(std::nullopt);
    openGrid(currentLayout());
}

void WindowTilingManager::openSideTray() {
    if (!tilingEnabled()) {
        setNextMessageLifetime(kCommandMessageLifetime);
        setMessage(sideTrayTilingOffMessage);
        return;
    }
    if (busy() || !canControlWindows()) return;
    WindowTrayPort::shared().begin();
}

std::optional<WindowGridLayout> WindowTilingManager::openGridLayout() const {
    if (!dropLayout_) return std::nullopt;
    // Looked up by id again so that a layout edited while the grid is open shows its stored form;
    // the copy taken on opening serves if the id is gone.
    const WindowGridLayout shown = layout(dropLayout_->id).value_or(*dropLayout_);
    return gridMirrored() ? shown.mirrored() : shown;
}

void WindowTilingManager::snap(WindowTile tile, bool viaHotkey) {
    if (!tilingEnabled()) {
        setNextMessageLifetime(kCommandMessageLifetime);
        setMessage(snapTilingOffMessage);
        return;
    }
    setRepeatAction({WindowRepeatAction::Kind::position, rawValue(tile)});
    // The tile and flag are captured by value, so the command does not rely on this call's stack.
    // The done callback goes to start as its completion, which tells the command runner when the
    // snap has ended.
    runWindowCommand([this, tile, viaHotkey](std::function<void()> done) {
        snapTarget(tile, viaHotkey).start(work_, std::move(done));
    });
}


}  // namespace wendlow
