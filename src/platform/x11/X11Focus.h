#pragma once

#include "platform/Focus.h"
#include "platform/x11/X11Connection.h"

namespace wendlow::platform::x11 {

// Focus through the window manager: _NET_ACTIVE_WINDOW with source 1 (an application) and
// the time of the user's action, so focus-stealing prevention lets it through. The window
// that was active before (another app's) is remembered and activated the same way when the
// focus is handed back.
class X11Focus final : public Focus {
    Q_OBJECT
public:
    explicit X11Focus(X11Connection* connection, QObject* parent = nullptr);
    bool makeKey(QWindow* window, quint32 timestamp) override;
    bool handBack(quint32 timestamp = 0) override;
    bool hasRemembered() const override { return remembered_ != XCB_NONE; }
    bool deactivate(quint32 timestamp = 0) override;

private:
    static bool isOurs(xcb_window_t window);
    void activate(xcb_connection_t* c, xcb_window_t window, quint32 timestamp, xcb_window_t current);

    X11Connection* x_;
    xcb_window_t remembered_ = XCB_NONE;
};

}  // namespace wendlow::platform::x11
