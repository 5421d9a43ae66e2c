#pragma once

#include "platform/WindowControl.h"
#include "platform/sim/SimWindowServer.h"

#include <QHash>
#include <QSet>

#include <functional>

namespace wendlow::platform::sim {

class SimCapabilities;
class SimInputState;
class SimWorkspace;

// How one simulated window behaves under window control. A window of the window server
// without traits of its own behaves as the defaults say: a standard window that takes any
// frame at once.
struct SimWindowTraits {
    std::optional<WindowSubrole> subrole = WindowSubrole::Standard;  // none: unreadable
    bool minimized = false;
    bool fullScreen = false;
    bool positionSettable = true;
    bool sizeSettable = true;
    QSizeF minimumSize{0, 0};    // the app keeps at least this size (0: none)
    QSizeF maximumSize{0, 0};    // and at most this one (0: none)
    QSizeF sizeIncrement{0, 0};  // sizes step by this from the minimum size (0: any size)
    QSizeF sizeSurplus{0, 0};    // added to every size the app is asked for (an app rounding up)
    bool refusePosition = false;  // position sets fail and change nothing
    bool refuseSize = false;      // size sets fail and change nothing
    std::optional<bool> closeEnabled = true;  // none: the window has no close button
    std::optional<QString> title;              // none: the window server's title; "" is empty
    bool titleReadable = true;
    QRectF frameSkew;  // added to the window server's bounds to give the window's own frame
    // Reads of the window server's frame that still give the old bounds after a change;
    // -1: the window server never follows.
    int serverLag = 0;
    bool serverListed = true;  // false: the window server does not know the window at all
};

// One recorded call that acts.
struct SimWindowCall {
    enum class Kind { SetPosition, SetSize, Raise, Activate, Close, Minimize, Unminimize, HideApp, SetEnhancedUI };
    Kind kind = Kind::SetPosition;
    quint64 window = 0;  // the window's number; 0 for app calls
    qint64 pid = 0;
    QPointF position;
    QSizeF size;
    bool on = false;
    WindowStatus status = WindowStatus::Success;
};

// Window control on the simulated desktop, over the window server's window list (the
// window's number is its handle). Safe from any thread: it takes the window server's lock.
class SimWindowControl final : public WindowControl {
    Q_OBJECT
public:
    SimWindowControl(SimWindowServer* server, SimWorkspace* workspace, SimCapabilities* capabilities,
                     SimInputState* input, QObject* parent = nullptr);

    bool isTrusted() const override;
    void requestTrust() override;
    std::optional<RunningApp> application(qint64 pid) const override;
    bool isAppHidden(qint64 pid) const override;
    QList<WindowHandle> windows(qint64 pid) const override;
    std::optional<WindowHandle> focusedWindow(qint64 pid) const override;
    std::optional<quint32> windowNumber(const WindowHandle& window) const override;
    std::optional<WindowSubrole> subrole(const WindowHandle& window) const override;
    std::optional<QString> title(const WindowHandle& window) const override;
    std::optional<QRectF> frame(const WindowHandle& window) const override;
    std::optional<bool> isMinimized(const WindowHandle& window) const override;
    std::optional<bool> isFullScreen(const WindowHandle& window) const override;
    bool isPositionSettable(const WindowHandle& window) const override;
    bool isSizeSettable(const WindowHandle& window) const override;
    std::optional<bool> isCloseEnabled(const WindowHandle& window) const override;
    WindowStatus setPosition(const WindowHandle& window, const QPointF& topLeft) override;
    WindowStatus setSize(const WindowHandle& window, const QSizeF& size) override;
    WindowStatus raise(const WindowHandle& window) override;
    WindowStatus activate(const WindowHandle& window) override;
    WindowStatus close(const WindowHandle& window) override;
    WindowStatus minimize(const WindowHandle& window) override;
    WindowStatus unminimize(const WindowHandle& window) override;
    WindowStatus hideApp(qint64 pid) override;
    std::optional<bool> enhancedUserInterface(qint64 pid) const override;
    WindowStatus setEnhancedUserInterface(qint64 pid, bool on) override;
    QList<ServerWindow> serverWindowList() const override;
    std::optional<QRectF> serverFrame(quint32 number, qint64 pid) const override;
    bool windowExists(quint32 number, qint64 pid) const override;
    quint32 pressedMouseButtons() const override;

    // --- driving API (tests and the seed file) ---
    static WindowHandle handle(qint64 pid, qint64 number) { return {pid, quint64(number)}; }
    // Adds a window in front and raises windowCreated.
    WindowHandle openWindow(SimWindow window, const SimWindowTraits& traits = {});
    // Removes a window (as its app closing it) and raises windowDestroyed.
    void closeWindow(qint64 number);
    // Adds the app with its windows (front to back) and raises appLaunched.
    QList<WindowHandle> launchApp(const RunningApp& app, const QList<SimWindow>& windows = {});
    // Removes the app and its windows, raising windowDestroyed for each, then appTerminated.
    void terminateApp(qint64 pid);
    void setTraits(qint64 number, const SimWindowTraits& traits);
    SimWindowTraits traits(qint64 number) const;
    template <typename Edit>
    void editTraits(qint64 number, Edit&& change) {
        SimWindowTraits t = traits(number);
        change(t);
        setTraits(number, t);
    }
    // Makes the server's frames of lagging windows catch up now.
    void settleServer();
    // The app's focused window (none: no focused window); raises focusedWindowChanged.
    void setFocusedWindow(qint64 pid, std::optional<qint64> number);
    // An unresponsive app answers nothing: no windows, values or focus; calls fail.
    void setAppResponsive(qint64 pid, bool responsive);
    void setAppHidden(qint64 pid, bool hidden);
    // The app's assistive mode: none makes it unreadable.
    void setAppEnhancedUserInterface(qint64 pid, std::optional<bool> on);
    // Without window numbers windowNumber() gives none (handles still work).
    void setWindowNumbersAvailable(bool available);
    // Whether a permission prompt grants trust.
    void setPromptGrantsTrust(bool grants);
    int trustPrompts() const;
    QList<SimWindowCall> calls() const;
    void clearCalls();
    // Runs after each call is recorded, on the caller's thread: a test sees when each call
    // came, or makes calls take time (VirtualScheduler::stall), as a slow desktop does.
    void setCallHook(std::function<void(const SimWindowCall&)> hook) { callHook_ = std::move(hook); }
    int serverFrameReads() const;

private:
    struct State {
        SimWindowTraits traits;
        std::optional<QRectF> pending;  // the bounds the server has not caught up with yet
        int readsLeft = 0;
    };
    // Under the lock: the window, or null when it is gone or its app does not answer.
    SimWindow* reachable(const WindowHandle& window, WindowStatus* status) const;
    State& stateOf(qint64 number) const;
    QRectF ownFrame(const SimWindow& w) const;
    void moveTo(SimWindow& w, const QRectF& frame);
    WindowStatus record(SimWindowCall call) const;
    QSizeF constrained(const SimWindowTraits& t, QSizeF size) const;
    void setOnScreen(qint64 pid, qint64 number, bool onScreen);

    SimWindowServer* server_;
    SimWorkspace* workspace_;
    SimCapabilities* capabilities_;
    SimInputState* input_;
    mutable QHash<qint64, State> states_;
    QSet<qint64> unresponsive_;
    QSet<qint64> hidden_;
    QHash<qint64, std::optional<bool>> enhancedUI_;
    QHash<qint64, std::optional<qint64>> focus_;  // absent: the app's front-most window
    bool numbersAvailable_ = true;
    bool promptGrants_ = true;
    int prompts_ = 0;
    mutable QList<SimWindowCall> calls_;
    std::function<void(const SimWindowCall&)> callHook_;
    mutable int serverReads_ = 0;
};

}  // namespace wendlow::platform::sim
