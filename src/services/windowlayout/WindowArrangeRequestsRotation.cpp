// Rotating the windows of an arranged grid one cell onward.

#include "services/layoutmodel/GridGeometry.h"
#include "services/arrangement/WindowTilingEngine.h"
#include "services/windowlayout/WindowArrangeRequests.h"
#include "services/windowlayout/WindowTilingManager.h"

#include <algorithm>
#include <cmath>

namespace wendlow {

namespace {
constexpr double kRotateFirstLifetime = 8;
// Centres closer than this (in fractions of the work area) lie on one row or column.
constexpr double kAligned = 0.01;
// Angles closer than this, in radians, count as equal, and the cell index then decides the order.
constexpr double kSameAngle = 0.0001;
}  // namespace

// Rotation needs a recorded arrangement whose cells equal those of the grid now open, with at
// least two windows assigned. Otherwise the user is told to arrange first.
void WindowArrangeRequests::rotateGridWindows() {
    const std::optional<WindowGridLayout> open = manager_.openGridLayout();
    if (!gridRotationState_ || !open || open->cells != gridRotationState_->cells ||
        gridRotationState_->assignments.size() < 2) {
        manager_.setNextMessageLifetime(kRotateFirstLifetime);
        manager_.setMessage(rotateFirstMessage);
        return;
    }
    // The callback gets its own copy, so resetting gridRotationState_ before the command runs does
    // not change what it works on.
    const GridRotationState state = *gridRotationState_;
    manager_.runWindowCommand([this, state](std::function<void()> done) { rotateArrangedWindows(state).start(work_, std::move(done)); });
}

// Returns cell indices in the order windows travel; rotateArrangedWindows closes the path into a
// loop. The spread of the centres decides the case: almost no vertical spread means a row, almost
// no horizontal spread a column, anything else is sorted by angle.
QList<int> WindowArrangeRequests::rotationOrder(const QList<QRectF>& cells) {
    QList<int> order;
    if (cells.isEmpty()) return order;
    QList<QPointF> centres;
    double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY, sumX = 0, sumY = 0;
    for (int i = 0; i < cells.size(); ++i) {
        const QPointF c = cells[i].center();
        centres.append(c);
        order.append(i);
        minX = std::min(minX, c.x());
        maxX = std::max(maxX, c.x());
        minY = std::min(minY, c.y());
        maxY = std::max(maxY, c.y());
        sumX += c.x();
        sumY += c.y();
    }
    if (maxY - minY < kAligned) {
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return centres[a].x() < centres[b].x(); });
        return order;
    }
    if (maxX - minX < kAligned) {
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return centres[a].y() < centres[b].y(); });
        return order;
    }
    const double cx = sumX / cells.size(), cy = sumY / cells.size();
    QList<double> angles;
    // With y growing downward, rising atan2 angles run clockwise on screen, starting from the
    // left. A 2x2 grid numbered row by row has the angles -135, -45, 135 and 45 degrees, which
    // gives the path 0, 1, 3, 2.
    for (const QPointF& c : std::as_const(centres)) angles.append(std::atan2(c.y() - cy, c.x() - cx));
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (std::abs(angles[a] - angles[b]) > kSameAngle) return angles[a] < angles[b];
        return a < b;
    });
    return order;
}

// Every assigned window is checked before the first one moves, so a stale state changes nothing on
// screen. The moves then either all succeed, and the new assignments are stored, or the earlier
// frames are put back and the state is dropped.
Async<void> WindowArrangeRequests::rotateArrangedWindows(GridRotationState state) {
    // Checks before anything moves.
    const QList<LayoutDisplay> displays = LayoutDisplay::currentDisplays(*platform_.screens);
    std::optional<LayoutDisplay> display;
    // A display without a UUID is known as "main" in the state, so the same fallback is used to
    // find it again.
    for (const LayoutDisplay& d : displays)
        if (d.uuid.value_or(QStringLiteral("main")) == state.displayUUID) {
            display = d;
            break;
        }
    // The assignments belong to one Space. If its display is gone or now shows another Space, the
    // state is of no more use.
    if (!display || SpaceTracker::shared().currentSpaceID(display->uuid) != state.spaceID) {
        gridRotationState_.reset();
        manager_.setMessage(gridChangedMessage);
        co_return;
    }
    const QRectF workArea = display->visibleFrame.rect();
    QList<QRectF> cellFrames;
    // The same gap and work area serve the check below and the later placement, so windows are
    // measured against the frames they will be moved to.
    for (const QRectF& cell : state.cells) cellFrames.append(gridCellFrame(cell, workArea, manager_.gap()));
    QHash<quint32, TileWindow> visible;
    for (const TileWindow& w : co_await manager_.engine().visibleWindows())
        if (!visible.contains(w.id)) visible.insert(w.id, w);
    QHash<quint32, QRectF> previous;
    for (const auto& [cell, id] : std::as_const(state.assignments)) {
        const auto window = visible.constFind(id);
        const std::optional<QRectF> frame =
            window != visible.cend() ? manager_.engine().readFrame(window->element) : std::nullopt;
        // A window that is gone, has no readable frame, has an invalid cell index or no longer
        // fits its cell ends the rotation. After the reset, the rotate button asks for a new
        // arrange.
        if (!frame || cell < 0 || cell >= cellFrames.size() || !frameFitsWithin(*frame, cellFrames[cell])) {
            gridRotationState_.reset();
            manager_.setMessage(windowMovedMessage);
            co_return;
        }
        previous.insert(id, *frame);
    }

    // One cell onward along the path.
    const QList<int> path = rotationOrder(state.cells);
    // Modulo links the last cell back to the first. For the path 0, 1, 3, 2 the moves are 0 to 1,
    // 1 to 3, 3 to 2 and 2 to 0.
    QHash<int, int> successor;
    for (int i = 0; i < path.size(); ++i) successor.insert(path[i], path[(i + 1) % path.size()]);
    QList<std::pair<int, quint32>> rotated;
    // Windows sharing a cell move on together, and the order of the assignments is kept.
    for (const auto& [cell, id] : std::as_const(state.assignments)) rotated.append({successor.value(cell, cell), id});

    bool failed = false;
    for (const std::pair<int, quint32>& pair : std::as_const(rotated)) {
        const int cell = pair.first;
        const auto window = visible.constFind(pair.second);
        if (window == visible.cend() || !co_await manager_.place(*window, cellFrames[cell], *display, false, false, true)) {
            failed = true;
            break;
        }
    }
    if (!failed) {
        // Storing the new assignments lets the next press go one cell further. The smart-arrange
        // alternatives are dropped, since the windows no longer sit as that arrange left them.
        state.assignments = rotated;
        gridRotationState_ = state;
        gridArrangementCycle_.reset();
        co_return;
    }
    // Puts back each recorded frame, including those of windows not yet moved. Results are
    // ignored, so one window that refuses does not stop the others from being restored.
    for (auto it = previous.cbegin(); it != previous.cend(); ++it)
        if (const auto window = visible.constFind(it.key()); window != visible.cend())
            (void)co_await manager_.engine().apply(*window, it.value(), true);
    gridRotationState_.reset();
    manager_.setMessage(rotationRestoredMessage);
}

}  // namespace wendlow
