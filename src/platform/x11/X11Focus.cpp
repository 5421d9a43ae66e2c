#include "platform/x11/X11Focus.h"

#include "platform/x11/X11SurfaceHints.h"

#include <QGuiApplication>

#include <utility>

namespace wendlow::platform::x11 {

namespace {
// _NET_ACTIVE_WINDOW's source indication.
constexpr quint32 kFromUser = 2;  // a pager or another tool acting on the user's direct request
// Qt's X11 plugin tells of a lost focus only after a pause (400 ms), in case the focus moves
// to another window of the app; a little more for a busy event loop.
constexpr qint64 kLateLossMs = 600;
// How soon after Qt saw the keyboard leave our windows the input focus going to nobody is
// still that loss: the two come on separate connections, in either order.
constexpr qint64 kOursLostMs = 1000;
}  // namespace

X11Focus::X11Focus(X11Connection* connection, const X11Capabilities* capabilities, QObject* parent)
    : Focus(parent), x_(connection), capabilities_(capabilities) {
    followQtFocus();
    connect(x_, &X11Connection::event, this, &X11Focus::onEvent);
    // The root hears of the input focus going to nobody.
    x_->keepRootEvents(XCB_EVENT_MASK_FOCUS_CHANGE);
    if (qGuiApp)
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
            disconnect(focusedGone_);
            if (!window) {
                oursLostAt_.start();
                return;
            }
            // A focused window deleted leaves Qt with none and says nothing of it.
            focusedGone_ = connect(window, &QObject::destroyed, this, [this] { oursLostAt_.start(); });
        });
    followActiveWindow();
}

X11Focus::~X11Focus() {
    if (activeAsked_) xcb_discard_reply(x_->xcb(), activeAsked_->sequence);
}

void X11Focus::followActiveWindow() {
    // An earlier question not yet read is outdated by this one.
    if (activeAsked_) xcb_discard_reply(x_->xcb(), activeAsked_->sequence);
    activeAsked_ = x_->requestProperty(x_->root(), x_->ewmh()->_NET_ACTIVE_WINDOW, XCB_ATOM_WINDOW, 1);
    x_->flush();
}

std::optional<quint32> X11Focus::activeWindow() {
    if (const std::optional<xcb_get_property_cookie_t> asked = std::exchange(activeAsked_, std::nullopt)) {
        const QList<quint32> values = X11Connection::cardinalsOf(x_->reply(*asked).get());
        active_ = values.isEmpty() ? std::nullopt : std::optional<quint32>(values.first());
    }
    return active_;
}

void X11Focus::onEvent(const xcb_generic_event_t* e) {
    if ((e->response_type & 0x7f) == XCB_FOCUS_IN) {
        const auto* f = reinterpret_cast<const xcb_focus_in_event_t*>(e);
        if (f->event == x_->root() && f->detail == XCB_NOTIFY_DETAIL_NONE) keyboardWentToNobody();
        return;
    }
    if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return;
    const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
    if (p->window != x_->root()) return;
    if (p->atom == x_->ewmh()->_NET_ACTIVE_WINDOW) {
        followActiveWindow();
        if (madeKey_ != XCB_NONE && activeWindow() == madeKey_) madeKeyConfirmed_ = true;
        if (pending_ != XCB_NONE && activeWindow() == pending_) pending_ = XCB_NONE;
        takeBackKept();
    } else if (pending_ != XCB_NONE && p->atom == x_->ewmh()->_NET_CLIENT_LIST &&
               x_->cardinals(x_->root(), x_->ewmh()->_NET_CLIENT_LIST, XCB_ATOM_WINDOW).contains(pending_)) {
        // Asked before the window manager had taken the window on (a busy machine), the request
        // was dropped: once it manages the window, ask again.
        const xcb_window_t window = std::exchange(pending_, XCB_NONE);
        if (xcb_connection_t* c = qtConnectionFor(*x_)) activate(c, window, pendingTime_, activeWindow().value_or(XCB_NONE));
    }
}

void X11Focus::keyboardWentToNobody() {
    // Qt may still name its window that had the keyboard, or have just let go of it. Given to it
    // with "revert to parent", the keyboard went to the frame when the window was hidden, and
    // to nobody with the frame (jwm, with nothing else to focus but a dock): no key reached
    // anyone, not even our chords grabbed on the root.
    const bool fromOurs =
        qGuiApp && (QGuiApplication::focusWindow() || (oursLostAt_.isValid() && oursLostAt_.elapsed() < kOursLostMs));
    if (!fromOurs) return;
    XcbReply<xcb_get_input_focus_reply_t> now(
        xcb_get_input_focus_reply(x_->xcb(), xcb_get_input_focus(x_->xcb()), nullptr));
    // A window manager that has since chosen a window keeps its choice.
    if (!now || now->focus != XCB_NONE) return;
    setInputFocus(XCB_INPUT_FOCUS_POINTER_ROOT, 0);
}

bool X11Focus::holdsBackLoss() {
    // A panel hidden and shown again within Qt's pause is told, just after it is given the
    // keyboard, that the keyboard left it when it was hidden before: that word is dropped
    // while the window manager is still to activate it, or has just done so. The focus that
    // truly leaves it later is told as ever.
    if (madeKey_ == XCB_NONE || !madeKeyAt_.isValid() || madeKeyAt_.elapsed() > kLateLossMs) return false;
    return !madeKeyConfirmed_ || activeWindow() == madeKey_;
}

void X11Focus::keepKey(QWindow* window) {
    kept_ = nullptr;
    if (!window || !window->isVisible()) return;
    // A window the window manager manages has been made active by it: the next change of
    // the focus is the user's, never to be undone.
    if (x_->cardinals(x_->root(), x_->ewmh()->_NET_CLIENT_LIST, XCB_ATOM_WINDOW).contains(quint32(window->winId())))
        return;
    kept_ = window;
    keptAt_.start();
}

void X11Focus::takeBackKept() {
    if (!kept_) return;
    if (!kept_->isVisible() || keptAt_.elapsed() > kLateLossMs) {
        kept_ = nullptr;
        return;
    }
    const std::optional<quint32> active = activeWindow();
    if (active && *active != XCB_NONE && isOurs(*active)) return;
    xcb_connection_t* c = qtConnectionFor(*x_);
    if (!c) return;
    // Straight to our window: a pop-up is no window the window manager activates. Its grab
    // holds the user's keys and presses, so no choice of the user's is undone here.
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, xcb_window_t(kept_->winId()), XCB_CURRENT_TIME);
    xcb_flush(c);
}

bool X11Focus::isOurs(xcb_window_t window) {
    if (!qGuiApp) return false;
    for (QWindow* w : QGuiApplication::allWindows())
        if (w->handle() && xcb_window_t(w->winId()) == window) return true;
    return false;
}

void X11Focus::activate(xcb_connection_t* c, xcb_window_t window, quint32 timestamp, xcb_window_t current) {
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = window;
    m.type = x_->ewmh()->_NET_ACTIVE_WINDOW;
    m.data.data32[0] = kFromUser;
    m.data.data32[1] = timestamp;
    m.data.data32[2] = current;
    xcb_send_event(c, 0, x_->root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&m));
    xcb_flush(c);
}

bool X11Focus::setInputFocus(xcb_window_t window, quint32 timestamp) {
    xcb_connection_t* c = qtConnectionFor(*x_);
    if (!c) c = x_->xcb();
    // Once the window it leaves is gone, the keyboard follows the pointer, as with no window
    // manager it does from the start.
    const xcb_void_cookie_t asked = xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_POINTER_ROOT, window,
                                                                timestamp ? timestamp : XCB_CURRENT_TIME);
    return !XcbReply<xcb_generic_error_t>(xcb_request_check(c, asked));
}

bool X11Focus::makeKeyDirectly(xcb_window_t window, quint32 timestamp) {
    xcb_connection_t* c = qtConnectionFor(*x_);
    if (!c) c = x_->xcb();
    XcbReply<xcb_get_input_focus_reply_t> had(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    const xcb_window_t before = had ? had->focus : xcb_window_t(XCB_NONE);
    if (!setInputFocus(window, timestamp)) return false;
    if (before != XCB_NONE && before != XCB_INPUT_FOCUS_POINTER_ROOT && before != window && !isOurs(before))
        remembered_ = before;
    pending_ = XCB_NONE;
    madeKey_ = XCB_NONE;  // no window manager to confirm it
    return true;
}

bool X11Focus::makeKey(QWindow* window, quint32 timestamp) {
    xcb_connection_t* c = qtConnectionFor(*x_);
    if (!c || !window || !window->isVisible() || (window->flags() & Qt::WindowDoesNotAcceptFocus)) return false;
    const xcb_window_t w = xcb_window_t(window->winId());
    if (!windowManagerRuns()) {
        if (!makeKeyDirectly(w, timestamp)) return false;
        emit keyRequested(window);
        return true;
    }
    // As the desktop last reported it, up to the user's press: asking now would hold the
    // showing back by a round trip.
    const std::optional<quint32> active = activeWindow();
    if (active && *active != XCB_NONE && !isOurs(*active)) remembered_ = *active;
    if (timestamp == 0) timestamp = x_->serverTime();
    // The user's time on the window itself too, as window managers compare it with the
    // focused window's.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, x_->ewmh()->_NET_WM_USER_TIME, XCB_ATOM_CARDINAL, 32, 1,
                        &timestamp);
    // Our window is brought forward on the user's own press of our shortcut, so it asks as
    // the user's tool: focus-stealing prevention (KWin's) would otherwise keep it behind a
    // window the user typed in after that press, as happens when we are slow to answer.
    activate(c, w, timestamp, active.value_or(XCB_NONE));
    madeKey_ = w;
    madeKeyAt_.start();
    madeKeyConfirmed_ = false;
    if (!active || *active != w) {
        pending_ = w;
        pendingTime_ = timestamp;
    }
    emit keyRequested(window);
    return true;
}

bool X11Focus::handBack(quint32 timestamp) {
    pending_ = XCB_NONE;
    madeKey_ = XCB_NONE;
    const xcb_window_t target = remembered_;
    remembered_ = XCB_NONE;
    if (target == XCB_NONE) return false;
    // The window that had the input focus itself, refused when it has gone.
    if (!windowManagerRuns()) return setInputFocus(target, timestamp);
    // Gone, or no longer managed: nothing to give the focus to.
    if (!x_->cardinals(x_->root(), x_->ewmh()->_NET_CLIENT_LIST, XCB_ATOM_WINDOW).contains(target)) return false;
    xcb_connection_t* c = qtConnectionFor(*x_);
    if (!c) c = x_->xcb();
    if (timestamp == 0) timestamp = x_->serverTime();
    const std::optional<quint32> active = x_->cardinal(x_->root(), x_->ewmh()->_NET_ACTIVE_WINDOW);
    // Handed back on the user's own key (Escape, Return): asked as the user's tool too, as KWin
    // would otherwise leave the keyboard with nobody.
    activate(c, target, timestamp, active.value_or(XCB_NONE));
    // A window of ours outside the window manager's care (the grid's panel) took the input
    // focus behind its back, so it may still count the target as focused and take the request
    // as done (xfwm4, now and then): the focus is set on the target itself as well.
    if (active && *active == target) setInputFocus(target, timestamp);
    return true;
}

bool X11Focus::deactivate(quint32 timestamp) {
    pending_ = XCB_NONE;
    madeKey_ = XCB_NONE;
    remembered_ = XCB_NONE;
    if (!windowManagerRuns()) {
        // The keyboard follows the pointer again, when one of ours has it.
        XcbReply<xcb_get_input_focus_reply_t> has(
            xcb_get_input_focus_reply(x_->xcb(), xcb_get_input_focus(x_->xcb()), nullptr));
        if (!has || !isOurs(has->focus)) return false;
        return setInputFocus(XCB_INPUT_FOCUS_POINTER_ROOT, timestamp);
    }
    const std::optional<quint32> active = x_->cardinal(x_->root(), x_->ewmh()->_NET_ACTIVE_WINDOW);
    if (!active || *active == XCB_NONE || !isOurs(*active)) return false;
    const std::optional<quint32> desktop = x_->cardinal(x_->root(), x_->ewmh()->_NET_CURRENT_DESKTOP);
    // Bottom to top: the frontmost other app's window on this desktop is the last one found.
    const QList<quint32> stacking = x_->clientStacking();
    for (auto it = stacking.crbegin(); it != stacking.crend(); ++it) {
        if (isOurs(*it)) continue;
        const std::optional<quint32> on = x_->cardinal(*it, x_->ewmh()->_NET_WM_DESKTOP);
        if (desktop && on && *on != *desktop && *on != 0xFFFFFFFFu) continue;
        // Bars and minimised windows are not where the user works.
        if (x_->cardinals(*it, x_->ewmh()->_NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM)
                .contains(x_->ewmh()->_NET_WM_WINDOW_TYPE_DOCK) ||
            x_->cardinals(*it, x_->ewmh()->_NET_WM_STATE, XCB_ATOM_ATOM).contains(x_->ewmh()->_NET_WM_STATE_HIDDEN))
            continue;
        xcb_connection_t* c = qtConnectionFor(*x_);
        if (!c) c = x_->xcb();
        if (timestamp == 0) timestamp = x_->serverTime();
        activate(c, *it, timestamp, *active);
        return true;
    }
    return false;
}

}  // namespace wendlow::platform::x11

#include "moc_X11Focus.cpp"
