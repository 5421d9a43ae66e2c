/*
 * Default versions of the combined calls, built on the single reads and writes that a backend
 * supplies.
 */
#include "platform/WindowControl.h"

namespace wendlow::platform {

WindowStatus WindowControl::setFrame(const WindowHandle& window, const QRectF& frame) {
    // The position is set even when the size is refused, so a fixed-size window still moves; the
    // size's failure is then the one reported.
    const WindowStatus size = setSize(window, frame.size());
    const WindowStatus position = setPosition(window, frame.topLeft());
    return size != WindowStatus::Success ? size : position;
}

// A desktop whose reads are cheap composes the reading from the single calls.
QHash<qint64, AppReading> WindowControl::readApps(const QList<qint64>& pids) const {
    QHash<qint64, AppReading> apps;
    for (qint64 pid : pids) {
        // A pid listed twice is read once. An unknown pid still gets an entry, with whatever its
        // single reads return.
        if (apps.contains(pid)) continue;
        AppReading reading{application(pid), isAppHidden(pid), {}};
        for (const WindowHandle& w : windows(pid))
            reading.windows.append({w, subrole(w), title(w), frame(w), isMinimized(w), isFullScreen(w),
                                    isPositionSettable(w), isSizeSettable(w)});
        apps.insert(pid, reading);
    }
    return apps;
}

}  // namespace wendlow::platform

#include "moc_WindowControl.cpp"
