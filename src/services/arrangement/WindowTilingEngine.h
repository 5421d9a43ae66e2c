#pragma once

#include "platform/Platform.h"
#include "services/layoutmodel/Async.h"
#include "services/layoutmodel/TileWindow.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>

#include <atomic>
#include <memory>
#include <optional>

namespace wendlow {

// The window mover: every read and move of another app's window goes through it. Its
// operations run one at a time on a serial queue of its own (a thread of its own in the app),
// never on the main thread, and give the queue up at every pause and wait, so placements of
// different windows interleave there. Pauses and waits are the queue's timers, so virtual time
// steps them in tests. Windows of this app are changed on the main thread instead.
//
// Callers on the main thread await the operations (Async.h); each result arrives on the main
// queue. Operations that can stop early take a CancelToken and check it where they can stop.
class WindowTilingEngine : public QObject {
    Q_OBJECT
public:
    struct Move {
        TileWindow window;
        QRectF target;
    };

    explicit WindowTilingEngine(platform::Platform& platform, QObject* parent = nullptr);
    ~WindowTilingEngine() override;

    // ---- placing one window ----

    // Places the window at `target`: sets size, position and size again, reads back, up to
    // four attempts with growing pauses, then waits for the window server and retries twice.
    // True when the window ended at the target (origin within 2 pt, size within 24 pt), or,
    // with `allowConstrainedSize`, sits at its own size centred in the target.
    Async<bool> apply(TileWindow window, QRectF target, bool allowConstrainedSize, CancelToken cancel = {});
    // Moves the window's top-left corner only. True when set, false when not; none when this
    // app's own window was not found.
    Async<std::optional<bool>> moveOrigin(TileWindow window, QPointF topLeft);
    // Switches the app's assistive mode off while moves rely on it; true when it is off on the
    // engine's account. Each true is ended once by endFastAdjustment.
    Async<bool> beginFastAdjustment(qint64 pid);
    Async<void> endFastAdjustment(qint64 pid);

    // ---- animated moves and interrupted placements ----

    // Glides the windows to their targets together over `duration` seconds (ease-out), a
    // step 8 ms after the one before was handed out, each where the curve is at its time: a
    // late step jumps ahead, and the last one is due when `duration` is up, however late the
    // steps before came. No read-back.
    Async<void> animate(QList<Move> moves, double duration, CancelToken cancel = {});
    // After a failed drop: once the buttons are up and the window has not been moved away,
    // places it again when its frame and the window server's disagree.
    Async<void> reconcileInterruptedPlacement(TileWindow window, QRectF target);

    // ---- discovery ----

    // The windows that can be placed, front to back: on-screen layer-0 windows larger than
    // 80 × 60 of regular, visible apps, each matched to one of its app's standard windows.
    // This app's windows are left out, except the onboarding window.
    Async<QList<TileWindow>> visibleWindows();
    Async<std::optional<TileWindow>> resolveWindow(quint32 id, qint64 pid, bool includeMinimized);
    // resolveWindow without minimised windows, with verbose timing lines.
    Async<std::optional<TileWindow>> resolveDragWindow(quint32 id, qint64 pid);
    // The app's focused window among `windows`; without a readable focus, the app's first one.
    Async<std::optional<TileWindow>> focusedWindow(qint64 pid, QList<TileWindow> windows);
    // Brings the window forward without activating its app; nothing when cancelled.
    Async<void> raise(TileWindow window, CancelToken cancel = {});
    // Presses the close button; false when it is missing or disabled.
    Async<bool> pressCloseButton(TileWindow window);
    // Runs `work` on the engine's queue, between its other operations; the result comes back
    // on the main queue. Saving a workspace captures its windows this way.
    template <typename F>
    auto run(F work) -> Async<decltype(work())> {
        co_await resumeOn(*queue_);
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            co_await resumeOn(*main_);
        } else {
            auto result = work();
            co_await resumeOn(*main_);
            co_return result;
        }
    }

    // Whether the window server still has the window (also minimised or on another Space).
    // Runs on the caller's thread.
    bool windowStillExists(const TileWindow& window) const;
    // The frame through window control; none when it cannot be read. Any thread.
    std::optional<QRectF> readFrame(const platform::WindowHandle& element) const;
    // The window server's number of the window, none when the desktop cannot tell. Any thread.
    std::optional<quint32> windowID(const platform::WindowHandle& element) const;

    // How many of the app's moves currently rely on its assistive mode being off (0: none).
    int fastAdjustmentCount(qint64 pid) const;

private:
    // The operations themselves, run on the engine's queue.
    Async<bool> applyHere(TileWindow window, QRectF target, bool allowConstrainedSize, CancelToken cancel);
    Async<void> animateHere(QList<Move> moves, double duration, CancelToken cancel);
    Async<void> reconcileHere(TileWindow window, QRectF target);
    Async<bool> acceptConstrainedSize(const TileWindow& window, QRectF target, bool allowConstrainedSize,
                                      const QString& sample, const CancelToken& cancel);
    Async<bool> waitForServerSettle(const TileWindow& window, int minimumReads, const QString& sample,
                                    const CancelToken& cancel);
    Async<void> trimOversize(const TileWindow& window, QRectF target, const QString& sample, const CancelToken& cancel);
    Async<std::optional<bool>> placeOwnWindow(quint32 id, QRectF frame);
    Async<std::optional<bool>> setOwnWindowTopLeft(quint32 id, QPointF topLeft);
    bool beginFastAdjustmentHere(qint64 pid);
    void endFastAdjustmentHere(qint64 pid);
    QList<TileWindow> visibleWindowsHere() const;
    std::optional<TileWindow> resolveWindowHere(quint32 id, qint64 pid, bool includeMinimized) const;
    static bool isPlaceableWindow(const platform::WindowReading& window, const QRectF& bounds);
    platform::WindowStatus setTraced(const TileWindow& window, const QString& label, const QString& sample,
                                     std::optional<QSizeF> size, std::optional<QPointF> position);
    void traceAfterFailure(TileWindow window, QString sample, std::int64_t startedMs);
    std::optional<QRectF> serverFrame(const TileWindow& window) const;
    bool mouseButtonDown() const;
    bool isOwn(qint64 pid) const { return pid == ownPid_; }
    std::int64_t uptimeMs() const { return main_->monotonicMs(); }

    platform::Platform& platform_;
    platform::WindowControl* control_;
    platform::Scheduler* main_;
    std::unique_ptr<platform::Scheduler> queue_;
    qint64 ownPid_ = 0;
    std::atomic<qint64> frontmostPid_{0};  // kept by the main thread for the trace lines
    // Apps whose assistive mode the engine switched off, with how many moves rely on that.
    // Touched on the engine's queue only.
    QHash<qint64, int> enhancedUIAdjustments_;
};

}  // namespace wendlow
