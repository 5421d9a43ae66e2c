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

// Whether an event that came back is the one sent: the server sets the sent bit and writes
// its own sequence number (bytes 2 and 3), the rest is as it was sent.
bool cameBack(const QByteArray& sent, const xcb_generic_event_t* event) {
    const auto* back = reinterpret_cast<const quint8*>(event);
    const auto* ours = reinterpret_cast<const quint8*>(sent.constData());
    return (back[0] & 0x7f) == (ours[0] & 0x7f) && back[1] == ours[1] && std::memcmp(back + 4, ours + 4, 28) == 0;
}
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
    if (event->response_type & kSentEvent) {
        if (!inFlight_.isEmpty() && cameBack(inFlight_.front(), event)) inFlight_.removeFirst();
        return false;
    }
    const quint8 type = event->response_type & 0x7f;
    if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
        if (held_.isEmpty() && inFlight_.isEmpty()) return false;
        held_.append(QByteArray(static_cast<const char*>(message), 32));
        handBack();
        return true;
    }
    if (event->response_type != xkbEvent_) return false;
    const quint8 kind = reinterpret_cast<const quint8*>(event)[1];
    if (kind != XCB_XKB_NEW_KEYBOARD_NOTIFY) return false;
    held_.append(QByteArray(static_cast<const char*>(message), 32));
    if (held_.size() == 1) QTimer::singleShot(X11KeyboardLayout::kReadDelay, this, &X11QtKeymapDelay::handBack);
    return true;
}

void X11QtKeymapDelay::handBack() {
    const QList<QByteArray> held = std::exchange(held_, {});
    if (held.isEmpty()) return;
    xcb_connection_t* c = qtConnectionFor(*x_);
    if (!c) return;
    for (const QByteArray& e : held) {
        char event[32];
        std::memcpy(event, e.constData(), sizeof event);
        xcb_send_event(c, 0, mailbox_, 0, event);
        inFlight_.append(e);
    }
    xcb_flush(c);
}

}  // namespace wendlow::platform::x11

#include "moc_X11QtKeymapDelay.cpp"
