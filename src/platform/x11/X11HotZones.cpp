/*
 * Watches screen areas with one window each and calls back when the pointer enters one. add
 * creates the window and files it with its callback under a new id, handle finds the entry by the
 * window an enter event names, and remove destroys the window and forgets the entry. Areas become
 * device pixels on the way in, and the pointer's position becomes logical on the way out.
 */
#include "platform/x11/X11HotZones.h"

#include <QCoreApplication>

namespace wendlow::platform::x11 {

X11HotZones::X11HotZones(X11Connection* connection, const Screens* screens, QObject* parent)
    : HotZones(parent), x_(connection), screens_(screens) {
    connect(x_, &X11Connection::event, this, &X11HotZones::handle);
}

// The zones go with the connection, which the server drops with every window of it.
X11HotZones::~X11HotZones() = default;

HotZones::ZoneId X11HotZones::add(const QRect& logical, Entered entered) {
    xcb_connection_t* c = x_->xcb();
    const QRect area = screens_->scaling().toDeviceRect(QRectF(logical));
    const xcb_window_t w = xcb_generate_id(c);
    // The values must follow the order of the mask bits: override-redirect first, then the event
    // mask.
    const quint32 values[] = {1, XCB_EVENT_MASK_ENTER_WINDOW};
    // The server refuses a window without width or height, so an empty area still gets one pixel.
    xcb_create_window(c, 0, w, x_->root(), qint16(area.x()), qint16(area.y()), quint16(std::max(1, area.width())),
                      quint16(std::max(1, area.height())), 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    // Owned by this process, like our other windows, for tools that list a process's windows.
    const quint32 pid = quint32(QCoreApplication::applicationPid());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, x_->ewmh()->_NET_WM_PID, XCB_ATOM_CARDINAL, 32, 1, &pid);
    xcb_map_window(c, w);
    x_->flush();
    const ZoneId id = nextId_++;
    zones_.insert(id, {w, std::move(entered)});
    return id;
}

void X11HotZones::remove(ZoneId id) {
    const auto it = zones_.find(id);
    if (it == zones_.end()) return;
    xcb_destroy_window(x_->xcb(), it->window);
    x_->flush();
    zones_.erase(it);
}

void X11HotZones::handle(const xcb_generic_event_t* event) {
    if ((event->response_type & 0x7f) != XCB_ENTER_NOTIFY) return;
    const auto* e = reinterpret_cast<const xcb_enter_notify_event_t*>(event);
    for (const Zone& z : std::as_const(zones_))
        if (z.window == e->event) {
            const Entered entered = z.entered;  // the callback may remove the zone
            // The root coordinates are used because the event's other pair is relative to the
            // zone's window.
            entered(screens_->scaling().toLogical(QPointF(e->root_x, e->root_y)).toPoint());
            return;
        }
}

}  // namespace wendlow::platform::x11

#include "moc_X11HotZones.cpp"
