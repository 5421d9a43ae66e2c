#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>

#include "platform/ScreenScaling.h"

#include <optional>

namespace wendlow::platform {

// One screen as the platform reports it. Frames are global logical coordinates (the ones Qt
// places widgets in), origin top left.
struct ScreenInfo {
    std::optional<quint32> displayNumber;  // the display ID ("NSScreenNumber"); none when unknown
    QString uuid;                          // the display's UUID string, empty when it has none
    QString name;                          // a readable name ("DP-1", "Built-in")
    quint32 vendorID = 0;                  // the monitor's manufacturer number, 0 when unknown
    quint32 modelID = 0;                   // its product code, 0 when unknown
    quint32 serialNumber = 0;              // its serial number, 0 when unknown
    QRectF frame;
    QRectF visibleFrame;                   // the frame less menu bars, docks and panels (struts)
    bool hasNotch = false;
    // The height the camera housing takes from the top of the screen; 0 without one.
    double topSafeAreaInset = 0;
    // Widths of the menu-bar areas left and right of the camera housing, when the screen
    // reports them.
    std::optional<double> auxiliaryTopLeftWidth;
    std::optional<double> auxiliaryTopRightWidth;
    double scale = 1.0;

    // Half-open, as the window server counts it: a point on the right or bottom edge lies
    // on the neighbouring screen.
    bool contains(const QPointF& p) const {
        const QRectF f = frame.normalized();
        return p.x() >= f.left() && p.x() < f.left() + f.width() && p.y() >= f.top() && p.y() < f.top() + f.height();
    }
};

class Screens : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Screens in the system's order; empty when none is known.
    virtual QList<ScreenInfo> screens() const = 0;
    // The main display's number; none when there is no screen.
    virtual std::optional<quint32> mainDisplayID() const = 0;
    // How the desktop's device pixels map to the global coordinates used here; one to one
    // where the desktop reports logical coordinates itself. Safe from any thread.
    virtual ScreenScaling scaling() const { return {}; }
signals:
    void screensChanged();
};

// Pointer and keyboard state.
class InputState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The pointer in global coordinates.
    virtual QPointF mouseLocation() const = 0;
    // The modifier keys held now, as the stored mask (command 0x100, shift 0x200, option 0x800,
    // control 0x1000).
    virtual quint32 modifierFlags() const = 0;
    // Bit 0 for the left button, bit 1 for the right one.
    virtual quint32 pressedMouseButtons() const = 0;
    // Seconds since the user's last input; 0 when unknown.
    virtual double secondsSinceLastInput() const = 0;
    // Whether the key with this virtual key code is held now.
    virtual bool isKeyDown(quint16 keyCode) const = 0;
    // Seconds since the last key-down; where the desktop tells key presses apart from other
    // input only while key events are watched, at most the time since the last input.
    virtual double secondsSinceLastKeyDown() const = 0;
};

}  // namespace wendlow::platform
