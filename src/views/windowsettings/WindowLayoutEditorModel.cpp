/*
 * Keeps the draft of one grid layout and the Spaces chosen for it, and announces edits with
 * changed() so that a view can read the state again. Edits stay in the draft until save() names
 * it, compares it with the stored layouts, stores it through the tiling manager and then assigns
 * its Spaces; the arrange-on-enter switch goes to the manager at once. The apps of the cells are
 * keyed by cell index, so grid and apps have to change together, and history entries hold both.
 * Filling takes a window snapshot or asks the tiling engine, whose answer arrives later and ends
 * in applyFill().
 */
#include "views/windowsettings/WindowLayoutEditorModel.h"

#include "platform/Platform.h"
#include "services/layoutmodel/GridGeometry.h"
#include "services/layoutmodel/LayoutTitles.h"
#include "services/layoutmodel/WindowLayoutStore.h"
#include "services/arrangement/WindowTilingEngine.h"
#include "services/windowlayout/WindowTilingManager.h"

#include <QPointer>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace wendlow {

namespace {

using namespace std::chrono_literals;

// The check for an empty rectangle also covers negative sides: two of them would otherwise
// multiply to a positive area.
double area(const QRectF& rect) { return rect.isEmpty() ? 0 : rect.width() * rect.height(); }

platform::Scheduler& scheduler() { return *platform::Platform::current().scheduler; }

}  // namespace

// Goes by index and not by position: with apps on cells 0, 1 and 3, a cut to two cells keeps those
// of 0 and 1, wherever these cells now lie.
QMap<int, QStringList> appsKeepingCells(const QMap<int, QStringList>& apps, int cellCount) {
    QMap<int, QStringList> kept;
    for (auto it = apps.begin(); it != apps.end(); ++it)
        if (it.key() >= 0 && it.key() < cellCount) kept.insert(it.key(), it.value());
    return kept;
}

QMap<int, ScreenFillClaim> screenFillClaims(const QList<QRectF>& cellFrames, const QList<WindowSnapshot>& windows) {
    QMap<int, ScreenFillClaim> winners;
    for (int k = 0; k < windows.size(); ++k) {
        int best = -1;
        double bestShare = 0;
        for (int c = 0; c < cellFrames.size(); ++c) {
            const QRectF& cell = cellFrames[c];
            const double cellArea = area(cell);
            // A cell without area counts as not covered, which also avoids a division by zero.
            const double share = cellArea > 0 ? area(cell.intersected(windows[k].frame)) / cellArea : 0;
            // The first cell is taken as a start even with a share of 0. After that only a larger
            // share wins, so equal shares go to the lower index.
            if (best < 0 || share > bestShare) {
                best = c;
                bestShare = share;
            }
        }
        // No best cell means that there were no cells at all. A share of exactly 0.5 still makes a
        // claim.
        if (best < 0 || bestShare < 0.5) continue;
        const auto held = winners.constFind(best);
        // The small margin keeps rounding in the shares from handing a cell to a window further
        // back that covers it just as well.
        if (held != winners.cend() && bestShare <= held->share + 0.0001) continue;
        winners.insert(best, {k, bestShare, windows[k].bundleID});
    }
    return winners;
}

// A work area of 3440 by 1000 has the aspect 3.44, is held to 3 and gives 460 by 153; a portrait
// one of 1080 by 1920 is held to 1 and gives 460 by 460. The height check keeps the division
// valid.
QSizeF layoutEditorCanvasSize(const std::optional<QRectF>& workArea) {
    double aspect = 1.6;
    if (workArea && workArea->height() > 0) aspect = std::clamp(workArea->width() / workArea->height(), 1.0, 3.0);
    return {460, std::round(460 / aspect)};
}

// Without Spaces in the request, those the manager has for this layout are taken. A request with
// an empty set is different: it starts with no Space chosen.
WindowLayoutEditorModel::WindowLayoutEditorModel(const LayoutEditorRequest& request, QObject* parent)
    : QObject(parent),
      layout_(request.layout),
      spaceKeys_(request.spaces ? *request.spaces : WindowTilingManager::shared().spaceKeys(request.layout.id)),
      isNew_(request.isNew),
      autofill_(request.autofill),
      displayUUID_(request.displayUUID),
      snapshot_(request.snapshot) {}

void WindowLayoutEditorModel::setTitle(const QString& title) {
    // An unchanged title sends no signal, so a listener that writes the same text back starts no
    // further round.
    if (layout_.title == title) return;
    layout_.title = title;
    emit changed();
}

// Records no history itself: a caller that wants the step to be undoable calls recordHistory()
// first, while the apps of cells about to go are still there.
void WindowLayoutEditorModel::setCells(const QList<QRectF>& cells) {
    layout_.cells = cells;
    const QMap<int, QStringList> kept = appsKeepingCells(layout_.apps, int(cells.size()));
    // The kept apps are a subset of the current ones, so an equal size means that nothing was
    // dropped.
    if (kept.size() != layout_.apps.size()) layout_.apps = kept;
    emit changed();
}

void WindowLayoutEditorModel::setCellApps(int cell, const QStringList& apps) {
    // An empty list removes the entry, so a cleared cell looks the same as one that never had
    // apps.
    if (apps.isEmpty())
        layout_.apps.remove(cell);
    else
        layout_.apps.insert(cell, apps);
    emit changed();
}

void WindowLayoutEditorModel::setOpensMissingApps(bool on) {
    layout_.opensMissingApps = on;
    emit changed();
}

void WindowLayoutEditorModel::setSpaceKeys(const QSet<QString>& keys) {
    spaceKeys_ = keys;
    emit changed();
}

void WindowLayoutEditorModel::toggleSpaceKey(const QString& key) {
    // remove() tells whether the key was in the set; if it was not, this is the switch to on.
    if (!spaceKeys_.remove(key)) spaceKeys_.insert(key);
    emit changed();
}

// Asks for the displays anew on every call. A requested display that is no longer connected falls
// through to the pointer and then to the first one; without displays the result is empty.
std::optional<LayoutDisplay> WindowLayoutEditorModel::editorDisplay() const {
    const QList<LayoutDisplay> displays = LayoutDisplay::currentDisplays();
    if (displayUUID_) {
        for (const LayoutDisplay& display : displays)
            if (display.uuid == *displayUUID_) return display;
    }
    // Global coordinates here already have their origin at the top left.
    if (const platform::InputState* input = platform::Platform::current().input) {
        const QPointF mouse = input->mouseLocation();
        if (std::optional<LayoutDisplay> under = LayoutDisplay::bestDisplay(QRectF(mouse, QSizeF(1, 1)), displays))
            return under;
    }
    if (!displays.isEmpty()) return displays.first();
    return std::nullopt;
}

QSizeF WindowLayoutEditorModel::minimumCell() const {
    const std::optional<LayoutDisplay> display = editorDisplay();
    // Without a display a work area of 1440 by 900 stands in, so the canvas still has a lower
    // limit for its cells.
    const QSizeF work = display ? display->visibleFrame.rect().size() : QSizeF(1440, 900);
    return minimumEditorCellFraction(work.width(), work.height(), WindowTilingManager::shared().gap());
}

bool WindowLayoutEditorModel::canSave() const {
    // The probe gets a fixed title so that the name field does not decide: save() makes up a name
    // when it is empty.
    WindowGridLayout probe = layout_;
    probe.title = QStringLiteral("Grid");
    return probe.isValid() && !WindowTilingManager::shared().layoutStorageError();
}

// The order matters: name, search for a duplicate, store, Spaces. Each failure returns before the
// Spaces are touched and leaves its message in error_, so the sheet can stay open with it.
bool WindowLayoutEditorModel::save() {
    WindowTilingManager& manager = WindowTilingManager::shared();
    const QList<WindowGridLayout> layouts = manager.layouts();
    WindowGridLayout candidate = layout_;
    candidate.title = candidate.title.trimmed();
    if (candidate.title.isEmpty()) {
        QSet<QString> titles;
        // The layout's own stored title is left out, or saving it again would count that title as
        // taken.
        for (const WindowGridLayout& other : layouts)
            if (other.id != candidate.id) titles.insert(other.title);
        candidate.title =
            uniqueLayoutTitle(layoutAppsSummary(int(candidate.cells.size()), candidate.validApps()), titles);
    }
    const QMap<int, QStringList> apps = candidate.validApps();
    // A duplicate needs the same cells and the same valid apps, so one grid may be stored several
    // times with different apps. The layout's own stored form is skipped, since an edit without
    // changes would otherwise match itself.
    for (const WindowGridLayout& other : layouts) {
        if (other.id == candidate.id) continue;
        if (other.cells.size() != candidate.cells.size() || !other.hasSameCells(candidate.cells) ||
            other.validApps() != apps)
            continue;
        error_ = apps.isEmpty() ? QStringLiteral("A layout with this grid already exists (%1). Assign apps to make "
                                                 "this one different.")
                                      .arg(other.title)
                                : QStringLiteral("A layout with this grid and these apps already exists (%1).")
                                      .arg(other.title);
        emit changed();
        return false;
    }
    WindowLayoutStoreError why;
    if (!manager.saveLayout(candidate, &why)) {
        error_ = why.message;
        emit changed();
        return false;
    }
    manager.assignLayout(candidate.id, spaceKeys_);
    return true;
}

// Takes the cells from the caller but the apps from the draft, so it has to run before the step
// changes the apps.
void WindowLayoutEditorModel::recordHistory(const QList<QRectF>& cells) {
    history_.append({cells, layout_.apps});
    emit changed();
}

void WindowLayoutEditorModel::undo() {
    if (history_.isEmpty()) return;
    const HistoryEntry entry = history_.takeLast();
    // The apps go back first: setCells() filters the apps it finds and then signals, so listeners
    // see cells and apps of the same step.
    layout_.apps = entry.apps;
    setCells(entry.cells);
}

// One cell over the whole area remains. Apps of cell 0 stay with it, those of higher cells go, and
// undo() brings both back.
void WindowLayoutEditorModel::resetGrid() {
    history_.append({layout_.cells, layout_.apps});
    setCells({QRectF(0, 0, 1, 1)});
}

void WindowLayoutEditorModel::startAutofill() {
    if (!autofill_ || didAutofill_) return;
    // Set before the wait and not after it, so a second call during the delay schedules nothing.
    didAutofill_ = true;
    scheduler().after(
        std::chrono::milliseconds(qint64(autofillDelay * 1000)),
        [this] {
            // The screen is the fallback when there is no snapshot, no display to measure it
            // against, or no layout to be inferred from it.
            if (snapshot_ && applySnapshot(*snapshot_)) return;
            fillFromScreen();
        },
        this);
}

// Replaces the grid as well as the apps, unlike a fill from the screen. Both failures return
// before anything has changed, so the caller can still try another source.
bool WindowLayoutEditorModel::applySnapshot(const QList<WindowSnapshot>& snapshot) {
    const std::optional<LayoutDisplay> display = editorDisplay();
    if (!display) return false;
    const std::optional<InferredLayout> inferred = inferLayout(snapshot, display->visibleFrame.rect());
    if (!inferred) return false;
    history_.append({layout_.cells, layout_.apps});
    layout_.cells = inferred->cells;
    layout_.apps = inferred->apps;
    flashCells_.clear();
    // The whole grid is new here, so every cell flashes.
    for (int i = 0; i < inferred->cells.size(); ++i) flashCells_.insert(i);
    fillNote_.reset();
    startFlashEnd();
    emit changed();
    return true;
}

void WindowLayoutEditorModel::fillFromScreen() {
    const std::optional<LayoutDisplay> display = editorDisplay();
    if (!display) {
        fillNote_ = QStringLiteral("No display found.");
        emit changed();
        return;
    }
    // Signalled before the request starts, so that the wait can be shown; applyFill() ends it.
    filling_ = true;
    fillNote_.reset();
    emit changed();
    WindowTilingManager& manager = WindowTilingManager::shared();
    const QRectF work = display->visibleFrame.rect();
    QList<QRectF> cellFrames;
    // Cells become frames on the display, gaps included, and are captured by value: the windows
    // are measured against the grid as it was when the fill began.
    for (const QRectF& cell : layout_.cells) cellFrames.append(gridCellFrame(cell, work, manager.gap()));
    const platform::Workspace* workspace = platform::Platform::current().workspace;
    const QString own = workspace ? workspace->ownBundleIdentifier() : QString();
    QPointer<WindowLayoutEditorModel> self(this);
    manager.engine().visibleWindows().start(work_, [self, own, work, cellFrames](QList<TileWindow> windows) {
        // The answer may come after the sheet and its model are gone; the guarded pointer is null
        // then.
        if (!self) return;
        QList<WindowSnapshot> candidates;
        for (const TileWindow& window : windows) {
            // Our own windows, such as the settings window behind the sheet, are not to fill a
            // cell. Without a known identifier nothing is left out here.
            if (!own.isEmpty() && window.bundleID == own) continue;
            // Drops windows that lie wholly outside this work area. The order, front to back, is
            // kept, which screenFillClaims() relies on.
            if (area(window.frame.intersected(work)) <= 0) continue;
            candidates.append({window.frame, window.bundleID});
        }
        self->applyFill(candidates, cellFrames);
    });
}

// The claims replace all apps: a cell that no window claimed ends up without any.
void WindowLayoutEditorModel::applyFill(const QList<WindowSnapshot>& windows, const QList<QRectF>& cellFrames) {
    const QMap<int, ScreenFillClaim> claims = screenFillClaims(cellFrames, windows);
    QMap<int, QStringList> apps;
    for (auto it = claims.begin(); it != claims.end(); ++it) apps.insert(it.key(), {it->bundleID});
    QSet<int> changedCells;
    // A missing entry reads as an empty list, so a cell without apps before and after does not
    // flash.
    for (int c = 0; c < layout_.cells.size(); ++c)
        if (apps.value(c) != layout_.apps.value(c)) changedCells.insert(c);
    layout_.apps = apps;
    flashCells_ = changedCells;
    if (claims.isEmpty())
        fillNote_ = QStringLiteral("No window covers half of a cell.");
    else
        fillNote_.reset();
    filling_ = false;
    startFlashEnd();
    emit changed();
}

void WindowLayoutEditorModel::startFlashEnd() {
    scheduler().after(
        std::chrono::milliseconds(qint64(flashSeconds * 1000)),
        [this] {
            flashCells_.clear();
            emit changed();
        },
        this);
}

bool WindowLayoutEditorModel::arrangesOnEnter(const SpaceTracker::SpaceInfo& space) const {
    return WindowTilingManager::shared().hasEnabledArrangeAutomation(space);
}

void WindowLayoutEditorModel::setArrangeOnEnter(bool on, const SpaceTracker::SpaceInfo& space) {
    // A layout not saved yet must not be named: should the sheet be cancelled, the automation
    // would point at a layout that never existed. Without an id it arranges with the Space's
    // own layout, which saving makes this one.
    const std::optional<QString> layoutID = isNew_ ? std::nullopt : std::optional<QString>(layout_.id);
    WindowTilingManager::shared().setArrangeOnEnter(on, space, layoutID);
    // The switch is kept by the manager and not here; the signal makes listeners ask
    // arrangesOnEnter() again.
    emit changed();
}

QList<SpaceTracker::SpaceInfo> WindowLayoutEditorModel::assignableSpaces() {
    const QList<SpaceTracker::SpaceInfo>& all = SpaceTracker::shared().allSpaces();
    QList<SpaceTracker::SpaceInfo> spaces;
    for (const SpaceTracker::SpaceInfo& space : all)
        if (WindowTilingManager::spaceKey(space, all)) spaces.append(space);
    return spaces;
}

}  // namespace wendlow

#include "moc_WindowLayoutEditorModel.cpp"
