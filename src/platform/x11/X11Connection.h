#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <deque>
#include <memory>
#include <optional>

class QSocketNotifier;

namespace wendlow::platform::x11 {

// Frees what xcb hands out with malloc.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

// One connection to the X server, shared by every part of the X11 desktop. Events are read
// on the main thread from Qt's event loop (a socket notifier, plus a drain before the loop
// blocks, because a synchronous reply can pull events off the socket into xcb's queue) and
// handed to `event`.
class X11Connection final : public QObject {
    Q_OBJECT
public:
    // Connects to `displayName` (empty: $DISPLAY). Null with `*error` set on failure.
    static std::unique_ptr<X11Connection> open(const QString& displayName, QString* error);
    ~X11Connection() override;

    xcb_connection_t* xcb() const { return c_; }
    xcb_screen_t* screen() const { return screen_; }
    int screenNumber() const { return screenNumber_; }
    xcb_window_t root() const { return screen_->root; }
    xcb_ewmh_connection_t* ewmh() { return &ewmh_; }
    bool hasError() const { return xcb_connection_has_error(c_) != 0; }
    QString displayName() const { return displayName_; }

    // Atoms that EWMH does not define.
    struct Atoms {
        xcb_atom_t wmState, wmDeleteWindow, motifHints, gtkApplicationId, timestamp, edid, compoundText;
        xcb_atom_t compositorSelection;  // _NET_WM_CM_S<screen>, owned while a compositor runs
        xcb_atom_t compositorShadow;     // _COMPTON_SHADOW
    };
    const Atoms& atoms() const { return atoms_; }
    xcb_atom_t intern(const char* name);

    // Property reads; each is one round trip. Empty/none when the property is missing or of
    // another format. Without a type, any type of 32-bit values is read (CARDINAL, WINDOW, ATOM).
    std::optional<quint32> cardinal(xcb_window_t window, xcb_atom_t property);
    QList<quint32> cardinals(xcb_window_t window, xcb_atom_t property, xcb_atom_t type = XCB_GET_PROPERTY_TYPE_ANY);
    QByteArray bytes(xcb_window_t window, xcb_atom_t property, xcb_atom_t type = XCB_GET_PROPERTY_TYPE_ANY);
    // The managed windows (_NET_CLIENT_LIST) bottom to top as the server stacks their frames
    // (the root's children), never by the window manager's word alone: JWM publishes
    // _NET_CLIENT_LIST_STACKING top first, and xfwm4 writes it only when it restacks. Clients
    // sharing a frame (tabs) keep that property's order among them.
    QList<quint32> clientStacking() { return clientStacking(c_, &ewmh_, root()); }
    static QList<quint32> clientStacking(xcb_connection_t* c, xcb_ewmh_connection_t* ewmh, xcb_window_t root);
    // Replies of a pipelined property request.
    static QList<quint32> cardinalsOf(const xcb_get_property_reply_t* reply);
    static QByteArray bytesOf(const xcb_get_property_reply_t* reply);
    xcb_get_property_cookie_t requestProperty(xcb_window_t window, xcb_atom_t property,
                                              xcb_atom_t type = XCB_GET_PROPERTY_TYPE_ANY, quint32 longLength = 4096);
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_cookie_t cookie);

    // A current server timestamp (never 0 while the server answers): it changes a property on
    // a private window and reads the time of the resulting notification.
    xcb_timestamp_t serverTime();
    // The latest timestamp seen on any event.
    xcb_timestamp_t lastEventTime() const { return lastTime_; }

    void flush() { xcb_flush(c_); }
    // Handles every event that is already queued; returns how many there were.
    int dispatchPending();
    // While held, no event is handled (they wait in the server's socket and xcb's queue);
    // round trips go on. Let go, what came meanwhile is handled at once.
    void holdEvents(bool hold);
    bool holdsEvents() const { return held_; }
    // The root's event mask: property changes always, what `keepRootEvents` added, plus
    // `extra` (e.g. structure changes of the top-level windows while somebody needs them).
    void setRootEventExtras(quint32 extra);
    // Adds `events` to the root's mask for the connection's life.
    void keepRootEvents(quint32 events);
    // Adds `events` to what this connection selects on another client's window. The server
    // keeps one mask per client and window, so every part of the app that watches the same
    // window asks here and none drops what another one selected. One round trip; false when
    // the window is gone.
    bool selectEvents(xcb_window_t window, quint32 events);

signals:
    // Every event read from the server, on the main thread. The pointer is valid only
    // during the call.
    void event(const xcb_generic_event_t* event);
    // The server connection broke; every later call answers nothing.
    void connectionLost();
    // A batch of events was handled (after the last `event` of one read).
    void batchHandled();

private:
    X11Connection() = default;
    // Events are read from now on, on the thread it was made on.
    void listen();
    void handle(xcb_generic_event_t* e);
    void checkError();

    xcb_connection_t* c_ = nullptr;
    quint32 rootKept_ = 0, rootExtras_ = 0;
    xcb_screen_t* screen_ = nullptr;
    int screenNumber_ = 0;
    QString displayName_;
    xcb_ewmh_connection_t ewmh_{};
    bool ewmhReady_ = false;
    Atoms atoms_{};
    xcb_window_t timeWindow_ = XCB_NONE;
    xcb_timestamp_t lastTime_ = XCB_CURRENT_TIME;
    std::deque<XcbReply<xcb_generic_event_t>> stash_;
    QSocketNotifier* notifier_ = nullptr;
    bool held_ = false;
    bool lost_ = false;
    bool dispatching_ = false;
};

}  // namespace wendlow::platform::x11
