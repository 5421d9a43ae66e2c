#include "platform/x11/X11WindowControl.h"

#include "platform/x11/X11ClientPid.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11DesktopEntries.h"
#include "platform/x11/X11WindowClass.h"
#include "platform/x11/X11WindowTitle.h"
#include "platform/x11/X11WindowLayers.h"

#include <QDeadlineTimer>
#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>
#include <QMutexLocker>
#include <QSet>
#include <QSocketNotifier>
#include <QThread>
#include <QTimeZone>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace wendlow::platform::x11 {

namespace {

constexpr quint32 kAllDesktops = 0xFFFFFFFF;
// How long a placement waits at most for the window manager to take a window out of its
// maximised or shaded state, or to put it back; each wait ends once the state shows. On a busy
// machine a window manager may take more than half a second, and what is asked before it has
// answered is worked out from the state it leaves.
constexpr int kStateReleaseWaitMs = 2000;
// How long a restored frame may show its maximised borders before they count as its own.
constexpr int kRestoredBordersWaitMs = 250;
// _NET_MOVERESIZE_WINDOW flags: NorthWest gravity, x, y, width, height, and "from a pager".
constexpr quint32 kGravityNorthWest = 1;
constexpr quint32 kMoveX = 1u << 8, kMoveY = 1u << 9, kSizeW = 1u << 10, kSizeH = 1u << 11;
constexpr quint32 kSourcePager = 2;

quint32 side(const QList<quint32>& extents, int i) { return extents.size() == 4 ? extents[i] : 0; }

bool has(const QList<quint32>& atoms, xcb_atom_t atom) { return atom != XCB_NONE && atoms.contains(atom); }

// xfwm4 takes the resize action away while a window is maximised, openbox does not. A
// maximised window the window manager lets leave that state is resized once it has left it,
// so it counts as resizable.
bool resizableOnceRestored(const xcb_ewmh_connection_t& e, const QList<quint32>& actions, const QList<quint32>& state) {
    const bool maximised = has(state, e._NET_WM_STATE_MAXIMIZED_VERT) || has(state, e._NET_WM_STATE_MAXIMIZED_HORZ);
    return maximised && (has(actions, e._NET_WM_ACTION_MAXIMIZE_VERT) || has(actions, e._NET_WM_ACTION_MAXIMIZE_HORZ));
}

}  // namespace

// Holds the connection for one call and handles what the server sent meanwhile, before and
// after, so the cache and the signals follow every change seen.
class CallScope {
public:
    explicit CallScope(const X11WindowControl* control) : lock_(&control->mutex_), control_(control) {
        control_->connectNow();
        control_->drain();
    }
    ~CallScope() { control_->drain(); }

private:
    QMutexLocker<QRecursiveMutex> lock_;
    const X11WindowControl* control_;
};

std::unique_ptr<X11WindowControl> X11WindowControl::create(const QString& displayName, const Capabilities* capabilities,
                                                           const Screens* screens) {
    std::unique_ptr<X11WindowControl> d(new X11WindowControl);
    d->displayName_ = displayName;
    d->capabilities_ = capabilities;
    d->screens_ = screens;
    return d;
}

bool X11WindowControl::connectNow() const {
    // Once made, asked without the lock: a move on the mover's thread may hold it for long.
    if (const Connection known = state_.load(); known != Connection::notYet) return known == Connection::open;
    const QMutexLocker lock(&mutex_);
    if (state_ != Connection::notYet) return state_ == Connection::open;
    // Whatever fails below leaves a connection in its error state, on which every request
    // answers nothing, and a root of none: each call then fails as without a window manager.
    static xcb_screen_t noScreen{};
    screen_ = &noScreen;
    const QByteArray name = displayName_.toLocal8Bit();
    int screenNumber = 0;
    c_ = xcb_connect(name.isEmpty() ? nullptr : name.constData(), &screenNumber);
    const auto failed = [this](const char* why) {
        std::fprintf(stderr, "[WindowControl] %s; windows are not moved\n", why);
        state_ = Connection::failed;
        return false;
    };
    if (xcb_connection_has_error(c_)) return failed("cannot connect to the X server for window control");
    auto it = xcb_setup_roots_iterator(xcb_get_setup(c_));
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    if (!it.rem) return failed("the X server has no such screen");
    xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(c_, &ewmh_);
    if (!xcb_ewmh_init_atoms_replies(&ewmh_, cookies, nullptr))
        return failed("the X server did not answer the window manager's atoms");
    screen_ = it.data;
    // Asked together: one round trip rather than one for each.
    const char* const names[] = {"_GTK_FRAME_EXTENTS", "WM_CHANGE_STATE", "WM_STATE", "_GTK_APPLICATION_ID",
                                 "COMPOUND_TEXT"};
    xcb_intern_atom_cookie_t asked[std::size(names)];
    for (size_t i = 0; i < std::size(names); ++i)
        asked[i] = xcb_intern_atom(c_, 0, quint16(qstrlen(names[i])), names[i]);
    xcb_atom_t atoms[std::size(names)];
    for (size_t i = 0; i < std::size(names); ++i) {
        XcbReply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(c_, asked[i], nullptr));
        atoms[i] = r ? r->atom : xcb_atom_t(XCB_NONE);
    }
    gtkFrameExtents_ = atoms[0];
    wmChangeState_ = atoms[1];
    wmState_ = atoms[2];
    gtkApplicationId_ = atoms[3];
    textTypes_ = {ewmh_.UTF8_STRING, atoms[4]};

    // A private window whose property changes give real server timestamps.
    timeWindow_ = xcb_generate_id(c_);
    const quint32 timeMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, timeWindow_, screen_->root, -10, -10, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &timeMask);
    const quint32 rootMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c_, screen_->root, XCB_CW_EVENT_MASK, &rootMask);
    readClients(false);
    const QList<quint32> active = cardinals(screen_->root, ewmh_._NET_ACTIVE_WINDOW, XCB_ATOM_WINDOW);
    active_ = active.value(0, XCB_NONE);
    if (const auto pid = active_ ? pids_.value(active_) : 0) lastActive_.insert(pid, active_);
    xcb_flush(c_);
    // The notifier belongs to the thread the object lives in; a first call from the mover's
    // thread leaves it to that one, and until then each call reads what came.
    auto* self = const_cast<X11WindowControl*>(this);
    const auto watch = [self] {
        self->notifier_ = new QSocketNotifier(xcb_get_file_descriptor(self->c_), QSocketNotifier::Read, self);
        connect(self->notifier_, &QSocketNotifier::activated, self, [self] {
            const QMutexLocker lock(&self->mutex_);
            self->drain();
        });
    };
    if (QThread::currentThread() == thread()) watch();
    else QMetaObject::invokeMethod(self, watch, Qt::QueuedConnection);
    state_ = Connection::open;
    return true;
}

X11WindowControl::~X11WindowControl() {
    delete notifier_;
    if (!c_) return;
    if (state_ == Connection::open) xcb_ewmh_connection_wipe(&ewmh_);
    xcb_disconnect(c_);
}

// --- events ---

void X11WindowControl::drain() const {
    if (!c_ || xcb_connection_has_error(c_)) return;
    while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
        handle(e);
        std::free(e);
    }
    if (xcb_connection_has_error(c_)) return;
    // Events that a reply pulled into the queue from another thread leave nothing on the
    // socket; the main thread looks again once it is free.
    if (QThread::currentThread() != thread() && !drainPosted_) {
        drainPosted_ = true;
        QMetaObject::invokeMethod(
            const_cast<X11WindowControl*>(this),
            [this] {
                const QMutexLocker lock(&mutex_);
                drainPosted_ = false;
                drain();
            },
            Qt::QueuedConnection);
    }
}

void X11WindowControl::handle(const xcb_generic_event_t* e) const {
    switch (e->response_type & 0x7f) {
    case XCB_PROPERTY_NOTIFY: {
        const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
        noticedTime_ = p->time;
        if (p->window == screen_->root) {
            if (p->atom == ewmh_._NET_CLIENT_LIST) {
                readClients(true);
            } else if (p->atom == ewmh_._NET_ACTIVE_WINDOW) {
                const xcb_window_t now = cardinals(screen_->root, ewmh_._NET_ACTIVE_WINDOW, XCB_ATOM_WINDOW).value(0, 0);
                if (now == active_) break;
                active_ = now;
                const qint64 pid = now ? pids_.value(now, 0) : 0;
                if (pid) {
                    lastActive_.insert(pid, now);
                    emit const_cast<X11WindowControl*>(this)->focusedWindowChanged(pid, WindowHandle{pid, now});
                }
            }
        } else if (p->atom == ewmh_._NET_FRAME_EXTENTS || p->atom == gtkFrameExtents_) {
            cache_.remove(p->window);
        }
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto* c = reinterpret_cast<const xcb_configure_notify_event_t*>(e);
        auto it = cache_.find(c->window);
        if (it == cache_.end()) {
            // A frame moved: some window managers (metacity for some windows, jwm) tell the
            // client inside nothing when its place on the root changes with the frame's.
            if (auto f = frameClients_.constFind(c->window); f != frameClients_.cend()) cache_.remove(*f);
            break;
        }
        // The window manager's own notices give root coordinates; the server's are relative
        // to the frame, so those make the entry read again.
        if (e->response_type & 0x80) it->client = QRect(c->x, c->y, c->width, c->height);
        else cache_.erase(it);
        break;
    }
    case XCB_REPARENT_NOTIFY: {
        // Framed, or let go of a frame: read again, with the new frame.
        cache_.remove(reinterpret_cast<const xcb_reparent_notify_event_t*>(e)->window);
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const xcb_window_t w = reinterpret_cast<const xcb_destroy_notify_event_t*>(e)->window;
        cache_.remove(w);
        frameClients_.remove(w);
        frameClients_.removeIf([w](const auto& f) { return f.value() == w; });
        if (clients_.contains(w)) readClients(true, w);
        break;
    }
    default:
        break;
    }
}

void X11WindowControl::readClients(bool announce, xcb_window_t destroyed) const {
    QList<quint32> now = cardinals(screen_->root, ewmh_._NET_CLIENT_LIST, XCB_ATOM_WINDOW);
    // A destroyed window is gone before the window manager's list says so: X hands its id to
    // the next window made, which the list may then name without ever leaving the id out.
    now.removeAll(destroyed);
    QList<xcb_window_t> added, removed;
    for (quint32 w : now)
        if (!clients_.contains(w)) added.append(w);
    for (xcb_window_t w : clients_)
        if (!now.contains(w)) removed.append(w);
    QSet<qint64> pidsBefore;
    for (xcb_window_t w : clients_) pidsBefore.insert(pids_.value(w));
    clients_ = now;

    QList<xcb_get_property_cookie_t> cookies;
    const quint32 mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    for (xcb_window_t w : added) {
        xcb_change_window_attributes(c_, w, XCB_CW_EVENT_MASK, &mask);
        cookies.append(xcb_get_property(c_, 0, w, ewmh_._NET_WM_PID, XCB_ATOM_CARDINAL, 0, 1));
    }
    for (int i = 0; i < added.size(); ++i) {
        XcbReply<xcb_get_property_reply_t> r(xcb_get_property_reply(c_, cookies[i], nullptr));
        if (!r) {  // destroyed already, still in a list not yet rewritten
            clients_.removeAll(added[i]);
            added.removeAt(i);
            cookies.removeAt(i--);
            continue;
        }
        pids_.insert(added[i], X11ClientPid::resolve(c_, added[i], X11Connection::cardinalsOf(r.get())));
    }
    for (xcb_window_t w : removed) {
        cache_.remove(w);
        frameClients_.removeIf([w](const auto& f) { return f.value() == w; });
        maximized_.remove(w);
        remaximised_.remove(w);
        askedMoves_.remove(w);
    }
    // A process whose last window went has ended, or shows no window any longer: what was kept
    // of it goes, since its pid may come back for another process.
    QSet<qint64> ended;
    if (!removed.isEmpty()) {
        QSet<qint64> listed;
        for (xcb_window_t c : std::as_const(clients_)) listed.insert(pids_.value(c));
        for (xcb_window_t w : removed)
            if (const qint64 pid = pids_.value(w); pid != 0 && !listed.contains(pid)) ended.insert(pid);
    }
    for (qint64 pid : std::as_const(ended)) apps_.remove(pid);
    if (!announce) {
        for (xcb_window_t w : removed) pids_.remove(w);
        return;
    }
    auto* self = const_cast<X11WindowControl*>(this);
    QSet<qint64> launched;
    for (xcb_window_t w : added) {
        const qint64 pid = pids_.value(w);
        if (pid == 0) continue;
        emit self->windowCreated(pid, WindowHandle{pid, w});
        if (!pidsBefore.contains(pid)) launched.insert(pid);
    }
    for (qint64 pid : std::as_const(launched))
        if (const auto app = application(pid)) emit self->appLaunched(*app, windows(pid));
    for (xcb_window_t w : removed) {
        const qint64 pid = pids_.take(w);
        if (pid == 0) continue;
        emit self->windowDestroyed(pid, WindowHandle{pid, w});
        if (lastActive_.value(pid) == w) lastActive_.remove(pid);
    }
    for (qint64 pid : std::as_const(ended)) {
        RunningApp app;
        app.pid = pid;
        emit self->appTerminated(app);
    }
}

// --- reading ---

QList<quint32> X11WindowControl::cardinals(xcb_window_t w, xcb_atom_t property, xcb_atom_t type) const {
    XcbReply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, property, type, 0, 4096), nullptr));
    return X11Connection::cardinalsOf(r.get());
}

QByteArray X11WindowControl::bytes(xcb_window_t w, xcb_atom_t property, xcb_atom_t type) const {
    XcbReply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, property, type, 0, 65536), nullptr));
    return X11Connection::bytesOf(r.get());
}

std::optional<qint64> X11WindowControl::pidOf(xcb_window_t w) const {
    if (clients_.contains(w)) return pids_.value(w);
    // Not a client (or gone): only an owner the server names counts.
    const QList<quint32> property = cardinals(w, ewmh_._NET_WM_PID, XCB_ATOM_CARDINAL);
    const std::optional<quint32> server =
        property.value(0, 0) != 0 ? std::nullopt : X11ClientPid::fromServer(c_, w);
    if (property.value(0, 0) == 0 && server.value_or(0) == 0) return std::nullopt;
    return X11ClientPid::choose(property, server, w);
}

bool X11WindowControl::owns(const WindowHandle& window) const {
    return !window.isNull() && window.key <= 0xFFFFFFFFu && clients_.contains(xcb_window_t(window.key)) &&
           pids_.value(xcb_window_t(window.key)) == window.pid;
}

WindowStatus X11WindowControl::check(const WindowHandle& window) const {
    if (!isTrusted()) return WindowStatus::NotTrusted;
    if (!c_ || xcb_connection_has_error(c_)) return WindowStatus::Failure;
    // A round trip first, so every change the server made before now has been seen.
    XcbReply<xcb_get_input_focus_reply_t> sync(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    drain();
    return owns(window) ? WindowStatus::Success : WindowStatus::InvalidWindow;
}

std::optional<X11WindowControl::Geometry> X11WindowControl::readGeometry(xcb_window_t w) const {
    return geometryReply(requestGeometry(w));
}

X11WindowControl::GeometryCookies X11WindowControl::requestGeometry(xcb_window_t w) const {
    return {xcb_get_geometry(c_, w), xcb_translate_coordinates(c_, w, screen_->root, 0, 0),
            xcb_get_property(c_, 0, w, ewmh_._NET_FRAME_EXTENTS, XCB_ATOM_CARDINAL, 0, 4),
            xcb_get_property(c_, 0, w, gtkFrameExtents_, XCB_ATOM_CARDINAL, 0, 4), xcb_query_tree(c_, w)};
}

std::optional<X11WindowControl::Geometry> X11WindowControl::geometryReply(const GeometryCookies& cookies) const {
    XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c_, cookies.geometry, nullptr));
    XcbReply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(c_, cookies.origin, nullptr));
    XcbReply<xcb_get_property_reply_t> frame(xcb_get_property_reply(c_, cookies.frame, nullptr));
    XcbReply<xcb_get_property_reply_t> gtk(xcb_get_property_reply(c_, cookies.gtk, nullptr));
    XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c_, cookies.tree, nullptr));
    if (!geometry || !origin) return std::nullopt;  // gone meanwhile
    Geometry g;
    if (tree && tree->parent != tree->root) g.parent = tree->parent;
    g.client = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    g.frameExtents = X11Connection::cardinalsOf(frame.get());
    g.gtkExtents = X11Connection::cardinalsOf(gtk.get());
    if (g.frameExtents.size() != 4) g.frameExtents.clear();
    if (g.gtkExtents.size() != 4) g.gtkExtents.clear();
    return g;
}

std::optional<X11WindowControl::Geometry> X11WindowControl::cachedGeometry(xcb_window_t w) const {
    if (auto it = cache_.constFind(w); it != cache_.constEnd()) return *it;
    std::optional<Geometry> g = readGeometry(w);
    if (g) keepGeometry(w, *g);
    return g;
}

void X11WindowControl::keepGeometry(xcb_window_t w, const Geometry& g) const {
    cache_.insert(w, g);
    if (g.parent == XCB_NONE || frameClients_.value(g.parent) == w) return;
    // The frame's own moves, and its end. A window manager that nests the client deeper moves
    // the outer frame, and tells the client as it should (openbox, xfwm4, KWin).
    const quint32 mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c_, g.parent, XCB_CW_EVENT_MASK, &mask);
    frameClients_.insert(g.parent, w);
}

QRect X11WindowControl::outerFrame(const QRect& client, const QList<quint32>& frame, const QList<quint32>& gtk) {
    const int left = int(side(frame, 0)) - int(side(gtk, 0));
    const int right = int(side(frame, 1)) - int(side(gtk, 1));
    const int top = int(side(frame, 2)) - int(side(gtk, 2));
    const int bottom = int(side(frame, 3)) - int(side(gtk, 3));
    return QRect(client.x() - left, client.y() - top, client.width() + left + right, client.height() + top + bottom);
}

std::optional<QSize> X11WindowControl::Geometry::clientSizeFor(const QSize& outer) const {
    const QRect now = outerFrame(client, frameExtents, gtkExtents);
    const QSize size(client.width() + outer.width() - now.width(), client.height() + outer.height() - now.height());
    if (size.width() <= 0 || size.height() <= 0) return std::nullopt;
    return size;
}

bool X11WindowControl::isTrusted() const {
    return capabilities_ && capabilities_->canMoveOtherWindows() && connectNow();
}

std::optional<RunningApp> X11WindowControl::application(qint64 pid) const {
    const CallScope scope(this);
    if (pid == 0) return std::nullopt;
    if (const auto known = apps_.constFind(pid); known != apps_.cend()) return *known;
    xcb_window_t first = XCB_NONE;
    for (xcb_window_t w : std::as_const(clients_))
        if (pids_.value(w) == pid) {
            first = w;
            break;
        }
    if (first == XCB_NONE) return std::nullopt;
    return runningApp(pid, bytes(first, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING),
                      bytes(first, gtkApplicationId_, ewmh_.UTF8_STRING),
                      bytes(first, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING));
}

RunningApp X11WindowControl::runningApp(qint64 pid, const QByteArray& wmClass, const QByteArray& gtkId,
                                        const QByteArray& clientMachine) const {
    if (const auto known = apps_.constFind(pid); known != apps_.cend()) return *known;
    const X11WindowClass names = X11WindowClass::parse(wmClass);
    const X11DesktopEntries::Identity identity =
        X11DesktopEntries::standard()->identify(QString::fromUtf8(gtkId), names.instance, names.windowClass);
    RunningApp app;
    app.pid = pid;
    app.bundleID = identity.bundleID;
    app.localizedName = identity.name;
    app.launchDate = launchDate(pid, clientMachine);
    // Kept while the process shows a window (readClients lets it go with the last one). A class
    // named only after the window was mapped is read again.
    if (!wmClass.isEmpty() || !gtkId.isEmpty()) apps_.insert(pid, app);
    return app;
}

bool X11WindowControl::isAppHidden(qint64 pid) const {
    // An app counts as hidden when every one of its windows is minimised.
    const CallScope scope(this);
    bool any = false;
    for (xcb_window_t w : std::as_const(clients_)) {
        if (pids_.value(w) != pid) continue;
        any = true;
        if (!has(cardinals(w, ewmh_._NET_WM_STATE, XCB_ATOM_ATOM), ewmh_._NET_WM_STATE_HIDDEN)) return false;
    }
    return any;
}

QList<WindowHandle> X11WindowControl::windows(qint64 pid) const {
    const CallScope scope(this);
    QList<WindowHandle> list;
    if (!isTrusted() || pid == 0) return list;
    QList<quint32> stack = X11Connection::clientStacking(c_, &ewmh_, screen_->root);
    std::reverse(stack.begin(), stack.end());  // the property lists bottom to top
    for (quint32 w : stack)
        if (pids_.value(w) == pid && clients_.contains(w)) list.append(WindowHandle{pid, w});
    return list;
}

std::optional<WindowHandle> X11WindowControl::focusedWindow(qint64 pid) const {
    const CallScope scope(this);
    if (!isTrusted() || pid == 0) return std::nullopt;
    if (active_ && pids_.value(active_) == pid) return WindowHandle{pid, active_};
    const xcb_window_t last = lastActive_.value(pid, XCB_NONE);
    if (last && clients_.contains(last)) return WindowHandle{pid, last};
    return std::nullopt;
}

std::optional<quint32> X11WindowControl::windowNumber(const WindowHandle& window) const {
    if (window.isNull() || window.key > 0xFFFFFFFFu) return std::nullopt;
    return quint32(window.key);
}

std::optional<WindowSubrole> X11WindowControl::subrole(const WindowHandle& window) const {
    const CallScope scope(this);
    if (check(window) != WindowStatus::Success) return std::nullopt;
    const xcb_window_t w = xcb_window_t(window.key);
    return subroleOf(cardinals(w, ewmh_._NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM),
                     !cardinals(w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW).isEmpty());
}

WindowSubrole X11WindowControl::subroleOf(const QList<quint32>& types, bool transient) const {
    // The first type this desktop knows decides, as the window manager reads the list.
    for (quint32 t : types) {
        if (t == ewmh_._NET_WM_WINDOW_TYPE_NORMAL) return transient ? WindowSubrole::Dialog : WindowSubrole::Standard;
        if (t == ewmh_._NET_WM_WINDOW_TYPE_DIALOG) return WindowSubrole::Dialog;
        if (t == ewmh_._NET_WM_WINDOW_TYPE_UTILITY || t == ewmh_._NET_WM_WINDOW_TYPE_TOOLBAR ||
            t == ewmh_._NET_WM_WINDOW_TYPE_MENU || t == ewmh_._NET_WM_WINDOW_TYPE_SPLASH)
            return WindowSubrole::Floating;
        if (t == ewmh_._NET_WM_WINDOW_TYPE_DOCK || t == ewmh_._NET_WM_WINDOW_TYPE_DESKTOP ||
            t == ewmh_._NET_WM_WINDOW_TYPE_NOTIFICATION || t == ewmh_._NET_WM_WINDOW_TYPE_TOOLTIP ||
            t == ewmh_._NET_WM_WINDOW_TYPE_POPUP_MENU || t == ewmh_._NET_WM_WINDOW_TYPE_DROPDOWN_MENU ||
            t == ewmh_._NET_WM_WINDOW_TYPE_COMBO || t == ewmh_._NET_WM_WINDOW_TYPE_DND)
            return WindowSubrole::Other;
    }
    return transient ? WindowSubrole::Dialog : WindowSubrole::Standard;
}

std::optional<QString> X11WindowControl::title(const WindowHandle& window) const {
    const CallScope scope(this);
    if (check(window) != WindowStatus::Success) return std::nullopt;
    return X11WindowTitle::read(c_, xcb_window_t(window.key), ewmh_._NET_WM_NAME, textTypes_);
}

std::optional<QRectF> X11WindowControl::frame(const WindowHandle& window) const {
    const CallScope scope(this);
    if (check(window) != WindowStatus::Success) return std::nullopt;
    const std::optional<Geometry> g = cachedGeometry(xcb_window_t(window.key));
    if (!g) return std::nullopt;
    return screens_->scaling().toLogical(QRectF(outerFrame(g->client, g->frameExtents, g->gtkExtents)));
}

std::optional<bool> X11WindowControl::isMinimized(const WindowHandle& window) const {
    const CallScope scope(this);
    if (check(window) != WindowStatus::Success) return std::nullopt;
    return has(cardinals(xcb_window_t(window.key), ewmh_._NET_WM_STATE, XCB_ATOM_ATOM), ewmh_._NET_WM_STATE_HIDDEN);
}

std::optional<bool> X11WindowControl::isFullScreen(const WindowHandle& window) const {
    const CallScope scope(this);
    if (check(window) != WindowStatus::Success) return std::nullopt;
    return has(cardinals(xcb_window_t(window.key), ewmh_._NET_WM_STATE, XCB_ATOM_ATOM),
               ewmh_._NET_WM_STATE_FULLSCREEN);
}

bool X11WindowControl::fixedSize(xcb_window_t w) const {
    return fixedSizeIn(cardinals(w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS));
}

QPoint X11WindowControl::configureOrigin(xcb_window_t w, const Geometry& g, QPoint frameTopLeft) const {
    // WM_NORMAL_HINTS: flags (PWinGravity 512), ..., win_gravity (17).
    constexpr quint32 kWinGravitySet = 512, kStaticGravity = 10;
    const QList<quint32> hints = cardinals(w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS);
    const bool isStatic = hints.size() > 17 && (hints[0] & kWinGravitySet) && hints[17] == kStaticGravity;
    if (!isStatic) return frameTopLeft;
    return frameTopLeft + QPoint(qint32(side(g.frameExtents, 0)), qint32(side(g.frameExtents, 2)));
}

bool X11WindowControl::fixedSizeIn(const QList<quint32>& hints) {
    // WM_NORMAL_HINTS: flags, then x, y, width, height, min (5, 6), max (7, 8).
    if (hints.size() < 9) return false;
    const bool minSet = hints[0] & 16, maxSet = hints[0] & 32;
    return minSet && maxSet && hints[5] == hints[7] && hints[6] == hints[8] && hints[7] > 0 && hints[8] > 0;
}

bool X11WindowControl::isPositionSettable(const WindowHandle& window) const {
    const CallScope scope(this);
    if (check(window) != WindowStatus::Success) return false;
    XcbReply<xcb_get_property_reply_t> r(xcb_get_property_reply(c_, requestAllowedActions(xcb_window_t(window.key)), nullptr));
    return allows(r.get(), ewmh_._NET_WM_ACTION_MOVE);
}

bool X11WindowControl::isSizeSettable(const WindowHandle& window) const {
    const CallScope scope(this);
    if (check(window) != WindowStatus::Success) return false;
    const xcb_window_t w = xcb_window_t(window.key);
    if (fixedSize(w)) return false;
    XcbReply<xcb_get_property_reply_t> r(xcb_get_property_reply(c_, requestAllowedActions(w), nullptr));
    if (allows(r.get(), ewmh_._NET_WM_ACTION_RESIZE)) return true;
    return resizableOnceRestored(ewmh_, X11Connection::cardinalsOf(r.get()), cardinals(w, ewmh_._NET_WM_STATE, XCB_ATOM_ATOM));
}

xcb_get_property_cookie_t X11WindowControl::requestAllowedActions(xcb_window_t w) const {
    return xcb_get_property(c_, 0, w, ewmh_._NET_WM_ALLOWED_ACTIONS, XCB_ATOM_ATOM, 0, 64);
}

bool X11WindowControl::allows(const xcb_get_property_reply_t* allowedActions, xcb_atom_t action) {
    if (!allowedActions || allowedActions->type == XCB_ATOM_NONE) return true;  // the window manager does not say
    return has(X11Connection::cardinalsOf(allowedActions), action);
}

std::optional<bool> X11WindowControl::isCloseEnabled(const WindowHandle& window) const {
    const CallScope scope(this);
    if (check(window) != WindowStatus::Success) return std::nullopt;
    XcbReply<xcb_get_property_reply_t> r(xcb_get_property_reply(c_, requestAllowedActions(xcb_window_t(window.key)), nullptr));
    return allows(r.get(), ewmh_._NET_WM_ACTION_CLOSE);
}

// --- acting ---

WindowStatus X11WindowControl::sendClientMessage(xcb_window_t w, xcb_atom_t type,
                                                 const std::array<quint32, 5>& data) const {
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = w;
    m.type = type;
    std::copy(data.begin(), data.end(), m.data.data32);
    xcb_void_cookie_t cookie = xcb_send_event_checked(
        c_, 0, screen_->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char*>(&m));
    XcbReply<xcb_generic_error_t> error(xcb_request_check(c_, cookie));
    return error ? WindowStatus::Failure : WindowStatus::Success;
}

xcb_timestamp_t X11WindowControl::serverTime() const {
    // An empty append still notifies, with the server's time.
    xcb_change_property(c_, XCB_PROP_MODE_APPEND, timeWindow_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(c_);
    while (xcb_generic_event_t* e = xcb_wait_for_event(c_)) {
        const bool ours = (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                          reinterpret_cast<xcb_property_notify_event_t*>(e)->window == timeWindow_;
        const xcb_timestamp_t time = ours ? reinterpret_cast<xcb_property_notify_event_t*>(e)->time : 0;
        if (!ours) handle(e);
        std::free(e);
        if (ours) return time;
    }
    return XCB_CURRENT_TIME;
}

WindowStatus X11WindowControl::setPosition(const WindowHandle& window, const QPointF& topLeft) {
    const CallScope scope(this);
    if (const WindowStatus s = check(window); s != WindowStatus::Success) return s;
    const xcb_window_t w = xcb_window_t(window.key);
    const QPoint p = deviceFrame(w, topLeft, std::nullopt).topLeft();
    if (staysMaximised(w, p)) return WindowStatus::Success;
    releaseStates(w);
    const std::optional<Geometry> g = cachedGeometry(w);
    if (!g) return WindowStatus::InvalidWindow;
    // NorthWest gravity places the window manager's frame at the point; a client that draws
    // its own margin has its visible edge that far inside.
    const qint32 x = p.x() - qint32(side(g->gtkExtents, 0));
    const qint32 y = p.y() - qint32(side(g->gtkExtents, 2));
    WindowStatus status = WindowStatus::Success;
    if (has(supportedForMoves(), ewmh_._NET_MOVERESIZE_WINDOW)) {
        status = sendClientMessage(w, ewmh_._NET_MOVERESIZE_WINDOW,
                                   {kGravityNorthWest | kMoveX | kMoveY | (kSourcePager << 12), quint32(x), quint32(y), 0, 0});
    } else {
        const QPoint at = configureOrigin(w, *g, QPoint(x, y));
        const quint32 values[] = {quint32(at.x()), quint32(at.y())};
        XcbReply<xcb_generic_error_t> error(xcb_request_check(
            c_, xcb_configure_window_checked(c_, w, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values)));
        status = error ? WindowStatus::InvalidWindow : WindowStatus::Success;
    }
    if (status == WindowStatus::Success) {
        noteAsked(w, p, std::nullopt);
        askedMoves_.insert(w, {topLeft, outerFrame(g->client, g->frameExtents, g->gtkExtents)});
    }
    return status;
}

WindowStatus X11WindowControl::setSize(const WindowHandle& window, const QSizeF& size) {
    const CallScope scope(this);
    if (const WindowStatus s = check(window); s != WindowStatus::Success) return s;
    const xcb_window_t w = xcb_window_t(window.key);
    if (fixedSize(w)) return WindowStatus::NotAllowed;
    // The size is worked out from the restored frame: a window manager draws a maximised
    // window with other borders.
    const QSize wanted = deviceFrame(w, std::nullopt, size).size();
    if (staysMaximised(w, wanted)) return WindowStatus::Success;
    // Resized out of its maximised state, a window keeps the top-left it showed, not the one
    // the window manager restores.
    const std::optional<QPoint> keep = releaseStates(w);
    const std::optional<Geometry> g = cachedGeometry(w);
    if (!g) return WindowStatus::InvalidWindow;
    const std::optional<QSize> client = g->clientSizeFor(wanted);
    if (!client) return WindowStatus::Failure;
    const qint32 width = client->width();
    const qint32 height = client->height();
    const QList<quint32> supported = cardinals(screen_->root, ewmh_._NET_SUPPORTED, XCB_ATOM_ATOM);
    WindowStatus status = WindowStatus::Success;
    if (has(supported, ewmh_._NET_MOVERESIZE_WINDOW)) {
        const quint32 move = keep ? kMoveX | kMoveY : 0;
        const qint32 x = keep ? keep->x() - qint32(side(g->gtkExtents, 0)) : 0;
        const qint32 y = keep ? keep->y() - qint32(side(g->gtkExtents, 2)) : 0;
        status = sendClientMessage(w, ewmh_._NET_MOVERESIZE_WINDOW,
                                   {kGravityNorthWest | move | kSizeW | kSizeH | (kSourcePager << 12), quint32(x),
                                    quint32(y), quint32(width), quint32(height)});
    } else {
        const quint32 values[] = {quint32(width), quint32(height)};
        XcbReply<xcb_generic_error_t> error(xcb_request_check(
            c_, xcb_configure_window_checked(c_, w, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values)));
        status = error ? WindowStatus::InvalidWindow : WindowStatus::Success;
    }
    if (status == WindowStatus::Success) noteAsked(w, std::nullopt, wanted);
    return status;
}

WindowStatus X11WindowControl::setFrame(const WindowHandle& window, const QRectF& frame) {
    const CallScope scope(this);
    if (const WindowStatus s = check(window); s != WindowStatus::Success) return s;
    const xcb_window_t w = xcb_window_t(window.key);
    const QList<quint32> states = cardinals(w, ewmh_._NET_WM_STATE, XCB_ATOM_ATOM);
    if (fixedSize(w) || remaximised_.contains(w) || has(states, ewmh_._NET_WM_STATE_MAXIMIZED_VERT) ||
        has(states, ewmh_._NET_WM_STATE_MAXIMIZED_HORZ) || has(states, ewmh_._NET_WM_STATE_SHADED))
        return WindowControl::setFrame(window, frame);
    const QRect device = deviceFrame(w, frame.topLeft(), frame.size());
    const std::optional<Geometry> g = cachedGeometry(w);
    if (!g) return WindowStatus::InvalidWindow;
    // The frame when the move is asked (see askedMoves_).
    const QRect outer = outerFrame(g->client, g->frameExtents, g->gtkExtents);
    const std::optional<QSize> client = g->clientSizeFor(device.size());
    if (!client) return WindowStatus::Failure;
    const qint32 width = client->width();
    const qint32 height = client->height();
    // As in setPosition: NorthWest gravity puts the window manager's frame at the point.
    const qint32 x = device.x() - qint32(side(g->gtkExtents, 0));
    const qint32 y = device.y() - qint32(side(g->gtkExtents, 2));
    WindowStatus status = WindowStatus::Success;
    if (has(cardinals(screen_->root, ewmh_._NET_SUPPORTED, XCB_ATOM_ATOM), ewmh_._NET_MOVERESIZE_WINDOW)) {
        status = sendClientMessage(w, ewmh_._NET_MOVERESIZE_WINDOW,
                                   {kGravityNorthWest | kMoveX | kMoveY | kSizeW | kSizeH | (kSourcePager << 12),
                                    quint32(x), quint32(y), quint32(width), quint32(height)});
    } else {
        const QPoint at = configureOrigin(w, *g, QPoint(x, y));
        const quint32 values[] = {quint32(at.x()), quint32(at.y()), quint32(width), quint32(height)};
        XcbReply<xcb_generic_error_t> error(xcb_request_check(
            c_, xcb_configure_window_checked(c_, w,
                                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                                 XCB_CONFIG_WINDOW_HEIGHT,
                                             values)));
        status = error ? WindowStatus::InvalidWindow : WindowStatus::Success;
    }
    if (status == WindowStatus::Success) askedMoves_.insert(w, {frame.topLeft(), outer});
    return status;
}

QRect X11WindowControl::deviceFrame(xcb_window_t w, std::optional<QPointF> topLeft, std::optional<QSizeF> size) const {
    const ScreenScaling scaling = screens_->scaling();
    const std::optional<Geometry> g = cachedGeometry(w);
    const QRect outer = g ? outerFrame(g->client, g->frameExtents, g->gtkExtents) : QRect();
    QRectF logical = g ? scaling.toLogical(QRectF(outer)) : QRectF();
    if (const auto asked = askedMoves_.constFind(w); asked != askedMoves_.cend()) {
        if (!topLeft && asked->from == outer) logical.moveTopLeft(asked->topLeft);
        else askedMoves_.erase(asked);
    }
    if (topLeft) logical.moveTopLeft(*topLeft);
    if (size) logical.setSize(*size);
    const QRectF device = scaling.toDevice(logical);
    return QRect(device.topLeft().toPoint(), device.size().toSize());
}

// A maximised window asked for the point or size it already shows (as a move that puts it back
// asks again) stays maximised rather than being taken out of that state for nothing.
bool X11WindowControl::staysMaximised(xcb_window_t w, const QPoint& topLeft) const {
    const std::optional<QRect> frame = maximisedFrame(w);
    if (!frame) return false;
    const QSize slack = maximisedSlack(w);
    return std::abs(topLeft.x() - frame->x()) <= slack.width() && std::abs(topLeft.y() - frame->y()) <= slack.height();
}

std::optional<QRect> X11WindowControl::maximisedFrame(xcb_window_t w) const {
    // Put back into its maximised state by us: maximised, also before the window manager shows
    // it (on a busy machine it may take longer than our wait), so that the rest of the same
    // placement does not take it out again.
    if (const auto it = remaximised_.constFind(w); it != remaximised_.constEnd()) return *it;
    const QList<quint32> states = cardinals(w, ewmh_._NET_WM_STATE, XCB_ATOM_ATOM);
    if (!has(states, ewmh_._NET_WM_STATE_MAXIMIZED_VERT) && !has(states, ewmh_._NET_WM_STATE_MAXIMIZED_HORZ))
        return std::nullopt;
    const std::optional<Geometry> g = cachedGeometry(w);
    if (!g) return std::nullopt;
    return outerFrame(g->client, g->frameExtents, g->gtkExtents);
}

bool X11WindowControl::staysMaximised(xcb_window_t w, const QSize& size) const {
    const std::optional<QRect> frame = maximisedFrame(w);
    if (!frame) return false;
    const QSize slack = maximisedSlack(w);
    return std::abs(size.width() - frame->width()) <= slack.width() &&
           std::abs(size.height() - frame->height()) <= slack.height();
}

QSize X11WindowControl::maximisedSlack(xcb_window_t w) const {
    // A frame read back may differ by 2 points from the one asked for. A window sized in steps
    // (a terminal's character cells) is maximised up to a step short of the work area, and
    // KWin puts it that far from the work area's top-left: the work area asked for is still
    // the frame it shows.
    // WM_NORMAL_HINTS: flags (resize increments: 64), ..., width and height increments (9, 10).
    const QList<quint32> hints = cardinals(w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS);
    const bool stepped = hints.size() >= 11 && (hints[0] & 64);
    return QSize(std::max(2, stepped ? int(hints[9]) - 1 : 0), std::max(2, stepped ? int(hints[10]) - 1 : 0));
}

std::optional<QPoint> X11WindowControl::releaseStates(xcb_window_t w) const {
    const QList<quint32> states = cardinals(w, ewmh_._NET_WM_STATE, XCB_ATOM_ATOM);
    const bool vertical = has(states, ewmh_._NET_WM_STATE_MAXIMIZED_VERT);
    const bool horizontal = has(states, ewmh_._NET_WM_STATE_MAXIMIZED_HORZ);
    constexpr quint32 kRemove = 0;
    std::optional<QPoint> maximisedAt;
    QList<quint32> maximisedBorders;
    remaximised_.remove(w);
    if (vertical || horizontal) {
        if (const std::optional<Geometry> g = cachedGeometry(w)) {
            const QRect frame = outerFrame(g->client, g->frameExtents, g->gtkExtents);
            maximized_.insert(w, {frame, vertical, horizontal, {}, {}});
            maximisedAt = frame.topLeft();
            maximisedBorders = g->frameExtents;
        }
        sendClientMessage(w, ewmh_._NET_WM_STATE,
                          {kRemove, ewmh_._NET_WM_STATE_MAXIMIZED_VERT, ewmh_._NET_WM_STATE_MAXIMIZED_HORZ, kSourcePager, 0});
        cache_.remove(w);
    }
    if (has(states, ewmh_._NET_WM_STATE_SHADED)) {
        sendClientMessage(w, ewmh_._NET_WM_STATE, {kRemove, ewmh_._NET_WM_STATE_SHADED, 0, kSourcePager, 0});
        cache_.remove(w);
    }
    if (!vertical && !horizontal && !has(states, ewmh_._NET_WM_STATE_SHADED)) return maximisedAt;
    // The window manager restores the frame it had before, on its own time: a move asked before
    // it has would be undone by that restore, or sized from the maximised borders. Bounded, as
    // a window manager may refuse.
    awaitStates(w, [this](const QList<quint32>& now) {
        return !has(now, ewmh_._NET_WM_STATE_MAXIMIZED_VERT) && !has(now, ewmh_._NET_WM_STATE_MAXIMIZED_HORZ) &&
               !has(now, ewmh_._NET_WM_STATE_SHADED);
    });
    // The state drops before the window manager has drawn the window at its restored frame
    // with its restored borders, and a read may find openbox's frame moved but its borders not
    // yet announced (a maximised window has none at the sides and bottom there): a size worked
    // out from such a read is off by them, 2 px and 6 px. So the wait lasts until the borders change too,
    // briefly bounded once the frame has, as a window manager may draw both states alike;
    // bounded as a whole, as the restored frame may be the maximised one.
    if (const auto it = maximized_.constFind(w); maximisedAt && it != maximized_.constEnd()) {
        const QRect maximised = it->frame;
        const QDeadlineTimer deadline(kStateReleaseWaitMs);
        std::optional<QDeadlineTimer> bordersDeadline;
        for (;;) {
            const std::optional<Geometry> g = readGeometry(w);
            if (!g || deadline.hasExpired()) break;
            if (outerFrame(g->client, g->frameExtents, g->gtkExtents) != maximised) {
                if (g->frameExtents != maximisedBorders) break;
                if (!bordersDeadline) bordersDeadline = QDeadlineTimer(kRestoredBordersWaitMs);
                else if (bordersDeadline->hasExpired()) break;
            }
            QThread::msleep(5);
        }
        cache_.remove(w);
    }
    return maximisedAt;
}

void X11WindowControl::noteAsked(xcb_window_t w, std::optional<QPoint> topLeft, std::optional<QSize> size) const {
    auto it = maximized_.find(w);
    if (it == maximized_.end()) return;
    if (topLeft) it->askedTopLeft = topLeft;
    if (size) it->askedSize = size;
    // Within the 2 points a frame read back may differ by from the frame asked for.
    const auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
    if (!it->askedTopLeft || !it->askedSize || !near(it->askedTopLeft->x(), it->frame.x()) ||
        !near(it->askedTopLeft->y(), it->frame.y()) || !near(it->askedSize->width(), it->frame.width()) ||
        !near(it->askedSize->height(), it->frame.height()))
        return;

    // Its maximised frame asked for again: the window goes back to the state it had.
    constexpr quint32 kAdd = 1;
    sendClientMessage(w, ewmh_._NET_WM_STATE,
                      {kAdd, it->vertical ? ewmh_._NET_WM_STATE_MAXIMIZED_VERT : xcb_atom_t(XCB_NONE),
                       it->horizontal ? ewmh_._NET_WM_STATE_MAXIMIZED_HORZ : xcb_atom_t(XCB_NONE), kSourcePager, 0});
    const xcb_atom_t shows = it->vertical ? ewmh_._NET_WM_STATE_MAXIMIZED_VERT : ewmh_._NET_WM_STATE_MAXIMIZED_HORZ;
    remaximised_.insert(w, it->frame);
    maximized_.erase(it);
    // Until the window manager shows the state, a further move or resize would take it out again.
    awaitStates(w, [shows](const QList<quint32>& now) { return has(now, shows); });
}

void X11WindowControl::awaitStates(xcb_window_t w, const std::function<bool(const QList<quint32>&)>& done) const {
    xcb_flush(c_);
    const QDeadlineTimer deadline(kStateReleaseWaitMs);
    while (!deadline.hasExpired() && !done(cardinals(w, ewmh_._NET_WM_STATE, XCB_ATOM_ATOM))) QThread::msleep(5);
    cache_.remove(w);
}

// KWin keeps a window it tiled itself (dropped at a screen edge) at its tile: it ignores moves
// and resizes, by request or configure, until the window's maximised state changes. Vertical
// maximising changes nothing a left or right tile shows, and taking it back ends the tile.
bool X11WindowControl::releaseFromManagerTile(const WindowHandle& window) {
    const CallScope scope(this);
    if (check(window) != WindowStatus::Success) return false;
    if (managerName() != "KWin") return false;
    const xcb_window_t w = xcb_window_t(window.key);
    const QList<quint32> states = cardinals(w, ewmh_._NET_WM_STATE, XCB_ATOM_ATOM);
    if (has(states, ewmh_._NET_WM_STATE_MAXIMIZED_VERT) || has(states, ewmh_._NET_WM_STATE_MAXIMIZED_HORZ)) return false;
    constexpr quint32 kAdd = 1, kRemove = 0;
    sendClientMessage(w, ewmh_._NET_WM_STATE, {kAdd, ewmh_._NET_WM_STATE_MAXIMIZED_VERT, 0, kSourcePager, 0});
    awaitStates(w, [this](const QList<quint32>& now) { return has(now, ewmh_._NET_WM_STATE_MAXIMIZED_VERT); });
    sendClientMessage(w, ewmh_._NET_WM_STATE, {kRemove, ewmh_._NET_WM_STATE_MAXIMIZED_VERT, 0, kSourcePager, 0});
    awaitStates(w, [this](const QList<quint32>& now) { return !has(now, ewmh_._NET_WM_STATE_MAXIMIZED_VERT); });
    return true;
}

// metacity ends its move on _NET_WM_MOVERESIZE's cancel, without the release that would tile;
// mutter, which it shares its edge tiling with (GNOME Shell, Cinnamon's muffin), does the same.
bool X11WindowControl::endManagerMove(quint32 number, qint64 pid) {
    const CallScope scope(this);
    if (pidOf(number) != pid) return false;
    const xcb_window_t w = xcb_window_t(number);
    const QByteArray wm = managerName();
    if (wm == "Metacity" || wm.startsWith("Mutter") || wm == "GNOME Shell") {
        constexpr quint32 kMoveResizeCancel = 11;
        return sendClientMessage(w, ewmh_._NET_WM_MOVERESIZE, {0, 0, kMoveResizeCancel, 0, kSourcePager}) ==
               WindowStatus::Success;
    }
    if (wm != "Fluxbox") return false;
    // fluxbox ignores _NET_WM_MOVERESIZE's cancel: its move ends on the button's release,
    // which its frame is told of.
    XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr));
    if (!tree || tree->parent == XCB_NONE || tree->parent == screen_->root) return false;
    XcbReply<xcb_query_pointer_reply_t> at(xcb_query_pointer_reply(c_, xcb_query_pointer(c_, tree->parent), nullptr));
    if (!at) return false;
    xcb_button_release_event_t release{};
    release.response_type = XCB_BUTTON_RELEASE;
    release.detail = XCB_BUTTON_INDEX_1;
    release.time = XCB_CURRENT_TIME;
    release.root = screen_->root;
    release.event = tree->parent;
    release.child = XCB_NONE;
    release.root_x = at->root_x;
    release.root_y = at->root_y;
    release.event_x = at->win_x;
    release.event_y = at->win_y;
    release.state = at->mask;
    release.same_screen = 1;
    XcbReply<xcb_generic_error_t> error(xcb_request_check(
        c_, xcb_send_event_checked(c_, 0, tree->parent, XCB_EVENT_MASK_BUTTON_RELEASE, reinterpret_cast<const char*>(&release))));
    return !error;
}

QByteArray X11WindowControl::managerName() const {
    const quint32 wm = cardinals(screen_->root, ewmh_._NET_SUPPORTING_WM_CHECK, XCB_ATOM_WINDOW).value(0, XCB_NONE);
    if (wm == XCB_NONE) return {};
    if (wm != managerCheck_) {
        managerCheck_ = wm;
        managerName_ = bytes(wm, ewmh_._NET_WM_NAME, ewmh_.UTF8_STRING);
    }
    return managerName_;
}

QList<quint32> X11WindowControl::supportedForMoves() const {
    QList<quint32> supported = cardinals(screen_->root, ewmh_._NET_SUPPORTED, XCB_ATOM_ATOM);
    if (managerName() == "Fluxbox") supported.removeAll(ewmh_._NET_MOVERESIZE_WINDOW);
    return supported;
}

WindowStatus X11WindowControl::raise(const WindowHandle& window) {
    const CallScope scope(this);
    if (const WindowStatus s = check(window); s != WindowStatus::Success) return s;
    const xcb_window_t w = xcb_window_t(window.key);
    if (managerName() == "Fluxbox") return raiseByRestackingOthers(w);
    if (has(supportedForMoves(), ewmh_._NET_RESTACK_WINDOW))
        return sendClientMessage(w, ewmh_._NET_RESTACK_WINDOW, {kSourcePager, XCB_NONE, XCB_STACK_MODE_ABOVE, 0, 0});
    return raiseByConfigureRequest(w);
}

// fluxbox stacks a window that _NET_RESTACK_WINDOW names right below the sibling, whatever
// the request says, ignores one without a sibling, and keeps an unfocused window where it is
// when the window asks to be raised itself. Each window above is put below this one instead,
// the lowest first, so that they keep their order among themselves.
WindowStatus X11WindowControl::raiseByRestackingOthers(xcb_window_t w) const {
    const QList<quint32> stack = X11Connection::clientStacking(c_, &ewmh_, screen_->root);
    const qsizetype at = stack.indexOf(w);
    if (at < 0) return WindowStatus::InvalidWindow;
    constexpr quint32 kBelow = XCB_STACK_MODE_BELOW;
    for (qsizetype i = at + 1; i < stack.size(); ++i)
        if (const WindowStatus s = sendClientMessage(stack[i], ewmh_._NET_RESTACK_WINDOW, {kSourcePager, w, kBelow, 0, 0});
            s != WindowStatus::Success)
            return s;
    return WindowStatus::Success;
}

// Without _NET_RESTACK_WINDOW (xfwm4 does not offer it) the window manager still sees the
// stacking request the client itself would make, and restacks its frame.
WindowStatus X11WindowControl::raiseByConfigureRequest(xcb_window_t w) const {
    const quint32 above = XCB_STACK_MODE_ABOVE;
    XcbReply<xcb_generic_error_t> error(
        xcb_request_check(c_, xcb_configure_window_checked(c_, w, XCB_CONFIG_WINDOW_STACK_MODE, &above)));
    return error ? WindowStatus::InvalidWindow : WindowStatus::Success;
}

WindowStatus X11WindowControl::activate(const WindowHandle& window) {
    const CallScope scope(this);
    if (const WindowStatus s = check(window); s != WindowStatus::Success) return s;
    return sendClientMessage(xcb_window_t(window.key), ewmh_._NET_ACTIVE_WINDOW,
                             {kSourcePager, serverTime(), active_, 0, 0});
}

WindowStatus X11WindowControl::close(const WindowHandle& window) {
    const CallScope scope(this);
    if (const WindowStatus s = check(window); s != WindowStatus::Success) return s;
    if (isCloseEnabled(window) == false) return WindowStatus::NotAllowed;
    return sendClientMessage(xcb_window_t(window.key), ewmh_._NET_CLOSE_WINDOW, {serverTime(), kSourcePager, 0, 0, 0});
}

WindowStatus X11WindowControl::minimize(const WindowHandle& window) {
    const CallScope scope(this);
    if (const WindowStatus s = check(window); s != WindowStatus::Success) return s;
    constexpr quint32 kIconicState = 3;
    return sendClientMessage(xcb_window_t(window.key), wmChangeState_, {kIconicState, 0, 0, 0, 0});
}

WindowStatus X11WindowControl::unminimize(const WindowHandle& window) {
    const CallScope scope(this);
    if (const WindowStatus s = check(window); s != WindowStatus::Success) return s;
    // Mapping an iconic window asks the window manager to show it again.
    XcbReply<xcb_generic_error_t> error(xcb_request_check(c_, xcb_map_window_checked(c_, xcb_window_t(window.key))));
    return error ? WindowStatus::InvalidWindow : WindowStatus::Success;
}

WindowStatus X11WindowControl::hideApp(qint64 pid) {
    const CallScope scope(this);
    if (!isTrusted()) return WindowStatus::NotTrusted;
    const QList<WindowHandle> list = windows(pid);
    if (list.isEmpty()) return WindowStatus::InvalidWindow;
    WindowStatus result = WindowStatus::Success;
    for (const WindowHandle& h : list)
        if (const WindowStatus s = minimize(h); s != WindowStatus::Success) result = s;
    return result;
}

// --- the server's view ---

QList<ServerWindow> X11WindowControl::serverWindowList() const {
    const CallScope scope(this);
    QList<quint32> stack = X11Connection::clientStacking(c_, &ewmh_, screen_->root);
    std::reverse(stack.begin(), stack.end());
    const QList<quint32> current = cardinals(screen_->root, ewmh_._NET_CURRENT_DESKTOP, XCB_ATOM_CARDINAL);
    const ScreenScaling scaling = screens_->scaling();
    struct Cookies {
        xcb_get_property_cookie_t pid, desktop, type, state;
        X11WindowTitle::Cookies title;
        xcb_get_window_attributes_cookie_t attributes;
        GeometryCookies geometry;
    };
    QList<Cookies> cookies;
    for (quint32 w : stack)
        cookies.append({xcb_get_property(c_, 0, w, ewmh_._NET_WM_PID, XCB_ATOM_CARDINAL, 0, 1),
                        xcb_get_property(c_, 0, w, ewmh_._NET_WM_DESKTOP, XCB_ATOM_CARDINAL, 0, 1),
                        xcb_get_property(c_, 0, w, ewmh_._NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM, 0, 32),
                        xcb_get_property(c_, 0, w, ewmh_._NET_WM_STATE, XCB_ATOM_ATOM, 0, 32),
                        X11WindowTitle::request(c_, w, ewmh_._NET_WM_NAME, textTypes_),
                        xcb_get_window_attributes(c_, w), requestGeometry(w)});
    QList<ServerWindow> list;
    for (int i = 0; i < stack.size(); ++i) {
        const Cookies& k = cookies[i];
        const QList<quint32> pid = X11Connection::cardinalsOf(XcbReply<xcb_get_property_reply_t>(xcb_get_property_reply(c_, k.pid, nullptr)).get());
        const QList<quint32> desktop = X11Connection::cardinalsOf(XcbReply<xcb_get_property_reply_t>(xcb_get_property_reply(c_, k.desktop, nullptr)).get());
        const QList<quint32> types = X11Connection::cardinalsOf(XcbReply<xcb_get_property_reply_t>(xcb_get_property_reply(c_, k.type, nullptr)).get());
        const QList<quint32> states = X11Connection::cardinalsOf(XcbReply<xcb_get_property_reply_t>(xcb_get_property_reply(c_, k.state, nullptr)).get());
        const std::optional<QString> title = X11WindowTitle::reply(c_, k.title, textTypes_);
        XcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(c_, k.attributes, nullptr));
        const std::optional<Geometry> g = geometryReply(k.geometry);
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
        if (has(types, ewmh_._NET_WM_WINDOW_TYPE_DESKTOP) || has(states, ewmh_._NET_WM_STATE_HIDDEN)) continue;
        const bool onCurrent = desktop.isEmpty() || desktop.first() == kAllDesktops ||
                               (!current.isEmpty() && desktop.first() == current.first());
        if (!onCurrent) continue;
        if (!g) continue;
        ServerWindow s;
        s.number = stack[i];
        s.pid = pids_.contains(stack[i]) ? pids_.value(stack[i]) : X11ClientPid::resolve(c_, stack[i], pid);
        s.layer = has(types, ewmh_._NET_WM_WINDOW_TYPE_DOCK)  ? X11WindowLayers::dock
                  : has(states, ewmh_._NET_WM_STATE_ABOVE) ? X11WindowLayers::floating
                                                            : 0;
        s.bounds = scaling.toLogical(QRectF(outerFrame(g->client, g->frameExtents, g->gtkExtents)));
        s.title = title.value_or(QString());
        list.append(s);
    }
    return list;
}

std::optional<QRectF> X11WindowControl::serverFrame(quint32 number, qint64 pid) const {
    const CallScope scope(this);
    if (pidOf(number) != pid) return std::nullopt;
    const std::optional<Geometry> g = readGeometry(number);
    if (!g) return std::nullopt;
    return screens_->scaling().toLogical(QRectF(outerFrame(g->client, g->frameExtents, g->gtkExtents)));
}

bool X11WindowControl::windowExists(quint32 number, qint64 pid) const {
    const CallScope scope(this);
    return pidOf(number) == pid;
}

// --- many apps in one pass ---

// The reads of application, isAppHidden, windows and the window reads, each as the single call
// makes it, but every request sent before the first answer is awaited.
QHash<qint64, AppReading> X11WindowControl::readApps(const QList<qint64>& pids) const {
    const CallScope scope(this);
    QHash<qint64, AppReading> apps;
    if (!c_ || xcb_connection_has_error(c_)) {
        for (qint64 pid : pids) apps.insert(pid, {});
        return apps;
    }
    const bool trusted = isTrusted();
    if (trusted) {
        // One round trip first, as each single read's check makes, so the client list is current.
        XcbReply<xcb_get_input_focus_reply_t> sync(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
        drain();
    }
    struct WindowCookies {
        xcb_window_t window;
        xcb_get_property_cookie_t state, types, transient, actions, hints;
        X11WindowTitle::Cookies title;
        std::optional<GeometryCookies> geometry;  // none when the cache holds it
    };
    struct AppCookies {
        qint64 pid;
        std::optional<std::array<xcb_get_property_cookie_t, 3>> identity;  // class, application id, machine
        QList<xcb_get_property_cookie_t> hiddenStates;  // each of its clients' states
        QList<WindowCookies> windows;
    };
    QList<AppCookies> requests;
    QSet<qint64> asked;
    for (qint64 pid : pids) {
        if (asked.contains(pid)) continue;
        asked.insert(pid);
        AppCookies app{pid, std::nullopt, {}, {}};
        for (xcb_window_t w : std::as_const(clients_)) {
            if (pid == 0 || pids_.value(w) != pid) continue;
            if (!app.identity && !apps_.contains(pid))
                app.identity = {{xcb_get_property(c_, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 65536),
                                 xcb_get_property(c_, 0, w, gtkApplicationId_, ewmh_.UTF8_STRING, 0, 65536),
                                 xcb_get_property(c_, 0, w, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 0, 65536)}};
            const xcb_get_property_cookie_t state = xcb_get_property(c_, 0, w, ewmh_._NET_WM_STATE, XCB_ATOM_ATOM, 0, 4096);
            app.hiddenStates.append(state);
            if (!trusted) continue;
            std::optional<GeometryCookies> geometry;
            if (!cache_.contains(w)) geometry = requestGeometry(w);
            app.windows.append({w, state, xcb_get_property(c_, 0, w, ewmh_._NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM, 0, 4096),
                                xcb_get_property(c_, 0, w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 4096),
                                requestAllowedActions(w),
                                xcb_get_property(c_, 0, w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 4096),
                                X11WindowTitle::request(c_, w, ewmh_._NET_WM_NAME, textTypes_), geometry});
        }
        requests.append(app);
    }
    // The stacking order rides in the same round trip as the requests above.
    QList<quint32> stack = trusted ? X11Connection::clientStacking(c_, &ewmh_, screen_->root) : QList<quint32>{};
    std::reverse(stack.begin(), stack.end());  // the property lists bottom to top

    const auto property = [this](xcb_get_property_cookie_t cookie) {
        return XcbReply<xcb_get_property_reply_t>(xcb_get_property_reply(c_, cookie, nullptr));
    };
    const ScreenScaling scaling = screens_->scaling();
    for (const AppCookies& request : std::as_const(requests)) {
        AppReading app;
        const auto known = apps_.constFind(request.pid);
        if (known != apps_.cend() && !request.hiddenStates.isEmpty()) {  // kept, and it has a client now
            app.app = *known;
        } else if (request.identity) {
            const auto wmClass = property((*request.identity)[0]), gtkId = property((*request.identity)[1]),
                       machine = property((*request.identity)[2]);
            app.app = runningApp(request.pid, X11Connection::bytesOf(wmClass.get()), X11Connection::bytesOf(gtkId.get()),
                                 X11Connection::bytesOf(machine.get()));
        }
        // Hidden when every one of its windows is minimised. A window's state is asked for once:
        // its reply serves the hidden test and its own reads.
        QHash<xcb_window_t, QList<quint32>> states;
        for (int i = 0; i < request.hiddenStates.size(); ++i) {
            const QList<quint32> state = X11Connection::cardinalsOf(property(request.hiddenStates[i]).get());
            if (i < request.windows.size()) states.insert(request.windows[i].window, state);
            app.hidden = (i == 0 || app.hidden) && has(state, ewmh_._NET_WM_STATE_HIDDEN);
        }
        QHash<xcb_window_t, WindowReading> read;
        for (const WindowCookies& k : request.windows) {
            const QList<quint32> state = states.value(k.window);
            const QList<quint32> types = X11Connection::cardinalsOf(property(k.types).get());
            const bool transient = !X11Connection::cardinalsOf(property(k.transient).get()).isEmpty();
            const auto actions = property(k.actions);
            const bool fixed = fixedSizeIn(X11Connection::cardinalsOf(property(k.hints).get()));
            const std::optional<QString> title = X11WindowTitle::reply(c_, k.title, textTypes_);
            std::optional<Geometry> g;
            if (k.geometry) {
                g = geometryReply(*k.geometry);
                if (g) keepGeometry(k.window, *g);
            } else {
                g = cache_.value(k.window);
            }
            WindowReading w;
            w.window = WindowHandle{request.pid, k.window};
            w.subrole = subroleOf(types, transient);
            w.title = title;
            if (g) w.frame = scaling.toLogical(QRectF(outerFrame(g->client, g->frameExtents, g->gtkExtents)));
            w.minimized = has(state, ewmh_._NET_WM_STATE_HIDDEN);
            w.fullScreen = has(state, ewmh_._NET_WM_STATE_FULLSCREEN);
            w.positionSettable = allows(actions.get(), ewmh_._NET_WM_ACTION_MOVE);
            w.sizeSettable = !fixed && (allows(actions.get(), ewmh_._NET_WM_ACTION_RESIZE) ||
                                        resizableOnceRestored(ewmh_, X11Connection::cardinalsOf(actions.get()), state));
            read.insert(k.window, w);
        }
        for (quint32 w : std::as_const(stack))
            if (const auto it = read.constFind(w); it != read.cend()) app.windows.append(*it);
        apps.insert(request.pid, app);
    }
    return apps;
}

quint32 X11WindowControl::pressedMouseButtons() const {
    const CallScope scope(this);
    XcbReply<xcb_query_pointer_reply_t> r(xcb_query_pointer_reply(c_, xcb_query_pointer(c_, screen_->root), nullptr));
    if (!r) return 0;
    return ((r->mask & XCB_BUTTON_MASK_1) ? 1u : 0u) | ((r->mask & XCB_BUTTON_MASK_3) ? 2u : 0u);
}

bool X11WindowControl::namesLocalProcess(qint64 pid, const QByteArray& clientMachine) {
    static const QString host = QSysInfo::machineHostName();
    if (X11ClientPid::isStandIn(pid)) return false;  // no process known here
    return clientMachine.isEmpty() || QString::fromLocal8Bit(clientMachine) == host;
}

QDateTime X11WindowControl::launchDate(qint64 pid, const QByteArray& clientMachine) {
    if (!namesLocalProcess(pid, clientMachine)) return {};
    // The app's own windows are asked about at every probe; its start never changes.
    static const qint64 ownPid = QCoreApplication::applicationPid();
    if (pid == ownPid) {
        static const QDateTime own = processStartDate(pid);
        return own;
    }
    return processStartDate(pid);
}

namespace {

// Seconds since the epoch at boot ("btime" of /proc/stat); none when it cannot be read. Read
// once: it never changes while the system runs.
std::optional<qint64> bootTimeSeconds() {
    static const std::optional<qint64> boot = []() -> std::optional<qint64> {
        QFile system(QStringLiteral("/proc/stat"));
        if (!system.open(QIODevice::ReadOnly)) return std::nullopt;
        for (const QByteArray& line : system.readAll().split('\n')) {
            if (!line.startsWith("btime ")) continue;
            bool ok = false;
            const qint64 value = line.mid(6).trimmed().toLongLong(&ok);
            return ok ? std::optional<qint64>(value) : std::nullopt;
        }
        return std::nullopt;
    }();
    return boot;
}

}  // namespace

QDateTime X11WindowControl::processStartDate(qint64 pid) {
    if (pid <= 0) return {};
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return {};
    const QByteArray line = stat.readAll();
    // The command name may hold spaces and parentheses; the fields follow its last ')'.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0) return {};
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // Field 22 of the line (start time in clock ticks since boot) is the 20th after the name.
    bool ok = false;
    const qulonglong ticks = fields.value(19).toULongLong(&ok);
    if (!ok) return {};
    const std::optional<qint64> boot = bootTimeSeconds();
    const long hz = sysconf(_SC_CLK_TCK);
    if (!boot || *boot < 0 || hz <= 0) return {};
    return QDateTime::fromMSecsSinceEpoch(*boot * 1000 + qint64(ticks * 1000 / qulonglong(hz)), Qt::UTC);
}

}  // namespace wendlow::platform::x11

#include "moc_X11WindowControl.cpp"
