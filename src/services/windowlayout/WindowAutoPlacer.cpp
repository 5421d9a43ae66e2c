/*
 * Puts newly opened windows into the grid cells that the arrange layout of their display assigns
 * to their app. Window-control signals feed it: a launch supplies the app's first windows, and
 * later windows count only if their process is in observed_. Each window gets its own coroutine,
 * which waits for the frame to settle, resolves the window and its display, picks a cell and moves
 * the window there. Claims record cells already chosen, so that windows opening together spread
 * out instead of all taking the same free cell.
 */
#include "services/windowlayout/WindowAutoPlacer.h"

#include "services/core/Log.h"
#include "services/core/Shared.h"
#include "services/core/SpaceTracker.h"
#include "services/layoutmodel/GridGeometry.h"
#include "services/layoutmodel/LayoutDisplay.h"
#include "services/layoutmodel/RectMath.h"
#include "services/arrangement/WindowTilingEngine.h"
#include "services/windowlayout/WindowTilingManager.h"

#include <chrono>

namespace wendlow {

using namespace std::chrono_literals;

WENDLOW_DEFINE_SHARED(WindowAutoPlacer)

namespace {

// Wait before the first frame read; the `waited` counter in place() starts from the same 300 ms.
constexpr auto kFirstWait = 300ms;
constexpr auto kPollInterval = 100ms;

// A frame occupies a cell when it covers at least 0.8 of it without being more than 1.3
// times its size, or when its centre lies in the cell.
bool occupies(const QRectF& frame, const QRectF& cell) {
    const double cellArea = rectmath::area(cell);
    // A cell without area would make the ratios below divide by zero, so it is left to the centre
    // test alone.
    if (rectmath::hasArea(cell)) {
        const double inter = rectmath::intersectionArea(frame, cell);
        // For a cell of 1000x800, a frame of 1000x700 inside it covers 0.875 and counts. A frame
        // of 2000x800 over the cell is twice its size and does not count here.
        if (inter > 0 && inter / cellArea >= 0.8 && rectmath::area(frame) / cellArea <= 1.3) return true;
    }
    const QPointF c = frame.center();
    // Right and bottom edges are exclusive, so a centre on the border of two touching cells
    // belongs to just one. A window spanning two halves that meet at x = 1000 has its centre there
    // and occupies the right one.
    return c.x() >= cell.left() && c.x() < cell.right() && c.y() >= cell.top() && c.y() < cell.bottom();
}

}  // namespace

WindowAutoPlacer::WindowAutoPlacer(platform::Platform& platform, QObject* parent) : QObject(parent), platform_(platform) {}

bool WindowAutoPlacer::placementOn() const {
    const WindowTilingManager& tiling = WindowTilingManager::shared();
    return tiling.autoPlaceEnabled() && tiling.tilingEnabled();
}

// Connects the signals once; later calls do nothing. The closing refresh records the apps already
// running.
void WindowAutoPlacer::start() {
    if (started_) return;
    started_ = true;
    if (platform::WindowControl* control = platform_.windowControl) {
        connect(control, &platform::WindowControl::appLaunched, this,
                [this](const platform::RunningApp& app, const QList<platform::WindowHandle>& windows) {
                    observe(app, windows, true);
                });
        // Forgetting the process id lets a later app that receives the same id be observed as a
        // new launch.
        connect(control, &platform::WindowControl::appTerminated, this,
                [this](const platform::RunningApp& app) { observed_.remove(app.pid); });
        connect(control, &platform::WindowControl::windowCreated, this,
                [this](qint64 pid, const platform::WindowHandle& window) {
                    // Windows of a process that is not observed are ignored, which is how clearing
                    // observed_ switches placement off for running apps.
                    if (observed_.contains(pid)) schedulePlacement(window, pid, false);
                });
    }
    refresh();
}

// Brings observed_ in line with the settings and the control permission. When placement is off or
// not permitted the set is emptied; otherwise all running apps but this one are added.
void WindowAutoPlacer::refresh() {
    const bool trusted = platform_.windowControl && platform_.windowControl->isTrusted();
    if (!placementOn() || !trusted || !platform_.workspace) {
        observed_.clear();
        return;
    }
    // Windows these apps have now stay where they are; only later ones are placed.
    for (const platform::RunningApp& app : platform_.workspace->runningApplications())
        if (app.pid != platform_.workspace->ownPid()) observed_.insert(app.pid);
}

void WindowAutoPlacer::observe(const platform::RunningApp& app, const QList<platform::WindowHandle>& windows,
                               bool launching) {
    if (!placementOn() || observed_.contains(app.pid) || !platform_.workspace ||
        app.pid == platform_.workspace->ownPid() || !platform_.windowControl || !platform_.windowControl->isTrusted())
        return;
    // Recorded before scheduling, so a repeated launch signal for the same process stops at the
    // check above.
    observed_.insert(app.pid);
    if (!launching) return;
    for (const platform::WindowHandle& window : windows) schedulePlacement(window, app.pid, true);
}

void WindowAutoPlacer::schedulePlacement(const platform::WindowHandle& element, qint64 pid, bool launching) {
    if (!placementOn() || (platform_.workspace && pid == platform_.workspace->ownPid())) return;
    // Each window is placed by its own coroutine, so several can be waiting at the same time;
    // handled_ and claims_ coordinate them.
    place(element, pid, launching).start(work_, [] {});
}

bool WindowAutoPlacer::isWindowOnScreen(quint32 id) const {
    if (!platform_.windowControl) return false;
    for (const platform::ServerWindow& w : platform_.windowControl->serverWindowList())
        if (w.number == id) return true;
    return false;
}

Async<void> WindowAutoPlacer::place(platform::WindowHandle element, qint64 pid, bool launching) {
    WindowTilingManager& tiling = WindowTilingManager::shared();
    WindowTilingEngine& mover = tiling.engine();
    platform::Scheduler& main = *platform_.scheduler;

    // Settle: a running app's window once unchanged, a launching app's twice in a row.
    co_await pause(main, kFirstWait);
    // A frame that cannot be read is an empty optional, and two empty reads in a row count as
    // unchanged.
    std::optional<QRectF> previous = mover.readFrame(element);
    int waited = 300, stable = 0;
    while (true) {
        co_await pause(main, kPollInterval);
        const std::optional<QRectF> now = mover.readFrame(element);
        if (now == previous) {
            stable += 100;
            // For a running app one unchanged read is enough, about 400 ms after the start. A
            // launching app needs two in a row, because `stable` rises by 100 per match and falls
            // back to 0 on a change.
            if (!launching || stable >= 200) break;
        } else {
            stable = 0;
        }
        // A frame that keeps changing does not hold up placement forever: the pauses add up to at
        // most 500 ms for a running app and 1500 ms for a launching one.
        if (waited >= (launching ? 1400 : 400)) break;
        waited += 100;
        previous = now;
    }

    // The settings and the permission may have changed during the wait, so they are tested again.
    if (!placementOn() || !platform_.windowControl || !platform_.windowControl->isTrusted()) co_return;
    const std::optional<quint32> id = mover.windowID(element);
    if (!id) co_return;
    // The launch signal and the creation signal can report the same window. The id is recorded
    // before the next await, so the second coroutine ends here. When the list is full its oldest
    // ids are dropped from the front.
    if (handled_.contains(*id)) co_return;
    if (handled_.size() >= handledTrimAt) handled_.remove(0, handledTrimCount);
    handled_.append(*id);

    const std::optional<TileWindow> window = co_await mover.resolveDragWindow(*id, pid);
    if (!window || window->bundleID.isEmpty() || !isWindowOnScreen(*id)) co_return;
    const QList<LayoutDisplay> displays = LayoutDisplay::currentDisplays(*platform_.screens);
    const std::optional<LayoutDisplay> display = LayoutDisplay::bestDisplay(window->frame, displays);
    if (!display) co_return;
    const SpaceTracker& tracker = SpaceTracker::shared();
    const qint64 spaceID = tracker.currentSpaceID(display->uuid);
    // Windows on a full-screen Space are left alone.
    for (const SpaceTracker::SpaceInfo& space : tracker.allSpaces())
        if (space.id == spaceID && space.isFullscreen) co_return;

    const WindowGridLayout layout = tiling.arrangeLayout(display->uuid);
    QList<QRectF> cellFrames;
    for (const QRectF& cell : layout.cells)
        cellFrames.append(gridCellFrame(cell, display->visibleFrame.rect(), tiling.gap()));

    const QList<TileWindow> visible = co_await mover.visibleWindows();
    // From here to the claim nothing waits, so windows placed together see each other's claims.
    QList<TileWindow> siblings;
    for (const TileWindow& w : visible) {
        // Only other windows of the same app on the same display compete for the cells; windows of
        // other apps do not make a cell occupied.
        if (w.bundleID != window->bundleID || w.id == *id) continue;
        const std::optional<LayoutDisplay> best = LayoutDisplay::bestDisplay(w.frame, displays);
        const std::optional<QString> uuid = best ? best->uuid : std::nullopt;
        if (uuid == display->uuid) siblings.append(w);
    }
    const std::int64_t now = main.monotonicMs();
    // Lapsed claims go first, so that only recent choices count below. erase returns the next
    // entry, which is why the iterator advances only in the other branch.
    for (auto it = claims_.begin(); it != claims_.end();) {
        if (it->untilMs <= now)
            it = claims_.erase(it);
        else
            ++it;
    }
    QList<QRectF> occupied;
    QSet<quint32> siblingIDs;
    for (const TileWindow& w : std::as_const(siblings)) {
        siblingIDs.insert(w.id);
        const auto claim = claims_.constFind(w.id);
        // A claimed frame replaces the window's reported one, since that window may still be on
        // its way to the cell.
        occupied.append(claim != claims_.cend() ? claim->frame : w.frame);
    }
    // Adds claims of this app's windows that are not among the siblings, such as one too new for
    // the visible list. The id test keeps a sibling from being counted twice.
    for (auto it = claims_.cbegin(); it != claims_.cend(); ++it)
        if (it->bundleID == window->bundleID && it.key() != *id && !siblingIDs.contains(it.key()))
            occupied.append(it->frame);

    const std::optional<int> cell = chooseCell(window->bundleID, tiling.autoPlaceEnabled(), tiling.autoPlaceEveryWindow(),
                                               layout.validApps(), cellFrames, occupied);
    if (!cell) co_return;
    // The claim is made before the first await of the move, so another coroutine that runs
    // meanwhile already sees this cell as taken.
    claims_.insert(*id, Claim{window->bundleID, cellFrames[*cell], now + claimLifetimeMs});
    if (!co_await tiling.place(*window, cellFrames[*cell], *display, false, true, false)) co_return;
    co_await mover.raise(*window);
    WLOG(QStringLiteral("[AutoPlace] %1 window=%2 -> cell %3 of %4")
             .arg(window->bundleID)
             .arg(*id)
             .arg(*cell + 1)
             .arg(layout.title));
}

// Picks a cell from those the layout assigns to the app. The map is walked in ascending cell
// order, so the lowest free cell wins. With none free, the least crowded one is used if every
// window is to be placed; otherwise there is no result and the window stays where it is. An app
// the layout does not name gets no cell either way.
std::optional<int> WindowAutoPlacer::chooseCell(const QString& bundleID, bool enabled, bool everyWindow,
                                                const QMap<int, QStringList>& apps, const QList<QRectF>& cellFrames,
                                                const QList<QRectF>& occupied) {
    if (!enabled || bundleID.isEmpty()) return std::nullopt;
    std::optional<int> least;
    int leastCount = 0;
    for (auto it = apps.cbegin(); it != apps.cend(); ++it) {
        // Cell numbers outside the grid are skipped, so the index into cellFrames stays valid.
        if (it.key() < 0 || it.key() >= cellFrames.size() || !it.value().contains(bundleID)) continue;
        int count = 0;
        for (const QRectF& frame : occupied) count += occupies(frame, cellFrames[it.key()]) ? 1 : 0;
        if (count == 0) return it.key();
        // The strict comparison leaves ties with the lower cell: counts of 2, 1 and 1 in cells 0,
        // 2 and 3 choose cell 2.
        if (!least || count < leastCount) {
            least = it.key();
            leastCount = count;
        }
    }
    return everyWindow ? least : std::nullopt;
}

}  // namespace wendlow

#include "moc_WindowAutoPlacer.cpp"
