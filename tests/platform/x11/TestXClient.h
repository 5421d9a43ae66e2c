#pragma once

// Test helpers for X sessions: the app's folders in a temporary home, and another X client
// of the same session for windows and grabs that are not the app's.

#include "platform/UserFolders.h"
#include "platform/x11/X11Connection.h"

#include <QRect>
#include <QSocketNotifier>

#include <functional>
#include <memory>

namespace wendlow::test {

using platform::x11::XcbReply;

inline platform::UserFolders foldersIn(const QString& home) {
    platform::UserFolders f;
    f.home = home;
    f.applicationSupport = home + "/data/Wendlow";
    f.logs = home + "/state/Wendlow";
    f.preferences = home + "/config/Wendlow";
    f.documents = home + "/Documents";
    f.temporary = home + "/tmp";
    f.runtime = home + "/run";
    f.autostart = home + "/config/autostart";
    return f;
}

// Another X client of the same session.
class OtherClient {
public:
    explicit OtherClient(const QString& display) {
        c_ = xcb_connect(display.toLatin1().constData(), nullptr);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        // Its windows' events wake the test's event loop, so waits look again when the
        // window manager maps, frames or focuses them.
        notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c_), QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { drain(); });
    }
    ~OtherClient() {
        notifier_.reset();
        xcb_disconnect(c_);
    }
    xcb_connection_t* c() const { return c_; }
    // Sees every event of this client's windows.
    std::function<void(const xcb_generic_event_t*)> onEvent;
    void drain() {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
            if ((e->response_type & 0x7f) == XCB_KEY_PRESS)
                keysPressed.append(reinterpret_cast<xcb_key_press_event_t*>(e)->detail);
            if (onEvent) onEvent(e);
            free(e);
        }
    }
    xcb_atom_t atom(const char* name) {
        XcbReply<xcb_intern_atom_reply_t> r(
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, quint16(qstrlen(name)), name), nullptr));
        return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    // Maps a top-level window owned by `pid`; `type` is a _NET_WM_WINDOW_TYPE_* name. `id`, when
    // given, is the window's id (one of this client's range).
    xcb_window_t mapWindow(quint32 pid, const QByteArray& title, const char* type, QRect rect,
                           xcb_window_t id = XCB_NONE) {
        const xcb_window_t w = id != XCB_NONE ? id : xcb_generate_id(c_);
        const quint32 mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE |
                             XCB_EVENT_MASK_VISIBILITY_CHANGE | XCB_EVENT_MASK_FOCUS_CHANGE |
                             XCB_EVENT_MASK_KEY_PRESS;
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, root_, qint16(rect.x()), qint16(rect.y()),
                          quint16(rect.width()), quint16(rect.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8,
                            quint32(title.size()), title.constData());
        const char wmClass[] = "testapp\0TestApp";
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof wmClass,
                            wmClass);
        // WM_HINTS with input = true, as every toolkit sets it.
        const quint32 hints[9] = {1, 1, 0, 0, 0, 0, 0, 0, 0};
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
        const xcb_atom_t typeAtom = atom(type);
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1,
                            &typeAtom);
        xcb_map_window(c_, w);
        xcb_flush(c_);
        return w;
    }
    // Whether the window manager has taken the window on and shown it: only then can it have
    // the keyboard (a focus asked for before fails, as `xdotool windowfocus` does on a busy
    // machine where the window manager maps it late).
    bool isShown(xcb_window_t w) {
        const xcb_get_property_cookie_t clients = xcb_get_property(c_, 0, root_, atom("_NET_CLIENT_LIST"),
                                                                   XCB_ATOM_WINDOW, 0, 1 << 16);
        const xcb_get_window_attributes_cookie_t attributes = xcb_get_window_attributes(c_, w);
        XcbReply<xcb_get_property_reply_t> list(xcb_get_property_reply(c_, clients, nullptr));
        XcbReply<xcb_get_window_attributes_reply_t> a(xcb_get_window_attributes_reply(c_, attributes, nullptr));
        return platform::x11::X11Connection::cardinalsOf(list.get()).contains(w) && a &&
               a->map_state == XCB_MAP_STATE_VIEWABLE;
    }
    // Grabs a key on the root as a global-hotkey tool would; true when the server accepted it.
    bool grab(xcb_keycode_t key, quint16 modifiers) {
        XcbReply<xcb_generic_error_t> error(xcb_request_check(
            c_, xcb_grab_key_checked(c_, 1, root_, modifiers, key, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
        return !error;
    }
    // True when this client could take the whole keyboard, that is nobody holds it; the
    // keyboard is given back at once.
    bool keyboardIsFree() {
        XcbReply<xcb_grab_keyboard_reply_t> r(xcb_grab_keyboard_reply(
            c_, xcb_grab_keyboard(c_, 1, root_, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr));
        const bool free = r && r->status == XCB_GRAB_STATUS_SUCCESS;
        if (free) xcb_ungrab_keyboard(c_, XCB_CURRENT_TIME);
        xcb_flush(c_);
        return free;
    }

    // The X key codes that reached this client's windows, in order.
    QList<xcb_keycode_t> keysPressed;

private:
    xcb_connection_t* c_;
    xcb_window_t root_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace wendlow::test
