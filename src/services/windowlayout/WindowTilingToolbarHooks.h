#pragma once

#include "platform/Platform.h"

#include <QObject>
#include <QString>

namespace wendlow {

// What the grid toolbar, the all-layouts popup and the grid tour need from the grid opening
// and closing and from the grid's keys; the drag controller owns it. Main thread only.
class WindowTilingToolbarHooks : public QObject {
public:
    explicit WindowTilingToolbarHooks(platform::Platform& platform);

    // After the grid opened or closed: the popup closes; a closed grid makes the tour forget
    // its toolbars and stop unseen; an opened one starts the tour the first time and, when the
    // user left the side tray open and the screen can be read, queues reopenRememberedSideTray().
    void toolbarGridStateChanged();
    // The ← (-1) and → (+1) layout keys while the tour runs page the tour; true when it took them.
    bool tourTakesLayoutStep(int by);
    // Return or keypad Enter without Shift, Control, Option or Command while the tour runs is
    // the tour's: true (swallow it, down, up and repeats alike); a first key down advances the
    // tour on the main queue.
    bool tourTakesReturn(quint16 keyCode, quint32 modifiers, bool keyDown, bool isRepeat);
    // Escape's turn for the tour: while it runs, marks it seen and stops it; true when taken.
    bool tourTakesEscape();
    // Opens the side tray when the grid is still open and the tray is not active.
    void reopenRememberedSideTray();
    static const QString sidebarRememberedKey;

private:
    platform::Platform& platform_;
};

}  // namespace wendlow
