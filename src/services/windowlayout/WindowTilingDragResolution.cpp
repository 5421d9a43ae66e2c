// Resolving the dragged window: the window list names it at mouse-down; the window mover
// finds the window it can move once the user shows the intent to place it.

#include "services/core/Log.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/arrangement/WindowTilingEngine.h"
#include "services/windowlayout/WindowTilingManager.h"

namespace wendlow {

namespace {
constexpr double kResolutionTitleBand = 28;
}  // namespace

void WindowTilingDragController::requestWindowResolution() {
    if (window || resolutionTask || !candidate) return;
    if (rightDrag) {
        // A right drag that did not start on the window's title band is cancelled as soon as
        // targets are asked for.
        const double y = origin.y();
        if (!(candidate->frame.top() <= y && y <= candidate->frame.top() + kResolutionTitleBand)) {
            cancel();
            return;
        }
    }
    const quint32 id = candidate->id;
    const qint64 pid = candidate->pid;
    const QString label = gestureLabel();
    const std::int64_t startedAt = nowMs();
    const qint64 expected = generation;
    trace(QStringLiteral("lookup.queued"));
    auto task = std::make_shared<DragResolution>();
    resolutionTask = task;
    QPointer<WindowTilingDragController> self(this);
    WindowTilingManager::shared().engine().resolveDragWindow(id, pid).start(work_,
        [self, task, id, label, startedAt, expected](std::optional<TileWindow> found) {
            const std::int64_t now = self ? self->nowMs() : startedAt;
            WLOG(QStringLiteral("[WindowDragTrace] gesture=%1 lookup.reply id=%2 elapsedMs=%3 found=%4 cancelled=%5")
                     .arg(label)
                     .arg(id)
                     .arg(now - startedAt)
                     .arg(QLatin1String(boolText(found.has_value())), QLatin1String(boolText(task->isCancelled()))));
            if (self && self->generation == expected && !task->isCancelled()) {
                self->resolutionTask.reset();
                if (found) {
                    self->window = found;
                    progress(QStringLiteral("resolved window=%1").arg(found->id));
                    self->updateDrag();
                } else {
                    // The window cannot be moved: the gesture ends without a placement.
                    self->cancel();
                }
            }
            task->complete(std::move(found));
        });
}

}  // namespace wendlow
