#pragma once

#include "platform/Focus.h"
#include "platform/x11/X11Capabilities.h"
#include "platform/x11/X11Connection.h"

#include <QElapsedTimer>
#include <QPointer>

namespace wendlow::platform::x11 {

// Focus through the window manager: _NET_ACTIVE_WINDOW with the time of the user's action
// and source 2 (the user's tool), as every change of focus here follows the user's own key,
// so focus-stealing prevention lets it through. Our own window asks again once the window
// manager manages it when the first request came too early. The window that was active
// before (another app's) is remembered and activated the same way when the focus is handed
// back. While no window manager runs (it was killed, or is being replaced), nobody answers
// those requests: the input focus is set straight, the window that had it remembered and given
// it back the same way, and leaving the keyboard lets it follow the pointer again.
class X11Focus final : public Focus {
    Q_OBJECT
public:
    // `capabilities` tells whether a window manager runs; none: one is taken to run.
    explicit X11Focus(X11Connection* connection, const X11Capabilities* capabilities = nullptr,
                      QObject* parent = nullptr);
    ~X11Focus() override;
    bool makeKey(QWindow* window, quint32 timestamp) override;
    bool handBack(quint32 timestamp = 0) override;
    bool hasRemembered() const override { return remembered_ != XCB_NONE; }
    bool deactivate(quint32 timestamp = 0) override;
    void keepKey(QWindow* window) override;

private:
    static bool isOurs(xcb_window_t window);
    bool windowManagerRuns() const { return !capabilities_ || capabilities_->windowManagerRuns(); }
    // The input focus set on `window` on Qt's connection (after its map), checked: false when
    // the server refused it (the window is gone or not shown).
    bool setInputFocus(xcb_window_t window, quint32 timestamp);
    bool makeKeyDirectly(xcb_window_t window, quint32 timestamp);
    void activate(xcb_connection_t* c, xcb_window_t window, quint32 timestamp, xcb_window_t current);
    void onEvent(const xcb_generic_event_t* e);
    // The input focus went to nobody: when it left one of ours, it follows the pointer again.
    void keyboardWentToNobody();
    // The active window as the desktop's last report of a change left it: asked for when the
    // report comes, the answer read when needed, so that the user's press does not wait on it.
    void followActiveWindow();
    std::optional<quint32> activeWindow();
    // Qt's late word that a window just given the keyboard again lost it (see the definition).
    bool holdsBackLoss() override;

    X11Connection* x_;
    QPointer<const X11Capabilities> capabilities_;
    xcb_window_t remembered_ = XCB_NONE;
    // Our window asked to be active and not active yet, with the time it asked with.
    xcb_window_t pending_ = XCB_NONE;
    quint32 pendingTime_ = 0;
    // Our window last given the keyboard, since when, and whether the desktop has said since
    // that it is active.
    xcb_window_t madeKey_ = XCB_NONE;
    QElapsedTimer madeKeyAt_;
    bool madeKeyConfirmed_ = false;
    // Our window that keeps the keyboard through the window manager's hand-over, and since when.
    QPointer<QWindow> kept_;
    QElapsedTimer keptAt_;
    void takeBackKept();
    // When the keyboard last left all our windows, as Qt saw it or as the focused one was deleted.
    QElapsedTimer oursLostAt_;
    QMetaObject::Connection focusedGone_;
    std::optional<xcb_get_property_cookie_t> activeAsked_;
    std::optional<quint32> active_;
};

}  // namespace wendlow::platform::x11
