/*
 * Simulates control over other applications' windows. The windows live in SimWindowServer; states_
 * adds traits and unsettled moves per window, and further tables hold focus, hiding and
 * responsiveness per process. The server's mutex guards all of this. A window command checks its
 * target with reachable(), changes the state and ends in record(), which logs the call with its
 * status. Signals and workspace changes come after the lock is released. The server may trail
 * behind a move, so frame() gives the application's view and serverFrame() the server's.
 */
#include "platform/sim/SimWindowControl.h"

#include "platform/sim/SimCapabilities.h"
#include "platform/sim/SimWorkspace.h"

#include <QMetaObject>
#include <QMutexLocker>

#include <cmath>

namespace wendlow::platform::sim {

namespace {

// Runs `work` on `context`'s thread: at once when called there, queued otherwise, because
// the workspace and the capabilities belong to the main thread.
template <typename Work>
void onOwnerThread(QObject* context, Work&& work) {
    // Queued work runs after the caller has returned, so the lambdas passed in capture copies, not
    // references to locals.
    QMetaObject::invokeMethod(context, std::forward<Work>(work), Qt::AutoConnection);
}

// Fits one dimension to its limits; a limit of 0 is off. With minimum 100, increment 30 and
// maximum 200, a size of 185 becomes 100 + 2 * 30 = 160. A size of 250 lies on a step but is cut
// to 200: the maximum comes last and need not lie on a step.
double stepped(double size, double minimum, double maximum, double increment) {
    if (minimum > 0) size = std::max(size, minimum);
    if (increment > 0) {
        const double base = std::max(0.0, minimum);
        // The small addend keeps a size that is exactly on a step from dropping to the step below
        // through rounding.
        size = base + std::floor((size - base) / increment + 1e-9) * increment;
    }
    if (maximum > 0) size = std::min(size, maximum);
    return size;
}

SimWindowCall callOf(SimWindowCall::Kind kind, quint64 window, qint64 pid) {
    SimWindowCall call;
    call.kind = kind;
    call.window = window;
    call.pid = pid;
    return call;
}

}  // namespace

// The four collaborators are used without null checks and must outlive this object.
SimWindowControl::SimWindowControl(SimWindowServer* server, SimWorkspace* workspace, SimCapabilities* capabilities,
                                   SimInputState* input, QObject* parent)
    : WindowControl(parent), server_(server), workspace_(workspace), capabilities_(capabilities), input_(input) {}

bool SimWindowControl::isTrusted() const { return capabilities_->canMoveOtherWindows(); }

void SimWindowControl::requestTrust() {
    if (!capabilities_->needsPermissionPrompt()) return;
    {
        const QMutexLocker lock(&server_->mutex());
        // Counted whether or not the prompt grants anything. The inner block ends the lock before
        // the capabilities are edited, since the edit may run at once on this thread.
        ++prompts_;
        if (!promptGrants_) return;
    }
    onOwnerThread(capabilities_, [c = capabilities_] { c->edit([](CapabilityValues& v) { v.canMoveOtherWindows = true; }); });
}

std::optional<RunningApp> SimWindowControl::application(qint64 pid) const {
    for (const RunningApp& a : workspace_->runningApplications())
        if (a.pid == pid) return a;
    return std::nullopt;
}

bool SimWindowControl::isAppHidden(qint64 pid) const {
    const QMutexLocker lock(&server_->mutex());
    return hidden_.contains(pid);
}

QList<WindowHandle> SimWindowControl::windows(qint64 pid) const {
    const QMutexLocker lock(&server_->mutex());
    QList<WindowHandle> list;
    // Missing trust and a hanging application both look like an application without windows.
    if (!isTrusted() || unresponsive_.contains(pid)) return list;
    for (const SimWindow& w : server_->windows())
        if (w.pid == pid) list.append(handle(pid, w.number));
    return list;
}

std::optional<WindowHandle> SimWindowControl::focusedWindow(qint64 pid) const {
    const QMutexLocker lock(&server_->mutex());
    if (!isTrusted() || unresponsive_.contains(pid)) return std::nullopt;
    // An entry that holds no number means "nothing is focused", while a missing entry falls
    // through to the first window that is not minimized. value() alone could not tell the two
    // apart.
    if (focus_.contains(pid)) {
        const std::optional<qint64> number = focus_.value(pid);
        if (!number) return std::nullopt;
        const SimWindow* w = server_->window(*number);
        // The stored number may be outdated, so the window must still exist and belong to this
        // process.
        if (!w || w->pid != pid) return std::nullopt;
        return handle(pid, *number);
    }
    for (const SimWindow& w : server_->windows())
        if (w.pid == pid && !stateOf(w.number).traits.minimized) return handle(pid, w.number);
    return std::nullopt;
}

std::optional<quint32> SimWindowControl::windowNumber(const WindowHandle& window) const {
    const QMutexLocker lock(&server_->mutex());
    // Only the setting and a null handle are checked; the window itself may already be gone.
    if (!numbersAvailable_ || window.isNull()) return std::nullopt;
    return quint32(window.key);
}

// Finds the window behind a handle, or returns null with the reason in `status`. Trust is tested
// first, then responsiveness, then the window, so an untrusted caller gets NotTrusted even for a
// bad handle. The caller must hold the server's mutex and use the pointer only under that lock.
SimWindow* SimWindowControl::reachable(const WindowHandle& window, WindowStatus* status) const {
    *status = WindowStatus::Success;
    if (!isTrusted()) {
        *status = WindowStatus::NotTrusted;
        return nullptr;
    }
    if (unresponsive_.contains(window.pid)) {
        *status = WindowStatus::CannotComplete;
        return nullptr;
    }
    SimWindow* w = window.isNull() ? nullptr : server_->window(qint64(window.key));
    // Both number and process must match, so a handle cannot reach a window of another
    // application.
    if (!w || w->pid != window.pid) {
        *status = WindowStatus::InvalidWindow;
        return nullptr;
    }
    return w;
}

// Creates a default state on first use, which is how windows that came without traits, such as
// those from launchApp(), get theirs.
SimWindowControl::State& SimWindowControl::stateOf(qint64 number) const { return states_[number]; }

QRectF SimWindowControl::ownFrame(const SimWindow& w) const {
    const State& s = stateOf(w.number);
    // The application sees its own move at once, even while the server still reports the old
    // bounds.
    const QRectF b = s.pending.value_or(w.bounds);
    const QRectF& k = s.traits.frameSkew;
    return {b.x() + k.x(), b.y() + k.y(), b.width() + k.width(), b.height() + k.height()};
}

// Takes a frame in the application's terms and stores it in the server's, undoing what ownFrame()
// adds. With a skew of 2 in width, a requested 802 is stored as 800 and reads back as 802.
void SimWindowControl::moveTo(SimWindow& w, const QRectF& frame) {
    State& s = stateOf(w.number);
    const QRectF& k = s.traits.frameSkew;
    const QRectF bounds(frame.x() - k.x(), frame.y() - k.y(), frame.width() - k.width(), frame.height() - k.height());
    if (s.traits.serverLag == 0) {
        w.bounds = bounds;
        // Drops an earlier move that had not settled, which would otherwise overwrite these bounds
        // later.
        s.pending.reset();
        return;
    }
    // A new move replaces an unsettled one and starts the count of reads again.
    s.pending = bounds;
    s.readsLeft = s.traits.serverLag;
}

WindowStatus SimWindowControl::record(SimWindowCall call) const {
    calls_.append(call);
    // The hook runs with the server's mutex held, after the call and its final status have been
    // logged.
    if (callHook_) callHook_(call);
    return call.status;
}

std::optional<WindowSubrole> SimWindowControl::subrole(const WindowHandle& window) const {
    const QMutexLocker lock(&server_->mutex());
    WindowStatus status;
    if (!reachable(window, &status)) return std::nullopt;
    return stateOf(qint64(window.key)).traits.subrole;
}

std::optional<QString> SimWindowControl::title(const WindowHandle& window) const {
    const QMutexLocker lock(&server_->mutex());
    WindowStatus status;
    const SimWindow* w = reachable(window, &status);
    if (!w) return std::nullopt;
    const SimWindowTraits& t = stateOf(w->number).traits;
    // Unreadable wins over both titles; otherwise a title in the traits hides the server's.
    if (!t.titleReadable) return std::nullopt;
    return t.title.value_or(w->title);
}

std::optional<QRectF> SimWindowControl::frame(const WindowHandle& window) const {
    const QMutexLocker lock(&server_->mutex());
    WindowStatus status;
    const SimWindow* w = reachable(window, &status);
    if (!w) return std::nullopt;
    return ownFrame(*w);
}

std::optional<bool> SimWindowControl::isMinimized(const WindowHandle& window) const {
    const QMutexLocker lock(&server_->mutex());
    WindowStatus status;
    if (!reachable(window, &status)) return std::nullopt;
    return stateOf(qint64(window.key)).traits.minimized;
}

std::optional<bool> SimWindowControl::isFullScreen(const WindowHandle& window) const {
    const QMutexLocker lock(&server_->mutex());
    WindowStatus status;
    if (!reachable(window, &status)) return std::nullopt;
    return stateOf(qint64(window.key)).traits.fullScreen;
}

bool SimWindowControl::isPositionSettable(const WindowHandle& window) const {
    const QMutexLocker lock(&server_->mutex());
    WindowStatus status;
    return reachable(window, &status) && stateOf(qint64(window.key)).traits.positionSettable;
}

bool SimWindowControl::isSizeSettable(const WindowHandle& window) const {
    const QMutexLocker lock(&server_->mutex());
    WindowStatus status;
    return reachable(window, &status) && stateOf(qint64(window.key)).traits.sizeSettable;
}

std::optional<bool> SimWindowControl::isCloseEnabled(const WindowHandle& window) const {
    const QMutexLocker lock(&server_->mutex());
    WindowStatus status;
    if (!reachable(window, &status)) return std::nullopt;
    return stateOf(qint64(window.key)).traits.closeEnabled;
}

WindowStatus SimWindowControl::setPosition(const WindowHandle& window, const QPointF& topLeft) {
    const QMutexLocker lock(&server_->mutex());
    SimWindowCall call = callOf(SimWindowCall::Kind::SetPosition, window.key, window.pid);
    call.position = topLeft;
    SimWindow* w = reachable(window, &call.status);
    if (!w) return record(call);
    const SimWindowTraits& t = stateOf(w->number).traits;
    // NotAllowed means the window cannot be moved at all, Failure that it claims to be movable but
    // refuses. Neither changes the frame.
    if (!t.positionSettable) call.status = WindowStatus::NotAllowed;
    else if (t.refusePosition) call.status = WindowStatus::Failure;
    else moveTo(*w, QRectF(topLeft, ownFrame(*w).size()));
    return record(call);
}

// The surplus is added after the limits, so the result can exceed the maximum: a width fitted to
// 160 with a surplus of 5 ends up as 165.
QSizeF SimWindowControl::constrained(const SimWindowTraits& t, QSizeF size) const {
    return QSizeF(stepped(size.width(), t.minimumSize.width(), t.maximumSize.width(), t.sizeIncrement.width()) +
                      t.sizeSurplus.width(),
                  stepped(size.height(), t.minimumSize.height(), t.maximumSize.height(), t.sizeIncrement.height()) +
                      t.sizeSurplus.height());
}

WindowStatus SimWindowControl::setSize(const WindowHandle& window, const QSizeF& size) {
    const QMutexLocker lock(&server_->mutex());
    SimWindowCall call = callOf(SimWindowCall::Kind::SetSize, window.key, window.pid);
    call.size = size;
    SimWindow* w = reachable(window, &call.status);
    if (!w) return record(call);
    const SimWindowTraits& t = stateOf(w->number).traits;
    // Success does not mean the requested size was taken, since constrained() may alter it;
    // frame() tells the real one. The origin comes from ownFrame(), so a setPosition() the server
    // has not caught up with is kept.
    if (!t.sizeSettable) call.status = WindowStatus::NotAllowed;
    else if (t.refuseSize || size.width() <= 0 || size.height() <= 0) call.status = WindowStatus::Failure;
    else moveTo(*w, QRectF(ownFrame(*w).topLeft(), constrained(t, size)));
    return record(call);
}

WindowStatus SimWindowControl::raise(const WindowHandle& window) {
    const QMutexLocker lock(&server_->mutex());
    SimWindowCall call = callOf(SimWindowCall::Kind::Raise, window.key, window.pid);
    // Changes the order only; focus and hiding stay as they are, and a failed attempt is recorded
    // as well.
    if (reachable(window, &call.status)) server_->bringToFront(qint64(window.key));
    return record(call);
}

WindowStatus SimWindowControl::activate(const WindowHandle& window) {
    {
        const QMutexLocker lock(&server_->mutex());
        SimWindowCall call = callOf(SimWindowCall::Kind::Activate, window.key, window.pid);
        if (!reachable(window, &call.status)) return record(call);
        server_->bringToFront(qint64(window.key));
        focus_.insert(window.pid, qint64(window.key));
        // remove() is true only if the application was hidden. Its windows then come back, except
        // the minimized ones, which need unminimize().
        if (hidden_.remove(window.pid)) {
            for (const SimWindow& w : server_->windows())
                if (w.pid == window.pid && !stateOf(w.number).traits.minimized) setOnScreen(w.pid, w.number, true);
        }
        record(call);
    }
    // Called from another thread, this is queued, so focusedWindowChanged can arrive before the
    // workspace knows about the activation.
    onOwnerThread(workspace_, [ws = workspace_, pid = window.pid] { ws->userActivates(pid); });
    emit focusedWindowChanged(window.pid, window);
    return WindowStatus::Success;
}

WindowStatus SimWindowControl::close(const WindowHandle& window) {
    {
        const QMutexLocker lock(&server_->mutex());
        SimWindowCall call = callOf(SimWindowCall::Kind::Close, window.key, window.pid);
        if (!reachable(window, &call.status)) return record(call);
        const std::optional<bool> enabled = stateOf(qint64(window.key)).traits.closeEnabled;
        // An unset closeEnabled gives Unsupported, an explicit false NotAllowed.
        if (!enabled) call.status = WindowStatus::Unsupported;
        else if (!*enabled) call.status = WindowStatus::NotAllowed;
        if (call.status != WindowStatus::Success) return record(call);
        // Recorded while the window still exists; closeWindow() takes the lock itself and emits
        // signals, so it has to run after this block.
        record(call);
    }
    closeWindow(qint64(window.key));
    return WindowStatus::Success;
}

// Sets the server's flag and ignores unknown numbers. Callers combine minimizing and hiding
// themselves, because this flag does not remember which of the two took a window off screen.
void SimWindowControl::setOnScreen(qint64 /*pid*/, qint64 number, bool onScreen) {
    if (SimWindow* w = server_->window(number)) w->onScreen = onScreen;
}

WindowStatus SimWindowControl::minimize(const WindowHandle& window) {
    const QMutexLocker lock(&server_->mutex());
    SimWindowCall call = callOf(SimWindowCall::Kind::Minimize, window.key, window.pid);
    if (!reachable(window, &call.status)) return record(call);
    stateOf(qint64(window.key)).traits.minimized = true;
    setOnScreen(window.pid, qint64(window.key), false);
    return record(call);
}

WindowStatus SimWindowControl::unminimize(const WindowHandle& window) {
    const QMutexLocker lock(&server_->mutex());
    SimWindowCall call = callOf(SimWindowCall::Kind::Unminimize, window.key, window.pid);
    if (!reachable(window, &call.status)) return record(call);
    stateOf(qint64(window.key)).traits.minimized = false;
    // A window of a hidden application stays off screen; activate() or setAppHidden() brings it
    // back later.
    if (!hidden_.contains(window.pid)) setOnScreen(window.pid, qint64(window.key), true);
    return record(call);
}

WindowStatus SimWindowControl::hideApp(qint64 pid) {
    const QMutexLocker lock(&server_->mutex());
    // Window 0 marks a call that concerns the whole application.
    SimWindowCall call = callOf(SimWindowCall::Kind::HideApp, 0, pid);
    if (!isTrusted()) call.status = WindowStatus::NotTrusted;
    else if (unresponsive_.contains(pid)) call.status = WindowStatus::CannotComplete;
    else if (!application(pid)) call.status = WindowStatus::InvalidWindow;
    if (call.status != WindowStatus::Success) return record(call);
    // Remembered per process, because unminimize() and setTraits() must know later that the
    // windows stay off screen.
    hidden_.insert(pid);
    for (const SimWindow& w : server_->windows())
        if (w.pid == pid) setOnScreen(pid, w.number, false);
    return record(call);
}

std::optional<bool> SimWindowControl::enhancedUserInterface(qint64 pid) const {
    const QMutexLocker lock(&server_->mutex());
    if (!isTrusted() || unresponsive_.contains(pid)) return std::nullopt;
    // Empty also when no value was ever set for this process.
    return enhancedUI_.value(pid);
}

WindowStatus SimWindowControl::setEnhancedUserInterface(qint64 pid, bool on) {
    const QMutexLocker lock(&server_->mutex());
    SimWindowCall call = callOf(SimWindowCall::Kind::SetEnhancedUI, 0, pid);
    call.on = on;
    // The third test asks whether a value exists, not whether it is true: an application set to
    // false can be switched on, one without a value is Unsupported.
    if (!isTrusted()) call.status = WindowStatus::NotTrusted;
    else if (unresponsive_.contains(pid)) call.status = WindowStatus::CannotComplete;
    else if (!enhancedUI_.value(pid)) call.status = WindowStatus::Unsupported;
    else enhancedUI_.insert(pid, on);
    return record(call);
}

QList<ServerWindow> SimWindowControl::serverWindowList() const {
    const QMutexLocker lock(&server_->mutex());
    const QList<qint64> current = server_->currentSpaceIDs();
    QList<ServerWindow> list;
    for (const SimWindow& w : server_->windows()) {
        if (!w.onScreen || !stateOf(w.number).traits.serverListed) continue;
        // A window without spaces counts as visible on all of them; otherwise one of its spaces
        // must be current.
        bool visible = w.spaces.isEmpty();
        for (qint64 s : w.spaces) visible = visible || current.contains(s);
        if (!visible) continue;
        // These are the server's bounds, without skew or unsettled moves, and they need no trust.
        list.append({quint32(w.number), w.pid, w.layer, w.bounds, w.title});
    }
    return list;
}

std::optional<QRectF> SimWindowControl::serverFrame(quint32 number, qint64 pid) const {
    const QMutexLocker lock(&server_->mutex());
    // Counts failed reads too.
    ++serverReads_;
    SimWindow* w = server_->window(qint64(number));
    if (!w || w->pid != pid) return std::nullopt;
    State& s = stateOf(w->number);
    if (!s.traits.serverListed) return std::nullopt;
    // Reading is what lets a move settle. With a lag of 2 the first two reads return the old
    // bounds and the third applies and returns the new ones. A negative lag never settles by
    // reading, only through settleServer().
    if (s.pending && s.traits.serverLag >= 0) {
        if (s.readsLeft > 0) {
            --s.readsLeft;
        } else {
            w->bounds = *s.pending;
            s.pending.reset();
        }
    }
    return w->bounds;
}

bool SimWindowControl::windowExists(quint32 number, qint64 pid) const {
    const QMutexLocker lock(&server_->mutex());
    const SimWindow* w = server_->window(qint64(number));
    // An unlisted window counts as missing here although commands can still reach it.
    return w && w->pid == pid && stateOf(w->number).traits.serverListed;
}

quint32 SimWindowControl::pressedMouseButtons() const { return input_->pressedMouseButtons(); }

// --- driving API ---

WindowHandle SimWindowControl::openWindow(SimWindow window, const SimWindowTraits& traits) {
    WindowHandle h;
    {
        const QMutexLocker lock(&server_->mutex());
        const qint64 number = server_->addWindow(window);
        State state;
        state.traits = traits;
        // Stored under the same lock as the window, so no other thread finds the window with
        // default traits.
        states_.insert(number, state);
        h = handle(window.pid, number);
    }
    emit windowCreated(h.pid, h);
    return h;
}

// Removes a window together with its state and focus entry; unknown numbers do nothing. Listeners
// hear of the destroyed window first and then, if it held the recorded focus, of the window that
// focus falls back to.
void SimWindowControl::closeWindow(qint64 number) {
    WindowHandle h;
    bool focusLost = false;
    {
        const QMutexLocker lock(&server_->mutex());
        const SimWindow* w = server_->window(number);
        if (!w) return;
        // Taken before the removal, after which `w` must not be used.
        h = handle(w->pid, number);
        server_->removeWindow(number);
        states_.remove(number);
        if (focus_.value(h.pid) == number) {
            focus_.remove(h.pid);
            focusLost = true;
        }
    }
    emit windowDestroyed(h.pid, h);
    // With the focus entry gone, focusedWindow() picks the first remaining window that is not
    // minimized. It locks by itself, so it is called outside the block.
    if (focusLost) emit focusedWindowChanged(h.pid, focusedWindow(h.pid).value_or(WindowHandle{}));
}

QList<WindowHandle> SimWindowControl::launchApp(const RunningApp& app, const QList<SimWindow>& windows) {
    QList<WindowHandle> handles;
    workspace_->addApp(app);
    {
        const QMutexLocker lock(&server_->mutex());
        // Windows are added last to first and their handles prepended: for A, B the server gets B
        // and then A, while the returned list reads A, B.
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            SimWindow w = *it;
            w.pid = app.pid;
            handles.prepend(handle(app.pid, server_->addWindow(w)));
        }
    }
    // One signal covers the launch with its windows; windowCreated is not emitted for them.
    emit appLaunched(app, handles);
    return handles;
}

void SimWindowControl::terminateApp(qint64 pid) {
    // Looked up now because the signal at the end needs it after the workspace has dropped the
    // application.
    const std::optional<RunningApp> app = application(pid);
    QList<qint64> numbers;
    {
        const QMutexLocker lock(&server_->mutex());
        for (const SimWindow& w : server_->windows())
            if (w.pid == pid) numbers.append(w.number);
    }
    // The numbers were collected beforehand since closeWindow() changes the server's list and
    // takes the lock itself.
    for (qint64 n : numbers) closeWindow(n);
    {
        const QMutexLocker lock(&server_->mutex());
        // Clears what is kept per process, so a later application with the same pid starts fresh.
        unresponsive_.remove(pid);
        hidden_.remove(pid);
        enhancedUI_.remove(pid);
        focus_.remove(pid);
    }
    workspace_->removeApp(pid);
    if (app) emit appTerminated(*app);
}

void SimWindowControl::setTraits(qint64 number, const SimWindowTraits& traits) {
    const QMutexLocker lock(&server_->mutex());
    // Replaces only the traits; a move still waiting for the server stays pending.
    stateOf(number).traits = traits;
    if (SimWindow* w = server_->window(number))
        w->onScreen = !traits.minimized && !hidden_.contains(w->pid);
}

SimWindowTraits SimWindowControl::traits(qint64 number) const {
    const QMutexLocker lock(&server_->mutex());
    return stateOf(number).traits;
}

// Lets the server catch up with all unsettled moves at once, whatever their lag or remaining
// reads. A move whose window is gone is discarded.
void SimWindowControl::settleServer() {
    const QMutexLocker lock(&server_->mutex());
    for (auto it = states_.begin(); it != states_.end(); ++it) {
        if (!it->pending) continue;
        if (SimWindow* w = server_->window(it.key())) w->bounds = *it->pending;
        it->pending.reset();
    }
}

void SimWindowControl::setFocusedWindow(qint64 pid, std::optional<qint64> number) {
    {
        const QMutexLocker lock(&server_->mutex());
        // An empty number is stored too and means that nothing is focused; it does not restore the
        // automatic choice. The window is checked only when focusedWindow() reads it.
        focus_.insert(pid, number);
    }
    emit focusedWindowChanged(pid, number ? handle(pid, *number) : WindowHandle{});
}

void SimWindowControl::setAppResponsive(qint64 pid, bool responsive) {
    const QMutexLocker lock(&server_->mutex());
    // The casts give both branches the same type, as insert and remove return different ones.
    responsive ? void(unresponsive_.remove(pid)) : void(unresponsive_.insert(pid));
}

// Hides or shows an application as if its user did it: unlike hideApp() it needs no trust and is
// not recorded. Minimized windows stay off screen when it is shown.
void SimWindowControl::setAppHidden(qint64 pid, bool hidden) {
    const QMutexLocker lock(&server_->mutex());
    hidden ? void(hidden_.insert(pid)) : void(hidden_.remove(pid));
    for (const SimWindow& w : server_->windows())
        if (w.pid == pid) setOnScreen(pid, w.number, !hidden && !stateOf(w.number).traits.minimized);
}

void SimWindowControl::setAppEnhancedUserInterface(qint64 pid, std::optional<bool> on) {
    const QMutexLocker lock(&server_->mutex());
    // An empty value makes setEnhancedUserInterface() answer Unsupported.
    enhancedUI_.insert(pid, on);
}

void SimWindowControl::setWindowNumbersAvailable(bool available) {
    const QMutexLocker lock(&server_->mutex());
    numbersAvailable_ = available;
}

void SimWindowControl::setPromptGrantsTrust(bool grants) {
    const QMutexLocker lock(&server_->mutex());
    promptGrants_ = grants;
}

int SimWindowControl::trustPrompts() const {
    const QMutexLocker lock(&server_->mutex());
    return prompts_;
}

QList<SimWindowCall> SimWindowControl::calls() const {
    const QMutexLocker lock(&server_->mutex());
    // Returned as a copy, so the caller can go through it while other threads record more calls.
    return calls_;
}

void SimWindowControl::clearCalls() {
    const QMutexLocker lock(&server_->mutex());
    calls_.clear();
}

int SimWindowControl::serverFrameReads() const {
    const QMutexLocker lock(&server_->mutex());
    // Counts serverFrame() calls only; serverWindowList() and windowExists() do not add to it.
    return serverReads_;
}

}  // namespace wendlow::platform::sim

#include "moc_SimWindowControl.cpp"
