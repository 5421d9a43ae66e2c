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
    // Leaves the keyboard to other apps without choosing a window: forgets the remembered
    // window and, while a window of ours has the focus, gives it to the frontmost window of
    // another app on the current desktop. False when there is none to give it to.
    virtual bool deactivate(quint32 timestamp = 0) = 0;
    // Keeps the keyboard with our window that has it while another window of ours is being
    // hidden: a window manager that sees its focused window go hands the focus to another
    // app's window, unaware that a pop-up of ours (outside its care) has the keyboard. What
    // it gives away in the moment after is taken back while `window` shows. Only for a
    // window outside the window manager's care; nothing where the desktop does not hand the
    // focus on.
    virtual void keepKey(QWindow* window) { Q_UNUSED(window); }

    // Our window that has the keyboard focus; none while another app's window has it.
    virtual QWindow* keyWindow() const;
    // True while one of our windows has the keyboard focus.
    virtual bool isAppActive() const;

signals:
    void keyWindowChanged(QWindow* window);
    // `makeKey` asked for our window to have the keyboard, before the desktop answers.
    void keyRequested(QWindow* window);
    void appActiveChanged(bool active);

protected:
    // Raises the two signals from Qt's focus window and application state (real desktops),
    // less a loss of the focus that `holdsBackLoss` answers for.
    void followQtFocus();
    // Whether Qt's word, now, that our windows lost the focus or the app its activity is to
    // be dropped: a desktop whose Qt plugin reports such a loss late says so here. Never by
    // default.
    virtual bool holdsBackLoss() { return false; }
};

}  // namespace wendlow::platform
