#pragma once

#include "platform/Workspace.h"

#include <QHash>
#include <QHashFunctions>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace wendlow::platform {

// One window of an app as window control reaches it. Two handles are equal exactly when
// they name the same window. A handle outlives its window: calls on it then fail with
// `WindowStatus::InvalidWindow` or read nothing.
struct WindowHandle {
    qint64 pid = 0;
    quint64 key = 0;  // the backend's identity of the window; 0 names no window
    bool isNull() const { return key == 0; }
    bool operator==(const WindowHandle&) const = default;
};

inline size_t qHash(const WindowHandle& h, size_t seed = 0) { return qHashMulti(seed, h.pid, h.key); }

// What kind of window it is. `Standard` is an app's ordinary document or main window.
enum class WindowSubrole { Standard, Dialog, Floating, Other };

// The result of a call that acts. Success is 0, so a status can be logged as its number.
enum class WindowStatus : int {
    Success = 0,
    Failure = 1,         // the call failed for a reason of its own
    InvalidWindow = 2,   // the window or its app is gone
    CannotComplete = 3,  // the app did not answer in time
    NotAllowed = 4,      // the window refuses this change (fixed size, disabled close button)
    NotTrusted = 5,      // window control has not been granted
    Unsupported = 6,     // this desktop has no such operation
};

// One entry of the window server's list of windows on screen.
struct ServerWindow {
    quint32 number = 0;
    qint64 pid = 0;
    int layer = 0;      // 0 for normal windows; docks, panels and menus lie above
    QRectF bounds;      // the outer frame, global top-left coordinates
    QString title;
    bool operator==(const ServerWindow&) const = default;
};

// One window read as the single reads of window control would read it, all at one moment.
struct WindowReading {
    WindowHandle window;
    std::optional<WindowSubrole> subrole;
    std::optional<QString> title;
    std::optional<QRectF> frame;
    std::optional<bool> minimized;
    std::optional<bool> fullScreen;
    bool positionSettable = false;
    bool sizeSettable = false;
    bool operator==(const WindowReading&) const = default;
};

// One app read the same way: `application`, `isAppHidden`, and each of `windows` read.
struct AppReading {
    std::optional<RunningApp> app;
    bool hidden = false;
    QList<WindowReading> windows;
    bool operator==(const AppReading&) const = default;
};

// Reads and moves other apps' windows. Every call acts or reads at once and may be made from
// any thread (the window mover calls it from its own); each gives its failure result instead
// of waiting: an app that does not answer counts as having no windows, no value and no focus.
// Signals are emitted on the thread the object lives on (the main thread).
class WindowControl : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // --- trust ---
    // Whether other apps' windows may be read and moved (`Capabilities::canMoveOtherWindows`).
    virtual bool isTrusted() const = 0;
    // Asks the user to grant window control where the desktop needs a permission for it
    // (`Capabilities::needsPermissionPrompt`); does nothing elsewhere.
    virtual void requestTrust() = 0;

    // --- apps ---
    // The running app with this pid, none when there is none.
    virtual std::optional<RunningApp> application(qint64 pid) const = 0;
    // Whether the app is hidden (all its windows put away by a hide command).
    virtual bool isAppHidden(qint64 pid) const = 0;
    // The app's windows in its own order (front to back where the desktop knows it); empty
    // when it has none, is unknown or does not answer.
    virtual QList<WindowHandle> windows(qint64 pid) const = 0;
    // The app's focused window, none when it has none or does not answer.
    virtual std::optional<WindowHandle> focusedWindow(qint64 pid) const = 0;
    // The window server's number of a window, none where the desktop cannot tell.
    virtual std::optional<quint32> windowNumber(const WindowHandle& window) const = 0;

    // Every app of `pids` with its windows, as the single reads would give them. A desktop
    // reached over a connection sends every request before it awaits the first answer, so
    // the whole read costs about one round trip instead of several per window.
    virtual QHash<qint64, AppReading> readApps(const QList<qint64>& pids) const;

    // --- reads (none when the value cannot be read) ---
    virtual std::optional<WindowSubrole> subrole(const WindowHandle& window) const = 0;
    virtual std::optional<QString> title(const WindowHandle& window) const = 0;
    // The outer frame (decorations included), global top-left coordinates.
    virtual std::optional<QRectF> frame(const WindowHandle& window) const = 0;
    virtual std::optional<bool> isMinimized(const WindowHandle& window) const = 0;
    virtual std::optional<bool> isFullScreen(const WindowHandle& window) const = 0;
    // Whether its position, and its size, can be set; false when unknown.
    virtual bool isPositionSettable(const WindowHandle& window) const = 0;
    virtual bool isSizeSettable(const WindowHandle& window) const = 0;
    // Whether its close button is enabled; none when it has no close button.
    virtual std::optional<bool> isCloseEnabled(const WindowHandle& window) const = 0;

    // --- writes ---
    // Moves the outer frame's top-left corner to `topLeft`.
    virtual WindowStatus setPosition(const WindowHandle& window, const QPointF& topLeft) = 0;
    // Asks for an outer frame of `size`; the app may keep another size.
    virtual WindowStatus setSize(const WindowHandle& window, const QSizeF& size) = 0;
    // Asks for the outer frame `frame`, size and place in one request where the desktop can
    // (a glide's step then costs the window manager one change, not two); elsewhere the size,
    // then the position. The first status that is not a success, else success.
    virtual WindowStatus setFrame(const WindowHandle& window, const QRectF& frame);
    // Asks the window manager to let go of a window it holds in a place of its own, ignoring
    // every move of it meanwhile (KWin's quick tile after a drop at a screen edge). True when
    // it was asked; false where the window manager holds no window that way.
    virtual bool releaseFromManagerTile(const WindowHandle&) { return false; }
    // During a drag of the window with this number that the window manager carries out, once
    // our drop targets are armed: ends that move where the window manager's own release at an
    // edge would put the window somewhere no later move undoes (metacity tiles a window
    // dropped at a side edge and maximises one at the top, and holds it there; fluxbox carries
    // a window pushed past a side of the screen to the next desktop). The caller moves the
    // window with the pointer from then on. True when the move was ended; false elsewhere.
    virtual bool endManagerMove(quint32 /*number*/, qint64 /*pid*/) { return false; }
    // Brings the window above the others without activating its app.
    virtual WindowStatus raise(const WindowHandle& window) = 0;
    // Brings the window forward and gives it the keyboard focus, activating its app.
    virtual WindowStatus activate(const WindowHandle& window) = 0;
    // Presses the close button; NotAllowed when it is disabled.
    virtual WindowStatus close(const WindowHandle& window) = 0;
    virtual WindowStatus minimize(const WindowHandle& window) = 0;
    virtual WindowStatus unminimize(const WindowHandle& window) = 0;
    virtual WindowStatus hideApp(qint64 pid) = 0;

    // --- fast adjustment ---
    // The app's assistive user interface mode, which slows every move of its windows down;
    // none where the desktop has no such mode or it cannot be read.
    virtual std::optional<bool> enhancedUserInterface(qint64 pid) const = 0;
    virtual WindowStatus setEnhancedUserInterface(qint64 pid, bool on) = 0;

    // --- the window server's view ---
    // The windows on screen on the current Spaces, front to back, without desktop elements.
    virtual QList<ServerWindow> serverWindowList() const = 0;
    // The bounds the window server has for the window with this number owned by `pid`;
    // none when it lists no such window.
    virtual std::optional<QRectF> serverFrame(quint32 number, qint64 pid) const = 0;
    // Whether such a window exists, also when minimised or on another Space.
    virtual bool windowExists(quint32 number, qint64 pid) const = 0;
    // The mouse buttons held now: bit 0 the left one, bit 1 the right one.
    virtual quint32 pressedMouseButtons() const = 0;

signals:
    void windowCreated(qint64 pid, const wendlow::platform::WindowHandle& window);
    void windowDestroyed(qint64 pid, const wendlow::platform::WindowHandle& window);
    void appLaunched(const wendlow::platform::RunningApp& app, const QList<wendlow::platform::WindowHandle>& windows);
    void appTerminated(const wendlow::platform::RunningApp& app);
    // `window` is null when the app has no focused window any more.
    void focusedWindowChanged(qint64 pid, const wendlow::platform::WindowHandle& window);
};

}  // namespace wendlow::platform

Q_DECLARE_METATYPE(wendlow::platform::WindowHandle)
