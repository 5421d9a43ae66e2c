#pragma once

#include "platform/x11/X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QObject>

namespace wendlow::platform::x11 {

// Qt reads the whole keymap again (a few dozen round trips) when the server says the core
// keyboard's keymap changed, which it says each time another keyboard types than the one
// before, just ahead of that keyboard's first key. Those notices on Qt's connection are held
// as long as our own keymap read waits (`X11KeyboardLayout::kReadDelay`) and then handed back
// to Qt, so that the panel the key opens is shown and drawn first.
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
};

}  // namespace wendlow::platform::x11
