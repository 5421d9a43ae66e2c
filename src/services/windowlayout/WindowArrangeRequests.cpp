// The arrange command: preparation, placement and correction, finishing,
// the repeat press of a smart arrange and the settle wait of an automation's arrange.

#include "services/core/Log.h"
#include "services/arrangement/ArrangementBlocks.h"
#include "services/arrangement/CellMatching.h"
#include "services/layoutmodel/GridGeometry.h"
#include "services/layoutmodel/TraceText.h"
#include "services/layoutmodel/WindowMinimumSizes.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/arrangement/WindowTilingEngine.h"
#include "services/windowlayout/WindowArrangeRequests.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "services/windowusage/WindowUsageTracker.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace wendlow {

const QString WindowArrangeRequests::displayUnavailableMessage = QStringLiteral("This Space’s display is unavailable.");
const QString WindowArrangeRequests::noDisplayMessage = QStringLiteral("No display is available.");
const QString WindowArrangeRequests::noWindowsToArrangeMessage =
    QStringLiteral("No windows are available to arrange on this display.");
const QString WindowArrangeRequests::arrangeTilingOffMessage =
    QStringLiteral("Enable window tiling in Windows to arrange windows.");
const QString WindowArrangeRequests::rotateFirstMessage =
    QStringLiteral("Arrange this grid first, then rotate its windows.");
const QString WindowArrangeRequests::gridChangedMessage =
    QStringLiteral("The grid changed. Arrange it again before rotating.");
const QString WindowArrangeRequests::windowMovedMessage =
    QStringLiteral("A window moved since arranging. Arrange again before rotating.");
const QString WindowArrangeRequests::rotationRestoredMessage =
    QStringLiteral("A window needs a larger cell. The previous arrangement was restored.");

using namespace std::chrono_literals;
using Pairs = QList<QPair<int, int>>;

namespace {

constexpr double kAnimationSeconds = 0.35;
constexpr double kSettleSeconds = 3;
// A learned minimum size may exceed its cell by this much before the cell counts as too small.
constexpr double kMinimumAllowance = 24;

// A display without a UUID goes by "main" in the stored cycle and rotation state. In a request the
// same word selects the first display of the list.
QString displayID(const LayoutDisplay& display) { return display.uuid.value_or(QStringLiteral("main")); }

bool inCell(const QRectF& frame, const QRectF& cell) { return frameMatches(frame, cell) && frameFitsWithin(frame, cell); }

// A fresh smart arrange's cycle whose alternatives are still to be worked out, and what they
// are worked out from.
struct PendingVariants {
    // A copy of the cycle as it was stored, compared with the live one after the move to see
    // whether it is still current.
    GridArrangementCycle cycle;
    // Cells held by a window of an app the layout names for them.
    QSet<int> fixedCells;
    // A copy taken before placement, so sizes learned during the move do not influence the
    // alternatives.
    WindowMinimumSizes minimumSizes;
};

// What the placement and correction phase hands back to the finishing step.
struct PlacementOutcome {
    // Indexes into the window list, including windows that were already in their cells and were
    // not moved.
    QSet<int> placed;
    int failures = 0;
    bool correctionPass = false;
    // Placed windows whose frame, read back at the end, does not fit within the cell.
    int overlapping = 0;
    // Pairs of cell index and window index, with the swaps of the correction pass applied.
    Pairs assignment;
};

// Whether a window that takes no cell (left out, or one no arrangement can move, as a window
// manager may keep a maximised window) is stacked in front of a placed window and over that
// window's cell. `server` is the window server's list, front to back; our own windows and the
// layers above the normal one do not count.
bool leftOutCovers(const QList<platform::ServerWindow>& server, qint64 ownPid, const QList<TileWindow>& windows,
                   const Pairs& assignment, const QList<QRectF>& cellFrames, const QSet<int>& placed) {
    // Holds every window with a cell, also those that could not be placed, so that only windows
    // without a cell can count as covering.
    QSet<quint32> assigned;
    for (const auto& pair : assignment) assigned.insert(windows[pair.second].id);
    for (const auto& [cell, window] : assignment) {
        if (!placed.contains(window)) continue;
        for (const platform::ServerWindow& front : server) {
            // The list runs front to back, so whatever follows the window itself lies behind it
            // and cannot cover it.
            if (front.number == windows[window].id) break;
            if (front.layer != 0 || front.pid == ownPid || assigned.contains(front.number)) continue;
            // The overlap must exceed 1 in both directions, so neighbours that merely touch along
            // an edge do not count.
            const QRectF overlap = front.bounds.intersected(cellFrames[cell]);
            if (overlap.width() > 1 && overlap.height() > 1) return true;
        }
    }
    return false;
}

// Moves each window into its cell, learns the sizes windows refused, swaps windows that did
// not shrink with ones whose cells can hold them (smart only), counts what still overlaps and
// raises the windows in their former stacking order (smart, or when a window left out covers them).
// `landed` holds the frames windows have after a glide, by window number: a window the glide
// put into its cell is left there as one found in it.
Async<PlacementOutcome> placeArrangement(WindowTilingManager& manager, platform::Platform& platform,
                                         LayoutDisplay display, QList<QRectF> cellFrames,
                                         QList<TileWindow> windows, QList<TileWindow> stacking, Pairs assignment,
                                         QList<QPair<int, quint32>> appAssignments, bool smart, bool onlyIfNeeded,
                                         QHash<quint32, QRectF> landed) {
    // The assignment is this coroutine's own copy: swaps change it without touching the caller's,
    // and the final state goes back in the outcome. The manager and the platform are references
    // and must outlive every suspension below.
    WindowTilingEngine& mover = manager.engine();
    PlacementOutcome out;
    QSet<quint32> pinned;
    for (const auto& pair : appAssignments) pinned.insert(pair.second);
    auto put = [&](int window, int cell) {
        return manager.place(windows[window], cellFrames[cell], display, false, true, false);
    };

    // Placement pass.
    for (const QPair<int, int>& pair : std::as_const(assignment)) {
        const int cell = pair.first, window = pair.second;
        // Without a glide, or when the frame could not be read after it, the frame from the window
        // list is used.
        const QRectF frame = landed.value(windows[window].id, windows[window].frame);
        // A repair run also accepts a looser match, so windows that are nearly right are not moved
        // again.
        if (inCell(frame, cellFrames[cell]) ||
            (onlyIfNeeded && ArrangementCheck::framesAgree(frame, cellFrames[cell], 12, 0.95))) {
            // A window that needs no move still counts as placed, because the later passes look at
            // placed windows only.
            out.placed.insert(window);
            continue;
        }
        if (co_await put(window, cell))
            out.placed.insert(window);
        else
            ++out.failures;
    }

    // Learning pass.
    for (const auto& [cell, window] : std::as_const(assignment)) {
        if (!out.placed.contains(window)) continue;
        // The frame is read back because a successful request does not prove that the window took
        // the requested size.
        const std::optional<QRectF> frame = mover.readFrame(windows[window].element);
        if (!frame) continue;
        const QSizeF requested = cellFrames[cell].size(), actual = frame->size();
        if (manager.minimumSizes().record(requested, actual, windows[window]))
            WLOG(QStringLiteral("[WindowTiling] learnedMinimum id=%1 bundle=%2 requested=%3 actual=%4")
                     .arg(windows[window].id)
                     .arg(windows[window].bundleID, TraceText::size(requested), TraceText::size(actual)));
    }

    // Correction pass: one walk, swaps committed as they work out.
    if (smart && !onlyIfNeeded) {
        // Walks by index because a swap rewrites two entries of the list being walked. The cell
        // and window are copied out first, so the restoring moves still know the original places
        // after several attempts.
        for (int j = 0; j < assignment.size(); ++j) {
            const int l = assignment[j].first, w = assignment[j].second;
            // Pinned windows keep the cell the layout names for their app, even when they do not
            // fit it.
            if (!out.placed.contains(w) || pinned.contains(windows[w].id)) continue;
            const std::optional<QRectF> frame = mover.readFrame(windows[w].element);
            if (!frame || frameFitsWithin(*frame, cellFrames[l])) continue;
            // Set as soon as one window is found not to fit, whether or not a swap then succeeds.
            out.correctionPass = true;
            QList<int> candidates;
            for (int k = 0; k < assignment.size(); ++k)
                if (acceptsSwapCandidate(k, j, *frame, assignment, windows, cellFrames, out.placed, pinned))
                    candidates.append(k);
            // The stable sort keeps assignment order among candidates that compare equal, so the
            // attempts come in a repeatable order.
            std::stable_sort(candidates.begin(), candidates.end(),
                             [&](int a, int b) { return hasNarrowerCell(a, b, assignment, cellFrames); });
            for (int k : std::as_const(candidates)) {
                const int J = assignment[k].first, c = assignment[k].second;
                // The candidate is tried in the tight cell first, while the oversized window is
                // still there. If that fails, only the candidate has to go back and the oversized
                // window was never disturbed.
                if (!co_await put(c, l)) {
                    (void)co_await put(c, J);
                    continue;
                }
                const std::optional<QRectF> moved = mover.readFrame(windows[c].element);
                // A move that was accepted is not enough: the candidate must also fit the cell by
                // its frame read back, or it returns to its own cell.
                if (!moved || !frameFitsWithin(*moved, cellFrames[l])) {
                    (void)co_await put(c, J);
                    continue;
                }
                // Only now does the oversized window move. From here on a failure has to restore
                // both windows before the next candidate is tried.
                if (!co_await put(w, J)) {
                    (void)co_await put(c, J);
                    (void)co_await put(w, l);
                    continue;
                }
                const std::optional<QRectF> swapped = mover.readFrame(windows[w].element);
                if (swapped && frameFitsWithin(*swapped, cellFrames[J])) {
                    // Committed only after both windows were seen to fit. The cells stay with
                    // their entries and the windows change places: (0, 3) and (2, 5) become (0, 5)
                    // and (2, 3).
                    assignment[j] = {l, c};
                    assignment[k] = {J, w};
                    break;
                }
                (void)co_await put(c, J);
                (void)co_await put(w, l);
            }
        }
    }

    // Overlap count.
    for (const auto& [cell, window] : std::as_const(assignment)) {
        // Frames are read once more because swaps may have changed them since the learning pass. A
        // window whose frame cannot be read is not counted as overlapping.
        if (!out.placed.contains(window)) continue;
        const std::optional<QRectF> frame = mover.readFrame(windows[window].element);
        if (frame && !frameFitsWithin(*frame, cellFrames[cell])) ++out.overlapping;
    }

    // Raise: the window that was frontmost before ends up in front. A plain arrange raises
    // too when a window it left where it was (a maximised one, say) lies in front of a window
    // it placed and over that window's cell, which would otherwise stay hidden.
    bool covered = false;
    // A smart arrange raises its windows in any case, so the window server is asked only for a
    // plain one that placed something.
    if (!smart && !out.placed.isEmpty()) {
        // Without window control the list is empty, which leaves the windows unraised.
        const QList<platform::ServerWindow> server = co_await mover.run([control = platform.windowControl] {
            return control ? control->serverWindowList() : QList<platform::ServerWindow>{};
        });
        covered = leftOutCovers(server, platform.workspace ? platform.workspace->ownPid() : 0, windows, assignment,
                                cellFrames, out.placed);
    }
    if (smart || covered) {
        QHash<quint32, int> order;
        // If a window is listed twice, its first and therefore frontmost position counts.
        for (int i = 0; i < stacking.size(); ++i)
            if (!order.contains(stacking[i].id)) order.insert(stacking[i].id, i);
        QList<int> raised(out.placed.cbegin(), out.placed.cend());
        // A set has no dependable order. Sorting by index first gives the stable sort below a
        // fixed order for windows that compare equal.
        std::sort(raised.begin(), raised.end());
        std::stable_sort(raised.begin(), raised.end(),
                         [&](int a, int b) { return precedesByOrder(windows[a], windows[b], order); });
        // Raises from back to front, since each raise puts a window above the ones before it. For
        // A, B, C from front to back the calls are C, B, A, which leaves A on top.
        for (auto it = raised.crbegin(); it != raised.crend(); ++it) co_await mover.raise(windows[*it]);
    }
    out.assignment = assignment;
    co_return out;
}

}  // namespace

// Runs one arrange from start to finish: it settles on a display and its windows, pairs cells with
// windows, moves them through placeArrangement and records what a repeat press or a rotation needs
// later. The pairs refer to positions in the local window list, so that list and the assignment
// must change together. Each early return comes before any window is moved into a cell.
Async<void> WindowArrangeRequests::arrangeWindows(ArrangeRequest request) {
    const WindowGridLayout layout = request.layout;
    const bool smart = request.smart, onlyIfNeeded = request.onlyIfNeeded;

    // Preparation.
    if (onlyIfNeeded) co_await waitForWindowsToSettle(kSettleSeconds);
    // Comes before lastExternalPID() is read further down to find the front window.
    manager_.rememberExternalFrontmostApp();
    const QList<LayoutDisplay> displays = LayoutDisplay::currentDisplays(*platform_.screens);
    std::optional<LayoutDisplay> named;
    if (request.displayUUID) {
        // The word "main" stands for the first display in the list; any other text must equal a
        // display's UUID.
        if (*request.displayUUID == QLatin1String("main")) {
            if (!displays.isEmpty()) named = displays.first();
        } else {
            for (const LayoutDisplay& d : displays)
                if (d.uuid && *d.uuid == *request.displayUUID) {
                    named = d;
                    break;
                }
        }
        // A display that was asked for by name is never replaced by another one; the request ends
        // instead.
        if (!named) {
            manager_.setMessage(displayUnavailableMessage);
            co_return;
        }
    }
    QList<TileWindow> visible = co_await manager_.engine().visibleWindows();
    // An unset option counts as on. When openMissingApps reports true, the window list read above
    // is out of date and is fetched again.
    if (smart && layout.opensMissingApps.value_or(true) && !layout.validApps().isEmpty()) {
        if (co_await openMissingApps(layout, visible)) visible = co_await manager_.engine().visibleWindows();
    }
    std::optional<TileWindow> front;
    if (manager_.lastExternalPID()) front = co_await manager_.engine().focusedWindow(*manager_.lastExternalPID(), visible);

    // The target is chosen in a fixed order: the display named in the request, the one showing the
    // front window, the one under the pointer, then the first in the list.
    std::optional<LayoutDisplay> target = named;
    if (!target && front) target = LayoutDisplay::bestDisplay(front->frame, displays);
    if (!target && platform_.input)
        target = LayoutDisplay::bestDisplay(QRectF(platform_.input->mouseLocation(), QSizeF(1, 1)), displays);
    if (!target && !displays.isEmpty()) target = displays.first();
    if (!target) {
        manager_.setMessage(noDisplayMessage);
        co_return;
    }

    // A window belongs to the display its frame overlaps most; a window on no display belongs
    // to none, also when the target has no UUID.
    QList<TileWindow> displayWindows;
    for (const TileWindow& w : std::as_const(visible)) {
        const std::optional<LayoutDisplay> best = LayoutDisplay::bestDisplay(w.frame, displays);
        if (best && *best == *target) displayWindows.append(w);
    }
    const QRectF workArea = target->visibleFrame.rect();
    QList<QRectF> cellFrames;
    for (const QRectF& cell : layout.cells) cellFrames.append(gridCellFrame(cell, workArea, manager_.gap()));
    const int cellCount = int(cellFrames.size());
    const qint64 spaceID = SpaceTracker::shared().currentSpaceID(target->uuid);

    QList<TileWindow> windows;
    const auto previousCount = manager_.previousGridCellCountBySpace().constFind(spaceID);
    // A plain arrange keeps all windows of the display even when there are more than cells; the
    // matching below then decides which of them get one.
    if (!smart || displayWindows.size() <= cellCount) {
        windows = displayWindows;
    } else if (previousCount != manager_.previousGridCellCountBySpace().cend() && cellCount < *previousCount) {
        // The grid shrank: recently and often used windows may move up to 1.5 places ahead.
        WindowUsageTracker& usage = WindowUsageTracker::shared();
        usage.noteWindows(displayWindows);
        const QDateTime now = platform_.scheduler->now();
        QList<RankedWindow> ranked;
        for (int i = 0; i < displayWindows.size(); ++i) {
            const std::optional<WindowUsageTracker::Summary> summary = usage.summary(displayWindows[i]);
            double recency = 0, today = 0;
            if (summary && summary->lastUsed) {
                const double t = summary->lastUsed->msecsTo(now) / 1000.0;
                // Use just now gives 1.5, half an hour ago about 0.55. A time that lies in the
                // future, as after a clock change, counts as just now.
                recency = t >= 0 ? 1.5 * std::exp(-t / 1800) : 1.5;
            }
            // Today's use adds at most 0.5, which is reached after half an hour.
            if (summary) today = std::min(summary->todaySeconds / 3600, 0.5);
            // The bonus is subtracted from the list position and capped as a whole. A window at
            // position 3 used just now scores 1.5: ahead of an unused one at 2, behind an unused
            // one at 1.
            ranked.append({displayWindows[i], i, i - std::min(recency + today, 1.5)});
        }
        // The front window is handed to the comparison separately from the scores.
        const std::optional<quint32> preferred = front ? std::optional<quint32>(front->id) : std::nullopt;
        std::stable_sort(ranked.begin(), ranked.end(),
                         [&](const RankedWindow& a, const RankedWindow& b) { return precedesRanked(a, b, preferred); });
        for (int i = 0; i < cellCount && i < ranked.size(); ++i) windows.append(ranked[i].window);
    } else {
        // The grid did not shrink, or no earlier cell count is known for this Space, so the first
        // windows in list order are taken.
        windows = displayWindows.mid(0, cellCount);
    }
    // Also reached by a smart arrange whose layout has no cells.
    if (windows.isEmpty()) {
        manager_.setMessage(noWindowsToArrangeMessage);
        co_return;
    }

    // Searches on every call instead of using a table, because windows are removed and appended
    // below.
    auto indexOf = [&](quint32 id) {
        for (int i = 0; i < windows.size(); ++i)
            if (windows[i].id == id) return i;
        return -1;
    };

    // Windows whose app the layout names for a cell.
    QList<QPair<int, quint32>> appAssignments;
    QStringList appTexts;
    QSet<quint32> pinned;
    if (smart && !onlyIfNeeded) {
        const QMap<int, QStringList> apps = layout.validApps();
        for (auto it = apps.cbegin(); it != apps.cend(); ++it) {
            const int c = it.key();
            // The layout may name an app for a cell that the grid does not have; such an entry is
            // skipped.
            if (c < 0 || c >= cellCount) continue;
            for (const QString& bundleID : it.value()) {
                // Searches all windows of the display, not just the chosen ones, so a window left
                // out for lack of cells can still be pinned. A window already pinned to another
                // cell is passed over.
                const auto found = std::find_if(displayWindows.cbegin(), displayWindows.cend(), [&](const TileWindow& w) {
                    return w.bundleID == bundleID && !pinned.contains(w.id);
                });
                if (found == displayWindows.cend()) continue;
                appAssignments.append({c, found->id});
                pinned.insert(found->id);
                appTexts.append(QString::number(c + 1) + QLatin1Char('=') + bundleID);
                if (indexOf(found->id) < 0) {
                    // A pinned window from outside the selection needs room. With three cells,
                    // windows A, B, C and a pin for D, the last unpinned window C is dropped and
                    // the list becomes A, B, D.
                    if (windows.size() >= cellFrames.size()) {
                        for (int i = int(windows.size()) - 1; i >= 0; --i)
                            if (!pinned.contains(windows[i].id)) {
                                windows.removeAt(i);
                                break;
                            }
                    }
                    windows.append(*found);
                }
                // The first app named for the cell that has a window free takes it; the remaining
                // names are alternatives.
                break;
            }
        }
    }

    // Left empty unless this is a smart arrange and learning is on, which makes the preference
    // part of the cost vanish.
    const QMap<QString, AppPlacementPreference> preferences =
        smart && manager_.learnsWindowPlacement() ? manager_.appPlacementPreferences() : QMap<QString, AppPlacementPreference>();
    // A high cost rather than a ban, so a cell that is too small can still be used when the
    // numbers leave no other choice. A minimum width of 800 is tolerated in a cell 780 wide, but
    // costs 1000 in one 770 wide.
    auto penalty = [&](int window, int cell) {
        const std::optional<QSizeF> minimum = manager_.minimumSizes().minimumSize(windows[window]);
        const QRectF& f = cellFrames[cell];
        return minimum && (minimum->width() > f.width() + kMinimumAllowance ||
                           minimum->height() > f.height() + kMinimumAllowance)
                   ? 1000.0
                   : 0.0;
    };
    auto extraCost = [&](int window, int cell) {
        double cost = penalty(window, cell);
        const auto preference = preferences.constFind(windows[window].bundleID);
        if (preference != preferences.cend()) {
            const QPointF mid = cellFrames[cell].center();
            // Positions are fractions of the work area, comparable with the stored preference
            // whatever the display's size. The lower bound of 1 prevents a division by zero.
            const double fx = (mid.x() - workArea.left()) / std::max(workArea.width(), 1.0);
            const double fy = (mid.y() - workArea.top()) / std::max(workArea.height(), 1.0);
            // The distance is scaled so that opposite corners cost 0.7 at full weight, far below
            // the penalty for a cell that is too small. The weight grows with the samples: one
            // gives a third, three or more give all of it.
            cost += std::hypot(preference->x - fx, preference->y - fy) *
                    std::min(double(preference->samples) / 3, 1.0) * 0.7 / std::sqrt(2.0);
        }
        return cost;
    };

    // Ids are turned into indexes only now, when the window list no longer changes for the pins.
    Pairs pinnedPairs;
    for (const auto& [cell, id] : std::as_const(appAssignments))
        if (const int i = indexOf(id); i >= 0) pinnedPairs.append({cell, i});

    Pairs assignment;
    std::optional<PendingVariants> variantsToCome;
    if (onlyIfNeeded) {
        // A repair considers every window on the display and discards the selection made above.
        // Nothing is pinned in this mode; the layout's apps are passed to the assignment instead.
        windows = displayWindows;
        QList<ArrangementCheck::RepairWindow> repair;
        for (const TileWindow& w : std::as_const(windows)) repair.append({w.frame, w.bundleID});
        assignment = ArrangementCheck::assignWindows(repair, cellFrames, layout.validApps(), workArea, penalty);
        QList<QPair<QRectF, QRectF>> pairs;
        for (const auto& [cell, window] : std::as_const(assignment)) pairs.append({windows[window].frame, cellFrames[cell]});
        // When every pair already agrees, the run ends without moving or raising anything. The
        // cell count is still recorded, so a later arrange can tell whether the grid shrank.
        if (ArrangementCheck::allFramesAgree(pairs)) {
            WLOG(QStringLiteral("[WindowTiling] automation arrange: already arranged (%1 windows, layout=%2)")
                     .arg(assignment.size())
                     .arg(layout.id));
            manager_.spaceLayouts().previousGridCellCounts().insert(spaceID, cellCount);
            co_return;
        }
        // After a repair the windows no longer follow a variant of the stored cycle, so the next
        // smart press starts a new one.
        gridArrangementCycle_.reset();
    } else {
        // Pinned cells and windows are taken out, and only the rest are matched by cost.
        QSet<int> usedCells;
        for (const auto& pair : std::as_const(pinnedPairs)) usedCells.insert(pair.first);
        QList<int> freeCells, freeWindows;
        for (int c = 0; c < cellCount; ++c)
            if (!usedCells.contains(c)) freeCells.append(c);
        for (int i = 0; i < windows.size(); ++i)
            if (!pinned.contains(windows[i].id)) freeWindows.append(i);
        QList<QRectF> freeCellFrames, freeWindowFrames;
        for (int c : std::as_const(freeCells)) freeCellFrames.append(cellFrames[c]);
        for (int i : std::as_const(freeWindows)) freeWindowFrames.append(windows[i].frame);
        Pairs added;
        // The shorter side is passed second and gets one result per entry. With fewer or as many
        // cells as windows, each free cell receives a window and the surplus windows stay where
        // they are.
        if (!freeCells.isEmpty() && freeCells.size() <= freeWindows.size()) {
            const QList<int> result = optimalCellAssignment(
                freeWindowFrames, freeCellFrames, workArea,
                [&](int k, int j) { return extraCost(freeWindows[j], freeCells[k]); });
            // Results are positions in the lists of free items and must be mapped back. Free cells
            // 1, 2 and free windows 0, 3, 4 with the result 2, 0 give the pairs (1, 4) and (2, 0).
            for (int k = 0; k < result.size(); ++k) added.append({freeCells[k], freeWindows[result[k]]});
        } else if (!freeWindows.isEmpty()) {
            // The roles are exchanged here: each free window receives a cell and some cells stay
            // empty. The cost callback therefore gets the window first.
            const QList<int> result = optimalCellAssignment(
                freeCellFrames, freeWindowFrames, workArea,
                [&](int j, int k) { return extraCost(freeWindows[j], freeCells[k]); });
            for (int j = 0; j < result.size(); ++j) added.append({freeCells[result[j]], freeWindows[j]});
        }
        assignment = pinnedPairs + added;

        if (smart) {
            QSet<int> fixedCells;
            for (const auto& pair : std::as_const(appAssignments)) fixedCells.insert(pair.first);
            // A repeated press drops the matching just computed and uses the chosen variant of the
            // stored cycle.
            if (const std::optional<RepeatPress> press =
                    repeatPress(spaceID, displayID(*target), layout.cells, displayWindows, cellFrames, fixedCells)) {
                gridArrangementCycle_->nextIndex = press->nextIndex;
                QHash<quint32, TileWindow> byID;
                for (const TileWindow& w : std::as_const(displayWindows)) byID.insert(w.id, w);
                windows.clear();
                assignment.clear();
                // Variants store window ids, so the window list and its indexes are rebuilt
                // together. An id without a window is skipped, and its cell stays empty.
                for (const auto& [cell, id] : press->choice.variant) {
                    const auto found = byID.constFind(id);
                    if (found == byID.cend()) continue;
                    assignment.append({cell, int(windows.size())});
                    windows.append(*found);
                }
            } else {
                // Covers all windows of the display, not only those with a cell, so opening or
                // closing any of them makes the next press a fresh arrange.
                QSet<quint32> candidateIDs;
                for (const TileWindow& w : std::as_const(displayWindows)) candidateIDs.insert(w.id);
                GridArrangementCycle cycle;
                cycle.spaceID = spaceID;
                cycle.displayUUID = displayID(*target);
                cycle.cells = layout.cells;
                cycle.candidateIDs = candidateIDs;
                // Its alternatives only matter for the next press: they are worked out once the
                // windows have moved, from the sizes known before, so the first move waits for
                // nothing and they come out the same.
                gridArrangementCycle_ = cycle;
                // Until the alternatives are filled in after the move, the stored cycle has none,
                // and repeatPress does not treat a press as a repeat.
                variantsToCome.emplace(PendingVariants{cycle, fixedCells, manager_.minimumSizes()});
            }
        }
    }

    // Application.
    bool animated = false;
    // Stays empty when there is no glide; placement then relies on the frames in the window list.
    QHash<quint32, QRectF> landed;
    WindowTilingDragController& drag = WindowTilingDragController::shared();
    if (manager_.animateArrange() && smart && !onlyIfNeeded) {
        QList<WindowTilingEngine::Move> moves;
        for (const auto& [cell, window] : std::as_const(assignment)) moves.append({windows[window], cellFrames[cell]});
        WindowTilingEngine& mover = manager_.engine();
        // The glide is not the last word: placeArrangement still runs afterwards and moves the
        // windows that did not end up in their cells.
        co_await mover.animate(moves, kAnimationSeconds);
        animated = true;
        // Where the glide left them: the windows it brought into their cells are not asked for
        // those frames again, which would only make their window manager announce them anew.
        // (The work takes the list by address: it stays in this frame until the answer is back.)
        landed = co_await mover.run([&mover, list = &windows] {
            QHash<quint32, QRectF> frames;
            for (const TileWindow& w : *list)
                if (const std::optional<QRectF> frame = mover.readFrame(w.element)) frames.insert(w.id, *frame);
            return frames;
        });
    } else if (assignment.size() >= 2) {
        // Shown only when at least two windows are to be placed; the end of the method hides it
        // under the same condition.
        drag.showArrangementMask(workArea);
        // One turn of the main queue, so the mask is drawn before the first window moves.
        co_await resumeOn(*platform_.scheduler);
    }
    const PlacementOutcome outcome = co_await placeArrangement(manager_, platform_, *target, cellFrames, windows, displayWindows,
                                                               assignment, appAssignments, smart, onlyIfNeeded, landed);
    // Unless another arrange or a rotation has replaced the cycle meanwhile.
    if (variantsToCome && gridArrangementCycle_ == variantsToCome->cycle) {
        // Worked out from the assignment as it was before any correction swaps, which exist only
        // in the outcome.
        gridArrangementCycle_->variants =
            GridArrangementCycle::arrangementVariants(displayWindows, windows, assignment, cellFrames,
                                                      variantsToCome->fixedCells, workArea, variantsToCome->minimumSizes);
        // The next press starts with the second variant if there is one.
        gridArrangementCycle_->nextIndex = gridArrangementCycle_->variants.size() > 1 ? 1 : 0;
    }

    // Finishing.
    manager_.spaceLayouts().previousGridCellCounts().insert(spaceID, cellCount);
    if (smart) {
        WLOG(QStringLiteral("[WindowTiling] smartArrange layout=%1 assignment=[%2] fromApps=[%3] correctionPass=%4 "
                            "failures=%5 overlapping=%6")
                 .arg(layout.id, assignmentLogText(outcome.assignment, windows), appTexts.join(QLatin1Char(',')),
                      outcome.correctionPass ? QStringLiteral("true") : QStringLiteral("false"))
                 .arg(outcome.failures)
                 .arg(outcome.overlapping));
        // A rotation needs a known starting point, so the state is stored only if every window was
        // placed, none overlaps and there are at least two.
        if (request.keepGridOpen && outcome.failures == 0 && outcome.overlapping == 0 &&
            outcome.placed.size() == outcome.assignment.size() && outcome.assignment.size() >= 2) {
            GridRotationState state{spaceID, displayID(*target), layout.cells, {}};
            // Window ids are stored because the indexes mean nothing once this run has ended. The
            // outcome's pairs are used, so swaps are included.
            for (const auto& [cell, window] : outcome.assignment) state.assignments.append({cell, windows[window].id});
            gridRotationState_ = state;
        }
    }
    manager_.placements().clearSnapCycle();
    // Only one message is set, and overlapping windows take precedence over windows that could not
    // be moved.
    if (outcome.overlapping >= 1) {
        manager_.setMessage(QStringLiteral("%1 window%2 could not shrink to fit the grid and overlap nearby cells.")
                       .arg(outcome.overlapping)
                       .arg(outcome.overlapping == 1 ? QString() : QStringLiteral("s")));
    } else if (outcome.failures >= 1) {
        manager_.setMessage(QStringLiteral("Arranged %1 windows; %2 kept their previous size.")
                       .arg(outcome.assignment.size() - outcome.failures)
                       .arg(outcome.failures));
    }
    // Matches the condition under which the mask was shown; the assignment has not changed size
    // since then.
    if (!animated && assignment.size() > 1) drag.hidePlacementIndicator();
}

// Decides whether this press repeats the last smart arrange and, if so, which variant comes next.
// It reads the cycle without changing it; arrangeWindows stores the returned next index.
std::optional<WindowArrangeRequests::RepeatPress> WindowArrangeRequests::repeatPress(
    qint64 spaceID, const QString& displayID, const QList<QRectF>& cells, const QList<TileWindow>& displayWindows,
    const QList<QRectF>& cellFrames, const QSet<int>& fixedCells) {
    if (!gridArrangementCycle_) return std::nullopt;
    const GridArrangementCycle& cycle = *gridArrangementCycle_;
    QSet<quint32> candidateIDs;
    QHash<quint32, TileWindow> byID;
    for (const TileWindow& w : displayWindows) {
        candidateIDs.insert(w.id);
        byID.insert(w.id, w);
    }
    const int count = int(cycle.variants.size());
    // Any difference in Space, display, cells or set of windows makes this a fresh arrange. A
    // cycle without variants is refused by the last test, since no index lies below a count of
    // zero.
    if (cycle.spaceID != spaceID || cycle.displayUUID != displayID || cycle.cells != cells ||
        cycle.candidateIDs != candidateIDs || cycle.nextIndex < 0 || cycle.nextIndex >= count)
        return std::nullopt;

    // The first variant sets the standard: one that puts more windows into cells too small for
    // them is passed over.
    const int limit = countWindowsNeedingLargerCells(cycle.variants.first(), byID, cellFrames, manager_.minimumSizes());
    int f = cycle.nextIndex;
    for (int step = 0; step < count; ++step) {
        // Wraps around the list. With four variants and a next index of 3 the order is 3, 0, 1, 2,
        // so the first variant, which meets its own limit, is always among those tried.
        const int k = (cycle.nextIndex + step) % count;
        if (countWindowsNeedingLargerCells(cycle.variants[k], byID, cellFrames, manager_.minimumSizes()) <= limit) {
            f = k;
            break;
        }
    }
    // Where the windows are now, which may differ from the last variant if some were moved by
    // hand. A window that matches no cell has no entry.
    QHash<quint32, int> current;
    for (const TileWindow& w : displayWindows)
        if (const std::optional<int> cell = firstMatchingCellIndex(w.frame, cellFrames, 0, int(cellFrames.size())))
            current.insert(w.id, *cell);
    const std::optional<ArrangementCheck::VariantChoice> choice =
        ArrangementCheck::nextVariant(cycle.variants, f, current, fixedCells);
    if (!choice) return std::nullopt;
    // Continues after the chosen variant, or after the starting one when the choice carries no
    // index. With three variants, choosing index 2 leads back to 0.
    const int next = choice->index ? (*choice->index + 1) % count : (f + 1) % count;
    WLOG(QStringLiteral("[WindowTiling] smart arrange repeat: index=%1 fallbackRotation=%2 changes=%3")
             .arg(choice->index ? QString::number(*choice->index) : QStringLiteral("none"),
                  choice->fallbackRotation ? QStringLiteral("true") : QStringLiteral("false"),
                  choice->changes ? QStringLiteral("true") : QStringLiteral("false")));
    return RepeatPress{*choice, next};
}

// Waits until two readings in a row show the same windows, or until the timeout in seconds has
// passed. Only ids are compared, so windows that merely move or resize do not prolong the wait.
// With the 3 seconds used here it takes at least about 1.1 seconds.
Async<void> WindowArrangeRequests::waitForWindowsToSettle(double timeout) {
    platform::Scheduler& main = *platform_.scheduler;
    const std::int64_t started = main.monotonicMs();
    const auto ids = [](const QList<TileWindow>& windows) {
        QSet<quint32> set;
        for (const TileWindow& w : windows) set.insert(w.id);
        return set;
    };
    co_await pause(main, 700ms);
    QSet<quint32> kept = ids(co_await manager_.engine().visibleWindows());
    // The limit is checked between readings only, so the wait can run over it by one pause and one
    // reading.
    while (double(main.monotonicMs() - started) / 1000 < timeout) {
        co_await pause(main, 400ms);
        const QSet<quint32> now = ids(co_await manager_.engine().visibleWindows());
        if (now == kept) break;
        // Each reading is compared with the one before it, not with the first, so a window that
        // appears late starts the comparison anew.
        kept = now;
    }
}

}  // namespace wendlow
