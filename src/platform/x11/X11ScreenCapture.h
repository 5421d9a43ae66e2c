#pragma once

#include "platform/ScreenCapture.h"

#include <QMutex>

#include <xcb/xcb.h>

namespace wendlow::platform {
class Capabilities;
class Screens;
class WindowServer;
}  // namespace wendlow::platform

namespace wendlow::platform::x11 {

// Pictures through the X server. A window redirected by a compositor is read from its
// Composite pixmap (whole, also where covered); otherwise the part of it inside the screen
// is read as shown, which is only the window's own when it is mapped and nothing covers it. Areas are read from the root window. X asks no permission: access
// follows whether the root can be read. Pictures use a connection of their own, so a worker
// thread can take them while the main connection serves events.
class X11ScreenCapture final : public ScreenCapture {
public:
    // Areas are asked for in the logical coordinates of `screens`. The connection is opened
    // at the first picture or question, not here.
    X11ScreenCapture(const QString& displayName, const WindowServer* windows, const Capabilities* capabilities,
                     const Screens* screens);
    ~X11ScreenCapture() override;

    CaptureAccess access() const override;
    void requestAccess() override {}
    std::optional<QList<CapturableWindow>> capturableWindows() const override;
    bool windowPictureAvailable(quint32 id) const override;
    QImage windowImage(quint32 id, QSize pixelSize) const override;
    QImage areaImage(const QRectF& area, QSize pixelSize) const override;
    double windowPixelScale(quint32) const override { return 1; }

private:
    // The drawable's pixels in `rect` (its own coordinates) as an image; null on failure.
    QImage read(xcb_drawable_t drawable, QRect rect, int depth) const;
    // Whether the Composite extension can name the window's pixmap.
    bool compositeAvailable() const;
    // Whether a compositor owns this screen's compositing selection now.
    bool compositorRunning() const;
    // Whether a viewable window stacked above `id`'s top-level window overlaps it on screen.
    bool covered(xcb_window_t id) const;

    // Opens the connection once, with the lock held; false when there is none.
    bool connected() const;

    QString displayName_;
    mutable bool tried_ = false;
    mutable xcb_connection_t* c_ = nullptr;
    mutable xcb_window_t root_ = 0;
    const WindowServer* windows_;
    const Capabilities* capabilities_;
    const Screens* screens_;
    mutable bool composite_ = false;
    mutable xcb_atom_t compositorSelection_ = XCB_NONE;  // _NET_WM_CM_S<screen>
    mutable QMutex mutex_;
};

}  // namespace wendlow::platform::x11
