// Placing one window of another app, snapping the front window, and the two memories that
// placements teach: learned app positions and observed minimum sizes.

#include "services/core/Log.h"
#include "services/layoutmodel/GridGeometry.h"
#include "services/layoutmodel/TraceText.h"
#include "services/layoutmodel/WindowMinimumSizes.h"
#include "services/arrangement/WindowTilingEngine.h"
#include "services/windowlayout/WindowPlacements.h"
#include "services/windowlayout/WindowTilingManager.h"

#include <algorithm>
#include <cmath>

namespace wendlow {

// The texts double as identities: targetWindow and place hand these same constants to the manager
// as its message.
const QString WindowPlacements::noAppWindowMessage = QStringLiteral("Select an app window first.");
const QString WindowPlacements::noVisibleWindowMessage =
    QStringLiteral("This app has no visible, resizable window on the current Space.");
const QString WindowPlacements::cellTooSmallMessage = QStringLiteral("This window needs a larger cell.");
const QString WindowPlacements::placementFailedMessage =
    QStringLiteral("This window couldn’t be placed. It may have a minimum size or not allow resizing.");

namespace {

const QString kPreferencesKey = QStringLiteral("tiling.appPlacementPreferences");
// Limit for originals_ and intents_. A table that passes it is reset rather than losing its oldest
// entry, so what it remembered about other windows goes too.
constexpr int kMaxTableEntries = 200;
// Two frames closer than this on every edge count as the same place.
constexpr double kSamePlace = 2;

// NaN is caught first because std::clamp would return it unchanged, and it would then spread into
// the app's learned average.
double unitClamped(double v) { return std::isnan(v) ? 0 : std::clamp(v, 0.0, 1.0); }

// Compares origin and size with an inclusive tolerance of 2, which absorbs small roundings by the
// app. It decides whether a repeated press continues a cycle.
bool framesAgree(const QRectF& a, const QRectF& b) {
    return std::abs(a.x() - b.x()) <= kSamePlace && std::abs(a.y() - b.y()) <= kSamePlace &&
           std::abs(a.width() - b.width()) <= kSamePlace && std::abs(a.height() - b.height()) <= kSamePlace;
}

// The widths a repeated hotkey press steps through.
QList<double> cycleWidths(WindowTile tile) {
    // Fractions of the visible width, in the order the presses use them. An empty list means the
    // tile has one fixed frame and snapTarget skips cycling.
    switch (tile) {
    case WindowTile::left:
    case WindowTile::right:
        return {1.0 / 2, 2.0 / 3, 1.0 / 3};
    case WindowTile::center:
        return {0.5, 0.67, 0.75, 1.0};
    default:
        return {};
    }
}

}  // namespace

// ---- Learned positions ----

WindowPlacements::WindowPlacements(WindowTilingManager& manager, platform::Platform& platform)
    : manager_(manager), platform_(platform), minimumSizes_(std::make_unique<WindowMinimumSizes>(platform)) {}

// Defined here because the header only forward-declares WindowMinimumSizes, and the unique_ptr
// needs the complete type to delete it.
WindowPlacements::~WindowPlacements() = default;

void WindowPlacements::load() {
    // Unreadable: nothing learned yet; the stored value stays until the next placement.
    if (auto decoded = AppPlacementPreference::decode(platform_.defaults->standard().dataValue(kPreferencesKey)))
        appPlacementPreferences_ = *decoded;
}

// Only the cell's centre is learned, not its size: a cell at x 0.5, y 0 with width 0.5 and height
// 1 teaches (0.75, 0.5). The bundle ID is the key, so windows without one teach nothing.
void WindowPlacements::learnPlacement(const QRectF& unitCell, const TileWindow& window) {
    if (!manager_.learnsWindowPlacement() || window.bundleID.isEmpty()) return;
    const double cx = unitClamped(unitCell.center().x()), cy = unitClamped(unitCell.center().y());
    const auto previous = appPlacementPreferences_.constFind(window.bundleID);
    const AppPlacementPreference next = previous != appPlacementPreferences_.cend()
                                            ? previous->adding(cx, cy)
                                            : AppPlacementPreference{}.adding(cx, cy);
    appPlacementPreferences_.insert(window.bundleID, next);
    // The whole map is written each time, so it also replaces a stored value that load could not
    // decode.
    platform_.defaults->standard().setValue(kPreferencesKey, AppPlacementPreference::encode(appPlacementPreferences_));
}

void WindowPlacements::forgetAppPlacementPreferences() {
    appPlacementPreferences_.clear();
    platform_.defaults->standard().remove(kPreferencesKey);
}

// ---- The target window and snapping ----

Async<std::optional<WindowPlacements::TargetWindow>> WindowPlacements::targetWindow() {
    // Must come before lastExternalPID is read, so that the command acts on the app remembered
    // now.
    manager_.rememberExternalFrontmostApp();
    if (!manager_.lastExternalPID()) {
        manager_.setMessage(noAppWindowMessage);
        co_return std::nullopt;
    }
    // Copied before the first co_await: another app may come to the front while this coroutine is
    // suspended, and the window list and focus query must use the same pid.
    const qint64 pid = *manager_.lastExternalPID();
    const QList<TileWindow> windows = co_await manager_.engine().visibleWindows();
    QList<TileWindow> own;
    for (const TileWindow& w : windows)
        if (w.pid == pid) own.append(w);
    std::optional<TileWindow> focused;
    if (!own.isEmpty()) focused = co_await manager_.engine().focusedWindow(pid, own);
    const std::optional<LayoutDisplay> display =
        focused ? LayoutDisplay::bestDisplay(focused->frame, LayoutDisplay::currentDisplays(*platform_.screens))
                : std::nullopt;
    // An app without listed windows, one without a focused window among them and a window without
    // a display all end here with the same message.
    if (!focused || !display) {
        manager_.setMessage(noVisibleWindowMessage);
        co_return std::nullopt;
    }
    co_return TargetWindow{*focused, *display};
}

// The cycle, the learned position and the success message change only after place succeeds, so a
// failed snap leaves the previous cycle step as it was.
Async<void> WindowPlacements::snapTarget(WindowTile tile, bool viaHotkey) {
    const std::optional<TargetWindow> target = co_await targetWindow();
    if (!target) co_return;
    const TileWindow& window = target->window;
    const QRectF visible = target->display.visibleFrame.rect();
    QRectF unit = unitFrame(tile, manager_.wideColumns());
    int index = 0;
    const QList<double> widths = viaHotkey ? cycleWidths(tile) : QList<double>{};
    if (!widths.isEmpty()) {
        // The listed frame may be stale after the awaits, so the live frame is preferred and the
        // listed one is the fallback.
        const std::optional<QRectF> current = manager_.engine().readFrame(window.element);
        const QRectF now = current.value_or(window.frame);
        // A cycle goes on only for the same window and tile, and only while the window is still
        // where the last snap left it. Moving it by more than 2 starts over.
        const bool continues = cycle_ && cycle_->windowID == window.id && cycle_->tile == tile && framesAgree(now, cycle_->frame);
        const bool atPlainFrame = framesAgree(now, gridCellFrame(unit, visible, manager_.gap()));
        // On the left tile the index runs 0, 1, 2 and back to 0, for widths 1/2, 2/3, 1/3. A new
        // cycle normally starts at 0, but a window already at the plain frame starts at 1, so the
        // first press does not repeat the place it has.
        index = continues ? (cycle_->index + 1) % int(widths.size()) : (atPlainFrame && widths.size() > 1 ? 1 : 0);
        const double w = widths[index];
        // Keeps the tile's own edge fixed while the width changes: at 2/3 the right tile starts at
        // 1/3, and a centre width of 0.75 starts at 0.125.
        const double x = tile == WindowTile::left ? 0 : tile == WindowTile::right ? 1 - w : (1 - w) / 2;
        unit = QRectF(x, unit.y(), w, unit.height());
    }
    const QRectF frame = gridCellFrame(unit, visible, manager_.gap());
    const bool placed = co_await place(window, frame, target->display, true, false, false);
    // place has already reported the failure where one is to be reported.
    if (!placed) co_return;
    learnPlacement(unit, window);
    // The landed frame is stored, not the requested one. An app that rounds its size would
    // otherwise seem moved at the next press and break the cycle.
    const QRectF landed = manager_.engine().readFrame(window.element).value_or(frame);
    if (viaHotkey)
        cycle_ = SnapCycle{window.id, tile, index, landed};
    else
        cycle_.reset();
    manager_.setMessage(title(tile) + QStringLiteral(" · ") + window.title);
}

// ---- Placing one window ----

bool WindowPlacements::mouseButtonDown() const {
    // Left or right, as the window server reports them for every input source together.
    return (platform_.windowControl->pressedMouseButtons() & 0x3) != 0;
}

// Applies the move, then checks the result by the flags. requireCellFit takes precedence: with it
// set, allowConstrainedSize has no effect. The parameters are values because the coroutine uses
// them after suspending.
Async<bool> WindowPlacements::place(TileWindow window, QRectF target, LayoutDisplay display, bool reportFailure,
                                       bool allowConstrainedSize, bool requireCellFit) {
    // The frame before the first tiling move, kept through later moves of the same window.
    if (window.id != 0) {
        // The first frame is kept while the id still refers to the same element. A different
        // element under that id counts as another window and replaces the entry.
        const auto existing = originals_.constFind(window.id);
        if (existing == originals_.cend() || existing->window.element != window.element)
            originals_.insert(window.id, {window, window.frame});
    }
    // The current window's entry is put back into the reset table, so at least this move can still
    // be undone.
    if (originals_.size() > kMaxTableEntries) originals_ = {{window.id, {window, window.frame}}};

    WindowTilingEngine& mover = manager_.engine();
    // Read only for cell fitting, as the frame to return to. If it can't be read, the later
    // put-back is skipped.
    const std::optional<QRectF> before = requireCellFit ? mover.readFrame(window.element) : std::nullopt;
    CancelToken cancel;
    const bool moved = co_await mover.apply(window, target, allowConstrainedSize && !requireCellFit, cancel);

    auto sizeText = [](const QRectF& r) { return TraceText::size(r.size()); };
    if (moved) {
        if (requireCellFit) {
            // A move that reports success may still leave the window larger than its cell, so the
            // frame is read back. An unreadable frame is accepted as fitting here.
            std::optional<QRectF> actual = mover.readFrame(window.element);
            if (actual && !frameFitsWithin(*actual, target)) {
                // Shrink once by what the app overshot, then give up.
                const double left = std::max(0.0, target.left() - actual->left());
                const double top = std::max(0.0, target.top() - actual->top());
                const double right = actual->right() - target.right();
                const double bottom = actual->bottom() - target.bottom();
                // Takes off the larger overshoot of the two sides plus 2, but never goes below 1.
                // With a target width of 400 and a window landing at the same left edge 460 wide,
                // the overshoot is 60 and the retry asks for 338. The height is worked out the
                // same way.
                const double width = std::max(1.0, target.width() - std::max(left, right) - 2);
                const double height = std::max(1.0, target.height() - std::max(top, bottom) - 2);
                const bool retried = co_await mover.apply(window, QRectF(target.topLeft(), QSizeF(width, height)), false);
                actual = mover.readFrame(window.element);
                // Stricter than the first check: after the retry an unreadable frame counts as a
                // failure.
                if (!retried || !actual || !frameFitsWithin(*actual, target)) {
                    // A held button may mean the user is dragging the window, so it is not pulled
                    // back then.
                    if (before && !mouseButtonDown()) (void)co_await mover.apply(window, *before, false);
                    if (reportFailure)
                        manager_.setMessage(cellTooSmallMessage);
                    else
                        WLOG(QStringLiteral("[WindowTiling] cellTooSmall id=%1 requested=%2 actual=%3")
                                 .arg(window.id)
                                 .arg(sizeText(target), TraceText::optional(actual, sizeText)));
                    co_return false;
                }
            }
        } else if (allowConstrainedSize) {
            if (const std::optional<QRectF> actual = mover.readFrame(window.element)) {
                const QRectF v = display.visibleFrame.rect();
                // Keeps the window's size and shifts it inside the visible frame. On a display
                // from 0 to 1440, a window 600 wide at 1000 moves to 840. If it is wider than the
                // display, the outer limit becomes the display's left edge, so it is pinned there;
                // y works alike.
                const double x = std::min(std::max(actual->left(), v.left()), std::max(v.left(), v.right() - actual->width()));
                const double y = std::min(std::max(actual->top(), v.top()), std::max(v.top(), v.bottom() - actual->height()));
                if (std::abs(x - actual->left()) > kSamePlace || std::abs(y - actual->top()) > kSamePlace)
                    (void)co_await mover.moveOrigin(window, QPointF(x, y));
            }
        }
        // An intent needs both a window id and a display UUID; without either the placement still
        // succeeds but is not recorded.
        if (window.id != 0 && display.uuid) {
            // Cleared before the insert below, so the new entry survives the reset.
            if (intents_.size() > kMaxTableEntries) intents_.clear();
            if (verboseLogging()) WLOG(QStringLiteral("[WindowAXTrace] intentFrame.begin id=%1").arg(window.id));
            // Records where the window really is, which can differ from the target when it kept
            // its own size. The target stands in if the frame can't be read.
            const QRectF landed = mover.readFrame(window.element).value_or(target);
            if (verboseLogging())
                WLOG(QStringLiteral("[WindowAXTrace] intentFrame.end id=%1 actual=%2").arg(window.id).arg(TraceText::rect(landed)));
            intents_.insert(window.id, {window, *display.uuid, display.visibleFrame.rect(), landed});
        }
        co_return true;
    }

    // A cancelled move ends quietly, without a put-back, message or log line.
    if (cancel.isCancelled()) co_return false;
    if (requireCellFit && before) {
        const std::optional<QRectF> after = mover.readFrame(window.element);
        // A failed move may still have shifted the window. It is put back only if it lies outside
        // the cell, really left its earlier frame, still exists and no button is held. Otherwise
        // the general failure below applies.
        if (after && !frameFitsWithin(*after, target) && !frameMatches(*after, *before) && !cancel.isCancelled() &&
            mover.windowStillExists(window) && !mouseButtonDown()) {
            const bool restored = co_await mover.apply(window, *before, false);
            WLOG(QStringLiteral("[WindowTiling] cellTooSmall id=%1 requested=%2 actual=%3 restored=%4")
                     .arg(window.id)
                     .arg(sizeText(target), sizeText(*after), restored ? QStringLiteral("true") : QStringLiteral("false")));
            // The cell is named as the cause even when the put-back failed; that result goes only
            // to the log.
            if (reportFailure) manager_.setMessage(cellTooSmallMessage);
            co_return false;
        }
    }
    if (reportFailure)
        manager_.setMessage(placementFailedMessage);
    else
        WLOG(QStringLiteral("[WindowTilingDrag] placement did not exactly match target window=%1").arg(window.id));
    co_return false;
}

void WindowPlacements::finishDrop(quint32 windowID, qint64 startedAtMs) {
    // Comes before the logging check, so the gate opens whether or not tracing is on.
    manager_.setBusy(false);
    if (!verboseLogging()) return;
    const qint64 elapsed = platform_.scheduler->monotonicMs() - startedAtMs;
    WLOG(QStringLiteral("[WindowAXTrace] drop.end id=%1 busy=false elapsedMs=%2").arg(windowID).arg(elapsed));
}

void WindowPlacements::reconcileInterruptedPlacement(const TileWindow& window, const QRectF& target) {
    // Started in work_ and not awaited, so it may still be running when the caller goes on. The
    // scope bounds its life to this object.
    manager_.engine().reconcileInterruptedPlacement(window, target).start(work_, [] {});
}

}  // namespace wendlow
