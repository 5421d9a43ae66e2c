/*
 * Tracks whether one of our windows or another app's window number has the focus, and refuses
 * requests older than the last accepted change. Requests pass through accept before focusOn moves
 * anything, while userFocuses moves the focus unconditionally. makeKey remembers the other app's
 * window that handBack later returns to.
 */
#include "platform/sim/SimFocus.h"

#include "platform/sim/SimWindowServer.h"

namespace wendlow::platform::sim {

SimFocus::SimFocus(SimWindowServer* windowServer, QObject* parent) : Focus(parent), windowServer_(windowServer) {}

void SimFocus::focusOn(QWindow* ours, qint64 other) {
    const QPointer<QWindow> before = ours_;
    ours_ = ours;
    other_ = other;
    // Going from one foreign window to another leaves both sides null, so only other_ changes and
    // no signal goes out.
    if (before == ours_) return;
    emit keyWindowChanged(ours_);
    if (!before != !ours_) emit appActiveChanged(ours_ != nullptr);
}

void SimFocus::userFocuses(qint64 windowNumber, quint32 time) {
    focusOn(nullptr, windowNumber);
    userTime_ = std::max(userTime_, time);
    serverTime_ = std::max(serverTime_, time);
}

bool SimFocus::accept(quint32* timestamp) {
    if (*timestamp == 0) *timestamp = serverTime_;
    serverTime_ = std::max(serverTime_, *timestamp);
    // Refused requests are logged too. With userTime_ at 50, a request at 40 is refused and one at
    // 50 passes.
    times_.append(*timestamp);
    if (*timestamp < userTime_) return false;
    userTime_ = *timestamp;
    return true;
}

bool SimFocus::makeKey(QWindow* window, quint32 timestamp) {
    if (!window || !window->isVisible() || (window->flags() & Qt::WindowDoesNotAcceptFocus)) return false;
    if (!accept(&timestamp)) return false;
    // Moving between our own windows keeps the window remembered earlier.
    if (!ours_ && other_ && windowServer_->window(other_)) remembered_ = other_;
    emit keyRequested(window);
    focusOn(window, other_);
    return true;
}

bool SimFocus::handBack(quint32 timestamp) {
    const qint64 target = remembered_;
    // Forgotten before the checks, so a failed hand-back cannot be retried.
    remembered_ = 0;
    if (!target || !windowServer_->window(target)) return false;
    if (!accept(&timestamp)) return false;
    focusOn(nullptr, target);
    return true;
}

bool SimFocus::deactivate(quint32 timestamp) {
    remembered_ = 0;
    if (!ours_) return false;
    // The frontmost normal window on screen takes the focus, as the window manager's own
    // fallback would choose it.
    for (const SimWindow& w : windowServer_->windows()) {
        if (w.layer != 0 || !w.onScreen) continue;
        if (!accept(&timestamp)) return false;
        focusOn(nullptr, w.number);
        return true;
    }
    return false;
}

}  // namespace wendlow::platform::sim

#include "moc_SimFocus.cpp"
