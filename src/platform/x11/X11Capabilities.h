#pragma once

#include "platform/Capabilities.h"
#include "platform/x11/X11Connection.h"

namespace wendlow::platform::x11 {

// What the X desktop offers, re-read when the window manager announces itself or goes
// away (its check window is destroyed), when a compositor takes or leaves its selection
// (XFixes selection notices) and whenever asked. Other apps' windows can be moved
// once a window manager runs whose _NET_SUPPORTED lists activation, closing and
// move-resize requests; nothing has to be granted first. No EWMH desktop has an overview of
// its desktops, reorders them by use or animates a switch.
class X11Capabilities final : public Capabilities {
    Q_OBJECT
public:
    explicit X11Capabilities(X11Connection* connection, QObject* parent = nullptr);
    void refresh() override;
    // Whether a window manager runs now: the root's check window names itself (re-read when
    // one announces itself or its check window is destroyed).
    bool windowManagerRuns() const { return windowManagerRuns_; }

    // The name the running window manager gives itself; empty while none runs, or while it
    // names itself nothing.
    QString windowManager() const { return windowManager_; }

signals:
    // A window manager came, went, or another took over (a start before it, a --replace).
    void windowManagerChanged();

private:
    void onEvent(const xcb_generic_event_t* e);

    X11Connection* x_;
    xcb_window_t watchedCheck_ = XCB_NONE;  // the running window manager's check window
    QString windowManager_;
    bool windowManagerRuns_ = false;
    quint8 selectionNotify_ = 0;  // the XFixes selection notice's event code; 0 without XFixes
};

}  // namespace wendlow::platform::x11
