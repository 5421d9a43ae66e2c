#include "platform/x11/X11Focus.h"

#include "platform/x11/X11SurfaceHints.h"

#include <QGuiApplication>

namespace wendlow::platform::x11 {

X11Focus::X11Focus(X11Connection* connection, QObject* parent) : Focus(parent), x_(connection) { followQtFocus(); }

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
    m.data.data32[0] = 1;  // an application asks, with the time of the user's action
    m.data.data32[1] = timestamp;
    m.data.data32[2] = current;
    xcb_send_event(c, 0, x_->root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&m));
    xcb_flush(c);
}

bool X11Focus::makeKey(QWindow* window, quint32 timestamp) {
    xcb_connection_t* c = qtConnectionFor(*x_);
    if (!c || !window || !window->isVisible() || (window->flags() & Qt::WindowDoesNotAcceptFocus)) return false;
    const xcb_window_t w = xcb_window_t(window->winId());
    const std::optional<quint32> active = x_->cardinal(x_->root(), x_->ewmh()->_NET_ACTIVE_WINDOW);
    if (active && *active != XCB_NONE && !isOurs(*active)) remembered_ = *active;
    if (timestamp == 0) timestamp = x_->serverTime();
    // The user's time on the window itself too, as window managers compare it with the
    // focused window's.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, x_->ewmh()->_NET_WM_USER_TIME, XCB_ATOM_CARDINAL, 32, 1,
                        &timestamp);
    activate(c, w, timestamp, active.value_or(XCB_NONE));
    return true;
}

bool X11Focus::handBack(quint32 timestamp) {
    const xcb_window_t target = remembered_;
    remembered_ = XCB_NONE;
    if (target == XCB_NONE) return false;
    // Gone, or no longer managed: nothing to give the focus to.
    if (!x_->cardinals(x_->root(), x_->ewmh()->_NET_CLIENT_LIST, XCB_ATOM_WINDOW).contains(target)) return false;
    xcb_connection_t* c = qtConnectionFor(*x_);
    if (!c) c = x_->xcb();
    if (timestamp == 0) timestamp = x_->serverTime();
    const std::optional<quint32> active = x_->cardinal(x_->root(), x_->ewmh()->_NET_ACTIVE_WINDOW);
    activate(c, target, timestamp, active.value_or(XCB_NONE));
    return true;
}

bool X11Focus::deactivate(quint32 timestamp) {
    remembered_ = XCB_NONE;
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
