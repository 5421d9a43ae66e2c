// Live grid editing: the open grid turned into an editor in place (Command held over it),
// the new grid of the "+" tile, what a finished edit stores and the refusals, the two saves
// of the toolbar's save control and its help text, and the editors laid over the screens.

#include "services/layoutmodel/GridGeometry.h"
#include "services/layoutmodel/LayoutTitles.h"
#include "services/layoutmodel/WindowLayoutStore.h"
#include "services/windowlayout/WindowTrayPort.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/windowlayout/WindowTilingManager.h"

namespace wendlow {

namespace {

const QString kBuiltinPrefix = QStringLiteral("builtin.");
constexpr double kMessageLifetime = 8;
// In seconds, like the time liveGridEditMoved compares it with.
constexpr double kFollowInterval = 0.1;

// Asks only whether the id is among the layouts on offer. That does not mean the layout may be
// overwritten, so callers test the built-in prefix separately.
bool isStored(const QString& id) {
    for (const WindowGridLayout& l : WindowTilingManager::shared().layouts())
        if (l.id == id) return true;
    return false;
}

// Returns a copy, which lets liveGridEdited keep the earlier form as editBaseline while the stored
// layout is overwritten.
std::optional<WindowGridLayout> storedLayout(const QString& id) {
    for (const WindowGridLayout& l : WindowTilingManager::shared().layouts())
        if (l.id == id) return l;
    return std::nullopt;
}

// The titles of the layouts on offer, without the one with `exceptID`.
QSet<QString> layoutTitles(const std::optional<QString>& exceptID = std::nullopt) {
    QSet<QString> titles;
    for (const WindowGridLayout& l : WindowTilingManager::shared().layouts())
        if (!exceptID || l.id != *exceptID) titles.insert(l.title);
    return titles;
}

// The new id keeps the copy apart from its source. Both saves keep the apps; the copy made for
// live editing starts without them.
WindowGridLayout copyOf(const WindowGridLayout& layout, const QString& title, bool keepApps) {
    WindowGridLayout copy;
    copy.id = WindowGridLayout::newID();
    copy.title = title;
    copy.cells = layout.cells;
    if (keepApps) {
        copy.apps = layout.apps;
        copy.opensMissingApps = layout.opensMissingApps;
    }
    return copy;
}

}  // namespace

void WindowTilingDragController::announce(const QString& message) {
    WindowTilingManager& tiling = WindowTilingManager::shared();
    // The lifetime applies to the next message, so it has to be set before the message is.
    tiling.setNextMessageLifetime(kMessageLifetime);
    tiling.setMessage(message);
}

void WindowTilingDragController::refreshEditedGrid() {
    updateGridPanels();
    updateLiveGridEditors();
}

// Command going down and up starts and ends live editing at once, but the grid shows it on the
// next turn: a Command press that ends in the same turn (Command-Return played as one chord)
// never shows the editor, and the arrange the chord asks for waits behind no grid window being
// shown, made again or drawn.
void WindowTilingDragController::refreshEditedGridSoon() {
    if (editedGridRefreshPosted_) return;
    editedGridRefreshPosted_ = true;
    platform_.scheduler->post([this] {
        // Cleared before the refresh, so a request made while it runs posts another one instead of
        // being lost. Until then, further requests share the posted task.
        editedGridRefreshPosted_ = false;
        refreshEditedGrid();
    }, this);
}

void WindowTilingDragController::showSavedLayout(const WindowGridLayout& layout) {
    WindowTilingManager& tiling = WindowTilingManager::shared();
    if (tilingGridIsOpen()) {
        tiling.changeOpenGridLayout(layout);
    } else {
        tiling.selectLayout(layout, std::nullopt);
        layoutChanged();
    }
}

// Chooses the layout that edits will be written to, without storing anything: until liveGridEdited
// saves it, a copy exists only in liveEditLayout.
void WindowTilingDragController::beginLiveGridEditing() {
    if (liveGridEditing() || !tilingGridIsOpen() || tracking || WindowTrayPort::shared().active() || gridTourActive())
        return;
    const std::optional<WindowGridLayout> shown = overlayLayout();
    if (!shown) return;
    setLiveGridEditing(true);
    const WindowTilingManager& tiling = WindowTilingManager::shared();
    const bool builtin = shown->id.startsWith(kBuiltinPrefix);
    // A stored layout that is neither built-in nor mirrored is edited under its own id, so its
    // edits replace it. In the other cases a copy is edited: an unmirrored built-in is titled by
    // layoutCopyTitle, while a mirrored "Halves" becomes "Halves (edited)".
    if (isStored(shown->id) && !builtin && !tiling.gridMirrored()) {
        liveEditLayout = shown;
    } else {
        // Built-ins and mirrored grids are edited as a copy, stored with the first edit.
        const QString title = builtin && !tiling.gridMirrored() ? layoutCopyTitle(shown->title, layoutTitles())
                                                                : shown->title + QStringLiteral(" (edited)");
        liveEditLayout = copyOf(*shown, title, false);
    }
    refreshEditedGridSoon();
}

void WindowTilingDragController::startNewGrid() {
    if (!tilingGridIsOpen() || plusTileActive() || editingGrid || tracking || WindowTrayPort::shared().active() ||
        gridTourActive())
        return;
    closeAllLayoutsPopup();
    // A running edit has to end first: endLiveGridEditing clears the plus tile, the draft and
    // liveEditLayout, and would wipe out the new grid if it ran after they were set.
    if (liveGridEditing()) endLiveGridEditing();
    WindowGridLayout draft;
    draft.id = WindowGridLayout::newID();
    draft.title = QStringLiteral("New grid");
    // A single cell over the whole area, in fractions. The draft is stored only once an edit
    // changes these cells.
    draft.cells = {QRectF(0, 0, 1, 1)};
    newGridDraft = draft;
    liveEditLayout = draft;
    setPlusTileActive(true);
    setLiveGridEditing(true);
    newGridSession = true;
    refreshEditedGrid();
}

void WindowTilingDragController::liveGridEditBegan(const QList<QRectF>& cells) {
    // Kept so that liveGridEdited can tell a real change from a gesture that ended where it began,
    // and a moved divider from a changed number of cells.
    liveEditOriginalCells = cells;
    WindowTilingManager::shared().requestGridAttachmentUpdate(cells, false, true);
}

void WindowTilingDragController::liveGridEditMoved(const QList<QRectF>& cells) {
    // Attached windows follow a moving divider at most ten times a second.
    const double now = nowMs() / 1000.0;
    // Moves inside the interval are dropped, not queued: after an update at 5.00 s, one at 5.04 is
    // skipped and one at 5.11 goes through. The final position is not lost, since liveGridEdited
    // sends its own update without this limit.
    if (now - lastLiveFollow < kFollowInterval) return;
    lastLiveFollow = now;
    WindowTilingManager::shared().requestGridAttachmentUpdate(cells, true, false);
}

// Stores the cells a finished gesture left. An unchanged new grid, a fresh grid equal to an
// existing one, an invalid grid and a failed save all return early; liveEditLayout and the open
// grid take the new cells only after a successful save.
void WindowTilingDragController::liveGridEdited(const QList<QRectF>& cells) {
    if (!liveGridEditing() || !liveEditLayout) return;
    const WindowGridLayout edited0 = *liveEditLayout;
    // Read and cleared in one step, so none of the early returns below leaves old starting cells
    // for the next gesture.
    const std::optional<QList<QRectF>> before = std::exchange(liveEditOriginalCells, std::nullopt);
    WindowTilingManager& tiling = WindowTilingManager::shared();
    // Taken before the save overwrites the stored layout, and only when no changes are pending.
    // After three edits in a row it still holds the form from before the first, which
    // saveGridAsCopy puts back. A layout not stored yet has no baseline.
    if (!hasGridChangesToSave()) editBaseline = storedLayout(edited0.id);
    const bool isNew = plusTileActive() && newGridDraft.has_value();
    const bool stored = isStored(edited0.id);
    const bool fresh = isNew || !stored;

    QString title = edited0.title;
    if (isNew) {
        if (!cellsDiffer(cells, edited0.cells)) return;
        title = uniqueLayoutTitle(layoutAppsSummary(int(cells.size()), {}), layoutTitles(edited0.id));
    }
    // A stored layout is left out of the search, as it could otherwise match itself. Only a fresh
    // grid is turned away by a match; an edit that makes a stored layout equal to another one goes
    // on and is saved.
    if (const std::optional<WindowGridLayout> same =
            tiling.layoutMatchingCells(cells, stored ? std::optional<QString>(edited0.id) : std::nullopt);
        same && fresh) {
        tiling.changeOpenGridLayout(*same);
        setHasGridChangesToSave(false);
        endLiveGridEditing();
        announce(QStringLiteral("This grid already exists."));
        return;
    }
    WindowGridLayout edited = edited0;
    edited.cells = cells;
    // Only a title that isOutdatedAutoTitle rejects for the new number of cells is rebuilt; other
    // titles stay. The layout's own title is not counted as taken, so it cannot force a different
    // one.
    if (isOutdatedAutoTitle(title, int(cells.size())))
        title = uniqueLayoutTitle(layoutAppsSummary(int(cells.size()), edited.validApps()), layoutTitles(edited0.id));
    edited.title = title;
    if (!edited.isValid()) {
        announce(QStringLiteral("This grid edit would leave a gap or overlap."));
        endLiveGridEditing();
        return;
    }
    WindowLayoutStoreError error;
    if (!tiling.saveLayout(edited, &error)) {
        announce(QStringLiteral("Could not save grid edit: ") + error.message);
        endLiveGridEditing();
        return;
    }
    if (isNew) tiling.noteRecentLayout(edited.id);
    liveEditLayout = edited;
    tiling.changeOpenGridLayout(edited);
    refreshEditedGrid();
    // The first edit of a copy or a new grid creates it; later edits are changes to save.
    if ((!before || *before != cells) && !fresh) setHasGridChangesToSave(true);
    // The second argument is true only when a divider moved: two cells whose border goes from 0.5
    // to 0.6 give true, while splitting two cells into three gives false. Without starting cells
    // the base equals the new cells, which also gives false.
    const QList<QRectF> base = before.value_or(cells);
    tiling.requestGridAttachmentUpdate(cells, base.size() == cells.size() && base != cells, true);
}

// Stores nothing, because liveGridEdited saves each edit as it is made; a new grid that was never
// changed vanishes with its draft. The flag for changes to save is left alone, so the save control
// can still act on earlier edits.
void WindowTilingDragController::endLiveGridEditing() {
    setPlusTileActive(false);
    newGridDraft.reset();
    newGridSession = false;
    if (const std::optional<WindowGridLayout> shown = overlayLayout())
        WindowTilingManager::shared().requestGridAttachmentUpdate(shown->cells, false, true);
    setLiveGridEditing(false);
    liveEditLayout.reset();
    liveEditOriginalCells.reset();
    refreshEditedGridSoon();
}

void WindowTilingDragController::liveEditorFollowPointer(QPointF global, quint32 modifiers) {
    for (const std::unique_ptr<LiveGridEditorSurface>& editor : liveEditors_)
        if (editor->isVisible()) editor->followPointer(global, modifiers);
}

void WindowTilingDragController::saveGridChanges() {
    const std::optional<WindowGridLayout> shown = overlayLayout();
    if (!shown) return;
    WindowTilingManager& tiling = WindowTilingManager::shared();
    // These grids cannot be saved under the shown id: a built-in is not overwritten, an unstored
    // one has no entry yet, and a mirrored one differs from its stored form.
    const bool needsNew = shown->id.startsWith(kBuiltinPrefix) || !isStored(shown->id) || tiling.gridMirrored();
    QString message;
    // When the shown layout would be overwritten, its own id is left out so that it does not match
    // itself. When a new one is needed, nothing is left out.
    if (const std::optional<WindowGridLayout> same =
            tiling.layoutMatchingCells(shown->cells, needsNew ? std::nullopt : std::optional<QString>(shown->id))) {
        showSavedLayout(*same);
        // The edited layout has to follow the shown one, or the next edit would be written to the
        // layout shown before.
        if (liveGridEditing()) liveEditLayout = same;
        message = QStringLiteral("This grid already exists.");
    } else {
        WindowGridLayout toStore = *shown;
        if (needsNew) {
            const QString title =
                shown->id.startsWith(kBuiltinPrefix) && !tiling.gridMirrored()
                    ? layoutCopyTitle(shown->title, layoutTitles())
                    : uniqueLayoutTitle(layoutAppsSummary(int(shown->cells.size()), shown->validApps()), layoutTitles());
            toStore = copyOf(*shown, title, true);
        }
        WindowLayoutStoreError error;
        // A failed save returns before anything shown has changed and leaves the changes marked as
        // unsaved, so the save can be tried again.
        if (!tiling.saveLayout(toStore, &error)) {
            announce(QStringLiteral("Could not save grid: ") + error.message);
            return;
        }
        if (needsNew) tiling.noteRecentLayout(toStore.id);
        showSavedLayout(toStore);
        if (liveGridEditing()) liveEditLayout = toStore;
        message = QStringLiteral("Grid saved.");
    }
    // With the flag down, the next edit takes a new editBaseline, so the form saved here is what a
    // later "save as copy" goes back to.
    setHasGridChangesToSave(false);
    announce(message);
}

void WindowTilingDragController::saveGridAsCopy() {
    const std::optional<WindowGridLayout> shown = overlayLayout();
    if (!shown) return;
    WindowTilingManager& tiling = WindowTilingManager::shared();
    // The shown id is left out because liveGridEdited has usually stored these very cells under it
    // already.
    if (const std::optional<WindowGridLayout> same = tiling.layoutMatchingCells(shown->cells, shown->id)) {
        if (tilingGridIsOpen()) tiling.changeOpenGridLayout(*same);
        setHasGridChangesToSave(false);
        announce(QStringLiteral("This grid already exists."));
        return;
    }
    const WindowGridLayout copy = copyOf(*shown, layoutCopyTitle(shown->title, layoutTitles()), true);
    // The copy is stored before the edited layout goes back to its stored form, so a failed
    // copy leaves the edits where they are.
    WindowLayoutStoreError error;
    if (!tiling.saveLayout(copy, &error)) {
        announce(QStringLiteral("Could not save grid: ") + error.message);
        return;
    }
    // The edits were already stored under the shown id as they were made. Writing the baseline
    // back returns that layout to its earlier form and leaves the edits in the copy alone. The id
    // test keeps a baseline taken from another layout from being written here.
    if (editBaseline && editBaseline->id == shown->id && !tiling.saveLayout(*editBaseline, &error)) {
        announce(QStringLiteral("Could not save grid: ") + error.message);
        return;
    }
    tiling.noteRecentLayout(copy.id);
    if (liveGridEditing()) liveEditLayout = copy;
    showSavedLayout(copy);
    setHasGridChangesToSave(false);
    editBaseline.reset();
    announce(QStringLiteral("Saved as a new copy."));
}

QString WindowTilingDragController::saveChangesHelp() const {
    const std::optional<WindowGridLayout> shown = overlayLayout();
    if (!shown) return QStringLiteral("Save the edited grid to reuse it");
    QString help = QStringLiteral("Save the changes to \"%1\"").arg(shown->title);
    // One Space reads "Used on 1 Space", three read "Used on 3 Spaces", and none adds nothing.
    const qsizetype n = WindowTilingManager::shared().spaceKeys(shown->id).size();
    if (n > 0) help += QStringLiteral(" \u00B7 Used on %1 Space%2").arg(n).arg(n == 1 ? QString() : QStringLiteral("s"));
    return help;
}

// ---- the editors over the screens ----

void WindowTilingDragController::setLiveGridEditorFactory(LiveGridEditorFactory* factory) {
    // The factory is held by plain pointer and not owned, so it has to stay alive while it is set.
    // With null, updateLiveGridEditors only hides the editors that exist.
    liveEditorFactory_ = factory;
    // However editing ends (the grid closing included), the editors go with it.
    if (liveEditorsFollowEditing_) return;
    // The connection is kept so that setting another factory does not connect a second time. It
    // acts only when editing ends; starting refreshes the editors by other calls.
    liveEditorsFollowEditing_ = connect(this, &WindowTilingDragController::liveGridEditingChanged, this, [this] {
        if (!liveGridEditing()) updateLiveGridEditors();
    });
}

void WindowTilingDragController::updateLiveGridEditors() {
    std::optional<WindowGridLayout> layout;
    // The grid of the plus tile comes from its draft, since it is not stored until its first
    // change.
    if (liveGridEditing() && tilingGridIsOpen())
        layout = plusTileActive() && newGridDraft ? newGridDraft : overlayLayout();
    const QList<platform::ScreenInfo> all = layout ? screens() : QList<platform::ScreenInfo>();
    if (!layout || all.isEmpty() || !liveEditorFactory_) {
        for (const std::unique_ptr<LiveGridEditorSurface>& editor : liveEditors_) editor->hide();
        return;
    }
    // Editors are made as screens need them and are hidden, not destroyed, when they are not.
    // Going from three screens to two hides the editor at index 2, and a returning third screen
    // uses it again.
    while (liveEditors_.size() < size_t(all.size())) {
        std::unique_ptr<LiveGridEditorSurface> editor = liveEditorFactory_->makeLiveEditor();
        registerOverlayWindow(editor->window(), DragOverlayRole::GridPanel);
        liveEditors_.push_back(std::move(editor));
    }
    const double gap = WindowTilingManager::shared().gap();
    // The callbacks follow one gesture through its start, its moves and its end; the end is where
    // the cells are stored.
    LiveGridEditorSurface::Callbacks callbacks{
        [this](const QList<QRectF>& cells) { liveGridEditBegan(cells); },
        [this](const QList<QRectF>& cells) { liveGridEditMoved(cells); },
        [this](const QList<QRectF>& cells) { liveGridEdited(cells); },
    };
    for (size_t i = 0; i < liveEditors_.size(); ++i) {
        if (i >= size_t(all.size())) {
            liveEditors_[i]->hide();
            continue;
        }
        const QRectF work = all[qsizetype(i)].visibleFrame;
        // The smallest cell is worked out for each screen, because the fraction depends on the
        // size of its work area.
        liveEditors_[i]->show(work, layout->cells, minimumCellFraction(work.width(), work.height(), gap), callbacks);
    }
}

// Goes on after the first success, so a choice pending on any visible editor is cleared, and
// reports whether there was one.
bool WindowTilingDragController::clearLiveEditorRemovalChoices() {
    bool cleared = false;
    for (const std::unique_ptr<LiveGridEditorSurface>& editor : liveEditors_)
        if (editor->isVisible() && editor->clearRemovalChoice()) cleared = true;
    return cleared;
}

}  // namespace wendlow
