#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>

#include <optional>

namespace wendlow::platform {

// Whether pictures of the screen may be taken, and why not.
struct CaptureAccess {
    bool granted = false;
    QString reason;  // empty when granted
};

// A window that can be pictured: on screen, not part of the desktop.
struct CapturableWindow {
    quint32 id = 0;
    qint64 pid = 0;
    QRectF frame;  // global, top-left origin, points
    QString title;
};

// Pictures of windows and of screen areas. Access and the window list are read on the main
// thread; the pictures may be taken on any one thread at a time (a worker queue). Pictures
// never show the cursor or a window's shadow; they are scaled smoothly to the size asked for.
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;

    virtual CaptureAccess access() const = 0;
    // Asks for access; a desktop without a permission prompt shows nothing.
    virtual void requestAccess() = 0;
    // The windows on screen, front to back, desktop excluded; none when the list fails.
    virtual std::optional<QList<CapturableWindow>> capturableWindows() const = 0;
    // Whether the window's own contents can be pictured now. False where nothing composites
    // and the window is unmapped or covered: the server then keeps no picture of it, and a
    // read would give what covers it, or black.
    virtual bool windowPictureAvailable(quint32 id) const = 0;
    // The window's picture at `pixelSize`; a null image when it cannot be taken.
    virtual QImage windowImage(quint32 id, QSize pixelSize) const = 0;
    // A screen area (global, top-left origin, points) at `pixelSize`; null on failure.
    virtual QImage areaImage(const QRectF& area, QSize pixelSize) const = 0;
    // Pixels per point of the window's own contents (1 when unknown).
    virtual double windowPixelScale(quint32 id) const = 0;
};

}  // namespace wendlow::platform
