#pragma once

#include <QList>

#include <xcb/xcb.h>

#include <optional>

namespace wendlow::platform::x11 {

// The process that owns a client window: its _NET_WM_PID, else what the X-Resource extension
// knows of the connection that made the window (older programs such as xlogo set no
// _NET_WM_PID). Where neither tells (a program on another host) the window stands for an app
// of its own, under a number above every real pid, so that it is still the target of window
// commands and no other app's window is taken in its place.
class X11ClientPid {
public:
    // The rule: a non-zero property wins, else a non-zero pid from the server, else the
    // window's stand-in.
    static qint64 choose(const QList<quint32>& property, std::optional<quint32> fromServer, xcb_window_t window);
    static qint64 standIn(xcb_window_t window) { return kStandInBase | qint64(window); }
    static bool isStandIn(qint64 pid) { return pid >= kStandInBase; }
    // Whether the server has the X-Resource extension.
    static bool serverKnowsPids(xcb_connection_t* c);
    // The local pid of the connection that owns `window`, as the server knows it.
    static std::optional<quint32> fromServer(xcb_connection_t* c, xcb_window_t window);
    // The owner of `window` given its _NET_WM_PID values; asks the server only when needed.
    static qint64 resolve(xcb_connection_t* c, xcb_window_t window, const QList<quint32>& property);

private:
    // Kernel pids stay below 2^22; window ids fit 32 bits.
    static constexpr qint64 kStandInBase = qint64(1) << 32;
};

}  // namespace wendlow::platform::x11
