#pragma once

#include "platform/x11/X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QObject>

namespace wendlow::platform::x11 {

// Qt reads the whole keymap again (a few dozen round trips) when the server says the core
// keyboard's keymap changed, which it says each time another keyboard types than the one
// before, just ahead of that keyboard's first key. Those new-keyboard notices on Qt's
// connection are held as long as our own keymap read waits (`X11KeyboardLayout::kReadDelay`)
// and then handed back to Qt, so that the panel a global chord opens is shown and drawn first.
// A key that reaches Qt meanwhile must be read with the new keymap (the first key after
// `setxkbmap`): the notices are handed back at once, that key after them, and every key after
// it behind it until they have come back, so nothing is read with the old map or out of order.
// Map notices are never held: a typing tool (xdotool, an on-screen keyboard) binds a spare key
// to each character it types that the keymap lacks, just before it presses that key.
class X11QtKeymapDelay final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit X11QtKeymapDelay(X11Connection* connection, QObject* parent = nullptr);
    ~X11QtKeymapDelay() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void handBack();

    X11Connection* x_;
    int xkbEvent_ = -1;  // the XKB event code on Qt's connection; -1 without XKB there
    xcb_window_t mailbox_ = XCB_NONE;
    QList<QByteArray> held_;
    // Handed back and not yet come back through the server, oldest first.
    QList<QByteArray> inFlight_;
};

}  // namespace wendlow::platform::x11
