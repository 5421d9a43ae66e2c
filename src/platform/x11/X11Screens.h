#pragma once

#include "platform/Screens.h"
#include "platform/x11/X11Connection.h"

namespace wendlow::platform::x11 {

// Monitors through RandR (1.5 monitors, else outputs with a CRTC, else the root window).
// Each monitor's UUID is derived from its output name and EDID, so it stays the same across
// restarts and reconnects. The primary monitor is listed first. The list is cached and
// re-read when RandR or the work area announces a change.
class X11Screens final : public Screens {
    Q_OBJECT
public:
    explicit X11Screens(X11Connection* connection, QObject* parent = nullptr);

    QList<ScreenInfo> screens() const override { return screens_; }
    std::optional<quint32> mainDisplayID() const override;

    // The primary monitor's UUID (the identifier of the one display entry); never empty.
    QString primaryUUID() const;
    // The UUID derived from an output name and its EDID (empty when it has none).
    static QString monitorUUID(const QString& outputName, const QByteArray& edid);
    // The monitor's manufacturer number (bytes 8–9, big-endian), product code (10–11) and
    // serial number (12–15, both little-endian) from its EDID into `screen`; all 0 when the
    // EDID is too short or lacks the fixed header.
    static void readEdidIdentity(const QByteArray& edid, ScreenInfo* screen);
    void refresh();

private:
    void onEvent(const xcb_generic_event_t* e);
    QList<ScreenInfo> readMonitors();
    QRect currentWorkArea();

    X11Connection* x_;
    QList<ScreenInfo> screens_;
    int randrEventBase_ = -1;
    int randrMinor_ = 0;
};

// Pointer, modifier and button state through QueryPointer, idle time through the
// MIT-SCREEN-SAVER extension (0 when the server lacks it).
class X11InputState final : public InputState {
    Q_OBJECT
public:
    explicit X11InputState(X11Connection* connection, QObject* parent = nullptr);
    QPointF mouseLocation() const override;
    quint32 modifierFlags() const override;
    quint32 pressedMouseButtons() const override;
    double secondsSinceLastInput() const override;

    // The stored modifier mask of an X modifier state.
    static quint32 modifiersFromState(quint16 state);

private:
    X11Connection* x_;
    bool hasScreenSaver_ = false;
};

}  // namespace wendlow::platform::x11
