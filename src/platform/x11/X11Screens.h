#pragma once

#include "platform/Screens.h"
#include "platform/x11/X11Connection.h"

#include <QHash>
#include <QMutex>

#include <array>
#include <optional>

namespace wendlow::platform::x11 {

class X11GlobalInputMonitor;

// Monitors through RandR (1.5 monitors, else outputs with a CRTC, else the root window).
// Each monitor's UUID is derived from its output name and EDID, so it stays the same across
// restarts and reconnects. The primary monitor is listed first. Each monitor's visible frame
// is the monitor less the struts of the docks on it, else the window manager's work area on
// it. Monitors are re-read when RandR announces a change; struts are kept per window, read
// when a window appears and again when its strut property changes, so a desktop switch or a
// window opening costs no walk over every window. Frames are reported in logical coordinates:
// each monitor's device pixels divided by the scale Qt draws it at (`scaling`).
class X11Screens final : public Screens {
    Q_OBJECT
public:
    explicit X11Screens(X11Connection* connection, QObject* parent = nullptr);

    QList<ScreenInfo> screens() const override { return screens_; }
    std::optional<quint32> mainDisplayID() const override;
    ScreenScaling scaling() const override;

    // The primary monitor's UUID (the identifier of the one display entry); never empty.
    QString primaryUUID() const;
    // The UUID derived from an output name and its EDID (empty when it has none).
    static QString monitorUUID(const QString& outputName, const QByteArray& edid);
    // The monitor's manufacturer number (bytes 8–9, big-endian), product code (10–11) and
    // serial number (12–15, both little-endian) from its EDID into `screen`; all 0 when the
    // EDID is too short or lacks the fixed header.
    static void readEdidIdentity(const QByteArray& edid, ScreenInfo* screen);
    // Reads monitors, windows and work area again.
    void refresh();

    // A strut in its partial form: left, right, top, bottom widths, then the start and end of
    // each along its edge (left_start_y, left_end_y, right_start_y, right_end_y, top_start_x,
    // top_end_x, bottom_start_x, bottom_end_x).
    using Strut = std::array<quint32, 12>;
    // The strut of a window from its _NET_WM_STRUT_PARTIAL values, else its _NET_WM_STRUT
    // values (spanning the whole edge); none when neither is well formed on a root of `root`.
    static std::optional<Strut> strutOf(const QList<quint32>& partial, const QList<quint32>& plain, QSize root);
    // The part of `monitor` that no strut reserves; struts count from the root's edges and
    // only shrink the monitors they reach into.
    static QRect workAreaOf(const QRect& monitor, const QList<Strut>& struts, QSize root);

private:
    // What is known of one top-level window: whether the window manager lists it, whether
    // its property changes are followed, whether it is mapped (asked of unlisted ones only)
    // and its strut.
    struct KnownWindow {
        bool managed = false;
        bool watched = false;
        bool viewable = true;
        std::optional<Strut> strut;
    };

    void onEvent(const xcb_generic_event_t* e);
    // The monitors with their device frames, scales and identities; visible frames are left
    // to `publish`.
    QList<ScreenInfo> readMonitors();
    QRect currentWorkArea();
    // Follows the client list and the root's children: windows not seen before are read,
    // windows gone are forgotten; unlisted strut holders are asked whether they are mapped.
    void syncWindows();
    void readWindows(const QList<xcb_window_t>& windows, bool managed);
    bool viewable(xcb_window_t window);
    QList<Strut> struts() const;
    // The monitors with visible frames from the known struts, in logical coordinates; emits
    // when the list changed.
    void publish();

    X11Connection* x_;
    QList<ScreenInfo> monitors_;
    QHash<xcb_window_t, KnownWindow> windows_;
    QRect workArea_;
    bool workAreaKnown_ = false;
    QList<ScreenInfo> screens_;
    mutable QMutex scalingLock_;  // the window mover's thread reads the scaling too
    ScreenScaling scaling_;
    int randrEventBase_ = -1;
    int randrMinor_ = 0;
};

// Pointer, modifier and button state through QueryPointer, idle time through the
// MIT-SCREEN-SAVER extension (0 when the server lacks it).
class X11InputState final : public InputState {
    Q_OBJECT
public:
    // The pointer is reported in the logical coordinates of `screens`.
    X11InputState(X11Connection* connection, const Screens* screens, QObject* parent = nullptr);
    QPointF mouseLocation() const override;
    quint32 modifierFlags() const override;
    quint32 pressedMouseButtons() const override;
    double secondsSinceLastInput() const override;
    bool isKeyDown(quint16 keyCode) const override;
    double secondsSinceLastKeyDown() const override;
    // Key-downs are told apart from other input by this monitor, while it watches keys.
    void setKeyMonitor(const class X11GlobalInputMonitor* monitor) { keyMonitor_ = monitor; }

    // The stored modifier mask of an X modifier state.
    static quint32 modifiersFromState(quint16 state);

private:
    X11Connection* x_;
    const Screens* screens_;
    bool hasScreenSaver_ = false;
    const X11GlobalInputMonitor* keyMonitor_ = nullptr;
};

}  // namespace wendlow::platform::x11
