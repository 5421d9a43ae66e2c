/*
 * Remembers which windows sit in which cells of the shown grid and moves them when the cells or
 * the gap change. A request is posted to the scheduler and runs as a coroutine: the follow step
 * moves recorded windows to the new cells, then the sync step rebuilds the records from the
 * windows now visible. Requests that arrive during a run collapse into one waiting request. Each
 * run carries the epoch it was requested in, and a reset raises the epoch, so a run that resumes
 * after a wait can tell that its records are gone.
 */
#include "services/arrangement/CellMatching.h"
#include "services/layoutmodel/GridGeometry.h"
#include "services/windowlayout/WindowGridAttachments.h"
#include "services/arrangement/WindowTilingEngine.h"
#include "services/windowlayout/WindowTilingManager.h"

namespace wendlow {

WindowGridAttachments::WindowGridAttachments(WindowTilingManager& manager, platform::Platform& platform)
    : manager_(manager), platform_(platform) {}

void WindowGridAttachments::requestGridAttachmentUpdate(const QList<QRectF>& cells, bool follow, bool sync) {
    if (!manager_.windowControlTrusted() || !manager_.tilingEnabled()) return;
    if (gridUpdateRunning_) {
        // The newest cells win; what either request asked for is done once.
        if (gridUpdatePending_)
            gridUpdatePending_ = GridUpdateRequest{cells, gridUpdatePending_->follow || follow, gridUpdatePending_->sync || sync};
        else
            gridUpdatePending_ = GridUpdateRequest{cells, follow, sync};
        return;
    }
    // The flag goes up before the post, so requests made before the coroutine starts are merged
    // too. The epoch is taken now as well: a reset before the start keeps the loop from being
    // entered at all.
    gridUpdateRunning_ = true;
    const qint64 epoch = gridAttachmentEpoch_;
    platform_.scheduler->post([this, cells, follow, sync, epoch] {
        runGridAttachmentUpdates(cells, follow, sync, epoch).start(work_, [] {});
    }, this);
}

void WindowGridAttachments::resetGridAttachments() {
    ++gridAttachmentEpoch_;
    gridAttachments_.clear();
    gridUpdatePending_.reset();
}

QSet<int> WindowGridAttachments::attachedCells(const QRectF& onDisplayWork) const {
    QSet<int> cells;
    for (const GridAttachment& a : gridAttachments_)
        if (a.displayWork == onDisplayWork) cells.insert(a.cell);
    return cells;
}

Async<void> WindowGridAttachments::runGridAttachmentUpdates(QList<QRectF> cells, bool follow, bool sync, qint64 epoch) {
    while (epoch == gridAttachmentEpoch_) {
        const QList<LayoutDisplay> displays = LayoutDisplay::currentDisplays(*platform_.screens);
        if (follow) co_await followGridAttachments(cells, displays, epoch);
        if (sync) co_await syncGridAttachments(cells, displays, epoch);
        if (epoch != gridAttachmentEpoch_ || !gridUpdatePending_) break;
        const GridUpdateRequest next = *gridUpdatePending_;
        gridUpdatePending_.reset();
        cells = next.cells;
        follow = next.follow;
        sync = next.sync;
    }
    gridUpdateRunning_ = false;
    // A request can still wait here when a reset ended the loop and new cells were asked for
    // afterwards. Asking again gives it the current epoch; passing it to the old loop would drop
    // it.
    if (gridUpdatePending_) {
        const GridUpdateRequest next = *gridUpdatePending_;
        gridUpdatePending_.reset();
        requestGridAttachmentUpdate(next.cells, next.follow, next.sync);
    }
}

Async<void> WindowGridAttachments::followGridAttachments(QList<QRectF> cells, QList<LayoutDisplay> displays,
                                                       qint64 epoch) {
    // Records hold cell indexes, which mean nothing in a grid with another number of cells.
    if (cells.size() != gridAttachmentCellCount_) co_return;
    // A new gap changes the frame of a cell whose unit rectangle stayed the same, so then no
    // window is skipped as unchanged.
    const bool gapChanged = gridAttachmentGap_ && *gridAttachmentGap_ != manager_.gap();
    // The loop walks a copy of the keys, because it changes the hash and other code may do so
    // during each wait.
    const QList<quint32> ids = gridAttachments_.keys();
    for (quint32 id : ids) {
        if (epoch != gridAttachmentEpoch_) co_return;
        const auto found = gridAttachments_.constFind(id);
        if (found == gridAttachments_.cend()) continue;
        // The record is copied, since the iterator must not be used after the hash changes or
        // across the wait below.
        const GridAttachment record = *found;
        if (record.cell < 0 || record.cell >= cells.size()) continue;
        const QRectF cell = cells[record.cell];
        if (!gapChanged && cell == record.cellFraction) continue;
        WindowTilingEngine& mover = manager_.engine();
        if (!mover.windowStillExists(record.window)) {
            gridAttachments_.remove(id);
            continue;
        }
        const std::optional<QRectF> now = mover.readFrame(record.window.element);
        // A window that is no longer near its recorded frame was moved or resized by something
        // else, so it is let go rather than pulled back.
        if (!now || !frameMatchesLoosely(*now, record.frame)) {
            gridAttachments_.remove(id);
            continue;
        }
        const LayoutDisplay* display = nullptr;
        for (const LayoutDisplay& d : displays)
            if (d.visibleFrame.rect() == record.displayWork) {
                display = &d;
                break;
            }
        if (!display) {
            gridAttachments_.remove(id);
            continue;
        }
        const QRectF target = gridCellFrame(cell, display->visibleFrame.rect(), manager_.gap());
        const bool placed = co_await manager_.place(record.window, target, *display, false, true, false);
        // After a reset, neither the removal nor the insertion below may touch the new records.
        if (epoch != gridAttachmentEpoch_) co_return;
        if (!placed) {
            gridAttachments_.remove(id);
            continue;
        }
        GridAttachment moved = record;
        moved.cellFraction = cell;
        // The frame the window really took is recorded, not the target: an app may round or limit
        // its size, and the next follow compares against this value.
        moved.frame = mover.readFrame(record.window.element).value_or(target);
        gridAttachments_.insert(id, moved);
    }
    // The gap is recorded only after the whole pass, so a pass cut short by a reset leaves it
    // alone.
    if (epoch == gridAttachmentEpoch_) gridAttachmentGap_ = manager_.gap();
}

Async<void> WindowGridAttachments::syncGridAttachments(QList<QRectF> cells, QList<LayoutDisplay> displays, qint64 epoch) {
    QHash<quint32, GridAttachment> found;
    // Used cells per work area; rectangles are compared exactly.
    QList<std::pair<QRectF, QSet<int>>> used;
    auto usedOn = [&used](const QRectF& work) -> QSet<int>& {
        for (auto& entry : used)
            if (entry.first == work) return entry.second;
        used.append({work, {}});
        return used.last().second;
    };
    auto cellFramesOn = [&](const QRectF& work) {
        QList<QRectF> frames;
        for (const QRectF& cell : cells) frames.append(gridCellFrame(cell, work, manager_.gap()));
        return frames;
    };

    const QList<TileWindow> visible = co_await manager_.engine().visibleWindows();
    // Windows already attached choose first, so a newcomer cannot take the cell of a window that
    // has stayed in place. They are not moved here; only their cell and its unit rectangle are
    // brought up to date.
    for (const TileWindow& w : visible) {
        const auto old = gridAttachments_.constFind(w.id);
        if (old == gridAttachments_.cend()) continue;
        const std::optional<LayoutDisplay> display = LayoutDisplay::bestDisplay(w.frame, displays);
        if (!display || display->visibleFrame.rect() != old->displayWork || !frameMatchesLoosely(w.frame, old->frame))
            continue;
        const QRectF work = display->visibleFrame.rect();
        QSet<int>& taken = usedOn(work);
        const std::optional<int> cell = occupiedCellIndex(w.frame, cellFramesOn(work), taken, work);
        if (!cell) continue;
        taken.insert(*cell);
        GridAttachment kept = *old;
        kept.window = w;
        kept.cell = *cell;
        kept.cellFraction = cells[*cell];
        found.insert(w.id, kept);
    }
    // The second pass takes the visible windows left over, including attached ones that failed the
    // first pass, and gives them cells not yet used on their display.
    for (const TileWindow& w : visible) {
        if (found.contains(w.id)) continue;
        const std::optional<LayoutDisplay> display = LayoutDisplay::bestDisplay(w.frame, displays);
        if (!display) continue;
        const QRectF work = display->visibleFrame.rect();
        const QList<QRectF> frames = cellFramesOn(work);
        const std::optional<int> cell = matchingCellIndex(w.frame, frames, usedOn(work), work);
        if (!cell) continue;
        usedOn(work).insert(*cell);
        QRectF frame = w.frame;
        // A near match is moved exactly into the cell. If that move fails, the window is attached
        // all the same, with the frame it had.
        if (!frameMatches(w.frame, frames[*cell])) {
            if (co_await manager_.place(w, frames[*cell], *display, false, true, false))
                frame = manager_.engine().readFrame(w.element).value_or(frames[*cell]);
        }
        found.insert(w.id, {w, work, *cell, cells[*cell], frame});
    }
    if (epoch != gridAttachmentEpoch_) co_return;
    // Kept windows were placed with the recorded gap, so it stays; replacing it here would hide a
    // gap change from the next follow.
    if (gridAttachments_.isEmpty() || !gridAttachmentGap_) gridAttachmentGap_ = manager_.gap();
    // The new records replace the old ones as a whole, which drops windows that are no longer
    // visible or no longer match a cell.
    gridAttachments_ = found;
    gridAttachmentCellCount_ = int(cells.size());
}

}  // namespace wendlow
