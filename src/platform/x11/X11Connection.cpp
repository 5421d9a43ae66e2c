/*
 * Opens a connection to the X server and turns its replies and events into Qt values and signals.
 * open() finds the screen, interns the atoms, makes the timestamp window and starts listening.
 * Events reach handle() through dispatchPending(), which the socket notifier, the event loop about
 * to block and the end of a hold all call. serverTime() also takes events from xcb's queue and
 * parks those it does not want in stash_, which is emptied before newer events are read. Once
 * checkError() finds the connection broken, no more events are handled.
 */
#include "platform/x11/X11Connection.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QHash>
#include <QSocketNotifier>
#include <QThread>

#include <xcb/randr.h>
#include <xcb/res.h>
#include <xcb/screensaver.h>
#include <xcb/xfixes.h>
#include <xcb/xinput.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace wendlow::platform::x11 {

std::unique_ptr<X11Connection> X11Connection::open(const QString& displayName, QString* error) {
    std::unique_ptr<X11Connection> self(new X11Connection);
    const QByteArray name = displayName.toLocal8Bit();
    self->c_ = xcb_connect(name.isEmpty() ? nullptr : name.constData(), &self->screenNumber_);
    self->displayName_ = displayName.isEmpty() ? qEnvironmentVariable("DISPLAY") : displayName;
    // xcb_connect() returns an object even when it fails, so the error has to be asked for. On an
    // early return the destructor disconnects that object.
    if (!self->c_ || xcb_connection_has_error(self->c_)) {
        if (error) *error = QStringLiteral("cannot connect to the X display \"%1\"").arg(self->displayName_);
        return nullptr;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(self->c_));
    // The screen number comes from the display name: ":0.1" gives 1, so one step is taken. If the
    // server has fewer screens, the iterator runs out and rem is 0.
    for (int i = 0; it.rem && i < self->screenNumber_; ++i) xcb_screen_next(&it);
    if (!it.rem) {
        if (error) *error = QStringLiteral("the X display \"%1\" has no screen").arg(self->displayName_);
        return nullptr;
    }
    self->screen_ = it.data;

    // The extensions the desktop's parts ask about, asked all at once here: each answer is
    // then at hand rather than a round trip of its own while the start waits.
    for (xcb_extension_t* extension :
         {&xcb_randr_id, &xcb_xfixes_id, &xcb_input_id, &xcb_test_id, &xcb_res_id, &xcb_screensaver_id})
        xcb_prefetch_extension_data(self->c_, extension);
    xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(self->c_, &self->ewmh_);
    // Held in a variable because named[] below keeps a bare pointer to its characters, which must
    // last until the requests are made.
    const QByteArray compositorSelection = "_NET_WM_CM_S" + QByteArray::number(self->screenNumber_);
    struct Named {
        xcb_atom_t* atom;
        const char* name;
    };
    const Named named[] = {{&self->atoms_.wmState, "WM_STATE"},
                           {&self->atoms_.wmDeleteWindow, "WM_DELETE_WINDOW"},
                           {&self->atoms_.motifHints, "_MOTIF_WM_HINTS"},
                           {&self->atoms_.gtkApplicationId, "_GTK_APPLICATION_ID"},
                           {&self->atoms_.timestamp, "_WENDLOW_TIMESTAMP"},
                           {&self->atoms_.edid, "EDID"},
                           {&self->atoms_.compoundText, "COMPOUND_TEXT"},
                           {&self->atoms_.compositorSelection, compositorSelection.constData()},
                           {&self->atoms_.compositorShadow, "_COMPTON_SHADOW"}};
    // Cookie i belongs to named[i]. All requests go out before the first reply is read, so the
    // atoms share one wait instead of taking a round trip each.
    xcb_intern_atom_cookie_t asked[std::size(named)];
    for (size_t i = 0; i < std::size(named); ++i)
        asked[i] = xcb_intern_atom(self->c_, 0, quint16(std::strlen(named[i].name)), named[i].name);
    if (!cookies || !xcb_ewmh_init_atoms_replies(&self->ewmh_, cookies, nullptr)) {
        for (const xcb_intern_atom_cookie_t& cookie : asked) xcb_discard_reply(self->c_, cookie.sequence);
        if (error) *error = QStringLiteral("the X display \"%1\" does not answer").arg(self->displayName_);
        return nullptr;
    }
    // Set only after a complete init, since the destructor takes it as leave to wipe ewmh_.
    self->ewmhReady_ = true;
    for (size_t i = 0; i < std::size(named); ++i) {
        // An atom that could not be had becomes XCB_ATOM_NONE, which X11Capabilities tests before
        // it asks about the compositor's selection.
        XcbReply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(self->c_, asked[i], nullptr));
        *named[i].atom = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // The root's property changes carry the desktops, the active window and the work area.
    const quint32 rootMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(self->c_, self->root(), XCB_CW_EVENT_MASK, &rootMask);
    // A private, never mapped window whose property changes give server timestamps.
    self->timeWindow_ = xcb_generate_id(self->c_);
    const quint32 timeMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // An input-only window must have depth 0 and border width 0; XCB_COPY_FROM_PARENT is 0 as a
    // depth. The window goes when the connection closes.
    xcb_create_window(self->c_, XCB_COPY_FROM_PARENT, self->timeWindow_, self->root(), -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &timeMask);
    xcb_flush(self->c_);
    self->listen();
    return self;
}

void X11Connection::listen() {
    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(c_), QSocketNotifier::Read, this);
    QObject::connect(notifier_, &QSocketNotifier::activated, this, [this] { dispatchPending(); });
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread())) {
        // Events that a synchronous reply pulled into xcb's queue leave nothing on the socket
        // to wake the loop: handle them before it blocks, and let it turn once more so that
        // whoever waits on their effects looks again.
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this, dispatcher] {
            // The loop is woken only if something was handled. Waking it each time would keep it
            // from ever sleeping.
            if (dispatchPending() > 0) dispatcher->wakeUp();
        });
    }
}

void X11Connection::setRootEventExtras(quint32 extra) {
    rootExtras_ = extra;
    // The request replaces this client's whole mask on the root, so the three parts are joined
    // anew each time. With substructure notices (0x80000) kept and no extras, the mask is 0x400000
    // | 0x80000 = 0x480000.
    const quint32 mask = XCB_EVENT_MASK_PROPERTY_CHANGE | rootKept_ | rootExtras_;
    xcb_change_window_attributes(c_, root(), XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c_);
}

void X11Connection::keepRootEvents(quint32 events) {
    rootKept_ |= events;
    setRootEventExtras(rootExtras_);
}

bool X11Connection::selectEvents(xcb_window_t window, quint32 events) {
    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, window), nullptr));
    if (!attributes) return false;
    // your_event_mask is this connection's own selection, not that of other clients. If the wanted
    // bits are already in it, no change is sent.
    const quint32 mask = attributes->your_event_mask | events;
    if (mask != attributes->your_event_mask) xcb_change_window_attributes(c_, window, XCB_CW_EVENT_MASK, &mask);
    return true;
}

X11Connection::~X11Connection() {
    // The notifier watches xcb's socket, so it must go before xcb_disconnect() closes the
    // descriptor. As a child object it would otherwise be deleted only after this destructor's
    // body.
    delete notifier_;
    if (ewmhReady_) xcb_ewmh_connection_wipe(&ewmh_);
    if (c_) xcb_disconnect(c_);
}

xcb_atom_t X11Connection::intern(const char* name) {
    XcbReply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, quint16(std::strlen(name)), name), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_get_property_cookie_t X11Connection::requestProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                                                         quint32 longLength) {
    // The 0 after the connection leaves the property in place after the read. longLength counts
    // 32-bit units: the default 4096 reads at most 16384 bytes, and a longer value is cut there.
    return xcb_get_property(c_, 0, window, property, type, 0, longLength);
}

XcbReply<xcb_get_property_reply_t> X11Connection::reply(xcb_get_property_cookie_t cookie) {
    return XcbReply<xcb_get_property_reply_t>(xcb_get_property_reply(c_, cookie, nullptr));
}

QList<quint32> X11Connection::cardinalsOf(const xcb_get_property_reply_t* reply) {
    QList<quint32> values;
    // A missing property comes back with format 0, so this test covers it too. The length below is
    // in bytes: 12 bytes make 3 values.
    if (!reply || reply->format != 32) return values;
    const int n = xcb_get_property_value_length(reply) / 4;
    const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply));
    values.reserve(n);
    for (int i = 0; i < n; ++i) values.append(data[i]);
    return values;
}

QByteArray X11Connection::bytesOf(const xcb_get_property_reply_t* reply) {
    if (!reply || reply->type == XCB_ATOM_NONE) return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
}

std::optional<quint32> X11Connection::cardinal(xcb_window_t window, xcb_atom_t property) {
    const QList<quint32> values = cardinals(window, property);
    if (values.isEmpty()) return std::nullopt;
    return values.first();
}

QList<quint32> X11Connection::cardinals(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
    auto r = reply(requestProperty(window, property, type));
    return cardinalsOf(r.get());
}

// Works in three passes: list the managed windows in the published order, find the frame of each
// among the root's children, then sort by the frames' places. It is static and takes the
// connection as an argument, so it also works on one that no X11Connection owns.
QList<quint32> X11Connection::clientStacking(xcb_connection_t* c, xcb_ewmh_connection_t* ewmh, xcb_window_t root) {
    const xcb_get_property_cookie_t stacking =
        xcb_get_property(c, 0, root, ewmh->_NET_CLIENT_LIST_STACKING, XCB_ATOM_WINDOW, 0, 1 << 16);
    const xcb_get_property_cookie_t clients = xcb_get_property(c, 0, root, ewmh->_NET_CLIENT_LIST, XCB_ATOM_WINDOW, 0, 1 << 16);
    const xcb_query_tree_cookie_t rootTree = xcb_query_tree(c, root);
    XcbReply<xcb_get_property_reply_t> s(xcb_get_property_reply(c, stacking, nullptr));
    XcbReply<xcb_get_property_reply_t> l(xcb_get_property_reply(c, clients, nullptr));
    XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, rootTree, nullptr));
    const QList<quint32> managed = cardinalsOf(l.get());
    QList<quint32> stack;
    // Windows that are no longer managed drop out, and managed ones missing from the stacking go
    // on top. A stacking of 5, 9, 7 with clients 7, 5, 3 gives 5, 7, 3.
    for (quint32 w : cardinalsOf(s.get()))
        if (managed.contains(w)) stack.append(w);
    for (quint32 w : managed)
        if (!stack.contains(w)) stack.append(w);
    // Without the root's children there is nothing to check against, so the published order
    // stands.
    if (!tree) return stack;

    // The server's own stacking decides: the root's children bottom to top are the frames, and
    // each client is where its frame is. Window managers publish the property in orders of
    // their own (JWM top first), and some only when they restack.
    QHash<xcb_window_t, int> level;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0, n = xcb_query_tree_children_length(tree.get()); i < n; ++i) level.insert(children[i], i);
    // Each client's ancestors are walked up together, one round trip per step.
    QHash<quint32, xcb_window_t> frameOf;
    QList<std::pair<quint32, xcb_window_t>> walking;  // client, the window reached so far
    for (quint32 w : stack) {
        // A client that is itself a child of the root has no separate frame and counts as its own.
        if (level.contains(w)) frameOf.insert(w, w);
        else walking.append({w, w});
    }
    // A client's frame is the last window reached before the root. For client 30 inside 20 inside
    // frame 10, the steps find parents 20, 10 and then the root, so 10 is recorded. The limit of 8
    // bounds the round trips; a client nested deeper counts as not found.
    for (int step = 0; step < 8 && !walking.isEmpty(); ++step) {
        QList<xcb_query_tree_cookie_t> cookies;
        for (const auto& [client, at] : std::as_const(walking)) cookies.append(xcb_query_tree(c, at));
        QList<std::pair<quint32, xcb_window_t>> next;
        for (int i = 0; i < walking.size(); ++i) {
            XcbReply<xcb_query_tree_reply_t> up(xcb_query_tree_reply(c, cookies[i], nullptr));
            if (!up || up->parent == XCB_NONE) continue;  // gone meanwhile
            if (up->parent == root) frameOf.insert(walking[i].first, walking[i].second);
            else next.append({walking[i].first, up->parent});
        }
        walking = next;
    }
    // A client whose frame was not found keeps its place after the one below it in the list.
    QHash<quint32, int> rank;
    // Starts below the lowest child, so clients without a frame at the head of the list stay at
    // the bottom. If three clients have frames at 4, unknown and 2, their ranks are 4, 4 and 2,
    // and the third moves below the first two.
    int last = -1;
    for (quint32 w : stack) {
        const auto frame = frameOf.constFind(w);
        if (frame != frameOf.cend()) last = level.value(*frame, last);
        rank.insert(w, last);
    }
    // The sort must be stable: clients of equal rank, such as tabs in one frame, keep their order
    // from the list.
    std::stable_sort(stack.begin(), stack.end(), [&](quint32 a, quint32 b) { return rank.value(a) < rank.value(b); });
    return stack;
}

QByteArray X11Connection::bytes(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
    auto r = reply(requestProperty(window, property, type, 1 << 16));
    return bytesOf(r.get());
}

xcb_timestamp_t X11Connection::serverTime() {
    // An empty append still notifies. The round trip after it guarantees that the
    // notification is in xcb's queue by the time the reply is.
    xcb_change_property(c_, XCB_PROP_MODE_APPEND, timeWindow_, atoms_.timestamp, XCB_ATOM_INTEGER, 32, 0, nullptr);
    free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    // This looks at xcb's queue without reading the socket. Events met before the wanted notice
    // move to the back of stash_ in their order of arrival, so they are neither lost nor handled
    // inside this call.
    while (xcb_generic_event_t* e = xcb_poll_for_queued_event(c_)) {
        if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
            if (p->window == timeWindow_ && p->atom == atoms_.timestamp) {
                lastTime_ = p->time;
                free(e);
                break;
            }
        }
        stash_.emplace_back(e);
    }
    checkError();
    return lastTime_;
}

void X11Connection::holdEvents(bool hold) {
    if (hold == held_ || lost_) return;
    held_ = hold;
    if (notifier_) notifier_->setEnabled(!hold);
    // What came meanwhile, read or not, is handled now.
    if (!hold) dispatchPending();
}

int X11Connection::dispatchPending() {
    // A slot may run an event loop or call this again while an event is being handled; the inner
    // call returns 0 and the outer loop goes on with the queue.
    if (dispatching_ || held_ || lost_) return 0;
    dispatching_ = true;
    int handled = 0;
    for (;;) {
        XcbReply<xcb_generic_event_t> e;
        // What serverTime() set aside is older than anything xcb still holds, so it goes first.
        if (!stash_.empty()) {
            e = std::move(stash_.front());
            stash_.pop_front();
        } else {
            e.reset(xcb_poll_for_event(c_));
        }
        if (!e) break;
        handle(e.get());
        ++handled;
        if (lost_ || held_) break;  // held by what that event did: the rest waits
    }
    // Cleared before batchHandled(), so a slot of that signal may dispatch events itself.
    dispatching_ = false;
    if (handled > 0 && !lost_) emit batchHandled();
    checkError();
    return handled;
}

void X11Connection::handle(xcb_generic_event_t* e) {
    // The top bit marks events sent by another client and is masked off: 156 (0x9c) is read as 28,
    // a property notice.
    switch (e->response_type & 0x7f) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
        lastTime_ = reinterpret_cast<xcb_key_press_event_t*>(e)->time;
        break;
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
        lastTime_ = reinterpret_cast<xcb_button_press_event_t*>(e)->time;
        break;
    case XCB_PROPERTY_NOTIFY:
        lastTime_ = reinterpret_cast<xcb_property_notify_event_t*>(e)->time;
        break;
    default:
        break;
    }
    // Emitted after lastTime_ is set, so a slot that asks lastEventTime() during a key, button or
    // property event gets that event's own time.
    emit event(e);
}

void X11Connection::checkError() {
    if (lost_ || !xcb_connection_has_error(c_)) return;
    lost_ = true;
    // A broken socket keeps reporting itself as readable, and an enabled notifier would wake the
    // loop without end. lost_ is set before the signal, so connectionLost() is emitted once.
    if (notifier_) notifier_->setEnabled(false);
    emit connectionLost();
}

}  // namespace wendlow::platform::x11

#include "moc_X11Connection.cpp"
