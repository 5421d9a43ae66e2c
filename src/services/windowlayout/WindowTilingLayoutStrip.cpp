// The layout strip: which layouts the grid toolbar's row holds on a display, kept steady
// while the display stays on one Space; stepping through it with the layout arrows (the "+"
// slot included while the grid is open); choosing, deleting, and the refresh after every
// change of the chosen layout.

#include "services/core/SpaceTracker.h"
#include "services/layoutmodel/LayoutTitles.h"
#include "services/layoutmodel/WindowLayoutStore.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/windowlayout/WindowTilingManager.h"

namespace wendlow {

namespace {

QStringList idsOf(const QList<WindowGridLayout>& layouts) {
    QStringList ids;
    for (const WindowGridLayout& l : layouts) ids.append(l.id);
    return ids;
}

std::optional<WindowGridLayout> firstWithID(const QList<WindowGridLayout>& layouts, const QString& id) {
    for (const WindowGridLayout& l : layouts)
        if (l.id == id) return l;
    return std::nullopt;
}

// The shown layout's id: the open grid's, else the chosen one.
QString currentLayoutID() {
    const WindowTilingManager& tiling = WindowTilingManager::shared();
    if (const std::optional<WindowGridLayout>& open = tiling.dropLayout()) return open->id;
    return tiling.currentLayout().id;
}

}  // namespace

QStringList WindowTilingDragController::stripLayoutIDs(const std::optional<QString>& display) const {
    return idsOf(WindowTilingManager::shared().stripLayouts(display, stripPanelWidth));
}

QList<WindowGridLayout> WindowTilingDragController::stripLayouts(const std::optional<QString>& display) {
    const QString key = display.value_or(QString());
    const qint64 space = SpaceTracker::shared().currentSpaceID(display);
    // The display moved to another Space since its row was made: start over.
    auto found = stripSnapshots.find(key);
    if (found != stripSnapshots.end() && found->space != space) {
        stripSnapshots.erase(found);
        found = stripSnapshots.end();
    }
    const WindowTilingManager& tiling = WindowTilingManager::shared();
    const QList<WindowGridLayout> offered = tiling.layouts();
    const QStringList valid = idsOf(offered);
    const std::optional<WindowGridLayout> open = tiling.openGridLayout();
    const QString current = open ? open->id : tiling.currentLayout().id;
    const QStringList start = found != stripSnapshots.end() ? found->ids : stripLayoutIDs(display);
    const QStringList ids =
        fittedStripLayoutIDs(start, QSet<QString>(valid.begin(), valid.end()), current, stripSlotCount(stripPanelWidth));
    stripSnapshots.insert(key, StripSnapshot{space, ids});
    QList<WindowGridLayout> row;
    for (const QString& id : ids)
        if (std::optional<WindowGridLayout> l = firstWithID(offered, id)) row.append(*l);
    return row;
}

void WindowTilingDragController::stepLayout(int step) {
    if (toolbarHooks_->tourTakesLayoutStep(step)) return;
    const QList<WindowGridLayout> row = stripLayouts(displayUUIDUnderMouse());
    const QStringList ids = idsOf(row);
    if (tilingGridIsOpen()) {
        const QString current = currentLayoutID();
        const std::optional<LayoutStripSlot> slot = steppedStripSlot(ids, current, plusTileActive(), step);
        if (!slot) return;
        if (slot->kind == LayoutStripSlot::Kind::plus) {
            startNewGrid();
            return;
        }
        const std::optional<WindowGridLayout> layout = firstWithID(row, slot->id);
        if (!layout) return;
        // Only leaving the "+" slot lands on the shown layout: drop the new grid.
        if (layout->id == current) endLiveGridEditing();
        else selectLayout(*layout);
        return;
    }
    const std::optional<WindowGridLayout> shown = overlayLayout();
    if (!shown) return;
    const std::optional<QString> next = cycledLayoutID(ids, shown->id, step);
    if (!next) return;
    if (const std::optional<WindowGridLayout> layout = firstWithID(row, *next)) selectLayout(*layout);
}

void WindowTilingDragController::selectLayout(const WindowGridLayout& layout) {
    const bool wasPlus = plusTileActive();
    setPlusTileActive(false);
    newGridDraft.reset();
    if (liveGridEditing()) endLiveGridEditing();
    WindowTilingManager& tiling = WindowTilingManager::shared();
    if (layout.id == currentLayoutID()) {
        // The shown layout again mirrors it, unless this only leaves the "+" tile.
        if (!wasPlus) tiling.toggleGridMirrored();
        return;
    }
    setHasGridChangesToSave(false);
    if (tilingGridIsOpen()) {
        tiling.changeOpenGridLayout(layout);
    } else if (dropTargetsVisible()) {
        tiling.selectLayout(layout, std::nullopt);
        layoutChanged();
    }
}

void WindowTilingDragController::layoutChanged() {
    setPlusTileActive(false);
    newGridDraft.reset();
    // Windows that followed the previous grid's cells stop following.
    if (!liveGridEditing()) WindowTilingManager::shared().resetGridAttachments();
    numberedSlot.reset();
    refreshSideTrayHoverCard();
    refreshEditedGrid();
    if (tracking && moved && !cancelled) updatePreview();
}

void WindowTilingDragController::deleteStripLayout(const QString& id, const std::optional<QString>& display) {
    closeAllLayoutsPopup();
    const std::optional<QString> shownOn = display ? display : displayUUIDUnderMouse();
    const QString current = currentLayoutID();
    const QStringList rowIDs = idsOf(stripLayouts(shownOn));
    const auto [rest, next] = removingStripLayout(id, rowIDs, current);
    WindowTilingManager& tiling = WindowTilingManager::shared();
    const QList<WindowGridLayout> offered = tiling.layouts();
    if (id == current && offered.size() >= 2) {
        // The shown layout passes to its neighbour in the row before it goes.
        std::optional<WindowGridLayout> successor = next ? firstWithID(offered, *next) : std::nullopt;
        if (!successor)
            for (const WindowGridLayout& l : offered)
                if (l.id != id) {
                    successor = l;
                    break;
                }
        if (successor) {
            if (plusTileActive()) {
                setPlusTileActive(false);
                newGridDraft.reset();
            }
            selectLayout(*successor);
        }
    }
    WindowLayoutStoreError error;
    if (!tiling.deleteLayout(id, &error)) {
        announce(error.message);
        return;
    }
    const QString key = shownOn.value_or(QString());
    if (stripSnapshots.contains(key)) stripSnapshots[key].ids = rest;
    emit stripChanged();
}

}  // namespace wendlow
