/*
 * Finds, places, raises and animates windows through window control. The coroutine entry points
 * switch to the serial queue, do their work there, often in a counterpart ending in "Here", and
 * return to the main thread before they finish. A placement sets size and position several times,
 * and succeeds only when the frame the window reports and the frame the window server reports both
 * agree with what was asked for, or with a size the app insists on. Our own windows go through Qt
 * on the main thread instead. The per-app count of fast adjustments is changed only on the queue.
 */
#include "services/arrangement/WindowTilingEngine.h"

#include "services/core/Log.h"
#include "services/layoutmodel/GridGeometry.h"
#include "services/layoutmodel/OnboardingWindowNumber.h"
#include "services/layoutmodel/TraceText.h"

#include <QGuiApplication>
#include <QMargins>
#include <QUuid>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cmath>

namespace wendlow {

using platform::WindowHandle;
using platform::WindowStatus;
using namespace std::chrono_literals;

namespace {

// Indexed by attempt number minus one, so there must be at least as many entries as attempts. Four
// failed attempts pause for 5 + 15 + 30 + 80 = 130 ms in all.
constexpr std::array<std::chrono::milliseconds, 4> kAttemptPauses{5ms, 15ms, 30ms, 80ms};
constexpr int kAttempts = 4;
constexpr int kRetries = 2;
constexpr int kTrimPasses = 3;
constexpr double kTrimOversize = 1;
constexpr auto kTrimWait = 40ms;
constexpr auto kConstrainedWait = 30ms;
constexpr auto kSettlePoll = 60ms;
// Ten reads at 60 ms each limit one wait for the server to about 600 ms of pauses.
constexpr int kSettleMaxReads = 10;
constexpr auto kAnimationStep = 8ms;
constexpr auto kReconcilePoll = 50ms;
constexpr int kReconcileMaxPolls = 40;
constexpr auto kReconcileWait = 150ms;
constexpr double kReconcileMovedAway = 20;

// Verbose lines are built only while verbose logging is on.
#define ENGINE_TRACE(window, text)                 \
    do {                                           \
        if (verboseLogging()) trace((window), (text)); \
    } while (0)

void trace(const TileWindow& window, const QString& message) {
    logMessage(QStringLiteral("[WindowAXTrace] id=%1 pid=%2 %3").arg(window.id).arg(window.pid).arg(message), __FILE__,
               "trace(_:)", __LINE__);
}

QString rectText(const QRectF& r) { return TraceText::rect(r); }
QString optionalRect(const std::optional<QRectF>& r) { return TraceText::optional(r, TraceText::rect); }
QString elapsed(std::int64_t sinceMs, std::int64_t nowMs) { return QString::number(nowMs - sinceMs); }

// Eight upper-case hexadecimal digits that tell the lines of one placement apart.
QString sampleTag() { return QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toUpper(); }

// Walks Qt's window list, so it must be called on the main thread. The native ID is cut to 32 bits
// to compare it with the number used elsewhere; null means that no top-level window has that
// number.
QWindow* ownWindow(quint32 id) {
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (quint32(w->winId()) == id) return w;
    return nullptr;
}

}  // namespace

// The scheduler must exist, as the queue is made from it here; window control, workspace and
// screens may be missing and are tested where they are used. The frontmost process is read once up
// front because the signal reports only later activations.
WindowTilingEngine::WindowTilingEngine(platform::Platform& platform, QObject* parent)
    : QObject(parent),
      platform_(platform),
      control_(platform.windowControl),
      main_(platform.scheduler),
      queue_(platform.scheduler->makeSerialQueue(QStringLiteral("com.corvalen.wendlow.window-mover"))) {
    if (platform_.workspace) {
        ownPid_ = platform_.workspace->ownPid();
        if (const auto app = platform_.workspace->frontmostApplication()) frontmostPid_ = app->pid;
        connect(platform_.workspace, &platform::Workspace::appActivated, this,
                [this](const platform::RunningApp& app) { frontmostPid_ = app.pid; });
    }
}

WindowTilingEngine::~WindowTilingEngine() = default;

// ---------------------------------------------------------------------------------------------
// Reads

std::optional<quint32> WindowTilingEngine::windowID(const WindowHandle& element) const {
    if (!control_) return std::nullopt;
    const std::optional<quint32> n = control_->windowNumber(element);
    // A number of 0 is treated as no number, so a lookup by ID cannot match on it.
    return n && *n != 0 ? n : std::nullopt;
}

std::optional<QRectF> WindowTilingEngine::readFrame(const WindowHandle& element) const {
    return control_ ? control_->frame(element) : std::nullopt;
}

// This frame is looked up by window number and process, the one from readFrame through the
// window's handle. The two can differ for a while after a move, which is why placement compares
// both.
std::optional<QRectF> WindowTilingEngine::serverFrame(const TileWindow& window) const {
    return control_ ? control_->serverFrame(window.id, window.pid) : std::nullopt;
}

// The mask covers the two lowest bits, logged elsewhere as left and right; other buttons do not
// count as a drag. Without window control no button is down.
bool WindowTilingEngine::mouseButtonDown() const { return control_ && (control_->pressedMouseButtons() & 3u) != 0; }

bool WindowTilingEngine::windowStillExists(const TileWindow& window) const {
    return control_ && control_->windowExists(window.id, window.pid);
}

int WindowTilingEngine::fastAdjustmentCount(qint64 pid) const { return enhancedUIAdjustments_.value(pid, 0); }

// ---------------------------------------------------------------------------------------------
// Fast adjustment

bool WindowTilingEngine::beginFastAdjustmentHere(qint64 pid) {
    // An entry means the app's enhanced user interface is already switched off on someone's
    // behalf, so only the count goes up. If an outer caller holds 1 and a placement makes it 2,
    // the end of the placement goes back to 1 and the setting stays off until the outer caller
    // ends too.
    if (auto it = enhancedUIAdjustments_.find(pid); it != enhancedUIAdjustments_.end()) {
        ++*it;
        return true;
    }
    // An app whose setting is off or unreadable is left alone, and so is one that refuses the
    // change. The caller must then not call the matching end, or it could use up a count held by
    // somebody else.
    if (!control_ || control_->enhancedUserInterface(pid) != std::optional<bool>(true)) return false;
    if (control_->setEnhancedUserInterface(pid, false) != WindowStatus::Success) return false;
    enhancedUIAdjustments_.insert(pid, 1);
    return true;
}

void WindowTilingEngine::endFastAdjustmentHere(qint64 pid) {
    auto it = enhancedUIAdjustments_.find(pid);
    if (it == enhancedUIAdjustments_.end()) return;
    // The last holder switches the setting back on. That restores the earlier state, because an
    // entry is made only after the setting was read as on. For the same reason control_ needs no
    // test here.
    if (*it <= 1) {
        enhancedUIAdjustments_.erase(it);
        const WindowStatus status = control_->setEnhancedUserInterface(pid, true);
        if (verboseLogging())
            WLOG(QStringLiteral("[WindowAXTrace] pid=%1 enhancedUI.restored status=%2").arg(pid).arg(int(status)));
    } else {
        --*it;
    }
}

// The result tells the caller whether it now holds a count; only after true does it owe a call to
// endFastAdjustment.
Async<bool> WindowTilingEngine::beginFastAdjustment(qint64 pid) {
    co_await resumeOn(*queue_);
    const bool began = beginFastAdjustmentHere(pid);
    co_await resumeOn(*main_);
    co_return began;
}

Async<void> WindowTilingEngine::endFastAdjustment(qint64 pid) {
    co_await resumeOn(*queue_);
    endFastAdjustmentHere(pid);
    co_await resumeOn(*main_);
}

// ---------------------------------------------------------------------------------------------
// Placing one window

WindowStatus WindowTilingEngine::setTraced(const TileWindow& window, const QString& label, const QString& sample,
                                           std::optional<QSizeF> size, std::optional<QPointF> position) {
    // Exactly one of size and position is expected: a size is used if present, otherwise the
    // position is dereferenced without a test. The server frame is logged before and after the
    // call to show whether the change arrived during it.
    const std::int64_t started = uptimeMs();
    ENGINE_TRACE(window, label + QStringLiteral(".begin sample=") + sample + QStringLiteral(" cg=") +
                             optionalRect(serverFrame(window)));
    const WindowStatus status =
        size ? control_->setSize(window.element, *size) : control_->setPosition(window.element, *position);
    ENGINE_TRACE(window, QStringLiteral("%1.end status=%2 elapsedMs=%3 sample=%4 cg=%5")
                             .arg(label)
                             .arg(int(status))
                             .arg(elapsed(started, uptimeMs()), sample, optionalRect(serverFrame(window))));
    return status;
}

// The arguments are taken by value because the coroutine goes on after its first suspension, when
// references to a caller's temporaries could be gone.
Async<bool> WindowTilingEngine::apply(TileWindow window, QRectF target, bool allowConstrainedSize, CancelToken cancel) {
    co_await resumeOn(*queue_);
    const bool placed = co_await applyHere(window, target, allowConstrainedSize, cancel);
    co_await resumeOn(*main_);
    co_return placed;
}

// Runs on the queue in stages: quick attempts, then acceptance of a constrained size, then slower
// retries that wait for the server after each change, then acceptance once more. Each stage is
// entered only if the one before did not settle the matter.
Async<bool> WindowTilingEngine::applyHere(TileWindow window, QRectF target, bool allowConstrainedSize,
                                          CancelToken cancel) {
    const std::int64_t started = uptimeMs();
    ENGINE_TRACE(window, QStringLiteral("apply.begin target=") + rectText(target) + QStringLiteral(" cancelled=") +
                             boolText(cancel.isCancelled()));
    const QString sample = sampleTag();
    if (verboseLogging()) {
        const quint32 buttons = control_ ? control_->pressedMouseButtons() : 0;
        trace(window, QStringLiteral("evidence.begin sample=%1 resolvedAXID=%2 appActive=%3 left=%4 right=%5 cg=%6")
                          .arg(sample)
                          .arg(windowID(window.element).value_or(0))
                          .arg(boolText(frontmostPid_ == window.pid), boolText(buttons & 1u), boolText(buttons & 2u),
                               optionalRect(serverFrame(window))));
    }
    // Stays false until an adjustment has really begun, so the early exits below do not give back
    // a count they never took.
    bool fast = false;
    // Every exit ends the adjustment it began and writes the end line.
    auto finish = [&](bool result) {
        if (fast) endFastAdjustmentHere(window.pid);
        ENGINE_TRACE(window, QStringLiteral("apply.end elapsedMs=%1 cancelled=%2")
                                 .arg(elapsed(started, uptimeMs()), boolText(cancel.isCancelled())));
        return result;
    };

    // The negated comparisons reject NaN as well as zero and negative sizes.
    if (!(target.width() > 0) || !(target.height() > 0)) {
        ENGINE_TRACE(window, QStringLiteral("apply.invalidTarget"));
        co_return finish(false);
    }
    // Our own windows need neither window control nor a fast adjustment, so this comes before
    // both. A number without a window gives no value and counts as not placed.
    if (isOwn(window.pid)) {
        const std::optional<bool> placed = co_await placeOwnWindow(window.id, target);
        ENGINE_TRACE(window, QStringLiteral("apply.ownWindow placed=") + boolText(placed.value_or(false)));
        co_return finish(placed.value_or(false));
    }
    if (!control_) co_return finish(false);
    fast = beginFastAdjustmentHere(window.pid);
    if (fast) ENGINE_TRACE(window, QStringLiteral("enhancedUI.disabled"));
    // Checked after the adjustment has begun; finish() takes it back. From here on cancellation is
    // looked at between attempts, not between the calls of one attempt.
    if (cancel.isCancelled()) {
        ENGINE_TRACE(window, QStringLiteral("apply.cancelled"));
        co_return finish(false);
    }

    const QSizeF size = target.size();
    const QPointF origin = target.topLeft();
    // Kept to compare with the first reading after a move: an unchanged frame is the sign that the
    // window ignored the request.
    const std::optional<QRectF> before = readFrame(window.element);
    bool attemptsMatched = false;
    for (int n = 1; n <= kAttempts; ++n) {
        const QString prefix = QStringLiteral("attempt%1").arg(n);
        // With a constrained size allowed, a refused size is no reason to stop, as the window may
        // still be moved at the size it has. A refused position ends the placement in either case.
        if (setTraced(window, prefix + ".size", sample, size, {}) != WindowStatus::Success && !allowConstrainedSize)
            co_return finish(false);
        if (setTraced(window, prefix + ".position", sample, {}, origin) != WindowStatus::Success)
            co_return finish(false);
        // The size is asked for again at the new origin, where a size that was limited by the old
        // position may fit. Its status is ignored because the frame read after the pause decides.
        setTraced(window, prefix + ".sizeAgain", sample, size, {});
        co_await pause(*queue_, kAttemptPauses[size_t(n - 1)]);
        ENGINE_TRACE(window, prefix + ".readFrame.begin");
        const std::optional<QRectF> actual = readFrame(window.element);
        ENGINE_TRACE(window, QStringLiteral("%1.readFrame.end actual=%2 sample=%3 cg=%4")
                                 .arg(prefix, optionalRect(actual), sample, optionalRect(serverFrame(window))));
        // The window's own answer is tested first. If only the server still lags behind, more
        // attempts would ask for what the window already reports, so the loop ends and the waiting
        // stages below take over.
        if (actual && frameMatchesLoosely(*actual, target)) {
            const std::optional<QRectF> server = serverFrame(window);
            if (server && frameMatchesLoosely(*server, target)) {
                ENGINE_TRACE(window, QStringLiteral("apply.matched"));
                co_await trimOversize(window, target, sample, cancel);
                co_return finish(true);
            }
            ENGINE_TRACE(window, QStringLiteral("apply.awaitingServer sample=") + sample);
            attemptsMatched = true;
            break;
        }
        // After the last attempt there is nothing left to prepare; cancellation is tested again by
        // the stages that follow.
        if (n == kAttempts) break;
        if (cancel.isCancelled()) {
            ENGINE_TRACE(window, QStringLiteral("apply.cancelled"));
            co_return finish(false);
        }
        // A window manager holding the window in a tile of its own ignores every move: the
        // first attempt left it exactly where it was. It is asked once to let go.
        if (n == 1 && actual && before && *actual == *before && control_->releaseFromManagerTile(window.element))
            ENGINE_TRACE(window, QStringLiteral("managerTile.released"));
    }
    Q_UNUSED(attemptsMatched);

    // Tried before the slow path, so that a window with a fixed or minimum size does not go
    // through the retries for a size it will not take.
    if (co_await acceptConstrainedSize(window, target, allowConstrainedSize, sample, cancel)) co_return finish(true);
    // False means cancelled, a pressed mouse button or a window gone from the server. A window
    // that merely keeps changing until the time limit gives true, and the retries go ahead.
    if (!co_await waitForServerSettle(window, 4, sample, cancel)) co_return finish(false);

    for (int r = 1; r <= kRetries; ++r) {
        // A pressed button may mean that the user is dragging the window, and further moves would
        // pull it out of their hand.
        if (cancel.isCancelled() || mouseButtonDown()) {
            ENGINE_TRACE(window, QStringLiteral("settle.interrupted"));
            co_return finish(false);
        }
        ENGINE_TRACE(window, QStringLiteral("settle.retry attempt=%1 sample=%2").arg(r).arg(sample));
        const QString prefix = QStringLiteral("settle%1").arg(r);
        if (setTraced(window, prefix + ".size", sample, size, {}) != WindowStatus::Success && !allowConstrainedSize)
            co_return finish(false);
        // Unlike the quick attempts, a retry lets the size come to rest before it sends the
        // position, so the two changes do not overlap at the server.
        if (!co_await waitForServerSettle(window, 2, sample, cancel)) co_return finish(false);
        if (cancel.isCancelled() || mouseButtonDown()) co_return finish(false);
        if (setTraced(window, prefix + ".position", sample, {}, origin) != WindowStatus::Success)
            co_return finish(false);
        if (!co_await waitForServerSettle(window, 2, sample, cancel)) co_return finish(false);
        const std::optional<QRectF> actual = readFrame(window.element);
        const std::optional<QRectF> server = serverFrame(window);
        ENGINE_TRACE(window, QStringLiteral("settle.read sample=%1 actual=%2 cg=%3")
                                 .arg(sample, optionalRect(actual), optionalRect(server)));
        // Both frames are needed: the window can report the target before the server shows it, and
        // the other way round.
        if (actual && server && frameMatchesLoosely(*actual, target) && frameMatchesLoosely(*server, target)) {
            ENGINE_TRACE(window, QStringLiteral("apply.settled sample=") + sample);
            co_await trimOversize(window, target, sample, cancel);
            co_return finish(true);
        }
    }
    if (cancel.isCancelled() || mouseButtonDown()) co_return finish(false);
    // The first try may have failed only because the two frames still disagreed; after the retries
    // they have had time to meet.
    if (co_await acceptConstrainedSize(window, target, allowConstrainedSize, sample, cancel)) co_return finish(true);
    ENGINE_TRACE(window, QStringLiteral("apply.noMatch"));
    traceAfterFailure(window, sample, started);
    co_return finish(false);
}

// Follows a loose match and removes a remaining overshoot of more than 1 pt, which an app may add
// to what was asked for. It returns nothing, since the placement already counts as successful
// whether or not the trimming works.
Async<void> WindowTilingEngine::trimOversize(const TileWindow& window, QRectF target, const QString& sample,
                                             const CancelToken& cancel) {
    std::optional<QRectF> frame = readFrame(window.element);
    if (!frame) co_return;
    QSizeF requested = target.size();
    // With a target width of 800 and a window at 803, the first pass asks for 797. If the window
    // then stands at 801.5, the next asks for 795.5. A window smaller than the target is left as
    // it is.
    for (int pass = 1; pass <= kTrimPasses; ++pass) {
        const double dw = frame->width() - target.width();
        const double dh = frame->height() - target.height();
        if (!(dw > kTrimOversize || dh > kTrimOversize)) co_return;
        if (cancel.isCancelled() || mouseButtonDown()) co_return;
        // Each pass corrects the previous request by what the window still overshoots.
        if (dw > kTrimOversize) requested.setWidth(requested.width() - dw);
        if (dh > kTrimOversize) requested.setHeight(requested.height() - dh);
        setTraced(window, QStringLiteral("trim%1.size").arg(pass), sample, requested, {});
        // The origin is sent again so that a resize which shifts the window does not leave it
        // beside its target.
        setTraced(window, QStringLiteral("trim%1.position").arg(pass), sample, {}, target.topLeft());
        co_await pause(*queue_, kTrimWait);
        frame = readFrame(window.element);
        if (!frame) co_return;
        ENGINE_TRACE(window, QStringLiteral("trim%1 request=%2 actual=%3")
                                 .arg(pass)
                                 .arg(TraceText::size(requested), rectText(*frame)));
    }
}

// Keeps the size the window has and only moves it, then checks that it arrived. For a target at
// (0, 0) of 800 × 600, a window of 700 × 650 goes to (50, 0): centred across, and aligned at the
// top because it is too tall.
Async<bool> WindowTilingEngine::acceptConstrainedSize(const TileWindow& window, QRectF target,
                                                      bool allowConstrainedSize, const QString& sample,
                                                      const CancelToken& cancel) {
    if (!allowConstrainedSize || cancel.isCancelled() || mouseButtonDown()) co_return false;
    const std::optional<QRectF> frame = readFrame(window.element);
    if (!frame || !(frame->width() > 0) || !(frame->height() > 0)) co_return false;
    const std::optional<QRectF> server = serverFrame(window);
    // If the server shows another frame than the window reports, the size is still changing and
    // cannot be taken as final.
    if (!server || !frameMatchesLoosely(*server, *frame)) co_return false;
    // Smaller than the target: centred in it; larger: aligned with its left or top edge.
    const QPointF position(target.x() + std::max(0.0, (target.width() - frame->width()) * 0.5),
                           target.y() + std::max(0.0, (target.height() - frame->height()) * 0.5));
    if (setTraced(window, QStringLiteral("constrained.position"), sample, {}, position) != WindowStatus::Success)
        co_return false;
    co_await pause(*queue_, kConstrainedWait);
    if (cancel.isCancelled() || mouseButtonDown()) co_return false;
    const std::optional<QRectF> moved = readFrame(window.element);
    // Position alone is compared, within 2 pt on each axis; the size was accepted as it is and has
    // no target to meet.
    if (!moved || std::abs(moved->x() - position.x()) > 2 || std::abs(moved->y() - position.y()) > 2) co_return false;
    const std::optional<QRectF> movedServer = serverFrame(window);
    if (!movedServer || !frameMatchesLoosely(*movedServer, *moved)) co_return false;
    ENGINE_TRACE(window, QStringLiteral("apply.constrained actual=") + rectText(*moved));
    co_return true;
}

// Polls the server frame until it rests. It takes two unchanged readings in a row and at least
// minimumReads readings, so a minimum of 4 means no less than 240 ms of pauses and a minimum of 2
// no less than 120 ms.
Async<bool> WindowTilingEngine::waitForServerSettle(const TileWindow& window, int minimumReads, const QString& sample,
                                                    const CancelToken& cancel) {
    std::optional<QRectF> previous = serverFrame(window);
    int stable = 0;
    for (int reads = 1;; ++reads) {
        co_await pause(*queue_, kSettlePoll);
        if (cancel.isCancelled() || mouseButtonDown()) co_return false;
        const std::optional<QRectF> frame = serverFrame(window);
        if (!frame) co_return false;  // the window has gone from the list
        // Any change starts the count again at 0, and so does a missing first reading, since there
        // is nothing to compare with.
        stable = previous && frameMatches(*frame, *previous) ? stable + 1 : 0;
        if (stable >= 2 && reads >= minimumReads) co_return true;
        // Reaching the limit is not a failure: the caller may continue with a window that is still
        // moving, unless it was interrupted.
        if (reads == kSettleMaxReads) {
            ENGINE_TRACE(window, QStringLiteral("settle.timeout sample=") + sample);
            co_return !(cancel.isCancelled() || mouseButtonDown());
        }
        previous = frame;
    }
}

void WindowTilingEngine::traceAfterFailure(TileWindow window, QString sample, std::int64_t startedMs) {
    // Two later looks at the window, for the log only; they run beside whatever comes next.
    auto line = [this, window, sample, startedMs] {
        // Tested at each look rather than when it is scheduled, so verbose logging can be switched
        // on or off in between. control_ is used untested because applyHere returns earlier
        // without it.
        if (!verboseLogging()) return;
        const quint32 buttons = control_->pressedMouseButtons();
        logMessage(QStringLiteral("[WindowAXTrace] id=%1 pid=%2 evidence.afterFailure sample=%3 elapsedMs=%4 left=%5 "
                                  "right=%6 cg=%7")
                       .arg(window.id)
                       .arg(window.pid)
                       .arg(sample, elapsed(startedMs, uptimeMs()), boolText(buttons & 1u), boolText(buttons & 2u),
                            optionalRect(serverFrame(window))),
                   __FILE__, "apply(_:to:allowConstrainedSize:)", __LINE__);
    };
    // The first look comes 150 ms after the failure and the second 450 ms after that, about 600 ms
    // in all. The lambda holds copies of the window and the tag, because applyHere has ended by
    // then.
    queue_->after(150ms, [this, line] {
        line();
        queue_->after(450ms, line, this);
    }, this);
}

// ---------------------------------------------------------------------------------------------
// Own windows, on the main thread

Async<std::optional<bool>> WindowTilingEngine::placeOwnWindow(quint32 id, QRectF frame) {
    // Called from the queue, but Qt's windows belong to the main thread, so it goes there and
    // back. The result has three cases: no value when no window has the number, false when there
    // is no screen, true when the frame was set.
    co_await resumeOn(*main_);
    std::optional<bool> placed;
    if (QWindow* w = ownWindow(id)) {
        placed = false;
        if (platform_.screens && !platform_.screens->screens().isEmpty()) {
            // The frame given is the outer one, decorations included.
            const QMargins m = w->frameMargins();
            w->setFramePosition(frame.topLeft().toPoint());
            // resize() takes the size without decorations. For an outer height of 600 with margins
            // of 30 above and 2 below it gets 568; the lower limit of 1 covers a frame smaller
            // than its decorations.
            w->resize(qMax(1, int(frame.width()) - m.left() - m.right()), qMax(1, int(frame.height()) - m.top() - m.bottom()));
            placed = true;
        }
    }
    // applyHere continues after this call with queue-only state, such as the adjustment counts, so
    // it must be resumed there.
    co_await resumeOn(*queue_);
    co_return placed;
}

Async<std::optional<bool>> WindowTilingEngine::setOwnWindowTopLeft(quint32 id, QPointF topLeft) {
    co_await resumeOn(*main_);
    std::optional<bool> placed;
    if (QWindow* w = ownWindow(id)) {
        placed = platform_.screens && !platform_.screens->screens().isEmpty();
        if (*placed) w->setFramePosition(topLeft.toPoint());
    }
    co_await resumeOn(*queue_);
    co_return placed;
}

// Changes the position only and reads nothing back, so true means that the request was accepted,
// not that the window was seen there. No value is returned only for one of our own windows that
// was not found.
Async<std::optional<bool>> WindowTilingEngine::moveOrigin(TileWindow window, QPointF topLeft) {
    co_await resumeOn(*queue_);
    std::optional<bool> result;
    if (isOwn(window.pid))
        result = co_await setOwnWindowTopLeft(window.id, topLeft);
    else
        result = control_ && control_->setPosition(window.element, topLeft) == WindowStatus::Success;
    co_await resumeOn(*main_);
    co_return result;
}

// ---------------------------------------------------------------------------------------------
// Animated moves and interrupted placements

Async<void> WindowTilingEngine::animate(QList<Move> moves, double duration, CancelToken cancel) {
    co_await resumeOn(*queue_);
    co_await animateHere(std::move(moves), duration, cancel);
    co_await resumeOn(*main_);
}

// Glides all windows together: each step computes one progress value from the clock and applies it
// to every mover. It does not check where the windows end up, and our own windows are left out.
Async<void> WindowTilingEngine::animateHere(QList<Move> moves, double duration, CancelToken cancel) {
    struct Mover {
        TileWindow window;
        QRectF start;
        QRectF target;
        bool fast = false;
    };
    QList<Mover> movers;
    for (const Move& m : std::as_const(moves)) {
        if (isOwn(m.window.pid) || !(m.target.width() > 0) || !(m.target.height() > 0)) continue;
        const std::optional<QRectF> frame = readFrame(m.window.element);
        // A mover needs a readable frame, which takes window control, so control_ is known to
        // exist once the list is not empty.
        if (!frame || frameMatches(*frame, m.target)) continue;
        // Each window takes its own count, so for two windows of one app the setting returns only
        // after the second has ended its adjustment.
        movers.append({m.window, *frame, m.target, beginFastAdjustmentHere(m.window.pid)});
    }
    if (movers.isEmpty()) co_return;
    // Every step puts the windows where the curve is at the time of the step, so a step that
    // comes late jumps to where it should be and the steps it missed are not made up for. The
    // glide counts from one step back: its first step moves the windows now, and none asks a
    // window for the frame it already has.
    const std::int64_t step = kAnimationStep.count();
    // With a duration of 0.2 s the first step sees 8 ms of 200 as gone, which is p = 0.04.
    const std::int64_t t0 = uptimeMs() - step;
    const double durationMs = duration * 1000.0;
    const double end = double(t0) + durationMs;
    std::int64_t due = uptimeMs();
    // How early the last step starts: what the step before took to hand out its frames (a
    // busy desktop answers slowly), and how late its pause ended, counted up to one step; so
    // the windows reach their targets when the glide's time is up, on a busy machine too.
    std::int64_t lead = 0;
    // Cancelling leaves the windows where the last step put them; the loop is left normally, so
    // the adjustments below are still ended.
    while (!cancel.isCancelled()) {
        const std::int64_t now = uptimeMs();
        const std::int64_t late = now - due;
        double p = double(now - t0) / durationMs;
        // Not a number or past 1 (a duration of 0 makes one step, at the end): the last step.
        if (!(p < 1) || double(now + lead) >= end) p = 1;
        // Fast at first and slow towards the end: p = 0.04 gives about 0.115, p = 0.5 gives 0.875,
        // and p = 1 gives exactly 1, so the last step lands on the target.
        const double e = 1 - std::pow(1 - p, 3);
        for (const Mover& m : std::as_const(movers)) {
            const QRectF frame(m.start.x() + (m.target.x() - m.start.x()) * e, m.start.y() + (m.target.y() - m.start.y()) * e,
                               m.start.width() + (m.target.width() - m.start.width()) * e,
                               m.start.height() + (m.target.height() - m.start.height()) * e);
            // The whole change from start to target is compared, not that of one step, so a window
            // gets the same kind of call throughout. One that keeps its size is only moved and
            // never asked to resize.
            if (std::abs(m.target.width() - m.start.width()) > 0.5 || std::abs(m.target.height() - m.start.height()) > 0.5)
                control_->setFrame(m.window.element, frame);
            else
                control_->setPosition(m.window.element, frame.topLeft());
        }
        if (p >= 1) break;
        const std::int64_t sent = uptimeMs();
        // If handing out took 5 ms and the step began 3 ms late, the lead is 8, and for an end at
        // 1000 the last step is due at 992.
        lead = std::max<std::int64_t>(0, sent - now) + std::clamp<std::int64_t>(late, 0, step);
        // The next step one step after this one was handed out (the desktop takes its moves
        // between steps), or the last one when the glide's time is up, from the clock: how
        // late the steps before came does not push the end back.
        const double last = end - double(lead);
        // With that last step at 992, frames sent at 980 make the next step due at 988, while
        // frames sent at 986 would give 994 and are held to 992.
        due = double(sent + step) < last ? sent + step : std::int64_t(std::floor(last));
        // The due time may already have passed, and a pause must not be negative.
        co_await pause(*queue_, std::chrono::milliseconds(std::max<std::int64_t>(0, due - uptimeMs())));
    }
    // Reached after cancellation as well as after the last step, so every count taken while
    // collecting the movers is given back.
    for (const Mover& m : std::as_const(movers))
        if (m.fast) endFastAdjustmentHere(m.window.pid);
}

Async<void> WindowTilingEngine::reconcileInterruptedPlacement(TileWindow window, QRectF target) {
    co_await resumeOn(*queue_);
    co_await reconcileHere(window, target);
    co_await resumeOn(*main_);
}

// Repairs a window whose own frame and server frame still disagree after a placement was broken
// off. It waits for the mouse to be released, gives the window time to rest, and places it again
// only if the user has not moved it away meanwhile.
Async<void> WindowTilingEngine::reconcileHere(TileWindow window, QRectF target) {
    if (window.id == 0 || !control_) co_return;
    // Read before any waiting, as the point from which a later move by the user is measured.
    const std::optional<QRectF> reference = serverFrame(window);
    if (!reference) co_return;
    if (mouseButtonDown()) {
        int polls = 0;
        while (mouseButtonDown()) {
            if (polls == kReconcileMaxPolls) co_return;  // still held after 2 s
            co_await pause(*queue_, kReconcilePoll);
            ++polls;
        }
    } else if (mouseButtonDown()) {
        co_return;
    }
    co_await pause(*queue_, kReconcileWait);
    const std::optional<QRectF> now = serverFrame(window);
    if (!now) co_return;
    // A shift of 20 pt on either axis is enough; a change of size alone does not count as moving
    // away.
    if (std::abs(now->x() - reference->x()) >= kReconcileMovedAway ||
        std::abs(now->y() - reference->y()) >= kReconcileMovedAway)
        co_return;  // the user has moved it since
    const std::optional<QRectF> actual = readFrame(window.element);
    // Agreement between the two frames ends the work even if the window is not at the target,
    // since the disagreement is all that is repaired here.
    if (!actual || frameMatchesLoosely(*actual, *now)) co_return;
    if (verboseLogging())
        logMessage(QStringLiteral("[WindowAXTrace] id=%1 interruptedPlacement.reconcile ax=%2 cg=%3")
                       .arg(window.id)
                       .arg(rectText(*actual), rectText(*now)),
                   __FILE__, "reconcileInterruptedPlacement(_:target:)", __LINE__);
    // A new token is passed, so the cancellation that interrupted the first placement does not
    // stop this one. A constrained size is accepted.
    const bool recovered = co_await applyHere(window, target, true, CancelToken());
    if (verboseLogging())
        logMessage(QStringLiteral("[WindowAXTrace] id=%1 interruptedPlacement.recovered=%2").arg(window.id).arg(boolText(recovered)),
                   __FILE__, "reconcileInterruptedPlacement(_:target:)", __LINE__);
}

// ---------------------------------------------------------------------------------------------
// Discovery

bool WindowTilingEngine::isPlaceableWindow(const platform::WindowReading& window, const QRectF& bounds) {
    // The kind must be read and be standard, whereas an unreadable minimized or full-screen state
    // does not rule a window out.
    if (window.subrole != std::optional(platform::WindowSubrole::Standard)) return false;
    if (window.minimized == std::optional(true)) return false;
    if (window.fullScreen == std::optional(true)) return false;
    // The frame must agree with the server's bounds, which also ties the reading to the right
    // server entry where windows have no numbers.
    if (!window.frame || !frameMatches(*window.frame, bounds)) return false;
    return window.positionSettable && window.sizeSettable;
}

// Pairs each usable server entry with one window of its app and returns the pairs in the server's
// order. An entry without a placeable counterpart is dropped.
QList<TileWindow> WindowTilingEngine::visibleWindowsHere() const {
    QList<TileWindow> result;
    if (!control_) return result;
    const QList<platform::ServerWindow> records = control_->serverWindowList();
    const quint32 onboarding = onboardingWindowNumber();
    auto listed = [&](const platform::ServerWindow& record) {
        if (record.layer != 0) return false;
        // Of our own windows only the onboarding window is listed; a number of 0 means there is
        // none, and then all of them are left out.
        if (isOwn(record.pid) && (onboarding == 0 || onboarding != record.number)) return false;
        return record.bounds.width() > 80 && record.bounds.height() > 60;
    };
    // Every app's windows are read in one pass before any is matched: one round trip where
    // the desktop is a connection away, not one per window and value.
    QList<qint64> pids;
    for (const platform::ServerWindow& record : records)
        if (listed(record) && !pids.contains(record.pid)) pids.append(record.pid);
    const QHash<qint64, platform::AppReading> apps = control_->readApps(pids);
    QList<WindowHandle> claimed;
    for (const platform::ServerWindow& record : records) {
        if (!listed(record)) continue;
        const platform::AppReading reading = apps.value(record.pid);
        const std::optional<platform::RunningApp>& app = reading.app;
        // A process missing from the answer gives a default reading without an app, which ends
        // here too.
        if (!app || app->bundleID.isEmpty() || reading.hidden) continue;
        // Points into the local copy of the reading, so it is valid only within this pass of the
        // loop.
        const platform::WindowReading* element = nullptr;
        for (const platform::WindowReading& candidate : reading.windows) {
            // Without this, two entries of one app with equal bounds could both be paired with the
            // same window.
            if (claimed.contains(candidate.window)) continue;
            // Where the backend numbers its windows the number is the window; two windows of
            // one app with equal frames (one on another desktop) are then never mixed up. The
            // frame must still agree: a window whose two frames disagree is not placed.
            const std::optional<quint32> number = windowID(candidate.window);
            // A window without a number is not excluded; it goes on to be matched by its frame.
            if (number && *number != record.number) continue;
            if (isPlaceableWindow(candidate, record.bounds)) {
                element = &candidate;
                break;
            }
        }
        if (!element) continue;
        claimed.append(element->window);
        // The frame stored is the server's, which the match above has found to agree with the
        // window's own.
        result.append({record.number, record.pid, element->window, record.bounds,
                       element->title ? *element->title
                                      : (!app->localizedName.isEmpty() ? app->localizedName : QStringLiteral("Window")),
                       app->bundleID});
    }
    return result;
}

Async<QList<TileWindow>> WindowTilingEngine::visibleWindows() {
    co_await resumeOn(*queue_);
    QList<TileWindow> windows = visibleWindowsHere();
    co_await resumeOn(*main_);
    co_return windows;
}

// Finds a window by its number alone, so a window whose number cannot be read is never found. Any
// failed condition gives no value, and the caller cannot tell which one it was.
std::optional<TileWindow> WindowTilingEngine::resolveWindowHere(quint32 id, qint64 pid, bool includeMinimized) const {
    if (isOwn(pid)) {
        const quint32 onboarding = onboardingWindowNumber();
        // Only the onboarding window may be resolved among our own; the test for 0 keeps an ID of
        // 0 from matching when there is no such window.
        if (id == 0 || id != onboarding) return std::nullopt;
    }
    if (!control_) return std::nullopt;
    const std::optional<platform::RunningApp> app = control_->application(pid);
    if (!app || app->bundleID.isEmpty()) return std::nullopt;
    std::optional<WindowHandle> element;
    for (const WindowHandle& candidate : control_->windows(pid)) {
        if (windowID(candidate) == std::optional(id)) {
            element = candidate;
            break;
        }
    }
    if (!element) return std::nullopt;
    if (!includeMinimized && control_->isMinimized(*element) == std::optional(true)) return std::nullopt;
    if (control_->isFullScreen(*element) == std::optional(true)) return std::nullopt;
    const std::optional<platform::WindowSubrole> subrole = control_->subrole(*element);
    // An unreadable kind is let through here, unlike in isPlaceableWindow, because the number has
    // already identified the window.
    if (subrole && *subrole != platform::WindowSubrole::Standard) return std::nullopt;
    const std::optional<QRectF> frame = readFrame(*element);
    if (!frame || !(frame->width() > 0) || !(frame->height() > 0)) return std::nullopt;
    const std::optional<QString> title = control_->title(*element);
    // The frame comes from the window itself, not from the server as in visibleWindowsHere, so the
    // two may differ while the window moves.
    return TileWindow{id, pid, *element, *frame,
                      title ? *title : (!app->localizedName.isEmpty() ? app->localizedName : QStringLiteral("Window")),
                      app->bundleID};
}

Async<std::optional<TileWindow>> WindowTilingEngine::resolveWindow(quint32 id, qint64 pid, bool includeMinimized) {
    co_await resumeOn(*queue_);
    std::optional<TileWindow> window = resolveWindowHere(id, pid, includeMinimized);
    co_await resumeOn(*main_);
    co_return window;
}

// Resolves without minimized windows and logs how long it took, as a drag is waiting for the
// answer.
Async<std::optional<TileWindow>> WindowTilingEngine::resolveDragWindow(quint32 id, qint64 pid) {
    co_await resumeOn(*queue_);
    const std::int64_t started = uptimeMs();
    if (verboseLogging()) WLOG(QStringLiteral("[WindowAXTrace] resolve.begin id=%1 pid=%2").arg(id).arg(pid));
    std::optional<TileWindow> window = resolveWindowHere(id, pid, false);
    if (verboseLogging())
        WLOG(QStringLiteral("[WindowAXTrace] resolve.end id=%1 pid=%2 found=%3 elapsedMs=%4")
                 .arg(id)
                 .arg(pid)
                 .arg(boolText(window.has_value()), elapsed(started, uptimeMs())));
    co_await resumeOn(*main_);
    co_return window;
}

// Picks from the windows passed in and reads only the focus anew, so a focused window that is not
// in the list gives no value rather than another window of the app.
Async<std::optional<TileWindow>> WindowTilingEngine::focusedWindow(qint64 pid, QList<TileWindow> windows) {
    co_await resumeOn(*queue_);
    std::optional<TileWindow> found;
    const std::optional<WindowHandle> focused = control_ ? control_->focusedWindow(pid) : std::nullopt;
    for (const TileWindow& w : std::as_const(windows)) {
        if (w.pid != pid) continue;
        // Without a readable focus the app's first window stands in; otherwise only the focused one.
        if (!focused || w.element == *focused) {
            found = w;
            break;
        }
    }
    co_await resumeOn(*main_);
    co_return found;
}

Async<void> WindowTilingEngine::raise(TileWindow window, CancelToken cancel) {
    co_await resumeOn(*queue_);
    // Tested once the queue has reached this call, so a raise cancelled while it waited its turn
    // has no effect; after that it runs to its end.
    if (cancel.isCancelled()) {
        co_await resumeOn(*main_);
        co_return;
    }
    if (isOwn(window.pid)) {
        co_await resumeOn(*main_);
        // Our own window is ordered front without activating the app.
        if (QWindow* w = ownWindow(window.id)) w->raise();
        co_return;
    }
    if (control_) {
        const std::int64_t started = uptimeMs();
        if (verboseLogging()) WLOG(QStringLiteral("[WindowAXTrace] id=%1 pid=%2 raise.begin").arg(window.id).arg(window.pid));
        const WindowStatus status = control_->raise(window.element);
        if (verboseLogging())
            WLOG(QStringLiteral("[WindowAXTrace] id=%1 raise.end status=%2 elapsedMs=%3")
                     .arg(window.id)
                     .arg(int(status))
                     .arg(elapsed(started, uptimeMs())));
    }
    co_await resumeOn(*main_);
}

Async<bool> WindowTilingEngine::pressCloseButton(TileWindow window) {
    co_await resumeOn(*queue_);
    bool pressed = false;
    // A missing or disabled close button is not pressed.
    if (control_ && control_->isCloseEnabled(window.element) == std::optional(true))
        pressed = control_->close(window.element) == WindowStatus::Success;
    co_await resumeOn(*main_);
    // True means that the press was accepted; the window may still be open, for instance while its
    // app asks about unsaved changes.
    co_return pressed;
}

}  // namespace wendlow

#include "moc_WindowTilingEngine.cpp"
