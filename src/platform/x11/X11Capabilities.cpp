/*
 * Reads what the running X desktop can do and hands it on as one set of values. The constructor
 * subscribes to events before the first read; after that onEvent() answers root property changes,
 * the end of the watched check window and selection notices with another refresh(). Each refresh()
 * builds the whole set anew. What it keeps between reads is the check window it watches, that
 * window's name and whether a manager runs.
 */
#include "platform/x11/X11Capabilities.h"

#include <QApplication>
#include <QSystemTrayIcon>

#include <xcb/xfixes.h>

namespace wendlow::platform::x11 {

X11Capabilities::X11Capabilities(X11Connection* connection, QObject* parent) : Capabilities(parent), x_(connection) {
    connect(x_, &X11Connection::event, this, &X11Capabilities::onEvent);
    // A compositor started or stopped after us changes how our see-through windows must be
    // drawn and cut: its selection's owner is followed, not only read at start.
    xcb_connection_t* c = x_->xcb();
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    const xcb_atom_t selection = x_->atoms().compositorSelection;
    if (xfixes && xfixes->present && selection != XCB_ATOM_NONE) {
        XcbReply<xcb_xfixes_query_version_reply_t> version(
            xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 2, 0), nullptr));
        if (version) {
            // The server assigns first_event when it loads the extension, so the code is a sum
            // worked out at run time. Extension events start at 64, which leaves 0 free to mean
            // that no notices come.
            selectionNotify_ = quint8(xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);
            xcb_xfixes_select_selection_input(c, x_->root(), selection,
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                                  XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                                  XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        }
    }
    // The first read follows the subscriptions: a change that falls between the two still brings a
    // notice.
    refresh();
}

void X11Capabilities::refresh() {
    xcb_connection_t* c = x_->xcb();
    xcb_ewmh_connection_t* e = x_->ewmh();
    CapabilityValues v;

    // Every question that does not depend on another answer goes out before any answer is read.
    const xcb_get_property_cookie_t checkAsked = x_->requestProperty(x_->root(), e->_NET_SUPPORTING_WM_CHECK);
    const xcb_get_property_cookie_t supportedAsked = x_->requestProperty(x_->root(), e->_NET_SUPPORTED, XCB_ATOM_ATOM);
    const xcb_get_image_cookie_t imageAsked =
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, x_->root(), 0, 0, 1, 1, ~0u);
    const xcb_atom_t compositorSelection = x_->atoms().compositorSelection;
    std::optional<xcb_get_selection_owner_cookie_t> ownerAsked;
    if (compositorSelection != XCB_ATOM_NONE) ownerAsked = xcb_get_selection_owner(c, compositorSelection);

    // A window manager runs when the root's check window names itself.
    const QList<quint32> check = X11Connection::cardinalsOf(x_->reply(checkAsked).get());
    const QList<quint32> supported = X11Connection::cardinalsOf(x_->reply(supportedAsked).get());
    // A manager that crashed can leave the root property behind. If the root names 0x600003,
    // window 0x600003 must carry the same number itself; if it is gone, cardinal() returns
    // nothing, which equals no id. This read needs the first answer, so it costs a second round
    // trip.
    const bool wmRuns = !check.isEmpty() && check.first() != XCB_NONE &&
                        x_->cardinal(check.first(), e->_NET_SUPPORTING_WM_CHECK) == check.first();
    windowManagerRuns_ = wmRuns;
    const xcb_window_t running = wmRuns ? check.first() : XCB_NONE;
    const bool otherManager = running != watchedCheck_;
    if (otherManager) {
        watchedCheck_ = running;
        // Its destruction is how a window manager that exits shows itself gone.
        if (running != XCB_NONE) x_->selectEvents(running, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
        windowManager_ = running == XCB_NONE ? QString() : QString::fromUtf8(x_->bytes(running, e->_NET_WM_NAME, e->UTF8_STRING));
    }
    if (!wmRuns) {
        v.cannotMoveOtherWindowsReason = QStringLiteral("No window manager is running.");
    } else {
        QStringList missing;
        if (!supported.contains(e->_NET_ACTIVE_WINDOW)) missing << QStringLiteral("_NET_ACTIVE_WINDOW");
        if (!supported.contains(e->_NET_CLOSE_WINDOW)) missing << QStringLiteral("_NET_CLOSE_WINDOW");
        if (!supported.contains(e->_NET_MOVERESIZE_WINDOW)) missing << QStringLiteral("_NET_MOVERESIZE_WINDOW");
        // All three requests are needed. A manager that lists activation and closing but not
        // move-resize leaves this false, and the reason names _NET_MOVERESIZE_WINDOW.
        v.canMoveOtherWindows = missing.isEmpty();
        if (!missing.isEmpty())
            v.cannotMoveOtherWindowsReason =
                QStringLiteral("The window manager does not support %1.").arg(missing.join(QStringLiteral(", ")));
    }
    v.needsPermissionPrompt = false;

    // The pixel's colour is not used: one pixel of the root was asked for as a test, and an error
    // leaves the pointer null.
    XcbReply<xcb_get_image_reply_t> image(xcb_get_image_reply(c, imageAsked, nullptr));
    v.canCaptureWindows = bool(image);
    // The tray icon class belongs to Qt Widgets, so under a plain core or GUI application the cast
    // gives null and the tray is not asked about.
    v.hasTray = qobject_cast<QApplication*>(QCoreApplication::instance()) && QSystemTrayIcon::isSystemTrayAvailable();
    if (ownerAsked) {
        XcbReply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(c, *ownerAsked, nullptr));
        v.hasCompositor = owner && owner->owner != XCB_NONE;
    }
    v.hasDesktopOverview = false;
    v.reordersSpaces = false;
    v.hasSwitchAnimation = false;
    setValues(v);
    // Emitted last, so that a slot which asks back finds the new name, state and values.
    if (otherManager) emit windowManagerChanged();
}

void X11Capabilities::onEvent(const xcb_generic_event_t* ev) {
    switch (ev->response_type & 0x7f) {
    case XCB_PROPERTY_NOTIFY: {
        const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(ev);
        if (p->window == x_->root() &&
            (p->atom == x_->ewmh()->_NET_SUPPORTING_WM_CHECK || p->atom == x_->ewmh()->_NET_SUPPORTED))
            refresh();
        break;
    }
    case XCB_DESTROY_NOTIFY:
        // The window manager ended (or another replaced it): the read finds none or the new one.
        if (reinterpret_cast<const xcb_destroy_notify_event_t*>(ev)->window == watchedCheck_) refresh();
        break;
    default:
        // Errors arrive with response type 0. Without the first test they would match a
        // selectionNotify_ of 0 and each would start a refresh.
        if (selectionNotify_ && (ev->response_type & 0x7f) == selectionNotify_) refresh();
        break;
    }
}

}  // namespace wendlow::platform::x11

#include "moc_X11Capabilities.cpp"
