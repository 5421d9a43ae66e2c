#pragma once

#include "platform/Capabilities.h"
#include "platform/Screens.h"
#include "platform/WindowControl.h"
#include "platform/x11/X11WindowTitle.h"

#include <functional>
#include <QHash>
#include <QRecursiveMutex>
#include <QRect>

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <array>
#include <atomic>
#include <memory>

class QSocketNotifier;

namespace wendlow::platform::x11 {

// Window control through the EWMH window manager, on an xcb connection of its own: the
// window mover calls it from its thread, and one lock keeps every use of the connection in
// turn. A window's handle and number are its client window id; an app's windows are the
// managed clients whose _NET_WM_PID is its pid.
class X11WindowControl final : public WindowControl {
    Q_OBJECT
public:
    // Window control on `displayName` (empty: $DISPLAY), connected at its first use or
    // connectNow(), whichever comes first. `capabilities` says whether the window manager lets
    // windows be moved; frames are given and taken in the logical coordinates of `screens`.
    static std::unique_ptr<X11WindowControl> create(const QString& displayName, const Capabilities* capabilities,
                                                    const Screens* screens);
    ~X11WindowControl() override;
    // Connects now unless done before; false when there is no connection, and then it is not
    // trusted and every call fails.
    bool connectNow() const;

    bool isTrusted() const override;
    void requestTrust() override {}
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
    // One _NET_MOVERESIZE_WINDOW for a window in no maximised or shaded state and of no fixed
    // size; the others take the two requests, each with its handling of those states.
    WindowStatus setFrame(const WindowHandle& window, const QRectF& frame) override;
    bool releaseFromManagerTile(const WindowHandle& window) override;
    bool endManagerMove(quint32 number, qint64 pid) override;
    WindowStatus raise(const WindowHandle& window) override;
    WindowStatus activate(const WindowHandle& window) override;
    WindowStatus close(const WindowHandle& window) override;
    WindowStatus minimize(const WindowHandle& window) override;
    WindowStatus unminimize(const WindowHandle& window) override;
    WindowStatus hideApp(qint64 pid) override;
    // There is no assistive mode that slows moves down here.
    std::optional<bool> enhancedUserInterface(qint64) const override { return std::nullopt; }
    WindowStatus setEnhancedUserInterface(qint64, bool) override { return WindowStatus::Unsupported; }
    QList<ServerWindow> serverWindowList() const override;
    QHash<qint64, AppReading> readApps(const QList<qint64>& pids) const override;
    std::optional<QRectF> serverFrame(quint32 number, qint64 pid) const override;
    bool windowExists(quint32 number, qint64 pid) const override;
    quint32 pressedMouseButtons() const override;

    // The outer frame of a client at `client` (root coordinates) with the window manager's
    // frame extents and the client's own drawn margin (left, right, top, bottom each).
    static QRect outerFrame(const QRect& client, const QList<quint32>& frameExtents, const QList<quint32>& gtkExtents);
    // The date a local process started, from /proc/<pid>/stat and the boot time; invalid
    // when it cannot be read.
    static QDateTime processStartDate(qint64 pid);
    // The launch date of a window's process: a pid names a local process only, so a window
    // whose client machine is another host has none.
    static QDateTime launchDate(qint64 pid, const QByteArray& clientMachine);
    // Whether `pid`, the owner of a window of `clientMachine`, is a process of this machine.
    static bool namesLocalProcess(qint64 pid, const QByteArray& clientMachine);

private:
    friend class CallScope;
    X11WindowControl() = default;
    struct Geometry {
        QRect client;  // root coordinates
        QList<quint32> frameExtents, gtkExtents;
        xcb_window_t parent = XCB_NONE;  // the window manager's frame around it; none on the root
        // The client size that gives the window an outer frame of `outer`; empty when the
        // frame is too small to hold any client.
        std::optional<QSize> clientSizeFor(const QSize& outer) const;
    };
    // Each of these is called with the lock held.
    void drain() const;
    void handle(const xcb_generic_event_t* e) const;
    void readClients(bool announce, xcb_window_t destroyed = XCB_NONE) const;
    std::optional<Geometry> readGeometry(xcb_window_t w) const;
    // A geometry read in two halves, so many windows' requests go out before the first answer.
    struct GeometryCookies {
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t origin;
        xcb_get_property_cookie_t frame, gtk;
        xcb_query_tree_cookie_t tree;
    };
    GeometryCookies requestGeometry(xcb_window_t w) const;
    std::optional<Geometry> geometryReply(const GeometryCookies& cookies) const;
    // The app a window of `pid` names in its class, application id and client machine.
    RunningApp runningApp(qint64 pid, const QByteArray& wmClass, const QByteArray& gtkId,
                          const QByteArray& clientMachine) const;
    std::optional<Geometry> cachedGeometry(xcb_window_t w) const;
    // Keeps `g` as what is known of `w`, and hears of its frame's moves.
    void keepGeometry(xcb_window_t w, const Geometry& g) const;
    std::optional<qint64> pidOf(xcb_window_t w) const;
    bool owns(const WindowHandle& window) const;
    QList<quint32> cardinals(xcb_window_t w, xcb_atom_t property, xcb_atom_t type = XCB_GET_PROPERTY_TYPE_ANY) const;
    QByteArray bytes(xcb_window_t w, xcb_atom_t property, xcb_atom_t type = XCB_GET_PROPERTY_TYPE_ANY) const;
    bool fixedSize(xcb_window_t w) const;
    // Where a configure request puts a window whose frame is to be at `frameTopLeft`: there,
    // by the gravity most clients keep (NorthWest, the frame's corner), or the client's own
    // corner inside the frame for a client of static gravity.
    QPoint configureOrigin(xcb_window_t w, const Geometry& g, QPoint frameTopLeft) const;
    static bool fixedSizeIn(const QList<quint32>& normalHints);
    WindowSubrole subroleOf(const QList<quint32>& types, bool transient) const;
    xcb_get_property_cookie_t requestAllowedActions(xcb_window_t w) const;
    // Whether the window manager allows `action`; true when it does not say.
    static bool allows(const xcb_get_property_reply_t* allowedActions, xcb_atom_t action);
    WindowStatus sendClientMessage(xcb_window_t w, xcb_atom_t type, const std::array<quint32, 5>& data) const;
    WindowStatus raiseByConfigureRequest(xcb_window_t w) const;
    // The running window manager's name (its check window's _NET_WM_NAME: "KWin", "Fluxbox",
    // "Metacity"); empty without one.
    QByteArray managerName() const;
    // What _NET_SUPPORTED lists, less what the window manager gets wrong: fluxbox grows a
    // window that _NET_MOVERESIZE_WINDOW moves without a size by its title bar and handle,
    // which a configure request does not.
    QList<quint32> supportedForMoves() const;
    WindowStatus raiseByRestackingOthers(xcb_window_t w) const;
    xcb_timestamp_t serverTime() const;
    WindowStatus check(const WindowHandle& window) const;
    // Window managers ignore moves and resizes of a maximised or shaded window: those states
    // go first, and the maximised frame is remembered so that asking for it again puts the
    // window back maximised.
    bool staysMaximised(xcb_window_t w, const QPoint& topLeft) const;
    bool staysMaximised(xcb_window_t w, const QSize& size) const;
    std::optional<QRect> maximisedFrame(xcb_window_t w) const;
    // How far a point or size asked for may be from the maximised frame's and still be it.
    QSize maximisedSlack(xcb_window_t w) const;
    // Takes the window out of its maximised and shaded states; the top-left its maximised frame
    // had, when it was maximised.
    std::optional<QPoint> releaseStates(xcb_window_t w) const;
    // Waits, bounded, until the window manager shows states of `w` that `done` accepts.
    void awaitStates(xcb_window_t w, const std::function<bool(const QList<quint32>&)>& done) const;
    void noteAsked(xcb_window_t w, std::optional<QPoint> topLeft, std::optional<QSize> size) const;
    // The device frame `w` would have at the logical `topLeft` or `size`, the rest of its
    // logical frame kept (its centre decides the monitor whose scale counts). A move asked
    // for that the window manager has not made yet counts as made, so a size asked right
    // after a move to a monitor of another scale gets that monitor's scale.
    QRect deviceFrame(xcb_window_t w, std::optional<QPointF> topLeft, std::optional<QSizeF> size) const;
    void scheduleDrain() const;

    mutable QRecursiveMutex mutex_;
    enum class Connection { notYet, open, failed };
    mutable std::atomic<Connection> state_{Connection::notYet};
    QString displayName_;
    // Set once, by connectNow().
    mutable xcb_connection_t* c_ = nullptr;
    mutable xcb_screen_t* screen_ = nullptr;
    mutable xcb_ewmh_connection_t ewmh_{};
    mutable xcb_atom_t gtkFrameExtents_ = XCB_NONE, wmChangeState_ = XCB_NONE, wmState_ = XCB_NONE,
                       gtkApplicationId_ = XCB_NONE;
    mutable X11WindowTitle::Types textTypes_;
    mutable xcb_window_t timeWindow_ = XCB_NONE;
    mutable xcb_window_t managerCheck_ = XCB_NONE;  // the check window managerName_ was read from
    mutable QByteArray managerName_;
    const Capabilities* capabilities_ = nullptr;
    const Screens* screens_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
    mutable QHash<xcb_window_t, Geometry> cache_;
    // The client inside each frame whose moves are heard (its structure changes selected),
    // by frame: a frame's move finds its client at once.
    mutable QHash<xcb_window_t, xcb_window_t> frameClients_;
    struct AskedMove {
        QPointF topLeft;  // logical
        QRect from;       // the device frame when it was asked
    };
    mutable QHash<xcb_window_t, AskedMove> askedMoves_;
    mutable QList<xcb_window_t> clients_;
    mutable QHash<xcb_window_t, qint64> pids_;
    // What each app with a listed client is, read once (its class and launch date do not change).
    mutable QHash<qint64, RunningApp> apps_;
    mutable QHash<qint64, xcb_window_t> lastActive_;
    struct Maximized {
        QRect frame;  // the outer frame while maximised
        bool vertical = false, horizontal = false;
        std::optional<QPoint> askedTopLeft;  // what was asked for since
        std::optional<QSize> askedSize;
    };
    mutable QHash<xcb_window_t, Maximized> maximized_;
    // The frame each window was put back into its maximised state at. Until the window manager
    // has drawn it there, its geometry and borders read back are those of the way there, so a
    // request for that frame is checked against this one.
    mutable QHash<xcb_window_t, QRect> remaximised_;
    mutable xcb_window_t active_ = XCB_NONE;
    mutable xcb_timestamp_t noticedTime_ = XCB_CURRENT_TIME;
    mutable bool drainPosted_ = false;
};

}  // namespace wendlow::platform::x11
