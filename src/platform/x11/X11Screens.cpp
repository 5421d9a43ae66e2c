/*
 * Keeps the list of monitors in logical coordinates, the primary one first, and answers questions
 * about the pointer, modifiers, buttons, keys and idle time. Monitors come from RandR into
 * monitors_, in device pixels, and windows that reserve screen edges are tracked in windows_.
 * publish() joins the two into screens_ and the scaling, and signals only when the list differs.
 * Events refresh one of these sources and then call publish(). X11InputState asks the server when
 * questioned and converts the pointer position with the scaling of the Screens it was given.
 */
#include "platform/x11/X11Screens.h"

#include "platform/KeyCodes.h"
#include "platform/x11/X11GlobalInputMonitor.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <climits>
#include <optional>

#include <xcb/randr.h>
#include <xcb/screensaver.h>

namespace wendlow::platform::x11 {

namespace {

// Namespace of the UUIDs this app derives for monitors.
const QUuid kMonitorNamespace(QStringLiteral("15481485-1e70-490c-9f78-9881b7f699ef"));

// Order counts: the same monitors with another one first are a change, since the first is the main
// display. A field left out of this comparison would change without a signal.
bool sameScreens(const QList<ScreenInfo>& a, const QList<ScreenInfo>& b) {
    if (a.size() != b.size()) return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a[i].displayNumber != b[i].displayNumber || a[i].uuid != b[i].uuid || a[i].name != b[i].name ||
            a[i].vendorID != b[i].vendorID || a[i].modelID != b[i].modelID || a[i].serialNumber != b[i].serialNumber ||
            a[i].frame != b[i].frame || a[i].visibleFrame != b[i].visibleFrame || a[i].scale != b[i].scale)
            return false;
    }
    return true;
}

// The scale Qt draws the monitor at: its screen of that name, else the one at the same
// corner (Qt keeps each screen's top-left in device pixels); 1 where Qt draws elsewhere.
double qtScale(const QString& name, const QRect& device) {
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return 1;
    const QList<QScreen*> all = QGuiApplication::screens();
    for (QScreen* q : all)
        if (q->name() == name) return q->devicePixelRatio();
    for (QScreen* q : all)
        if (q->geometry().topLeft() == device.topLeft()) return q->devicePixelRatio();
    // A single Qt screen is taken even when neither its name nor its corner matches; among several
    // there is no telling which one is meant.
    return all.size() == 1 ? all.first()->devicePixelRatio() : 1;
}

// What a monitor is identified by: its name and its raw EDID, which stays empty when the output
// gives none.
struct OutputFacts {
    QString name;
    QByteArray edid;
};

}  // namespace

X11Screens::X11Screens(X11Connection* connection, QObject* parent) : Screens(parent), x_(connection) {
    xcb_connection_t* c = x_->xcb();
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_randr_id);
    if (ext && ext->present) {
        XcbReply<xcb_randr_query_version_reply_t> v(
            xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr));
        // Below RandR 1.2 there are no outputs to read, so the extension is left unused.
        if (v && (v->major_version > 1 || v->minor_version >= 2)) {
            randrEventBase_ = ext->first_event;
            // A major version above 1 is stored as minor 5, so that readMonitors() can choose its
            // requests by the minor number alone.
            randrMinor_ = v->major_version > 1 ? 5 : int(v->minor_version);
            // Events are selected before the first reading, so the server also reports a change
            // that falls between the two.
            xcb_randr_select_input(c, x_->root(),
                                   XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE |
                                       XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE | XCB_RANDR_NOTIFY_MASK_OUTPUT_PROPERTY);
        }
    }
    // publish() combines monitors and struts, so both are read before it runs, and events are
    // connected only once this state is filled.
    monitors_ = readMonitors();
    syncWindows();
    publish();
    connect(x_, &X11Connection::event, this, &X11Screens::onEvent);
    // Qt learns of monitors on its own connection, maybe after us: its screens' scales are
    // read again when it adds or drops one.
    if (qGuiApp) {
        const auto reread = [this] {
            monitors_ = readMonitors();
            publish();
        };
        connect(qGuiApp, &QGuiApplication::screenAdded, this, reread);
        connect(qGuiApp, &QGuiApplication::screenRemoved, this, reread);
    }
}

ScreenScaling X11Screens::scaling() const {
    // Hands out a copy under the lock, so another thread can ask while publish() replaces the
    // scaling.
    QMutexLocker lock(&scalingLock_);
    return scaling_;
}

// A version 5 UUID is a hash of namespace and identity, so the same output name and EDID give the
// same UUID in every run, and another output gives another. The zero byte keeps the parts apart:
// "AB" with "C" must differ from "A" with "BC". Changing the namespace or this layout changes the
// UUID of every monitor.
QString X11Screens::monitorUUID(const QString& outputName, const QByteArray& edid) {
    QByteArray identity = outputName.toUtf8();
    identity.append('\0');
    identity.append(edid);
    return QUuid::createUuidV5(kMonitorNamespace, identity).toString(QUuid::WithoutBraces).toUpper();
}

void X11Screens::readEdidIdentity(const QByteArray& edid, ScreenInfo* screen) {
    static const QByteArray header = QByteArray::fromHex("00ffffffffffff00");
    screen->vendorID = screen->modelID = screen->serialNumber = 0;
    // Data that is too short or lacks the EDID header leaves all three numbers at 0.
    if (edid.size() < 16 || !edid.startsWith(header)) return;
    // The byte is made unsigned before it is widened; a signed one of 0x80 or more would fill the
    // higher bits with ones.
    const auto byte = [&](int i) { return quint32(quint8(edid[i])); };
    // The vendor is stored high byte first, the model and serial number low byte first: bytes 10
    // AC give vendor 0x10AC, while bytes 34 12 give model 0x1234.
    screen->vendorID = byte(8) << 8 | byte(9);
    screen->modelID = byte(10) | byte(11) << 8;
    screen->serialNumber = byte(12) | byte(13) << 8 | byte(14) << 16 | byte(15) << 24;
}

std::optional<quint32> X11Screens::mainDisplayID() const {
    if (screens_.isEmpty()) return std::nullopt;
    return screens_.first().displayNumber;
}

QString X11Screens::primaryUUID() const {
    if (!screens_.isEmpty()) return screens_.first().uuid;
    return monitorUUID(QStringLiteral("X11 screen"), {});
}

void X11Screens::onEvent(const xcb_generic_event_t* e) {
    // The top bit marks events that a client sent; without it they are handled like the server's
    // own.
    const int type = e->response_type & 0x7f;
    if (randrEventBase_ >= 0 && (type == randrEventBase_ + XCB_RANDR_SCREEN_CHANGE_NOTIFY ||
                                 type == randrEventBase_ + XCB_RANDR_NOTIFY)) {
        // One change can bring several of these notices. Each leads to a full reading, and
        // publish() stays silent when the result is the same.
        monitors_ = readMonitors();
        publish();
        return;
    }
    switch (type) {
    case XCB_PROPERTY_NOTIFY: {
        auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
        xcb_ewmh_connection_t* ewmh = x_->ewmh();
        if (p->window == x_->root()) {
            if (p->atom == ewmh->_NET_CLIENT_LIST) {
                syncWindows();
                publish();
            } else if (p->atom == ewmh->_NET_WORKAREA || p->atom == ewmh->_NET_CURRENT_DESKTOP) {
                // Only read again when no strut decides the visible frames.
                workAreaKnown_ = false;
                publish();
            }
        } else if (p->atom == ewmh->_NET_WM_STRUT_PARTIAL || p->atom == ewmh->_NET_WM_STRUT) {
            // Only tracked windows matter here. The strut is read again under the same managed
            // flag, and a deleted property clears it.
            const auto it = windows_.constFind(p->window);
            if (it == windows_.cend()) return;
            readWindows({p->window}, it->managed);
            publish();
        }
        return;
    }
    case XCB_MAP_NOTIFY:
    case XCB_UNMAP_NOTIFY: {
        // Followed for unlisted docks only (the list says when a managed one comes or goes).
        const xcb_window_t w = type == XCB_MAP_NOTIFY ? reinterpret_cast<const xcb_map_notify_event_t*>(e)->window
                                                      : reinterpret_cast<const xcb_unmap_notify_event_t*>(e)->window;
        const auto it = windows_.find(w);
        // A window without a strut can be skipped, because readWindows() asks for its map state
        // anew when it gains one.
        if (it == windows_.end() || it->managed || !it->strut) return;
        it->viewable = type == XCB_MAP_NOTIFY;
        publish();
        return;
    }
    case XCB_DESTROY_NOTIFY:
        // Forgetting the window also forgets that it was watched, so a later window with the same
        // ID has its events selected afresh.
        if (windows_.remove(reinterpret_cast<const xcb_destroy_notify_event_t*>(e)->window) > 0) publish();
        return;
    default:
        return;
    }
}

void X11Screens::refresh() {
    monitors_ = readMonitors();
    // With no window known, syncWindows() takes all of them for new and reads every strut again.
    windows_.clear();
    syncWindows();
    workAreaKnown_ = false;
    publish();
}

void X11Screens::publish() {
    const QList<Strut> held = struts();
    // The work area matters only while no strut is held, and is then asked once, until an event or
    // refresh() clears workAreaKnown_.
    if (held.isEmpty() && !workAreaKnown_) {
        workArea_ = currentWorkArea();
        workAreaKnown_ = true;
    }
    const QSize root(x_->screen()->width_in_pixels, x_->screen()->height_in_pixels);
    QList<ScreenScaling::Area> areas;
    for (const ScreenInfo& s : monitors_) areas.append({s.frame.toRect(), s.scale});
    const ScreenScaling scaling(areas);
    {
        // The lock covers only the assignment. The scaling is stored before the signal, so a
        // receiver that converts coordinates already uses the one that belongs to the new list.
        QMutexLocker lock(&scalingLock_);
        scaling_ = scaling;
    }
    // The conversion works on a copy: monitors_ has to stay in device pixels, or the next
    // publish() would scale it twice.
    QList<ScreenInfo> now = monitors_;
    for (ScreenInfo& s : now) {
        const QRect frame = s.frame.toRect();
        // Struts tell each monitor its own panels. Without any, the window manager's work
        // area (one rectangle over all monitors) is the best there is: each monitor keeps its
        // part of it.
        const QRect visible = !held.isEmpty()       ? workAreaOf(frame, held, root)
                              : workArea_.isValid() ? frame.intersected(workArea_)
                                                    : QRect();
        // When nothing is known, or the reserved edges leave no room, the whole monitor counts as
        // visible.
        s.visibleFrame = scaling.toLogical(visible.isEmpty() ? QRectF(frame) : QRectF(visible));
        s.frame = scaling.toLogical(s.frame);
    }
    if (sameScreens(now, screens_)) return;
    // The list is replaced before the signal, so receivers that ask back get the new one.
    screens_ = std::move(now);
    emit screensChanged();
}

QRect X11Screens::currentWorkArea() {
    auto desktop = x_->requestProperty(x_->root(), x_->ewmh()->_NET_CURRENT_DESKTOP, XCB_ATOM_CARDINAL);
    auto area = x_->requestProperty(x_->root(), x_->ewmh()->_NET_WORKAREA, XCB_ATOM_CARDINAL);
    const QList<quint32> current = X11Connection::cardinalsOf(x_->reply(desktop).get());
    const QList<quint32> areas = X11Connection::cardinalsOf(x_->reply(area).get());
    // The property holds x, y, width and height for each desktop in turn: desktop 2 starts at
    // element 8 and needs a list of at least 12. An unknown desktop is read as the first, and a
    // list that is too short gives a null rectangle, which publish() ignores.
    const qsizetype i = current.isEmpty() ? 0 : qsizetype(current.first()) * 4;
    if (i + 4 > areas.size()) return {};
    return QRect(int(areas[i]), int(areas[i + 1]), int(areas[i + 2]), int(areas[i + 3]));
}

// A strut holds the depths reserved at the left, right, top and bottom, then a start and an end
// along each edge in the same order, so the bottom edge, number 3, has its range at 10 and 11. The
// partial form is preferred; the plain one is used when the partial form does not have 12 numbers
// or does not fit the root.
std::optional<X11Screens::Strut> X11Screens::strutOf(const QList<quint32>& partial, const QList<quint32>& plain,
                                                    QSize root) {
    const auto fits = [&](const Strut& s) {
        // The comparison is unsigned, so a negative depth is refused as well: -1 arrives as
        // 4294967295. workAreaOf() relies on this when it turns the depths into int.
        const quint32 w = quint32(root.width()), h = quint32(root.height());
        if (s[0] > w || s[1] > w || s[2] > h || s[3] > h) return false;
        // Each reserved edge spans a range along it that starts no later than it ends.
        for (int edge = 0; edge < 4; ++edge)
            if (s[edge] > 0 && s[4 + 2 * edge] > s[5 + 2 * edge]) return false;
        return true;
    };
    if (partial.size() == 12) {
        Strut s;
        std::copy(partial.begin(), partial.end(), s.begin());
        if (fits(s)) return s;
    }
    if (plain.size() == 4) {
        // The plain form names no ranges, so each edge is reserved over its full length: on a root
        // of 1920 by 1080, the sides run from 0 to 1079 and top and bottom from 0 to 1919. The
        // lower bound of 0 keeps an empty root from wrapping around.
        const quint32 bottomY = quint32(std::max(root.height() - 1, 0));
        const quint32 rightX = quint32(std::max(root.width() - 1, 0));
        const Strut s{plain[0], plain[1], plain[2], plain[3], 0, bottomY, 0, bottomY, 0, rightX, 0, rightX};
        if (fits(s)) return s;
    }
    return std::nullopt;
}

// Depths count from the edges of the root, not of the monitor. On a root of 3840 by 1080 with two
// monitors side by side, a bottom strut of 40 over x 0 to 1919 forms a strip from y 1040 that
// meets the left monitor only. Its last row becomes 1080 - 40 - 1 = 1039, and the right monitor
// keeps its full height.
QRect X11Screens::workAreaOf(const QRect& monitor, const QList<Strut>& struts, QSize root) {
    QRect area = monitor;
    // Both ends belong to the range, so 0 to 1919 is 1920 long. The sum is done in 64 bits and
    // capped, since an end of 4294967295 would overflow an int.
    const auto span = [](quint32 start, quint32 end) { return int(qMin<qint64>(qint64(end) - start + 1, INT_MAX)); };
    // Struts on the same edge do not add up: each is measured from the root's edge, so the deepest
    // one decides.
    for (const Strut& s : struts) {
        const int left = int(s[0]), right = int(s[1]), top = int(s[2]), bottom = int(s[3]);
        if (left > 0 && QRect(0, int(s[4]), left, span(s[4], s[5])).intersects(monitor))
            area.setLeft(std::max(area.left(), left));
        if (right > 0 && QRect(root.width() - right, int(s[6]), right, span(s[6], s[7])).intersects(monitor))
            area.setRight(std::min(area.right(), root.width() - right - 1));
        if (top > 0 && QRect(int(s[8]), 0, span(s[8], s[9]), top).intersects(monitor))
            area.setTop(std::max(area.top(), top));
        if (bottom > 0 && QRect(int(s[10]), root.height() - bottom, span(s[10], s[11]), bottom).intersects(monitor))
            area.setBottom(std::min(area.bottom(), root.height() - bottom - 1));
    }
    return area;
}

void X11Screens::syncWindows() {
    xcb_connection_t* c = x_->xcb();
    // The managed windows, plus docks that stay outside the window manager's list (those
    // are the root's own mapped children).
    auto listCookie = x_->requestProperty(x_->root(), x_->ewmh()->_NET_CLIENT_LIST, XCB_ATOM_WINDOW);
    const xcb_query_tree_cookie_t treeCookie = xcb_query_tree(c, x_->root());
    QSet<xcb_window_t> present;
    QList<xcb_window_t> newManaged, newUnmanaged;
    // A window that is known but was unmanaged until now is read again as managed; the loop over
    // the root's children does the reverse.
    for (quint32 w : X11Connection::cardinalsOf(x_->reply(listCookie).get())) {
        present.insert(w);
        const auto it = windows_.find(w);
        if (it == windows_.end() || !it->managed) newManaged.append(w);
    }
    XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, treeCookie, nullptr));
    if (tree) {
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0, n = xcb_query_tree_children_length(tree.get()); i < n; ++i) {
            const xcb_window_t w = children[i];
            // A managed window without a frame is also a child of the root; the window manager's
            // list takes precedence.
            if (present.contains(w)) continue;
            present.insert(w);
            const auto it = windows_.find(w);
            if (it == windows_.end() || it->managed) newUnmanaged.append(w);
        }
    }
    // Windows in neither list are dropped, and with them their struts.
    windows_.removeIf([&](QHash<xcb_window_t, KnownWindow>::iterator it) { return !present.contains(it.key()); });
    readWindows(newManaged, true);
    readWindows(newUnmanaged, false);
}

void X11Screens::readWindows(const QList<xcb_window_t>& windows, bool managed) {
    xcb_ewmh_connection_t* ewmh = x_->ewmh();
    // The requests for one window. Those for all windows are sent before any reply is awaited, so
    // a long list costs about one round trip.
    struct Pending {
        xcb_window_t window;
        xcb_get_property_cookie_t partial, plain, type;
    };
    QList<Pending> pending;
    pending.reserve(windows.size());
    for (xcb_window_t w : windows)
        pending.append({w, x_->requestProperty(w, ewmh->_NET_WM_STRUT_PARTIAL, XCB_ATOM_CARDINAL),
                        x_->requestProperty(w, ewmh->_NET_WM_STRUT, XCB_ATOM_CARDINAL),
                        x_->requestProperty(w, ewmh->_NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM)});
    const QSize root(x_->screen()->width_in_pixels, x_->screen()->height_in_pixels);
    for (const Pending& p : pending) {
        auto partial = x_->reply(p.partial);
        auto plain = x_->reply(p.plain);
        const QList<quint32> types = X11Connection::cardinalsOf(x_->reply(p.type).get());
        // A property that is set but unusable still counts here, so the window is watched for a
        // later correction even though strutOf() yields nothing.
        const bool holdsStrut = (partial && partial->type != XCB_ATOM_NONE) || (plain && plain->type != XCB_ATOM_NONE);
        // This adds an entry for windows without a strut too, which keeps syncWindows() from
        // asking about them each time the list changes.
        KnownWindow& known = windows_[p.window];
        known.managed = managed;
        known.strut = holdsStrut ? strutOf(X11Connection::cardinalsOf(partial.get()),
                                           X11Connection::cardinalsOf(plain.get()), root)
                                 : std::nullopt;
        // A dock may set or change its strut later; only those windows are watched. An
        // unlisted one is also followed as it maps, unmaps and goes.
        if (!known.watched && (holdsStrut || types.contains(ewmh->_NET_WM_WINDOW_TYPE_DOCK))) {
            x_->selectEvents(p.window, XCB_EVENT_MASK_PROPERTY_CHANGE |
                                           (managed ? 0u : quint32(XCB_EVENT_MASK_STRUCTURE_NOTIFY)));
            known.watched = true;
        }
        // The map state costs a round trip, so it is asked only for an unmanaged window with a
        // strut. That happens after its events were selected, so a change in between is still
        // reported.
        known.viewable = managed || !known.strut || viewable(p.window);
    }
}

bool X11Screens::viewable(xcb_window_t window) {
    xcb_connection_t* c = x_->xcb();
    XcbReply<xcb_get_window_attributes_reply_t> a(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
}

QList<X11Screens::Strut> X11Screens::struts() const {
    QList<Strut> held;
    // The hash has no fixed order, which does not matter, as workAreaOf() gives the same result
    // for any order.
    for (const KnownWindow& w : windows_)
        if (w.strut && w.viewable) held.append(*w.strut);
    return held;
}

// Reads the monitors in device pixels by the best means there is: the monitor list of RandR 1.5,
// else the outputs that a CRTC drives, else the whole X screen as one monitor. The result
// therefore has at least one entry.
QList<ScreenInfo> X11Screens::readMonitors() {
    xcb_connection_t* c = x_->xcb();
    struct Monitor {
        QRect frame;
        bool primary = false;
        xcb_randr_output_t output = XCB_NONE;
        QString fallbackName;
        std::optional<xcb_get_atom_name_cookie_t> nameAsked;
    };
    QList<Monitor> monitors;

    if (randrMinor_ >= 5) {
        // The last argument asks for active monitors only.
        XcbReply<xcb_randr_get_monitors_reply_t> r(
            xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, x_->root(), 1), nullptr));
        if (r) {
            for (auto it = xcb_randr_get_monitors_monitors_iterator(r.get()); it.rem; xcb_randr_monitor_info_next(&it)) {
                Monitor m;
                m.frame = QRect(it.data->x, it.data->y, it.data->width, it.data->height);
                m.primary = it.data->primary;
                // A monitor can span several outputs; the first one supplies its name and EDID.
                if (xcb_randr_monitor_info_outputs_length(it.data) > 0)
                    m.output = xcb_randr_monitor_info_outputs(it.data)[0];
                // The reply is collected further down. This name is used only when the output does
                // not give its own.
                m.nameAsked = xcb_get_atom_name(c, it.data->name);
                monitors.append(m);
            }
        }
    } else if (randrMinor_ >= 2) {
        XcbReply<xcb_randr_get_screen_resources_current_reply_t> res(xcb_randr_get_screen_resources_current_reply(
            c, xcb_randr_get_screen_resources_current(c, x_->root()), nullptr));
        XcbReply<xcb_randr_get_output_primary_reply_t> primary(
            xcb_randr_get_output_primary_reply(c, xcb_randr_get_output_primary(c, x_->root()), nullptr));
        if (res) {
            const xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(res.get());
            const int n = xcb_randr_get_screen_resources_current_outputs_length(res.get());
            for (int i = 0; i < n; ++i) {
                XcbReply<xcb_randr_get_output_info_reply_t> info(xcb_randr_get_output_info_reply(
                    c, xcb_randr_get_output_info(c, outputs[i], res->config_timestamp), nullptr));
                // An output can be connected and still switched off; it then has no CRTC and shows
                // nothing.
                if (!info || info->crtc == XCB_NONE || info->connection != XCB_RANDR_CONNECTION_CONNECTED) continue;
                XcbReply<xcb_randr_get_crtc_info_reply_t> crtc(xcb_randr_get_crtc_info_reply(
                    c, xcb_randr_get_crtc_info(c, info->crtc, res->config_timestamp), nullptr));
                if (!crtc || crtc->width == 0 || crtc->height == 0) continue;
                Monitor m;
                m.frame = QRect(crtc->x, crtc->y, crtc->width, crtc->height);
                m.output = outputs[i];
                m.primary = primary && primary->output == outputs[i];
                monitors.append(m);
            }
        }
    }
    if (monitors.isEmpty()) {
        Monitor m;
        m.frame = QRect(0, 0, x_->screen()->width_in_pixels, x_->screen()->height_in_pixels);
        m.primary = true;
        m.fallbackName = QStringLiteral("X11 screen %1").arg(x_->screenNumber());
        monitors.append(m);
    }

    // Every monitor's output name and EDID are asked before any answer is waited for.
    struct Asked {
        xcb_randr_get_output_info_cookie_t info;
        xcb_randr_get_output_property_cookie_t edid;
    };
    QList<std::optional<Asked>> asked;
    asked.reserve(monitors.size());
    for (const Monitor& m : std::as_const(monitors)) {
        // The empty entry keeps `asked` in step with `monitors`, as both are read by the same
        // index below.
        if (m.output == XCB_NONE) {
            asked.append(std::nullopt);
            continue;
        }
        // The length of 256 counts units of 4 bytes, so up to 1024 bytes of EDID come back.
        asked.append(Asked{xcb_randr_get_output_info(c, m.output, XCB_CURRENT_TIME),
                           xcb_randr_get_output_property(c, m.output, x_->atoms().edid, XCB_ATOM_ANY, 0, 256, 0, 0)});
    }

    QList<ScreenInfo> list;
    int primaryIndex = -1;
    for (qsizetype i = 0; i < monitors.size(); ++i) {
        Monitor& m = monitors[i];
        if (m.nameAsked) {
            XcbReply<xcb_get_atom_name_reply_t> name(xcb_get_atom_name_reply(c, *m.nameAsked, nullptr));
            if (name)
                m.fallbackName = QString::fromUtf8(xcb_get_atom_name_name(name.get()),
                                                   xcb_get_atom_name_name_length(name.get()));
        }
        OutputFacts facts{m.fallbackName, {}};
        if (asked[i]) {
            XcbReply<xcb_randr_get_output_info_reply_t> info(xcb_randr_get_output_info_reply(c, asked[i]->info, nullptr));
            if (info)
                facts.name = QString::fromUtf8(reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.get())),
                                               xcb_randr_get_output_info_name_length(info.get()));
            XcbReply<xcb_randr_get_output_property_reply_t> edid(
                xcb_randr_get_output_property_reply(c, asked[i]->edid, nullptr));
            if (edid && edid->num_items > 0)
                facts.edid = QByteArray(reinterpret_cast<const char*>(xcb_randr_get_output_property_data(edid.get())),
                                        xcb_randr_get_output_property_data_length(edid.get()));
        }
        ScreenInfo s;
        // Without an output, the position in the list serves as the number, counted from 1.
        s.displayNumber = m.output != XCB_NONE ? m.output : quint32(list.size() + 1);
        s.name = facts.name;
        s.uuid = monitorUUID(facts.name, facts.edid);
        readEdidIdentity(facts.edid, &s);
        s.frame = m.frame;
        s.visibleFrame = m.frame;
        s.scale = qtScale(facts.name, m.frame);
        // If several monitors claim to be primary, the first one wins.
        if (m.primary && primaryIndex < 0) primaryIndex = int(list.size());
        list.append(s);
    }
    // mainDisplayID() and primaryUUID() take the first entry for the primary monitor. The others
    // keep their order: with the primary last, A B C becomes C A B.
    if (primaryIndex > 0) list.move(primaryIndex, 0);
    return list;
}

X11InputState::X11InputState(X11Connection* connection, const Screens* screens, QObject* parent)
    : InputState(parent), x_(connection), screens_(screens) {
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(x_->xcb(), &xcb_screensaver_id);
    hasScreenSaver_ = ext && ext->present;
}

QPointF X11InputState::mouseLocation() const {
    XcbReply<xcb_query_pointer_reply_t> r(
        xcb_query_pointer_reply(x_->xcb(), xcb_query_pointer(x_->xcb(), x_->root()), nullptr));
    // A failed query gives the point (0, 0), which callers cannot tell from a pointer in that
    // corner.
    return r ? screens_->scaling().toLogical(QPointF(r->root_x, r->root_y)) : QPointF();
}

// Translates the X modifier mask: 0x41, Mod4 with Shift, becomes Command and Shift. Other bits,
// such as Caps Lock, are left out so that they do not affect a comparison.
quint32 X11InputState::modifiersFromState(quint16 state) {
    quint32 m = 0;
    if (state & XCB_MOD_MASK_4) m |= Modifier::Command;
    if (state & XCB_MOD_MASK_SHIFT) m |= Modifier::Shift;
    if (state & XCB_MOD_MASK_1) m |= Modifier::Option;
    if (state & XCB_MOD_MASK_CONTROL) m |= Modifier::Control;
    return m;
}

quint32 X11InputState::modifierFlags() const {
    XcbReply<xcb_query_pointer_reply_t> r(
        xcb_query_pointer_reply(x_->xcb(), xcb_query_pointer(x_->xcb(), x_->root()), nullptr));
    return r ? modifiersFromState(r->mask) : 0;
}

quint32 X11InputState::pressedMouseButtons() const {
    XcbReply<xcb_query_pointer_reply_t> r(
        xcb_query_pointer_reply(x_->xcb(), xcb_query_pointer(x_->xcb(), x_->root()), nullptr));
    if (!r) return 0;
    quint32 buttons = 0;
    // X counts the right button as 3 and the middle one as 2. The result has bit 0 for left and
    // bit 1 for right; the middle button is not reported.
    if (r->mask & XCB_BUTTON_MASK_1) buttons |= 1;
    if (r->mask & XCB_BUTTON_MASK_3) buttons |= 2;
    return buttons;
}

double X11InputState::secondsSinceLastInput() const {
    // Without the extension, or when the query fails, the answer is 0, as if input had come just
    // now.
    if (!hasScreenSaver_) return 0;
    XcbReply<xcb_screensaver_query_info_reply_t> r(
        xcb_screensaver_query_info_reply(x_->xcb(), xcb_screensaver_query_info(x_->xcb(), x_->root()), nullptr));
    return r ? r->ms_since_user_input / 1000.0 : 0;
}

bool X11InputState::isKeyDown(quint16 keyCode) const {
    const KeyPosition* key = keyPosition(keyCode);
    if (!key) return false;
    // X key codes are the evdev codes plus 8, and the reply holds one bit for each of 256 codes:
    // evdev code 30 becomes 38, which is bit 6 of byte 4.
    const int code = key->evdevCode + 8;
    if (code > 255) return false;
    XcbReply<xcb_query_keymap_reply_t> r(xcb_query_keymap_reply(x_->xcb(), xcb_query_keymap(x_->xcb()), nullptr));
    return r && (r->keys[code / 8] & (1 << (code % 8)));
}

// Prefers the time the key monitor saw and falls back on the general idle time when there is no
// monitor or it has seen no key. With a key seen 9 seconds ago and input 2 seconds ago, the answer
// is 9 while keys are being watched and 2 otherwise.
double X11InputState::secondsSinceLastKeyDown() const {
    const double idle = secondsSinceLastInput();
    const std::optional<qint64> seen = keyMonitor_ ? keyMonitor_->msSinceLastKeyDown() : std::nullopt;
    if (!seen.has_value()) return idle;
    const double ago = double(seen.value_or(0)) / 1000.0;
    // A key may have been pressed unseen since: no longer ago than the last input.
    return keyMonitor_->watchingKeys() ? ago : std::min(ago, idle);
}

}  // namespace wendlow::platform::x11

#include "moc_X11Screens.cpp"
