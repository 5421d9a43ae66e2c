/*
 * Presents the desktops of an EWMH window manager as Spaces with IDs, lists the windows with their
 * frames and layers, and switches desktop by activating small anchor windows. An X11AnchorWindow
 * holds little more than a window id; the state behind it lives in anchors_, keyed by that id.
 * Showing an anchor as key sends an activation request, at once or when onEvent sees that the
 * window manager has taken the window on. If the anchor is bound to another desktop, pending_ can
 * hold that target until a property change or the fallback_ timer settles it. The larger queries
 * send their requests in a batch before they read replies.
 */
#include "platform/x11/X11WindowServer.h"

#include "platform/x11/X11ClientPid.h"
#include "platform/x11/X11Screens.h"
#include "platform/x11/X11SurfaceHints.h"
#include "platform/x11/X11WindowTitle.h"
#include "platform/x11/X11WindowLayers.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>
#include <QWindow>
#include <QPointer>
#include <QSysInfo>
#include <QVariantMap>

#include <xcb/xcb_icccm.h>

#include <algorithm>
#include <climits>

namespace wendlow::platform::x11 {

namespace {

// Layers as the window list reports them: normal windows 0, like the system they mimic.
constexpr int kDesktopLayer = INT_MIN + 25;

// Extra keys of the window list entries.
constexpr const char* kOnscreenKey = "kCGWindowIsOnscreen";
constexpr const char* kWorkspaceKey = "kCGWindowWorkspace";  // the Space ID of its desktop

// Atom lists are read through the same 32-bit reader as cardinals, hence the cast before the
// lookup.
bool containsAtom(const QList<quint32>& list, xcb_atom_t atom) { return list.contains(quint32(atom)); }

}  // namespace

// An anchor is a real, tiny, undecorated top-level window that skips the taskbar and pager.
// It is created at its first ordering (that gives it its number) and mapped only while it is
// ordered front: an unbound anchor stays withdrawn, so binding never shows a window on the
// current desktop nor takes focus.
class X11AnchorWindow final : public AnchorWindow {
public:
    X11AnchorWindow(X11WindowServer* server, QRect rect) : server_(server), rect_(rect) {}
    ~X11AnchorWindow() override { close(); }
    // 0 (XCB_NONE) before the first ordering and again after close().
    qint64 windowNumber() const override { return window_; }
    void orderFront() override {
        if (ensure()) server_->showAnchor(window_, false);
    }
    void makeKeyAndOrderFront() override {
        if (ensure()) server_->showAnchor(window_, true);
    }
    void orderOut() override {
        if (server_ && window_ != XCB_NONE) server_->hideAnchor(window_);
    }
    // Resetting the id makes a second close, such as the destructor's, do nothing. An ordering
    // after it creates a fresh, unbound window with a new number at the same rectangle.
    void close() override {
        if (server_ && window_ != XCB_NONE) server_->destroyAnchor(window_);
        window_ = XCB_NONE;
    }

private:
    // Creates the X window on first use. False means that there is no server any more, and the
    // ordering is then dropped.
    bool ensure() {
        if (!server_) return false;
        if (window_ == XCB_NONE) window_ = server_->createAnchor(rect_);
        return window_ != XCB_NONE;
    }
    // A guarded pointer, because an anchor can outlive the server. The server's destructor has
    // destroyed the X windows by then, and this reads null, so the calls here do nothing.
    QPointer<X11WindowServer> server_;
    QRect rect_;
    xcb_window_t window_ = XCB_NONE;
};

X11WindowServer::X11WindowServer(X11Connection* connection, X11Screens* screens, const QString& identitiesFile,
                                 QObject* parent)
    : WindowServer(parent), x_(connection), screens_(screens), identities_(identitiesFile) {
    // One shot for each switch: showAnchor starts it, and the events that settle the switch sooner
    // stop it.
    fallback_.setSingleShot(true);
    connect(&fallback_, &QTimer::timeout, this, &X11WindowServer::fallBackIfNotThere);
    connect(x_, &X11Connection::event, this, &X11WindowServer::onEvent);
}

X11WindowServer::~X11WindowServer() {
    // The windows are destroyed directly, since destroyAnchor would remove entries from the hash
    // while it is being iterated. The flush sends the requests, which otherwise wait in the output
    // buffer.
    for (auto it = anchors_.begin(); it != anchors_.end(); ++it) xcb_destroy_window(x_->xcb(), it.key());
    x_->flush();
}

// An absent count stays absent, which callers read as having no window manager to ask. A present
// one is capped, so 5000 becomes 1024 and bounds the loops that create identities.
std::optional<quint32> X11WindowServer::numberOfDesktops() const {
    auto n = x_->cardinal(x_->root(), x_->ewmh()->_NET_NUMBER_OF_DESKTOPS);
    if (n && *n > kMaxDesktops) n = kMaxDesktops;
    return n;
}

std::optional<quint32> X11WindowServer::currentDesktop() const {
    return x_->cardinal(x_->root(), x_->ewmh()->_NET_CURRENT_DESKTOP);
}

// Positions count from 0, so desktop 2 needs three identities before at(2) can be read. This may
// add identities although the method is const, which is why identities_ is mutable.
qint64 X11WindowServer::spaceIDOfDesktop(quint32 desktop) const {
    identities_.ensure(int(std::min(desktop + 1, kMaxDesktops)));
    return identities_.at(int(desktop)).id;
}

// Looks the ID up without calling ensure, so asking about an unknown Space adds no identity.
std::optional<quint32> X11WindowServer::desktopOfSpace(qint64 spaceID) const {
    const int position = identities_.positionOf(spaceID);
    if (position < 0) return std::nullopt;
    return quint32(position);
}

QList<qint64> X11WindowServer::allSpaceIDs(quint32 count) const {
    identities_.ensure(int(count));
    QList<qint64> ids;
    for (quint32 i = 0; i < count; ++i) ids.append(identities_.at(int(i)).id);
    return ids;
}

QVariant X11WindowServer::copyManagedDisplaySpaces() const {
    // Both requests go out before the first reply is awaited, so the two values cost one round
    // trip and are read close together.
    auto countCookie = x_->requestProperty(x_->root(), x_->ewmh()->_NET_NUMBER_OF_DESKTOPS, XCB_ATOM_CARDINAL);
    auto currentCookie = x_->requestProperty(x_->root(), x_->ewmh()->_NET_CURRENT_DESKTOP, XCB_ATOM_CARDINAL);
    const QList<quint32> count = X11Connection::cardinalsOf(x_->reply(countCookie).get());
    const QList<quint32> current = X11Connection::cardinalsOf(x_->reply(currentCookie).get());
    // Without a desktop count there is no window manager to ask: the call gives nothing.
    if (count.isEmpty() || count.first() == 0) return {};
    const quint32 n = std::min(count.first(), kMaxDesktops);
    // Identities must exist for all n positions before the loop reads them with at().
    identities_.ensure(int(n));

    QVariantList spaces;
    for (quint32 i = 0; i < n; ++i) {
        const X11DesktopIdentities::Identity identity = identities_.at(int(i));
        spaces.append(QVariantMap{{"ManagedSpaceID", identity.id},
                                  {"id64", identity.id},
                                  {"type", 0},
                                  {"uuid", identity.uuid}});
    }
    QVariantMap display{{"Display Identifier", screens_->primaryUUID()}, {"Spaces", spaces}};
    // A current desktop outside the list (the window manager is mid-change) is left out, so
    // the reader skips the display rather than trusting a wrong Space.
    if (!current.isEmpty() && current.first() < n) display.insert("Current Space", spaces[int(current.first())]);
    return QVariantList{display};
}

// Gives the union of the windows' Spaces, in the order in which they are first met. Two windows on
// the same desktop therefore yield one ID, and the caller can't tell which window gave which.
QVariant X11WindowServer::copySpacesForWindows(quint32 /*mask*/, const QList<qint64>& windowNumbers) const {
    const std::optional<quint32> count = numberOfDesktops();
    if (!count) return {};
    QList<xcb_get_property_cookie_t> cookies;
    for (qint64 w : windowNumbers)
        cookies.append(x_->requestProperty(xcb_window_t(w), x_->ewmh()->_NET_WM_DESKTOP, XCB_ATOM_CARDINAL));
    QVariantList result;
    auto add = [&](qint64 id) {
        if (!result.contains(QVariant(id))) result.append(id);
    };
    // Replies are matched to windows by index, so cookies holds one entry for each window number,
    // in the same order.
    for (int i = 0; i < windowNumbers.size(); ++i) {
        const QList<quint32> value = X11Connection::cardinalsOf(x_->reply(cookies[i]).get());
        std::optional<quint32> desktop;
        // The property wins over the anchor's own record; the record serves only when the property
        // is absent.
        if (!value.isEmpty()) {
            desktop = value.first();
        } else if (auto it = anchors_.constFind(xcb_window_t(windowNumbers[i])); it != anchors_.cend() && it->bound) {
            desktop = it->desktop;  // a withdrawn anchor: the window manager keeps no property for it
        }
        // A window with neither a property nor a bound record, such as one that is gone or an
        // unbound anchor, adds nothing.
        if (!desktop) continue;
        if (*desktop == kAllDesktops) {
            // A sticky window is on every desktop: with four desktops it adds four IDs. A desktop
            // number at or past the count matches neither branch and is skipped.
            for (qint64 id : allSpaceIDs(*count)) add(id);
        } else if (*desktop < *count) {
            add(spaceIDOfDesktop(*desktop));
        }
    }
    return result;
}

void X11WindowServer::addWindowsToSpaces(const QList<qint64>& windowNumbers, const QList<qint64>& spaceIDs) {
    QList<quint32> desktops;
    // Unknown Space IDs are dropped here. If none is known, the windows stay where they are.
    for (qint64 id : spaceIDs)
        if (auto d = desktopOfSpace(id)) desktops.append(*d);
    if (desktops.isEmpty()) return;
    // A window lives on one desktop or on all of them; added to every desktop it becomes sticky.
    const std::optional<quint32> count = numberOfDesktops();
    // With some but not all desktops named, the first known one is taken: Spaces of desktops 2 and
    // 3 out of four give desktop 2.
    quint32 target = desktops.first();
    // The set keeps duplicates from counting: desktop 0 named twice out of two desktops has size 1
    // and stays 0. With a single desktop the window is put on desktop 0 rather than made sticky.
    if (count && *count > 1 && quint32(QSet<quint32>(desktops.begin(), desktops.end()).size()) >= *count)
        target = kAllDesktops;
    for (qint64 w : windowNumbers) {
        auto it = anchors_.find(xcb_window_t(w));
        if (it != anchors_.end()) {
            // The record lets a hidden anchor be shown on its desktop later. bound is needed
            // beside desktop because kAllDesktops stands both for an unbound anchor and for one
            // bound to all desktops.
            it->desktop = target;
            it->bound = true;
        } else if (QWindow* own = ownWindow(xcb_window_t(w))) {
            // Our own window takes the desktop with it through every hide and show.
            own->setProperty(X11SurfaceHints::boundDesktopProperty, target);
        }
        // Runs for other clients' windows as well, which have no record here and are moved by
        // request alone.
        moveWindow(xcb_window_t(w), target);
    }
    x_->flush();
}

QWindow* X11WindowServer::ownWindow(xcb_window_t window) {
    // Qt's windows are the main thread's to touch.
    if (!qApp || QThread::currentThread() != qApp->thread()) return nullptr;
    // handle() is tested first because winId() would create the native window of a QWindow that
    // has none yet.
    for (QWindow* w : QGuiApplication::allWindows())
        if (w->handle() && xcb_window_t(w->winId()) == window) return w;
    return nullptr;
}

void X11WindowServer::removeWindowsFromSpaces(const QList<qint64>& windowNumbers, const QList<qint64>& spaceIDs) {
    // X has no window outside every desktop. An anchor becomes unbound (and withdrawn it
    // holds no desktop); another client's window keeps its desktop until it is added elsewhere.
    QSet<quint32> desktops;
    for (qint64 id : spaceIDs)
        if (auto d = desktopOfSpace(id)) desktops.insert(*d);
    for (qint64 w : windowNumbers) {
        auto it = anchors_.find(xcb_window_t(w));
        if (it == anchors_.end() || !it->bound) continue;
        // An anchor bound to another desktop than those named keeps its binding. A sticky one is
        // unbound whichever Spaces are named.
        if (it->desktop != kAllDesktops && !desktops.contains(it->desktop)) continue;
        it->bound = false;
        it->desktop = kAllDesktops;
        // moveWindow wrote this property while the anchor was withdrawn. Left in place, it would
        // still be reported by copySpacesForWindows, which trusts the property before the record.
        // On a shown anchor the property is the window manager's to keep.
        if (!it->shown) xcb_delete_property(x_->xcb(), it.key(), x_->ewmh()->_NET_WM_DESKTOP);
    }
    x_->flush();
}

// Does not flush, so a caller must do it after its last move.
void X11WindowServer::moveWindow(xcb_window_t window, quint32 desktop) {
    auto it = anchors_.constFind(window);
    if (it != anchors_.cend() && !it->shown) {
        // A withdrawn window says where it wants to be mapped itself.
        xcb_ewmh_set_wm_desktop(x_->ewmh(), window, desktop);
    } else {
        // Once a window is mapped, its desktop is the window manager's to change, so it is asked
        // with a message to the root window. The source type marks the request as coming from a
        // pager-like tool acting for the user.
        xcb_ewmh_request_change_wm_desktop(x_->ewmh(), x_->screenNumber(), window, desktop,
                                           XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
    }
}

// Lists windows front to back in two passes: the first sends the requests for all windows, the
// second reads the replies. The wait is thus about one round trip for the batch instead of one for
// each property.
QVariant X11WindowServer::copyWindowList(quint32 options) const {
    xcb_connection_t* c = x_->xcb();
    xcb_ewmh_connection_t* e = x_->ewmh();
    const X11WindowTitle::Types textTypes{e->UTF8_STRING, x_->atoms().compoundText};
    auto currentCookie = x_->requestProperty(x_->root(), e->_NET_CURRENT_DESKTOP, XCB_ATOM_CARDINAL);
    QList<quint32> stack = x_->clientStacking();
    std::reverse(stack.begin(), stack.end());  // the property lists bottom to top
    const QList<quint32> current = X11Connection::cardinalsOf(x_->reply(currentCookie).get());
    const std::optional<quint32> count = numberOfDesktops();
    const ScreenScaling scaling = screens_->scaling();

    // The append below fills this by position, so the order of the members must match the order of
    // the requests there.
    struct Cookies {
        xcb_get_property_cookie_t pid, desktop, type, state, extents;
        X11WindowTitle::Cookies title;
        xcb_get_property_cookie_t wmClass;
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t origin;
        xcb_get_window_attributes_cookie_t attributes;
    };
    QList<Cookies> cookies;
    for (quint32 w : stack) {
        cookies.append({x_->requestProperty(w, e->_NET_WM_PID, XCB_ATOM_CARDINAL),
                        x_->requestProperty(w, e->_NET_WM_DESKTOP, XCB_ATOM_CARDINAL),
                        x_->requestProperty(w, e->_NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM),
                        x_->requestProperty(w, e->_NET_WM_STATE, XCB_ATOM_ATOM),
                        x_->requestProperty(w, e->_NET_FRAME_EXTENTS, XCB_ATOM_CARDINAL),
                        X11WindowTitle::request(c, w, e->_NET_WM_NAME, textTypes),
                        x_->requestProperty(w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING),
                        xcb_get_geometry(c, w),
                        xcb_translate_coordinates(c, w, x_->root(), 0, 0),
                        xcb_get_window_attributes(c, w)});
    }

    QVariantList list;
    for (int i = 0; i < stack.size(); ++i) {
        const Cookies& k = cookies[i];
        // Every reply of a window is taken before the first continue, because a reply nobody
        // collects stays queued in the connection.
        const QList<quint32> pid = X11Connection::cardinalsOf(x_->reply(k.pid).get());
        const QList<quint32> desktop = X11Connection::cardinalsOf(x_->reply(k.desktop).get());
        const QList<quint32> types = X11Connection::cardinalsOf(x_->reply(k.type).get());
        const QList<quint32> states = X11Connection::cardinalsOf(x_->reply(k.state).get());
        const QList<quint32> extents = X11Connection::cardinalsOf(x_->reply(k.extents).get());
        const QString title = X11WindowTitle::reply(c, k.title, textTypes).value_or(QString());
        const QByteArray wmClass = X11Connection::bytesOf(x_->reply(k.wmClass).get());
        // With a null error argument xcb drops the error, so a window destroyed since the request
        // simply gives a null reply.
        XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, k.geometry, nullptr));
        XcbReply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(c, k.origin, nullptr));
        XcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(c, k.attributes, nullptr));
        if (!geometry || !origin) continue;  // the window went away meanwhile

        const bool isDesktop = containsAtom(types, e->_NET_WM_WINDOW_TYPE_DESKTOP);
        if (isDesktop && (options & WindowListOptions::ExcludeDesktopElements)) continue;
        const bool sticky = !desktop.isEmpty() && desktop.first() == kAllDesktops;
        // A window without a desktop property counts as being on the current desktop. If the
        // current desktop is unknown, a window that does name a single desktop does not.
        const bool onCurrent = sticky || desktop.isEmpty() || (!current.isEmpty() && desktop.first() == current.first());
        // Being on the current desktop is not enough: a minimized window carries the hidden state,
        // and an unmapped one is not viewable.
        const bool onScreen = onCurrent && !containsAtom(states, e->_NET_WM_STATE_HIDDEN) && attributes &&
                              attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        if ((options & WindowListOptions::OnScreenOnly) && !onScreen) continue;

        // The first match decides: a dock that is also kept above gets 20, not 3.
        int layer = 0;
        if (isDesktop)
            layer = kDesktopLayer;
        else if (containsAtom(types, e->_NET_WM_WINDOW_TYPE_DOCK))
            layer = X11WindowLayers::dock;
        else if (containsAtom(states, e->_NET_WM_STATE_ABOVE))
            layer = X11WindowLayers::floating;

        // The property holds left, right, top and bottom in that order. One with another number of
        // values is treated as having no frame.
        const int left = extents.size() == 4 ? int(extents[0]) : 0;
        const int right = extents.size() == 4 ? int(extents[1]) : 0;
        const int top = extents.size() == 4 ? int(extents[2]) : 0;
        const int bottom = extents.size() == 4 ? int(extents[3]) : 0;
        // The origin is that of the client area, so the frame is grown around it before scaling. A
        // client at (100, 130) of 800 by 600 with extents 2, 2, 28, 2 gives (98, 102) and 804 by
        // 630 device pixels.
        const QRectF frame = scaling.toLogical(QRectF(origin->dst_x - left, origin->dst_y - top,
                                                       geometry->width + left + right, geometry->height + top + bottom));
        const QVariantMap bounds{{"X", frame.x()}, {"Y", frame.y()}, {"Width", frame.width()}, {"Height", frame.height()}};
        // WM_CLASS is "instance\0class\0"; the class names the app.
        const QList<QByteArray> classParts = wmClass.split('\0');
        // A window without WM_CLASS gets an empty owner name, as value(1) falls back to an empty
        // array. Alpha is a fixed value here, not read from the window.
        QVariantMap entry{{WindowKeys::Number, qint64(stack[i])},
                          {WindowKeys::Layer, layer},
                          {WindowKeys::Bounds, bounds},
                          {WindowKeys::Name, title},
                          {WindowKeys::OwnerName, QString::fromUtf8(classParts.value(1))},
                          {WindowKeys::Alpha, 1.0},
                          {kOnscreenKey, onScreen}};
        entry.insert(WindowKeys::OwnerPID, X11ClientPid::resolve(c, stack[i], pid));
        // The key is left out for sticky windows, since one ID can't name all desktops, and for a
        // desktop at or past the count.
        if (!desktop.isEmpty() && !sticky && count && desktop.first() < *count)
            entry.insert(kWorkspaceKey, spaceIDOfDesktop(desktop.first()));
        list.append(entry);
    }
    return list;
}

std::unique_ptr<AnchorWindow> X11WindowServer::createAnchorWindow(const QRectF& contentRect) {
    return std::make_unique<X11AnchorWindow>(this, screens_->scaling().toDeviceRect(contentRect));
}

xcb_window_t X11WindowServer::createAnchor(const QRect& rect) {
    xcb_connection_t* c = x_->xcb();
    xcb_ewmh_connection_t* e = x_->ewmh();
    const xcb_window_t w = xcb_generate_id(c);
    // X refuses a window of zero width or height, so an empty rectangle becomes 1 by 1.
    const QRect r(rect.topLeft(), rect.size().expandedTo(QSize(1, 1)));
    // The values must follow the order of the mask bits: back pixel, override redirect, event
    // mask. Override redirect is 0 so that the window manager manages the window. The event mask
    // brings the reparent, map and property events that onEvent relies on.
    const quint32 values[] = {x_->screen()->black_pixel, 0,
                              XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE};
    // The protocol carries positions and sizes in 16 bits. Clamping keeps a far position such as
    // -40000 at -32768 instead of wrapping to a positive one.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, x_->root(), qint16(std::clamp(r.x(), -32768, 32767)),
                      qint16(std::clamp(r.y(), -32768, 32767)), quint16(std::min(r.width(), 65535)),
                      quint16(std::min(r.height(), 65535)), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      x_->screen()->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK,
                      values);
    const QByteArray title = QByteArrayLiteral("Wendlow");
    xcb_ewmh_set_wm_name(e, w, quint32(title.size()), title.constData());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, quint32(title.size()),
                        title.constData());
    const char wmClass[] = "wendlow\0Wendlow";
    // sizeof counts the literal's own final NUL, giving 16 bytes, so both parts are terminated as
    // WM_CLASS requires.
    xcb_icccm_set_wm_class(c, w, sizeof(wmClass), wmClass);
    const QByteArray host = QSysInfo::machineHostName().toLocal8Bit();
    // The process id set next has meaning only together with the host it belongs to.
    xcb_icccm_set_wm_client_machine(c, w, XCB_ATOM_STRING, 8, quint32(host.size()), host.constData());
    xcb_ewmh_set_wm_pid(e, w, quint32(QCoreApplication::applicationPid()));
    xcb_atom_t protocols[] = {x_->atoms().wmDeleteWindow};
    xcb_icccm_set_wm_protocols(c, w, e->WM_PROTOCOLS, 1, protocols);
    xcb_icccm_wm_hints_t hints{};
    // The input hint says that the window takes keyboard focus, which an activation needs.
    xcb_icccm_wm_hints_set_input(&hints, 1);
    xcb_icccm_wm_hints_set_normal(&hints);
    xcb_icccm_set_wm_hints(c, w, &hints);
    xcb_size_hints_t size{};
    // The 1 marks position and size as chosen by the user, which window managers tend to respect
    // over their own placement.
    xcb_icccm_size_hints_set_position(&size, 1, r.x(), r.y());
    xcb_icccm_size_hints_set_size(&size, 1, r.width(), r.height());
    xcb_icccm_set_wm_normal_hints(c, w, &size);
    xcb_atom_t type[] = {e->_NET_WM_WINDOW_TYPE_NORMAL};
    xcb_ewmh_set_wm_window_type(e, w, 1, type);
    xcb_atom_t state[] = {e->_NET_WM_STATE_SKIP_TASKBAR, e->_NET_WM_STATE_SKIP_PAGER};
    xcb_ewmh_set_wm_state(e, w, 2, state);
    // Motif hints: flags = decorations, decorations = none.
    const quint32 motif[] = {2, 0, 0, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, x_->atoms().motifHints, x_->atoms().motifHints, 32, 5, motif);
    x_->flush();
    // The new record starts unbound and not shown. showAnchor, hideAnchor and destroyAnchor ignore
    // a window that is not in this hash.
    anchors_.insert(w, Anchor{r});
    return w;
}

void X11WindowServer::showAnchor(xcb_window_t window, bool makeKey) {
    auto it = anchors_.find(window);
    if (it == anchors_.end()) return;
    // Read before anything is mapped or activated, as either may change the current desktop.
    const std::optional<quint32> current = currentDesktop();
    // Ordered front without a desktop it would appear on the current one; it waits for binding.
    if (!it->bound && !makeKey) return;
    if (!it->shown) {
        // The window manager reads this property when it takes the window on, so it must be set
        // before the map request.
        if (it->bound) xcb_ewmh_set_wm_desktop(x_->ewmh(), window, it->desktop);
        // User time 0 asks the window manager not to focus a window that is only ordered front.
        xcb_ewmh_set_wm_user_time(x_->ewmh(), window, makeKey ? x_->serverTime() : 0);
        xcb_map_window(x_->xcb(), window);
        it->shown = true;
    } else if (it->bound) {
        // Already mapped: the binding may have changed since, so the window manager is asked to
        // move it.
        moveWindow(window, it->desktop);
    }
    if (makeKey) {
        // A window manager acts on activation only for a window it manages; a window just
        // mapped is activated once the window manager has taken it on.
        fallback_.stop();
        // A newer switch replaces one still waiting, so the old target can't pull the user back.
        pending_ = {};
        // False for a sticky anchor and when the current desktop is unknown; no desktop switch is
        // then awaited.
        const bool elsewhere = it->bound && it->desktop != kAllDesktops && current && *current != it->desktop;
        // A window manager known not to follow activation to another desktop is asked for
        // the desktop first.
        if (elsewhere && !followsActivation_) requestDesktop(it->desktop);
        if (it->managed)
            requestActivation(window);
        else
            it->activateWhenManaged = true;
        if (elsewhere && followsActivation_) {
            // From here onEvent watches for the outcome, and the timer covers a window manager
            // that does nothing visible.
            pending_ = {window, it->desktop};
            fallback_.start(kActivationFallbackMs);
        }
    }
    x_->flush();
}

void X11WindowServer::requestActivation(xcb_window_t window) {
    // The message names the window that is active now, or XCB_NONE when that is unknown. The real
    // server time lets the window manager see the request as recent.
    const std::optional<quint32> active = x_->cardinal(x_->root(), x_->ewmh()->_NET_ACTIVE_WINDOW);
    xcb_ewmh_request_change_active_window(x_->ewmh(), x_->screenNumber(), window, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER,
                                          x_->serverTime(), active.value_or(XCB_NONE));
    x_->flush();
}

void X11WindowServer::hideAnchor(xcb_window_t window) {
    auto it = anchors_.find(window);
    if (it == anchors_.end() || !it->shown) return;
    // Clearing these makes the next showing wait for the window manager again. desktop and bound
    // are kept, so the anchor comes back on the same desktop.
    it->shown = false;
    it->managed = false;
    it->activateWhenManaged = false;
    // The ICCCM withdrawal: unmap, and tell the window manager with a synthetic unmap so
    // that it lets go even when it had not mapped the window yet.
    xcb_unmap_window(x_->xcb(), window);
    xcb_unmap_notify_event_t unmap{};
    unmap.response_type = XCB_UNMAP_NOTIFY;
    unmap.event = x_->root();
    unmap.window = window;
    xcb_send_event(x_->xcb(), 0, x_->root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&unmap));
    x_->flush();
}

void X11WindowServer::destroyAnchor(xcb_window_t window) {
    if (!anchors_.remove(window)) return;
    // A switch waiting on this anchor is dropped with it, so the timer can't act for a window that
    // no longer exists.
    if (pending_.window == window) {
        fallback_.stop();
        pending_ = {};
    }
    xcb_destroy_window(x_->xcb(), window);
    x_->flush();
}

bool X11WindowServer::anchorShown() const {
    return std::any_of(anchors_.cbegin(), anchors_.cend(), [](const Anchor& a) { return a.shown; });
}

void X11WindowServer::forgetWindowManager() { followsActivation_ = true; }

void X11WindowServer::requestDesktop(quint32 desktop) {
    xcb_ewmh_request_change_current_desktop(x_->ewmh(), x_->screenNumber(), desktop, x_->serverTime());
    x_->flush();
}

// Ends a waiting switch, called by the timer or by onEvent when activation has not moved the
// desktop. pending_ is copied and cleared first, so a later signal for the same switch finds
// nothing to do.
void X11WindowServer::fallBackIfNotThere() {
    if (pending_.window == XCB_NONE) return;
    const PendingSwitch p = pending_;
    pending_ = {};
    fallback_.stop();
    const std::optional<quint32> current = currentDesktop();
    if (current && *current != p.desktop) {
        // value() gives a default record for an anchor that is gone, whose shown is false, so only
        // an anchor still shown is activated.
        requestDesktop(p.desktop);
        // Once there, the anchor can take the focus its activation asked for.
        if (anchors_.value(p.window).shown) requestActivation(p.window);
    }
}

// Can be reached by several events for one showing; the managed flag lets the first one through,
// so a deferred activation is sent once. Events that arrive after hiding are ignored through
// shown.
void X11WindowServer::markManaged(xcb_window_t window) {
    auto it = anchors_.find(window);
    if (it == anchors_.end() || !it->shown || it->managed) return;
    it->managed = true;
    if (it->activateWhenManaged) {
        it->activateWhenManaged = false;
        requestActivation(window);
    }
}

void X11WindowServer::onEvent(const xcb_generic_event_t* ev) {
    // The top bit marks events sent by another client; masking it off lets them match the same
    // types.
    const int type = ev->response_type & 0x7f;
    if (type == XCB_REPARENT_NOTIFY) {
        markManaged(reinterpret_cast<const xcb_reparent_notify_event_t*>(ev)->window);
        return;
    }
    // Window managers that don't reparent are noticed by the WM_STATE they set. There is no
    // return, as the same event may also matter to a waiting switch below.
    if (type == XCB_PROPERTY_NOTIFY) {
        auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(ev);
        if (p->atom == x_->atoms().wmState && p->state == XCB_PROPERTY_NEW_VALUE) markManaged(p->window);
    }
    if (type == XCB_PROPERTY_NOTIFY && pending_.window != XCB_NONE) {
        auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(ev);
        // The event tells that the state changed but not to what, so the property is read again.
        if (p->window == pending_.window && p->atom == x_->ewmh()->_NET_WM_STATE &&
            x_->cardinals(p->window, x_->ewmh()->_NET_WM_STATE, XCB_ATOM_ATOM)
                .contains(x_->ewmh()->_NET_WM_STATE_DEMANDS_ATTENTION)) {
            // The window manager refused to follow the activation and flagged the anchor
            // instead (focus-stealing prevention across desktops): it never follows, so later
            // switches ask for the desktop directly.
            followsActivation_ = false;
            fallBackIfNotThere();
            return;
        }
        if (p->window != x_->root()) return;
        // An unreadable current desktop compares unequal to the target, so the switch goes on
        // waiting.
        if (p->atom == x_->ewmh()->_NET_CURRENT_DESKTOP && currentDesktop() == pending_.desktop) {
            pending_ = {};
            fallback_.stop();
        } else if (p->atom == x_->ewmh()->_NET_ACTIVE_WINDOW &&
                   x_->cardinal(x_->root(), x_->ewmh()->_NET_ACTIVE_WINDOW) == pending_.window) {
            // Activated without following it to its desktop: ask for the desktop now.
            fallBackIfNotThere();
        }
    } else if (type == XCB_MAP_NOTIFY) {
        // The window manager mapped an anchor after it was withdrawn (its map request was
        // still queued): withdraw it again.
        auto* m = reinterpret_cast<const xcb_map_notify_event_t*>(ev);
        auto it = anchors_.find(m->window);
        if (it == anchors_.end()) return;
        if (it->shown) {
            markManaged(m->window);
        } else {
            // hideAnchor returns early for an anchor that is not shown, so the flag is raised to
            // let the withdrawal run again.
            it->shown = true;
            hideAnchor(m->window);
        }
    }
}

}  // namespace wendlow::platform::x11

#include "moc_X11WindowServer.cpp"
