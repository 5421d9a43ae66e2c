#pragma once

#include <QObject>
#include <QWindow>

namespace wendlow::platform {

// Keyboard focus for our own windows. A window is made key with the time of the user's
// action that asked for it (the hotkey's event time or a click's), so that the window
// manager's focus-stealing prevention accepts it; the window that had the focus before is
// remembered and can be given it back.
class Focus : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Makes our window key with the time of the user's action (0: the current time). The
    // window that had the focus is remembered unless it is one of ours. False when the
    // window cannot take focus (null, hidden, or the request could not be sent).
    virtual bool makeKey(QWindow* window, quint32 timestamp) = 0;
    // Gives the focus back to the remembered window, with the time of the user's action
    // (0: the current time), and forgets it. False when none is remembered or it is gone.
    virtual bool handBack(quint32 timestamp = 0) = 0;
    // True while a window of another app is remembered.
    virtual bool hasRemembered() const = 0;
};

}  // namespace wendlow::platform
