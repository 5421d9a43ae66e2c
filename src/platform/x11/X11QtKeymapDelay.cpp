#include "platform/x11/X11QtKeymapDelay.h"

#include "platform/x11/X11KeyboardLayout.h"
#include "platform/x11/X11SurfaceHints.h"

#include <QCoreApplication>
#include <QTimer>

// xkb.h names a member "explicit"; C++ reserves the word.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

#include <cstring>
#include <utility>

namespace wendlow::platform::x11 {

namespace {
// The bit the server sets on an event a client sent: such an event is one handed back here.
constexpr quint8 kSentEvent = 0x80;
}  // namespace

X11QtKeymapDelay::X11QtKeymapDelay(X11Connection* connection, QObject* parent) : QObject(parent), x_(connection) {
    xcb_connection_t* c = qtConnectionFor(*x_);
    if (!c) return;
    const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(c, &xcb_xkb_id);
    if (!xkb || !xkb->present) return;
    // Sent to a window with no event mask, an event reaches the client that made the window:
    // one made on Qt's connection takes the notices back to Qt, as the server's own would.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen) return;
    mailbox_ = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, mailbox_, screen->root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_flush(c);
    xkbEvent_ = xkb->first_event;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11QtKeymapDelay::~X11QtKeymapDelay() {
    if (xkbEvent_ < 0) return;
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
    if (xcb_connection_t* c = qtConnectionFor(*x_)) {
        xcb_destroy_window(c, mailbox_);
        xcb_flush(c);
    }
}

bool X11QtKeymapDelay::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if (event->response_type & kSentEvent) return false;  // one handed back
    if (event->response_type != xkbEvent_) return false;
    const quint8 kind = reinterpret_cast<const quint8*>(event)[1];
    if (kind != XCB_XKB_NEW_KEYBOARD_NOTIFY && kind != XCB_XKB_MAP_NOTIFY) return false;
    held_.append(QByteArray(static_cast<const char*>(message), 32));
    if (held_.size() == 1) QTimer::singleShot(X11KeyboardLayout::kReadDelay, this, &X11QtKeymapDelay::handBack);
    return true;
}

void X11QtKeymapDelay::handBack() {
    const QList<QByteArray> held = std::exchange(held_, {});
    xcb_connection_t* c = qtConnectionFor(*x_);
    if (!c) return;
    for (const QByteArray& e : held) {
        char event[32];
        std::memcpy(event, e.constData(), sizeof event);
        xcb_send_event(c, 0, mailbox_, 0, event);
    }
    xcb_flush(c);
}

}  // namespace wendlow::platform::x11

#include "moc_X11QtKeymapDelay.cpp"
