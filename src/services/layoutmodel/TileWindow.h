#pragma once

#include "platform/WindowControl.h"

#include <QRectF>
#include <QString>

namespace wendlow {

// A window of another app that the tiling code can move: what every window feature passes
// around. Copies share the one window handle.
struct TileWindow {
    quint32 id = 0;                  // the window server's number of the window
    qint64 pid = 0;                  // the owning app's process ID
    platform::WindowHandle element;  // the window as window control reaches it
    QRectF frame;                    // global, top-left origin, as read when the record was made
    QString title;                   // the title, else the app's name, else "Window"
    QString bundleID;                // the owning app's identifier
};

}  // namespace wendlow
