#pragma once

#include "platform/Platform.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

namespace wendlow {

class WindowTilingDragController;

// The grid's keys, for the drag controller: while the grid is open, or a drag shows its
// targets, arrows step layouts, digits pick cells, Option with an arrow or a digit moves the
// front window, Command-Return arranges and Command-Shift-Return rotates, and Escape closes
// things in a fixed order. Each key is a grab of its own chord under the grid's signature,
// never of the whole keyboard. Main thread only.
class WindowTilingGridKeys : public QObject {
public:
    WindowTilingGridKeys(WindowTilingDragController& drag, platform::Platform& platform);

    static constexpr quint32 gridHotkeySignature = platform::fourCharCode("WLGD");
    // Registers the keys the grid's state needs now and releases the others.
    void configureLayoutKeys();
    // The slot keys, for as many cells as the shown layout has while a slot may be chosen.
    void updateSlotHotkeys();
    // Registers the Escape hotkey if it is not registered.
    void captureGridEscape();
    // Registers one WLGD chord; logs `failure` followed by the key code when it is refused.
    platform::Hotkeys::Ref registerGridKey(quint16 keyCode, quint32 modifiers, quint32 id, const QString& failure);
    void unregisterGridKeys(QList<platform::Hotkeys::Ref>& refs);
    bool escapeDownAnywhere() const;
    // Grabs plain Return and keypad Enter exactly while the grid tour runs; the tour calls it
    // when it starts and stops.
    void updateTourReturnKeys();
    // Command-Return: arranges the visible windows into the open grid.
    void arrangeVisibleWindows(const std::optional<QString>& displayUUID);
    // The cell picker opened (its keys need the arrows and digits) or closed.
    void cellPickOpenChanged(bool open);
    // One event of the grid's hotkeys (the WLGD owner).
    int handleGridHotkey(const platform::HotkeyEvent& event);

    QList<platform::Hotkeys::Ref> layoutHotkeys;
    QList<platform::Hotkeys::Ref> slotHotkeys;
    int registeredSlotCount = 0;
    platform::Hotkeys::Ref escapeHotkey = 0;
    bool layoutKeyHandlerInstalled = false;
    // The Return chords grabbed while the grid is open and not edited (X11 cannot swallow
    // single keys, so exactly the chords the grid answers are grabbed), and plain Return and
    // keypad Enter while the grid tour runs.
    QList<platform::Hotkeys::Ref> arrangeKeyGrabs;
    QList<platform::Hotkeys::Ref> tourReturnGrabs;

private:
    void startArrangeKeyTap();
    void stopArrangeKeyTap();
    // The slot rule's modifiers for the layout arrows and the slot keys.
    quint32 slotModifiers() const;
    bool slotPointerStateHolds() const;

    WindowTilingDragController& drag_;
    platform::Platform& platform_;
    // Held grid chords and when each was last released: a press while held, or at the very
    // time of its release, is the key's auto-repeat.
    QSet<quint32> heldGridKeys_;
    QHash<quint32, quint32> gridKeyReleasedAt_;
};

}  // namespace wendlow
