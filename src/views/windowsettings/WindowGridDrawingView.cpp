/*
 * Edits a grid of cells, held as rectangles in 0 to 1 coordinates, by splitting, resizing and
 * removing them with mouse, keyboard or accessibility actions, and draws the result. The geometry
 * lives in functions that take cells and size as arguments; hit testing, previews and edits rely
 * on the same ones. A mouse edit calls beforeEdit, then change, and leaves finishedEdit to the
 * button release, while a keyboard edit calls all three in a row. Live mode shares this code but
 * uses larger hit areas, draws grips and needs Command to split. Hover and flash amounts are kept
 * per cell index, so edits that shift indices have to drop them.
 */
#include "views/windowsettings/WindowGridDrawingView.h"
#include "views/common/KeyText.h"

#include "platform/KeyEvents.h"
#include "platform/Platform.h"
#include "services/core/AppColors.h"
#include "views/common/QtColor.h"
#include "views/common/Tone.h"
#include "views/windowsettings/WindowTilingMenuParts.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace wendlow {

namespace {

constexpr double eps = WindowGridDrawingView::epsilon;

// Edges come out of divisions and subtractions, so shared ones are compared with a tolerance and
// not for equality.
bool near(double a, double b) { return std::fabs(a - b) <= eps; }

double along(const QRectF& r, bool vertical, bool start)
{
    // The extent of a cell along a line: y for a vertical line, x for a horizontal one.
    return vertical ? (start ? r.top() : r.bottom()) : (start ? r.left() : r.right());
}

// The edge of a cell that can lie on a line: left or right for a vertical line, top or bottom for
// a horizontal one. A cell before the line touches it with its far edge, that is with nearEdge
// false.
double across(const QRectF& r, bool vertical, bool nearEdge)
{
    return vertical ? (nearEdge ? r.left() : r.right()) : (nearEdge ? r.top() : r.bottom());
}

// Negative when the spans are apart and 0 when they just touch, so callers ask for more than the
// tolerance: 0 to 0.5 against 0.5 to 1 gives 0 and does not count.
double overlap(double aStart, double aEnd, double bStart, double bEnd)
{
    return std::min(aEnd, bEnd) - std::max(aStart, bStart);
}

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(std::clamp(alpha, 0.0, 1.0));
    return color;
}

// Unit vector in widget coordinates, where y grows downwards, hence up is (0, -1).
QPointF direction(GridMergeSide side)
{
    switch (side) {
    case GridMergeSide::left: return {-1, 0};
    case GridMergeSide::right: return {1, 0};
    case GridMergeSide::up: return {0, -1};
    case GridMergeSide::down: return {0, 1};
    }
    return {};
}

// False when no platform or no appearance service is present, so full motion is the default.
bool reduceMotion()
{
    return platform::Platform::hasCurrent() && platform::Platform::current().appearance &&
           platform::Platform::current().appearance->reduceMotion();
}

}  // namespace

// The gesture methods take platform flags instead of Qt's, so event handlers convert here first.
// Meta becomes Command, the flag that allows splitting in live mode.
quint64 modifierFlags(Qt::KeyboardModifiers modifiers)
{
    quint64 flags = 0;
    if (modifiers & Qt::ShiftModifier)
        flags |= platform::KeyFlag::Shift;
    if (modifiers & Qt::ControlModifier)
        flags |= platform::KeyFlag::Control;
    if (modifiers & Qt::AltModifier)
        flags |= platform::KeyFlag::Option;
    if (modifiers & Qt::MetaModifier)
        flags |= platform::KeyFlag::Command;
    return flags;
}

WindowGridDrawingView::WindowGridDrawingView(QWidget* parent) : QWidget(parent)
{
    // Without tracking, Qt sends move events only while a button is held, and hover and split
    // previews would not follow the pointer.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    trackKeyboardFocus(this);
    // Modifier changes reach the view wherever the keyboard is, so Shift flips the preview
    // at once and Command switches the live split preview.
    qApp->installEventFilter(this);
}

WindowGridDrawingView::~WindowGridDrawingView()
{
    if (qApp)
        qApp->removeEventFilter(this);
    // The hover tick calls into this view, so a running one must not outlast it. The platform may
    // already be gone at shutdown, hence the check.
    if (animation_ && platform::Platform::hasCurrent())
        platform::Platform::current().scheduler->cancel(animation_);
}

// ---- Geometry ----

QRectF WindowGridDrawingView::viewRect(const QRectF& cell, const QSizeF& size)
{
    // Scales the unit cell to pixels, then insets each side, so neighbours show a gap of twice the
    // inset between them.
    return QRectF(cell.left() * size.width(), cell.top() * size.height(), cell.width() * size.width(),
                  cell.height() * size.height())
        .adjusted(cellInset, cellInset, -cellInset, -cellInset);
}

// Tests the inset rectangles, so a point in the gap between two cells belongs to neither. Edges
// count as inside.
std::optional<int> WindowGridDrawingView::cellIndex(const QList<QRectF>& cells, const QSizeF& size,
                                                    const QPointF& point)
{
    for (int i = 0; i < cells.size(); ++i) {
        const QRectF r = viewRect(cells[i], size);
        if (point.x() >= r.left() && point.x() <= r.right() && point.y() >= r.top() && point.y() <= r.bottom())
            return i;
    }
    return std::nullopt;
}

QPointF WindowGridDrawingView::closeButtonCenter(const QRectF& cell, const QSizeF& size, bool liveMode)
{
    const double offset = liveMode ? 28 : 17;
    return {cell.right() * size.width() - offset, cell.top() * size.height() + offset};
}

// A cell that cannot be removed still counts as hit. pointerDown then finds no side to merge
// toward and lets the press do nothing, instead of passing it on as a split.
std::optional<int> WindowGridDrawingView::closeButtonHit(const QList<QRectF>& cells, const QSizeF& size,
                                                         const Configuration& configuration, const QPointF& point)
{
    if (!configuration.liveMode && !configuration.hoverClose)
        return std::nullopt;
    // Larger than the drawn circles, which have radius 16 in live mode and 9 otherwise.
    const double radius = configuration.liveMode ? 20 : 13;
    for (int i = 0; i < cells.size(); ++i) {
        const QPointF d = point - closeButtonCenter(cells[i], size, configuration.liveMode);
        if (std::hypot(d.x(), d.y()) <= radius)
            return i;
    }
    return std::nullopt;
}

QList<WindowGridDrawingView::Divider> WindowGridDrawingView::dividers(const QList<QRectF>& cells)
{
    QList<Divider> result;
    for (int i = 0; i < cells.size(); ++i) {
        for (int j = i + 1; j < cells.size(); ++j) {
            const QRectF& a = cells[i];
            const QRectF& b = cells[j];
            const double vOverlap = overlap(a.top(), a.bottom(), b.top(), b.bottom());
            if (vOverlap > eps) {
                const double start = std::max(a.top(), b.top()), end = std::min(a.bottom(), b.bottom());
                if (near(a.right(), b.left()))
                    result.append(Divider{true, a.right(), start, end, false});
                if (near(b.right(), a.left()))
                    result.append(Divider{true, b.right(), start, end, false});
            }
            const double hOverlap = overlap(a.left(), a.right(), b.left(), b.right());
            if (hOverlap > eps) {
                const double start = std::max(a.left(), b.left()), end = std::min(a.right(), b.right());
                if (near(a.bottom(), b.top()))
                    result.append(Divider{false, a.bottom(), start, end, false});
                if (near(b.bottom(), a.top()))
                    result.append(Divider{false, b.bottom(), start, end, false});
            }
        }
    }
    return result;
}

// A segment can move by itself only if the cells touching the line along it end within its span.
// With one tall cell beside two stacked ones, neither half of the vertical line qualifies: the
// tall cell runs past both, and moving one half would cut into it.
bool WindowGridDrawingView::isDraggable(const Divider& segment, const QList<QRectF>& cells)
{
    for (const QRectF& cell : cells) {
        const double s = along(cell, segment.vertical, true), e = along(cell, segment.vertical, false);
        if (overlap(s, e, segment.start, segment.end) <= eps)
            continue;
        if (!near(across(cell, segment.vertical, true), segment.position) &&
            !near(across(cell, segment.vertical, false), segment.position))
            continue;
        if (s < segment.start - eps || e > segment.end + eps)
            return false;
    }
    return true;
}

// Joins segments into lines that cross the whole grid, each returned as one divider from 0 to 1.
// Segments are grouped by direction and position and sorted by start. A line made of a single
// segment is left out, since dividers already returns it whole.
QList<WindowGridDrawingView::Divider> WindowGridDrawingView::fullSpanDividers(const QList<QRectF>& cells)
{
    const QList<Divider> segments = dividers(cells);
    QList<Divider> result;
    QList<Divider> lines;
    for (const Divider& segment : segments) {
        const bool known = std::any_of(lines.begin(), lines.end(), [&](const Divider& l) {
            return l.vertical == segment.vertical && near(l.position, segment.position);
        });
        if (known)
            continue;
        // Remembered even if the line is rejected below, so its other segments do not bring it up
        // again.
        lines.append(segment);
        QList<Divider> onLine;
        for (const Divider& other : segments)
            if (other.vertical == segment.vertical && near(other.position, segment.position))
                onLine.append(other);
        std::stable_sort(onLine.begin(), onLine.end(), [](const Divider& a, const Divider& b) { return a.start < b.start; });
        if (onLine.size() < 2 || onLine.first().start >= eps || onLine.last().end <= 0.99999)
            continue;
        bool connected = true;
        // In a complete tiling a gap means that some cell crosses the line there, so the line
        // cannot move as a whole.
        for (int k = 1; k < onLine.size(); ++k)
            if (onLine[k].start > onLine[k - 1].end + eps)
                connected = false;
        if (connected)
            result.append(Divider{segment.vertical, segment.position, 0, 1, true});
    }
    return result;
}

// Picks the crossing line nearest the middle of the grid and puts the handle 24 px past it, along
// the divider. A two by two grid of equal cells in an 800 by 600 view gets the handle of its
// vertical line at (400, 324). Lines that merely end at the divider count as crossing too.
std::optional<QPointF> WindowGridDrawingView::fullSpanHandlePoint(const Divider& divider, const QList<QRectF>& cells,
                                                                  const QSizeF& size)
{
    std::optional<double> crossing;
    for (const Divider& other : dividers(cells)) {
        if (other.vertical == divider.vertical)
            continue;
        if (divider.position < other.start - eps || divider.position > other.end + eps)
            continue;
        if (!crossing || std::fabs(other.position - 0.5) < std::fabs(*crossing - 0.5))
            crossing = other.position;
    }
    if (!crossing)
        return std::nullopt;
    if (divider.vertical)
        return QPointF(divider.position * size.width(), *crossing * size.height() + 24);
    return QPointF(*crossing * size.width() + 24, divider.position * size.height());
}

std::optional<WindowGridDrawingView::Divider> WindowGridDrawingView::divider(const QList<QRectF>& cells,
                                                                           const QSizeF& size,
                                                                           const Configuration& configuration,
                                                                           const QPointF& point)
{
    if (configuration.liveMode) {
        // Handles are tried before segments. Each sits on its own line, where a draggable segment
        // would otherwise take the press and move a part instead of the whole.
        for (const Divider& line : fullSpanDividers(cells)) {
            const auto handle = fullSpanHandlePoint(line, cells, size);
            if (handle && std::hypot(point.x() - handle->x(), point.y() - handle->y()) <= 14)
                return line;
        }
    }
    const double W = size.width(), H = size.height();
    // The lower limit of 1 avoids dividing by zero while the view has no size yet.
    const double px = point.x() / std::max(W, 1.0), py = point.y() / std::max(H, 1.0);
    const double reach = configuration.liveMode ? 12 : 7;
    std::optional<Divider> best;
    double bestDistance = 0;
    for (const Divider& segment : dividers(cells)) {
        if (!isDraggable(segment, cells))
            continue;
        const double mid = (segment.start + segment.end) / 2;
        const double d = segment.vertical ? std::fabs(px - segment.position) * W : std::fabs(py - segment.position) * H;
        const double alongDistance = segment.vertical ? std::fabs(py - mid) * H : std::fabs(px - mid) * W;
        const double coordinate = segment.vertical ? py : px;
        const bool onSpan = segment.start <= coordinate && coordinate <= segment.end && d <= reach;
        // In live mode the area around the segment's midpoint, where the grip is drawn, also
        // counts, even where it reaches past the ends of a short segment.
        const bool onGrip = configuration.liveMode && d <= 22 && alongDistance <= 22;
        if (!onSpan && !onGrip)
            continue;
        // The nearest line wins, and on a tie the earlier one stays.
        if (!best || d < bestDistance) {
            best = segment;
            bestDistance = d;
        }
    }
    return best;
}

// One handle for each side the chosen cell can merge toward, set around the cell's centre: the
// left one lies 28 px to its left, or 46 in live mode. Empty when no removal is pending or the
// index no longer fits the cells.
QList<WindowGridDrawingView::MergeHandle> WindowGridDrawingView::mergeHandles(const QList<QRectF>& cells,
                                                                             const QSizeF& size, bool liveMode,
                                                                             std::optional<int> choosingRemoval)
{
    if (!choosingRemoval || *choosingRemoval < 0 || *choosingRemoval >= cells.size())
        return {};
    const QRectF& cell = cells[*choosingRemoval];
    const QPointF center(cell.center().x() * size.width(), cell.center().y() * size.height());
    const double offset = liveMode ? 46 : 28;
    QList<MergeHandle> handles;
    for (GridMergeSide side : transientLayout(cells).mergeableSides(*choosingRemoval))
        handles.append(MergeHandle{side, center + direction(side) * offset});
    return handles;
}

// Works out the two halves a split at the point would give, without changing anything, so cursor,
// preview, mouse and keyboard can all ask it. There is no proposal when the point is in no cell,
// when 16 cells exist already, or when the cell cannot hold two halves of the minimum size.
std::optional<WindowGridDrawingView::SplitProposal> WindowGridDrawingView::splitProposal(const QList<QRectF>& cells,
                                                                                       const QSizeF& size,
                                                                                       const QSizeF& minimum,
                                                                                       bool vertical,
                                                                                       const QPointF& point)
{
    if (cells.size() > 15)
        return std::nullopt;
    const auto index = cellIndex(cells, size, point);
    if (!index)
        return std::nullopt;
    const QRectF cell = cells[*index];
    if (vertical) {
        const double mw = minimum.width();
        if (cell.width() < 2 * mw)
            return std::nullopt;
        double cut = snappedSplitPosition(cells, size, minimum, true, point.x() / std::max(size.width(), 1.0), cell);
        // std::clamp needs a lower bound not above the upper one, which is why too narrow a cell
        // is refused first. With a minimum of 0.2 in a cell from 0 to 0.5, a pointer at 0.05 with
        // no snap target in reach cuts at 0.2.
        cut = std::clamp(cut, cell.left() + mw, cell.right() - mw);
        return SplitProposal{*index, QRectF(cell.left(), cell.top(), cut - cell.left(), cell.height()),
                             QRectF(cut, cell.top(), cell.right() - cut, cell.height())};
    }
    const double mh = minimum.height();
    if (cell.height() < 2 * mh)
        return std::nullopt;
    double cut = snappedSplitPosition(cells, size, minimum, false, point.y() / std::max(size.height(), 1.0), cell);
    cut = std::clamp(cut, cell.top() + mh, cell.bottom() - mh);
    return SplitProposal{*index, QRectF(cell.left(), cell.top(), cell.width(), cut - cell.top()),
                         QRectF(cell.left(), cut, cell.width(), cell.bottom() - cut)};
}

// Snap targets are the existing lines of the same direction and the quarters and middle of the
// whole grid, not of the cell. Targets that would leave less than the minimum on either side are
// skipped. Without a match the proposed value comes back unclamped, so the caller has to clamp it.
double WindowGridDrawingView::snappedSplitPosition(const QList<QRectF>& cells, const QSizeF& size,
                                                   const QSizeF& minimum, bool vertical, double proposed,
                                                   const QRectF& cell)
{
    const double m = vertical ? minimum.width() : minimum.height();
    const double lo = (vertical ? cell.left() : cell.top()) + m;
    const double hi = (vertical ? cell.right() : cell.bottom()) - m;
    const double extent = vertical ? size.width() : size.height();
    QList<double> candidates;
    for (const Divider& segment : dividers(cells))
        if (segment.vertical == vertical)
            candidates.append(segment.position);
    candidates << 0.25 << 0.5 << 0.75;
    std::optional<double> best;
    for (double candidate : candidates) {
        if (candidate < lo || candidate > hi)
            continue;
        // Scaled to pixels so the pull feels the same at any size: 0.49 is 8 px away from 0.5 in
        // an 800-wide view.
        if (std::fabs(candidate - proposed) * extent > snapDistance)
            continue;
        if (!best || std::fabs(candidate - proposed) < std::fabs(*best - proposed))
            best = candidate;
    }
    return best.value_or(proposed);
}

// Moves a divider to the point and returns the resulting cells, or nothing when the move is
// impossible. A drag passes the cells from its start each time, so rounding does not pile up and
// going back to the start undoes the move.
std::optional<QList<QRectF>> WindowGridDrawingView::draggedCells(const QList<QRectF>& original,
                                                                 const Divider& divider, const QSizeF& size,
                                                                 const QSizeF& minimum, const QPointF& point,
                                                                 bool snap)
{
    const bool v = divider.vertical;
    const double extent = v ? size.width() : size.height();
    const double p = (v ? point.x() : point.y()) / std::max(extent, 1.0);
    const double m = v ? minimum.width() : minimum.height();
    double lo = m, hi = 1 - m;
    QList<int> before, after;
    for (int i = 0; i < original.size(); ++i) {
        const QRectF& cell = original[i];
        if (overlap(along(cell, v, true), along(cell, v, false), divider.start, divider.end) <= eps)
            continue;
        // Cells before the line limit how low it may go, cells after it how high. With a minimum
        // of 0.1, a cell from 0.25 to a line at 0.5 allows positions from 0.35 up.
        if (near(across(cell, v, false), divider.position)) {
            before.append(i);
            lo = std::max(lo, across(cell, v, true) + m);
        } else if (near(across(cell, v, true), divider.position)) {
            after.append(i);
            hi = std::min(hi, across(cell, v, false) - m);
        }
    }
    // A line needs cells on both sides. Crossed limits mean there is no room to keep the minimum,
    // and std::clamp below must not get them.
    if (before.isEmpty() || after.isEmpty() || hi < lo)
        return std::nullopt;
    const double target = std::clamp(p, lo, hi);
    std::optional<double> snapped;
    QList<double> candidates;
    // The line's own starting position is no target, or small drags would snap back to it. The
    // fixed quarters and the middle still count.
    for (const Divider& segment : dividers(original))
        if (segment.vertical == v && !near(segment.position, divider.position))
            candidates.append(segment.position);
    candidates << 0.25 << 0.5 << 0.75;
    for (double candidate : candidates) {
        if (candidate < lo || candidate > hi || std::fabs(candidate - target) * extent > snapDistance)
            continue;
        if (!snapped || std::fabs(candidate - target) < std::fabs(*snapped - target))
            snapped = candidate;
    }
    const double position = snap ? snapped.value_or(target) : target;
    QList<QRectF> result = original;
    for (int i : before) {
        QRectF& cell = result[i];
        if (v)
            cell.setWidth(position - cell.left());
        else
            cell.setHeight(position - cell.top());
    }
    for (int i : after) {
        QRectF& cell = result[i];
        // The outer edge is read from the original cell and stays put; the edge on the line and
        // the size change.
        const double far = across(original[i], v, false);
        if (v)
            cell = QRectF(position, cell.top(), far - position, cell.height());
        else
            cell = QRectF(cell.left(), position, cell.width(), far - position);
    }
    // The limits above consider just the cells on the line, so the layout model has the last word
    // on the whole grid.
    if (!transientLayout(result).isValid())
        return std::nullopt;
    return result;
}

// Cells that share the given edge and lie wholly within its length; a neighbour reaching past the
// end of the edge is not listed. paintRemovalChoice marks these as the ones about to grow, while
// the merge itself comes from cellsMerging.
QList<int> WindowGridDrawingView::adjacentCells(const QList<QRectF>& cells, int cell, GridMergeSide side)
{
    QList<int> result;
    if (cell < 0 || cell >= cells.size())
        return result;
    const QRectF& c = cells[cell];
    const bool vertical = side == GridMergeSide::left || side == GridMergeSide::right;
    const double edge = side == GridMergeSide::left ? c.left()
                        : side == GridMergeSide::right ? c.right()
                        : side == GridMergeSide::up ? c.top()
                                                     : c.bottom();
    const double start = along(c, vertical, true), end = along(c, vertical, false);
    for (int i = 0; i < cells.size(); ++i) {
        if (i == cell)
            continue;
        const QRectF& o = cells[i];
        const double opposite = side == GridMergeSide::left ? o.right()
                                : side == GridMergeSide::right ? o.left()
                                : side == GridMergeSide::up ? o.bottom()
                                                             : o.top();
        if (!near(opposite, edge))
            continue;
        if (along(o, vertical, true) >= start - eps && along(o, vertical, false) <= end + eps)
            result.append(i);
    }
    return result;
}

// Wraps bare cells in a layout so that the layout model's own rules for merging and validity can
// be asked. The id is new on each call and must not be used to recognise a grid.
WindowGridLayout WindowGridDrawingView::transientLayout(const QList<QRectF>& cells)
{
    WindowGridLayout layout;
    layout.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    layout.title = QStringLiteral("Grid");
    layout.cells = cells;
    return layout;
}

// One side that can merge is enough.
bool WindowGridDrawingView::isRemovable(const QList<QRectF>& cells, int cell)
{
    const WindowGridLayout layout = transientLayout(cells);
    for (GridMergeSide side : {GridMergeSide::left, GridMergeSide::right, GridMergeSide::up, GridMergeSide::down})
        if (layout.cellsMerging(cell, side))
            return true;
    return false;
}

// Shift flips the default direction. While the current direction is the default one the hint
// offers holding Shift, otherwise releasing it, and it names the direction that would follow: with
// a vertical default and no Shift, hold for horizontal.
QString WindowGridDrawingView::splitHint(bool vertical, bool verticalByDefault)
{
    return (vertical == verticalByDefault ? keyText(QStringLiteral("Hold ⇧")) : keyText(QStringLiteral("Release ⇧"))) +
           QStringLiteral(" for ") + (vertical ? QStringLiteral("horizontal") : QStringLiteral("vertical"));
}

QPointF WindowGridDrawingView::pillOrigin(const QPointF& pointer, const QSizeF& size, double textWidth)
{
    // 106 is the pill's width of 90, the gap of 10 before the hint and a margin of 6; 30 is the
    // height of 24 and the same margin. In a 400-wide view with an 80-wide hint, a pointer at x
    // 300 gives min(312, 214) = 214. The outer maximum wins in a view too small for both.
    return {std::max(std::min(pointer.x() + 12, size.width() - 106 - textWidth), 6.0),
            std::max(std::min(pointer.y() + 12, size.height() - 30), 6.0)};
}

int WindowGridDrawingView::percentage(double ratio)
{
    return int(std::round(ratio * 100));  // std::round takes halves away from zero
}

// ---- Gestures ----

void WindowGridDrawingView::setCursorShape(Qt::CursorShape shape)
{
    // Listeners hear of real changes, while the widget's cursor is set on each call.
    if (cursorShape_ != shape) {
        cursorShape_ = shape;
        emit cursorChanged(shape);
    }
    setCursor(shape);
}

// Returns whether a choice was pending, so a caller can tell if the request had any effect.
bool WindowGridDrawingView::clearRemovalChoice() {
    if (!choosingRemoval_) return false;
    choosingRemoval_.reset();
    hoveredSide_.reset();
    update();
    return true;
}

// Derives split direction, hover state and cursor from one pointer position. It asks in the order
// pointerDown uses, close button, divider, then split, and the two orders must stay in step or the
// cursor would announce a different action from the one a press takes. While a removal choice is
// pending, the merge handles alone count.
void WindowGridDrawingView::updatePointer(const QPointF& point, quint64 modifiers)
{
    pointer_ = point;
    const bool shift = (modifiers & platform::KeyFlag::Shift) != 0;
    // An exclusive or: with a vertical default, Shift gives true != true, so horizontal, and no
    // Shift gives false != true, so vertical.
    vertical = shift != verticalByDefault;
    const QSizeF size = boundsSize();
    const Configuration config = configuration();
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (!choosingRemoval_) {
        const auto close = closeButtonHit(cells, size, config, point);
        const auto cell = hoverClose ? cellIndex(cells, size, point) : std::nullopt;
        setHover(close, cell);
        if (close) {
            shape = Qt::PointingHandCursor;
        } else if (const auto line = divider(cells, size, config, point)) {
            shape = line->vertical ? Qt::SizeHorCursor : Qt::SizeVerCursor;
        } else if (splitProposal(cells, size, minimum, vertical, point)) {
            shape = Qt::CrossCursor;
        }
    } else {
        const double radius = liveMode ? 20 : 14;
        hoveredSide_.reset();
        for (const MergeHandle& handle : mergeHandles(cells, size, liveMode, choosingRemoval_)) {
            if (std::hypot(point.x() - handle.center.x(), point.y() - handle.center.y()) <= radius) {
                hoveredSide_ = handle.side;
                break;
            }
        }
        shape = hoveredSide_ ? Qt::PointingHandCursor : Qt::ArrowCursor;
    }
    setCursorShape(shape);
    update();
}

void WindowGridDrawingView::setHover(std::optional<int> close, std::optional<int> cell)
{
    if (!liveMode && !hoverClose)
        return;
    // Moves within the same cell and button end here and do not wake the timer.
    if (close == hoveredClose_ && cell == hoveredCell_)
        return;
    hoveredClose_ = close;
    hoveredCell_ = cell;
    startHoverAnimation();
}

// Removes the cell by letting its neighbours on that side take over its area. If they cannot, no
// callback runs and just the pointer state is brought up to date.
void WindowGridDrawingView::mergeToward(int cell, GridMergeSide side, const QPointF& point, quint64 modifiers)
{
    const auto merged = transientLayout(cells).cellsMerging(cell, side);
    if (!merged) {
        updatePointer(point, modifiers);
        update();
        return;
    }
    // beforeEdit is given the cells as they were, so it has to run before the assignment below.
    const QList<QRectF> old = cells;
    if (beforeEdit)
        beforeEdit(old);
    cells = *merged;
    if (change)
        change(cells);
    finishRemoval(point, modifiers);
}

void WindowGridDrawingView::finishRemoval(const QPointF& point, quint64 modifiers)
{
    // Picked up by pointerUp, which calls finishedEdit once the button is released.
    pendingEdit_ = true;
    // Cells behind the removed one have changed index, so amounts stored by index would light up
    // the wrong cells. Hover is then worked out afresh from the pointer.
    closeFill_.clear();
    cellFill_.clear();
    splitFlash_.clear();
    hoveredClose_.reset();
    hoveredCell_.reset();
    updatePointer(point, modifiers);
    update();
}

void WindowGridDrawingView::pointerDown(const QPointF& point, quint64 modifiers)
{
    // Brings the split direction up to date for these modifiers before the split below uses it.
    updatePointer(point, modifiers);
    const QSizeF size = boundsSize();
    if (choosingRemoval_) {
        const int cell = *choosingRemoval_;
        const double radius = liveMode ? 20 : 14;
        for (const MergeHandle& handle : mergeHandles(cells, size, liveMode, choosingRemoval_)) {
            if (std::hypot(point.x() - handle.center.x(), point.y() - handle.center.y()) <= radius) {
                // Cleared before merging, because mergeToward updates the pointer and would
                // otherwise still see a choice for an index that has just gone.
                choosingRemoval_.reset();
                hoveredSide_.reset();
                mergeToward(cell, handle.side, point, modifiers);
                return;
            }
        }
        // A press beside the handles cancels the choice and does nothing else; it neither splits
        // nor starts a drag.
        choosingRemoval_.reset();
        hoveredSide_.reset();
        updatePointer(point, modifiers);
        update();
        return;
    }
    if (const auto close = closeButtonHit(cells, size, configuration(), point)) {
        const QList<GridMergeSide> sides = transientLayout(cells).mergeableSides(*close);
        // With several possible sides the merge handles appear and the next press decides. A
        // single side leaves nothing to ask, so the merge happens at once.
        if (sides.size() >= 2) {
            choosingRemoval_ = *close;
            hoveredSide_.reset();
            update();
        } else if (sides.size() == 1) {
            mergeToward(*close, sides.first(), point, modifiers);
        }
        return;
    }
    if (const auto line = divider(cells, size, configuration(), point)) {
        // Nothing changes yet. The drag is computed from this snapshot, and beforeEdit waits for
        // the first movement that alters the cells, so a plain press on a divider is no edit.
        resizing_ = line;
        original_ = cells;
        recordedResize_ = false;
        return;
    }
    if (liveMode && !(modifiers & platform::KeyFlag::Command))
        return;
    const auto proposal = splitProposal(cells, size, minimum, vertical, point);
    if (!proposal)
        return;
    if (beforeEdit)
        beforeEdit(cells);
    const int i = proposal->cell;
    cells[i] = proposal->first;
    // The first half keeps the index and the second follows it, so later cells move up by one.
    cells.insert(i + 1, proposal->second);
    if (change)
        change(cells);
    pendingEdit_ = true;
    if (hoverClose) {
        // The insertion shifted the cells behind, so stored hover amounts no longer fit. Both
        // halves begin at full flash, which hoverTick lets fade.
        closeFill_.clear();
        cellFill_.clear();
        hoveredClose_.reset();
        hoveredCell_.reset();
        splitFlash_ = {{i, 1.0}, {i + 1, 1.0}};
        startHoverAnimation();
        updatePointer(point, modifiers);
    }
    update();
}

void WindowGridDrawingView::pointerDragged(const QPointF& point, quint64)
{
    if (!resizing_)
        return;
    const auto next = draggedCells(original_, *resizing_, boundsSize(), minimum, point);
    // A refused position keeps the last accepted cells, and an unchanged one sends no callbacks.
    if (!next || *next == cells)
        return;
    // Runs once per drag and passes the cells from before it, so the whole drag counts as a single
    // edit.
    if (!recordedResize_) {
        if (beforeEdit)
            beforeEdit(original_);
        recordedResize_ = true;
    }
    cells = *next;
    if (change)
        change(cells);
    pendingEdit_ = true;
    pointer_ = point;
    update();
}

void WindowGridDrawingView::pointerUp(const QPointF& point, quint64 modifiers)
{
    resizing_.reset();
    original_.clear();
    recordedResize_ = false;
    if (pendingEdit_) {
        // Reset before the callback, so that a nested call cannot report the same edit twice.
        pendingEdit_ = false;
        if (finishedEdit)
            finishedEdit(cells);
    }
    updatePointer(point, modifiers);
}

void WindowGridDrawingView::pointerExited()
{
    // Without a pointer position no hover preview is drawn. A pending removal choice stays, so the
    // pointer can leave and come back to pick a side.
    pointer_.reset();
    setHover(std::nullopt, std::nullopt);
    setCursorShape(Qt::ArrowCursor);
    update();
}

void WindowGridDrawingView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    keyboardInUse_ = false;
    // A press moves the keyboard's cell along, so keys pressed next act on the cell under the
    // press. A press in a gap keeps the previous one.
    if (const auto cell = cellIndex(cells, boundsSize(), event->position()))
        focusedCell_ = *cell;
    pointerDown(event->position(), modifierFlags(event->modifiers()));
}

void WindowGridDrawingView::mouseMoveEvent(QMouseEvent* event)
{
    // While the button is held just the drag is updated; cursor and hover catch up in pointerUp.
    if (event->buttons() & Qt::LeftButton)
        pointerDragged(event->position(), modifierFlags(event->modifiers()));
    else
        updatePointer(event->position(), modifierFlags(event->modifiers()));
}

void WindowGridDrawingView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pointerUp(event->position(), modifierFlags(event->modifiers()));
}

void WindowGridDrawingView::enterEvent(QEnterEvent* event)
{
    updatePointer(event->position(), modifierFlags(event->modifiers()));
}

void WindowGridDrawingView::leaveEvent(QEvent*)
{
    pointerExited();
}

// Sees the events of the whole application. It returns false on each path, so nothing is consumed
// and keys still reach their receiver.
bool WindowGridDrawingView::eventFilter(QObject*, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Control:
    case Qt::Key_Alt:
        break;
    default:
        return false;
    }
    // Outside live mode the keys count only while this window is active.
    if (!window() || !(window()->isActiveWindow() || liveMode))
        return false;
    // A key event carries no pointer position, so it is read from the screen. Qt reports the
    // modifiers as they are after the event, so pressing Shift already counts as held and
    // releasing it does not.
    const QPointF point = mapFromGlobal(QCursor::pos());
    if (rect().contains(point.toPoint()))
        updatePointer(point, modifierFlags(key->modifiers()));
    return false;
}

// ---- Keyboard and assistive tools ----

namespace {

std::optional<GridMergeSide> arrowSide(int key)
{
    switch (key) {
    case Qt::Key_Left: return GridMergeSide::left;
    case Qt::Key_Right: return GridMergeSide::right;
    case Qt::Key_Up: return GridMergeSide::up;
    case Qt::Key_Down: return GridMergeSide::down;
    default: return std::nullopt;
    }
}

// Pairs each side with its action name. accessibleActions offers the names and doAccessibleAction
// looks them up again, so both read this one table.
const QList<std::pair<GridMergeSide, QString>>& removalActions()
{
    static const QList<std::pair<GridMergeSide, QString>> actions = {
        {GridMergeSide::left, QStringLiteral("Remove cell into the one on the left")},
        {GridMergeSide::right, QStringLiteral("Remove cell into the one on the right")},
        {GridMergeSide::up, QStringLiteral("Remove cell into the one above")},
        {GridMergeSide::down, QStringLiteral("Remove cell into the one below")},
    };
    return actions;
}

// These names serve as identifiers too: doAccessibleAction compares the incoming text with the
// same strings that accessibleActions handed out.
const QString kSplitSideBySide = QStringLiteral("Split cell left and right");
const QString kSplitStacked = QStringLiteral("Split cell top and bottom");
const QString kNextCell = QStringLiteral("Next cell");
const QString kPreviousCell = QStringLiteral("Previous cell");
const QString kWiden = QStringLiteral("Widen cell");
const QString kNarrow = QStringLiteral("Narrow cell");
const QString kTaller = QStringLiteral("Make cell taller");
const QString kShorter = QStringLiteral("Make cell shorter");

}  // namespace

// Clamps on reading, because mouse edits and the owner can shorten the list without adjusting
// focusedCell_. An empty grid gives -1, which callers have to check before indexing.
int WindowGridDrawingView::focusedCell() const
{
    return cells.isEmpty() ? -1 : std::clamp(focusedCell_, 0, int(cells.size()) - 1);
}

void WindowGridDrawingView::setFocusedCell(int cell)
{
    if (cell < 0 || cell >= cells.size())
        return;
    focusedCell_ = cell;
    focusedCellChanged();
}

// accessibleText describes the focused cell, so a new cell, size or pending choice is announced to
// assistive tools as well as redrawn.
void WindowGridDrawingView::focusedCellChanged()
{
    update();
    announceNameChange(this);
}

// The ring shows when focus came by keyboard or a key has been handled since. A mouse press clears
// keyboardInUse_.
bool WindowGridDrawingView::showsKeyboardFocus() const
{
    return hasFocus() && (hasKeyboardFocus(this) || keyboardInUse_) && focusedCell() >= 0 && !liveMode;
}

bool WindowGridDrawingView::moveFocus(GridMergeSide side)
{
    const int from = focusedCell();
    if (from < 0)
        return false;
    const QRectF c = cells[from];
    const QPointF d = direction(side);
    // The nearest cell past this one's edge on that side, straight across before aslant.
    std::optional<int> best;
    double bestScore = 0;
    for (int i = 0; i < cells.size(); ++i) {
        const QRectF& o = cells[i];
        const bool beyond = side == GridMergeSide::left    ? o.right() <= c.left() + eps
                            : side == GridMergeSide::right ? o.left() >= c.right() - eps
                            : side == GridMergeSide::up    ? o.bottom() <= c.top() + eps
                                                           : o.top() >= c.bottom() - eps;
        if (i == from || !beyond)
            continue;
        const QPointF delta = o.center() - c.center();
        // Distances run between centres, and the sideways part counts double. A cell 0.5 straight
        // ahead scores 0.5, while one 0.33 ahead and 0.25 aside scores 0.83 and loses. On a tie
        // the earlier cell stays.
        const double ahead = std::fabs(delta.x() * d.x() + delta.y() * d.y());
        const double sideways = std::fabs(d.x() != 0 ? delta.y() : delta.x());
        const double score = ahead + 2 * sideways;
        if (!best || score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    if (!best)
        return false;
    setFocusedCell(*best);
    return true;
}

// Keyboard edits have no button release to wait for, so the callbacks run in one go: beforeEdit
// with the old cells, then change and finishedEdit with the new ones. Indices may have shifted, so
// stored hover amounts are dropped.
void WindowGridDrawingView::applyEdit(const QList<QRectF>& next)
{
    if (beforeEdit)
        beforeEdit(cells);
    cells = next;
    if (change)
        change(cells);
    if (finishedEdit)
        finishedEdit(cells);
    closeFill_.clear();
    cellFill_.clear();
    hoveredClose_.reset();
    hoveredCell_.reset();
    focusedCellChanged();
}

bool WindowGridDrawingView::splitFocusedCell(bool splitVertically)
{
    const int i = focusedCell();
    if (i < 0 || choosingRemoval_)
        return false;
    const QSizeF size = boundsSize();
    // The centre of the cell stands in for the pointer, so keyboard splits obey the same minimum,
    // cell limit and snapping as mouse splits.
    const auto proposal = splitProposal(cells, size, minimum, splitVertically, viewRect(cells[i], size).center());
    // The proposal finds its cell from the point, so a result for another cell is refused.
    if (!proposal || proposal->cell != i)
        return false;
    QList<QRectF> next = cells;
    next[i] = proposal->first;
    next.insert(i + 1, proposal->second);
    applyEdit(next);
    return true;
}

// Follows the close button: one possible side merges at once, several open a choice that the next
// arrow key answers. In the second case true means that the choice is open, not that the cell is
// gone.
bool WindowGridDrawingView::removeFocusedCell()
{
    const int i = focusedCell();
    if (i < 0)
        return false;
    const QList<GridMergeSide> sides = transientLayout(cells).mergeableSides(i);
    if (sides.isEmpty())
        return false;
    if (sides.size() == 1)
        return removeToward(sides.first());
    choosingRemoval_ = i;
    hoveredSide_.reset();
    focusedCellChanged();
    return true;
}

bool WindowGridDrawingView::removeToward(GridMergeSide side)
{
    // A pending choice names the cell. Without one, as with an accessibility action, the focused
    // cell is meant.
    const int i = choosingRemoval_.value_or(focusedCell());
    choosingRemoval_.reset();
    hoveredSide_.reset();
    // The owner can replace the cells while a choice is pending, so the remembered index may no
    // longer exist.
    if (i < 0 || i >= cells.size()) {
        focusedCellChanged();
        return false;
    }
    const auto merged = transientLayout(cells).cellsMerging(i, side);
    if (!merged) {
        focusedCellChanged();
        return false;
    }
    // The keyboard goes to the cell that took the removed one's place.
    const QPointF centre = cells[i].center();
    for (int j = 0; j < merged->size(); ++j)
        if (merged->at(j).contains(centre))
            focusedCell_ = j;
    // Comes after focusedCell_ is set, because it announces the focused cell.
    applyEdit(*merged);
    return true;
}

// Moves one edge of the focused cell by keyboardStep, outward to grow and inward to shrink. It
// describes the edge as a divider and sends it through draggedCells, so minimum sizes and validity
// hold as in a mouse drag. Growing a left edge at 0.5 moves it to 0.5 - keyboardStep, growing a
// right edge there to 0.5 + keyboardStep.
bool WindowGridDrawingView::moveFocusedEdge(GridMergeSide side, bool grow)
{
    const int i = focusedCell();
    if (i < 0 || choosingRemoval_)
        return false;
    const QRectF c = cells[i];
    const bool v = side == GridMergeSide::left || side == GridMergeSide::right;
    const double position = side == GridMergeSide::left    ? c.left()
                            : side == GridMergeSide::right ? c.right()
                            : side == GridMergeSide::up    ? c.top()
                                                           : c.bottom();
    // The grid's own border stays where it is.
    if (position <= eps || position >= 1 - eps)
        return false;
    const double outward = side == GridMergeSide::left || side == GridMergeSide::up ? -1 : 1;
    const double target = position + outward * (grow ? 1 : -1) * keyboardStep;
    // In unit coordinates and unsnapped, so each press moves by the same step.
    const QPointF point = v ? QPointF(target, 0) : QPointF(0, target);
    // The stretch of the line beside this cell first; where that would tear the grid, the whole line.
    for (const auto& [start, end] : {std::pair(along(c, v, true), along(c, v, false)), std::pair(0.0, 1.0)}) {
        const Divider line{v, position, start, end, false};
        // With a size of 1 by 1 draggedCells divides by 1 and takes the target as it stands.
        const auto next = draggedCells(cells, line, QSizeF(1, 1), minimum, point, false);
        // A line already held at its minimum can come back unchanged. That counts as a failure
        // here, so the next stretch gets its turn.
        if (next && *next != cells) {
            applyEdit(*next);
            return true;
        }
    }
    return false;
}

QString WindowGridDrawingView::accessibleText() const
{
    const int i = focusedCell();
    if (i < 0)
        return tr("Grid");
    const QRectF& c = cells[i];
    QString text = tr("Grid, cell %1 of %2, %3% wide, %4% high")
                       .arg(i + 1)
                       .arg(cells.size())
                       .arg(percentage(c.width()))
                       .arg(percentage(c.height()));
    if (choosingRemoval_)
        text += tr(", press an arrow for the cell it merges into");
    return text;
}

QStringList WindowGridDrawingView::accessibleActions() const
{
    const int i = focusedCell();
    if (i < 0)
        return {};
    QStringList actions{kNextCell, kPreviousCell, kSplitSideBySide, kSplitStacked};
    // Removal is offered just for sides that can merge. The split and resize actions are listed
    // regardless and do nothing where they are impossible.
    const QList<GridMergeSide> sides = transientLayout(cells).mergeableSides(i);
    for (const auto& [side, name] : removalActions())
        if (sides.contains(side))
            actions.append(name);
    actions << kWiden << kNarrow << kTaller << kShorter;
    return actions;
}

void WindowGridDrawingView::doAccessibleAction(const QString& action)
{
    const int i = focusedCell();
    if (i < 0)
        return;
    // Wraps at both ends. Adding the count before subtracting one keeps the remainder from going
    // negative: with 4 cells, going back from 0 gives 3.
    if (action == kNextCell)
        setFocusedCell((i + 1) % int(cells.size()));
    else if (action == kPreviousCell)
        setFocusedCell((i + int(cells.size()) - 1) % int(cells.size()));
    else if (action == kSplitSideBySide || action == kSplitStacked)
        splitFocusedCell(action == kSplitSideBySide);
    else if (action == kWiden || action == kNarrow || action == kTaller || action == kShorter) {
        // The far edge first (right, bottom), else the near one.
        const bool across = action == kWiden || action == kNarrow;
        const bool grow = action == kWiden || action == kTaller;
        // The near edge gets its turn only if the far one did not move, for example because it
        // lies on the grid's border.
        if (!moveFocusedEdge(across ? GridMergeSide::right : GridMergeSide::down, grow))
            moveFocusedEdge(across ? GridMergeSide::left : GridMergeSide::up, grow);
    }
    for (const auto& [side, name] : removalActions())
        if (action == name)
            removeToward(side);
}

void WindowGridDrawingView::keyPressEvent(QKeyEvent* event)
{
    // Qt sets the keypad modifier for arrow keys on macOS, so it is masked out before the exact
    // comparisons below.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    bool handled = true;
    // A plain arrow answers a pending removal choice, otherwise it moves to the next cell. Alt
    // pushes the edge on that side outward, and Alt with Shift pulls it inward.
    if (const auto side = arrowSide(event->key())) {
        if (choosingRemoval_ && mods == Qt::NoModifier)
            removeToward(*side);
        else if (mods == Qt::NoModifier)
            moveFocus(*side);
        else if (mods == Qt::AltModifier)
            moveFocusedEdge(*side, true);
        else if (mods == (Qt::AltModifier | Qt::ShiftModifier))
            moveFocusedEdge(*side, false);
        else
            handled = false;
    } else if (event->key() == Qt::Key_S && (mods == Qt::NoModifier || mods == Qt::ShiftModifier)) {
        // As with the mouse, Shift splits the other way.
        splitFocusedCell((mods == Qt::ShiftModifier) != verticalByDefault);
    } else if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && mods == Qt::NoModifier) {
        removeFocusedCell();
    } else if (event->key() == Qt::Key_Escape && choosingRemoval_) {
        clearRemovalChoice();
        focusedCellChanged();
    } else {
        handled = false;
    }
    // A known key counts as handled even if its action could do nothing, so an arrow pressed at
    // the grid's border does not travel on to the parent.
    if (!handled) {
        QWidget::keyPressEvent(event);
        return;
    }
    keyboardInUse_ = true;
    event->accept();
    update();
}

void WindowGridDrawingView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void WindowGridDrawingView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    keyboardInUse_ = false;
    update();
}

// ---- Hover animation (drawing only) ----

void WindowGridDrawingView::startHoverAnimation()
{
    // One timer serves all cells, and a nonzero handle means it is already running.
    if (animation_ || !platform::Platform::hasCurrent())
        return;
    // Share of the remaining distance covered per 16 ms tick. At 0.27 a fade runs 0.27, 0.47, 0.61
    // and so on; with reduced motion it runs 0.7, 0.91, 0.97.
    animationStep_ = reduceMotion() ? 0.7 : 0.27;
    animation_ = platform::Platform::current().scheduler->every(std::chrono::milliseconds(16), [this] { hoverTick(); },
                                                                this);
}

// Advances one frame: the hovered cell's amounts move toward 1, the others toward 0, and split
// flashes decay. The timer ends itself once nothing moves, and the next hover change or split
// starts it again.
void WindowGridDrawingView::hoverTick()
{
    auto stop = [this] {
        if (animation_ && platform::Platform::hasCurrent())
            platform::Platform::current().scheduler->cancel(animation_);
        // Back to 0, or startHoverAnimation would take the timer for running and not start a new
        // one.
        animation_ = 0;
    };
    if (cells.isEmpty()) {
        update();
        stop();
        return;
    }
    const double flashFactor = reduceMotion() ? 0.5 : 0.9;
    bool moving = false;
    auto approach = [this, &moving](QHash<int, double>& fills, int i, double target) {
        const double old = fills.value(i, 0);
        double next = old + (target - old) * animationStep_;
        // Covering a share of the distance never quite arrives, so the last 0.02 is jumped.
        // Without that the timer would go on for far longer.
        if (std::fabs(next - target) < 0.02)
            next = target;
        fills.insert(i, next);
        if (next != target)
            moving = true;
    };
    for (int i = 0; i < cells.size(); ++i) {
        approach(closeFill_, i, hoveredClose_ == i ? 1.0 : 0.0);
        approach(cellFill_, i, hoveredCell_ == i ? 1.0 : 0.0);
        if (splitFlash_.contains(i)) {
            // The flash runs 1, 0.9, 0.81 and drops out below 0.02 after 38 ticks, about 0.6 s.
            // With reduced motion it halves each time and is gone after 6.
            const double next = splitFlash_.value(i) * flashFactor;
            if (next < 0.02)
                splitFlash_.remove(i);
            else {
                splitFlash_.insert(i, next);
                moving = true;
            }
        }
    }
    update();
    if (!moving)
        stop();
}

// ---- Drawing ----

void WindowGridDrawingView::paintEvent(QPaintEvent*)
{
    // Later layers cover earlier ones: cells, then live grips and handles, the removal shade, the
    // hover preview and last the focus ring.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF size = boundsSize();
    const double W = size.width(), H = size.height();
    const QColor accent = tilingmenu::controlTint();
    const QPalette pal = palette();
    const QColor label = pal.color(QPalette::WindowText);
    const QColor secondary = qColor(AppColors::textSecondary());

    if (!liveMode) {
        p.fillRect(rect(), pal.color(QPalette::Base));
    } else {
        // Live mode leaves the background unpainted and draws dashed guides at the quarters and
        // the middle, the fixed positions that splits and drags snap to.
        QPainterPath guides;
        for (double f : {0.25, 0.5, 0.75}) {
            guides.moveTo(f * W, 0);
            guides.lineTo(f * W, H);
            guides.moveTo(0, f * H);
            guides.lineTo(W, f * H);
        }
        QPen pen(withAlpha(Qt::white, 0.15), 1);
        pen.setDashPattern({3, 7});
        p.strokePath(guides, pen);
    }

    for (int i = 0; i < cells.size(); ++i) {
        const QRectF& cell = cells[i];
        if (liveMode) {
            const QPointF c = closeButtonCenter(cell, size, true);
            // Live mode draws a button on each cell, dimmed where no side can merge.
            const bool removable = isRemovable(cells, i);
            const QRectF circle(c.x() - 16, c.y() - 16, 32, 32);
            const double fill = closeFill_.value(i, 0);
            if (removable && fill > 0) {
                p.setPen(Qt::NoPen);
                p.setBrush(withAlpha(accent, fill * 0.85));
                p.drawEllipse(circle);
            }
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(withAlpha(Qt::white, removable ? 0.8 : 0.3), 1.5));
            p.drawEllipse(circle);
            const double crossAlpha = removable ? 1 : 0.35;
            // The wider dark pass comes first and leaves an outline around the white cross, which
            // keeps it readable on a light backdrop.
            for (const auto& [color, width] :
                 {std::pair{withAlpha(Qt::black, 0.65), 3.5}, std::pair{withAlpha(Qt::white, crossAlpha), 1.8}}) {
                p.setPen(QPen(color, width));
                p.drawLine(QPointF(c.x() - 5, c.y() - 5), QPointF(c.x() + 5, c.y() + 5));
                p.drawLine(QPointF(c.x() + 5, c.y() - 5), QPointF(c.x() - 5, c.y() + 5));
            }
            continue;
        }
        const QRectF r = viewRect(cell, size);
        QPainterPath body;
        body.addRoundedRect(r, 8, 8);
        const double hover = cellFill_.value(i, 0);
        // Hover and flash add to the resting tint: 0.07 at rest, 0.16 under the pointer and up to
        // 0.36 right after a split.
        p.fillPath(body, withAlpha(accent, 0.07 + 0.09 * hover + 0.2 * splitFlash_.value(i, 0)));
        p.strokePath(body, QPen(withAlpha(label, 0.14 + 0.1 * hover), 1));
        p.setPen(secondary);
        if (hoverClose) {
            p.setFont(tilingmenu::uiFont(11, QFont::DemiBold));
            p.drawText(QRectF(r.left() + 4, r.top() + 5, 22, 18), Qt::AlignCenter, QString::number(i + 1));
            const double closeAmount = closeFill_.value(i, 0);
            // In this style the button fades in with hover and is left out for cells that cannot
            // be removed, although their spot still takes the press.
            if (closeAmount > 0.01 && isRemovable(cells, i)) {
                const QPointF c = closeButtonCenter(cell, size, false);
                p.setPen(Qt::NoPen);
                p.setBrush(withAlpha(accent, closeAmount * 0.9));
                p.drawEllipse(c, 9, 9);
                QPen cross(withAlpha(Qt::white, closeAmount), 1.6);
                cross.setCapStyle(Qt::RoundCap);
                p.setPen(cross);
                p.drawLine(QPointF(c.x() - 3, c.y() - 3), QPointF(c.x() + 3, c.y() + 3));
                p.drawLine(QPointF(c.x() + 3, c.y() - 3), QPointF(c.x() - 3, c.y() + 3));
                p.setBrush(Qt::NoBrush);
            }
        } else {
            p.setFont(tilingmenu::uiFont(13, QFont::DemiBold));
            p.drawText(QRectF(r.center().x() - 18, r.center().y() - 9, 36, 20), Qt::AlignCenter, QString::number(i + 1));
        }
    }

    if (liveMode) {
        for (const Divider& segment : dividers(cells)) {
            // Segments that cannot be dragged alone get no grip, in line with what divider
            // accepts.
            if (!isDraggable(segment, cells))
                continue;
            const double m = (segment.start + segment.end) / 2;
            const QPointF c = segment.vertical ? QPointF(segment.position * W, m * H) : QPointF(m * W, segment.position * H);
            const QSizeF gripSize = segment.vertical ? QSizeF(20, 42) : QSizeF(42, 20);
            QPainterPath grip;
            grip.addRoundedRect(QRectF(c - QPointF(gripSize.width() / 2, gripSize.height() / 2), gripSize), 10, 10);
            p.fillPath(grip, withAlpha(Qt::black, 0.9));
            p.strokePath(grip, QPen(accent, 2));
            p.setPen(QPen(Qt::white, 1.5));
            for (double o : {-4.0, 0.0, 4.0}) {
                if (segment.vertical)
                    p.drawLine(QPointF(c.x() - 4, c.y() + o), QPointF(c.x() + 4, c.y() + o));
                else
                    p.drawLine(QPointF(c.x() + o, c.y() - 4), QPointF(c.x() + o, c.y() + 4));
            }
        }
        // Drawn after the grips and so above them, matching divider, which tries these handles
        // first.
        for (const Divider& line : fullSpanDividers(cells)) {
            const auto handle = fullSpanHandlePoint(line, cells, size);
            if (!handle)
                continue;
            const QSizeF handleSize = line.vertical ? QSizeF(18, 30) : QSizeF(30, 18);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(*handle - QPointF(handleSize.width() / 2, handleSize.height() / 2), handleSize),
                                 8, 8);
            p.fillPath(shape, accent);
            p.strokePath(shape, QPen(withAlpha(Qt::white, 0.9), 1));
            p.setPen(QPen(Qt::white, 1.4));
            for (double o : {-3.0, 3.0}) {
                if (line.vertical)
                    p.drawLine(QPointF(handle->x() + o, handle->y() - 5), QPointF(handle->x() + o, handle->y() + 5));
                else
                    p.drawLine(QPointF(handle->x() - 5, handle->y() + o), QPointF(handle->x() + 5, handle->y() + o));
            }
        }
    }

    paintRemovalChoice(p, accent);
    paintHoverPreview(p, accent);
    // showsKeyboardFocus has ruled out an empty grid, so the index is valid here.
    if (showsKeyboardFocus())
        drawKeyboardFocusRing(p, viewRect(cells[focusedCell()], size).adjusted(-2, -2, 2, 2), 8);
}

void WindowGridDrawingView::paintRemovalChoice(QPainter& p, const QColor& accent)
{
    if (!choosingRemoval_ || *choosingRemoval_ < 0 || *choosingRemoval_ >= cells.size())
        return;
    const QSizeF size = boundsSize();
    const int k = *choosingRemoval_;
    QPainterPath dark;
    dark.addRoundedRect(viewRect(cells[k], size), 8, 8);
    p.fillPath(dark, withAlpha(Qt::black, 0.35));
    // Neighbours are marked just when the merge would succeed, so the highlight does not promise a
    // removal that cannot happen.
    if (hoveredSide_ && transientLayout(cells).cellsMerging(k, *hoveredSide_)) {
        for (int i : adjacentCells(cells, k, *hoveredSide_)) {
            QPainterPath grow;
            grow.addRoundedRect(viewRect(cells[i], size), 8, 8);
            p.fillPath(grow, withAlpha(accent, 0.4));
            p.strokePath(grow, QPen(withAlpha(accent, 0.9), 2));
        }
    }
    const double radius = liveMode ? 16 : 11;
    for (const MergeHandle& handle : mergeHandles(cells, size, liveMode, choosingRemoval_)) {
        p.setBrush(hoveredSide_ == handle.side ? withAlpha(accent, 0.9) : withAlpha(Qt::black, 0.8));
        p.setPen(QPen(withAlpha(Qt::white, 0.85), 1.5));
        p.drawEllipse(handle.center, radius, radius);
        // The arrow runs from L behind the centre to L ahead of it, 4.18 px each way at radius 11.
        // The barbs go back from the tip by 0.8 L along the shaft and 0.8 L to either side, using
        // the direction turned by a quarter.
        const double L = 0.38 * radius;
        const QPointF d = direction(handle.side);
        const QPointF tip = handle.center + d * L;
        const QPointF normal(-d.y(), d.x());
        QPen arrow(Qt::white, 2);
        arrow.setCapStyle(Qt::RoundCap);
        arrow.setJoinStyle(Qt::RoundJoin);
        p.setPen(arrow);
        p.drawLine(handle.center - d * L, tip);
        p.drawLine(tip - d * (0.8 * L) + normal * (0.8 * L), tip);
        p.drawLine(tip - d * (0.8 * L) - normal * (0.8 * L), tip);
    }
    p.setBrush(Qt::NoBrush);
}

void WindowGridDrawingView::paintHoverPreview(QPainter& p, const QColor& accent)
{
    // During a drag the cells themselves show the result, and a pending choice has its own
    // drawing.
    if (resizing_ || choosingRemoval_ || !pointer_)
        return;
    const QSizeF size = boundsSize();
    const double W = size.width(), H = size.height();
    const QPointF pt = *pointer_;
    if (!QRectF(0, 0, W, H).contains(pt))
        return;
    const Configuration config = configuration();
    if (closeButtonHit(cells, size, config, pt))
        return;
    double ratio = 0;
    QString hint;
    QPen line(withAlpha(accent, 0.9));
    if (const auto d = divider(cells, size, config, pt)) {
        if (liveMode)
            return;
        line.setWidthF(3);
        p.setPen(line);
        if (d->vertical)
            p.drawLine(QPointF(d->position * W, d->start * H), QPointF(d->position * W, d->end * H));
        else
            p.drawLine(QPointF(d->start * W, d->position * H), QPointF(d->end * W, d->position * H));
        // Here the figure is the line's place in the whole grid, whereas a split shows the share
        // of the cell being split.
        ratio = d->position;
        hint = QStringLiteral("Drag to resize");
    } else {
        // A paint event carries no modifiers, so the keyboard is asked directly.
        if (liveMode && !(modifierFlags(QApplication::queryKeyboardModifiers()) & platform::KeyFlag::Command))
            return;
        const auto proposal = splitProposal(cells, size, minimum, vertical, pt);
        if (!proposal)
            return;
        const QRectF cell = cells[proposal->cell];
        const QRectF f = proposal->first;
        line.setWidthF(1.5);
        // QPen measures dashes in pen widths, so dividing by 1.5 gives dashes of 5 px and gaps of
        // 4.
        line.setDashPattern({5.0 / 1.5, 4.0 / 1.5});
        p.setPen(line);
        if (vertical) {
            p.drawLine(QPointF(f.right() * W, cell.top() * H + 5), QPointF(f.right() * W, cell.bottom() * H - 5));
            // Share of the cell, not of the grid: a cut at 0.25 in a cell from 0 to 0.5 reads 50 /
            // 50.
            ratio = f.width() / cell.width();
        } else {
            p.drawLine(QPointF(cell.left() * W + 5, f.bottom() * H), QPointF(cell.right() * W - 5, f.bottom() * H));
            ratio = f.height() / cell.height();
        }
        hint = splitHint(vertical, verticalByDefault);
    }
    const int percent = percentage(ratio);
    const QFont hintFont = tilingmenu::uiFont(12, QFont::Medium);
    // Rounded up so that the text box is not a fraction too narrow for the hint.
    const double tw = std::ceil(QFontMetricsF(hintFont).horizontalAdvance(hint));
    const QPointF origin = pillOrigin(pt, size, tw);
    const QRectF pill(origin, QSizeF(90, 24));
    QPainterPath pillShape;
    pillShape.addRoundedRect(pill, 7, 7);
    p.fillPath(pillShape, withAlpha(palette().color(QPalette::Window), 0.97));
    p.setFont(tilingmenu::uiFont(11, QFont::Medium));
    p.setPen(palette().color(QPalette::WindowText));
    // The second figure is the rest to 100 and not rounded by itself: 0.125 reads 13 / 87, where
    // rounding both would give 13 and 88.
    p.drawText(pill.adjusted(4, 4, -4, -4), Qt::AlignCenter,
               QStringLiteral("%1 / %2").arg(percent).arg(100 - percent));
    p.setFont(hintFont);
    p.setPen(qColor(AppColors::textSecondary()));
    p.drawText(QRectF(pill.right() + 10, pill.top() + 4, tw, 18), Qt::AlignLeft | Qt::AlignVCenter, hint);
}

}  // namespace wendlow

#include "moc_WindowGridDrawingView.cpp"
