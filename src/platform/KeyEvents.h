#pragma once

#include "platform/KeyboardLayout.h"

#include <QString>
#include <QtGlobal>

#include <optional>

class QKeyEvent;

namespace wendlow::platform {

// Flags of a key event as the key routing and the shortcut capture read them.
namespace KeyFlag {
inline constexpr quint64 CapsLock = 0x10000;
inline constexpr quint64 Shift = 0x20000;
inline constexpr quint64 Control = 0x40000;
inline constexpr quint64 Option = 0x80000;
inline constexpr quint64 Command = 0x100000;
inline constexpr quint64 NumericPad = 0x200000;
inline constexpr quint64 Function = 0x800000;
// AltGr (the third level of the layout, ISO_Level3_Shift) is held: it picks characters and
// is no chord modifier; a stored chord has no place for it.
inline constexpr quint64 AltGr = 0x1000000;
// The four chord modifiers (no caps lock, keypad or function marks).
inline constexpr quint64 ChordMask = Shift | Control | Option | Command;
}  // namespace KeyFlag

// One key press: the virtual key code of the key's position (0xFFFF for a key that has
// none), the flags, what it typed and what it types without modifiers on the current layout,
// and what the layout in use makes of the key as a Qt key (Qt::Key_Left for an arrow, the
// number pad's too while NumLock is off; Qt::Key_Dead_Acute for a dead key; 0 when unknown).
struct KeyEventInfo {
    quint16 keyCode = 0;
    quint64 flags = 0;
    QString characters;
    QString charactersIgnoringModifiers;
    int qtKey = 0;

    bool has(quint64 flag) const { return (flags & flag) == flag; }
    bool operator==(const KeyEventInfo&) const = default;
};

// Translates a Qt key event. When the event carries a native key code (X11 and Wayland report
// the X keycode, evdev + 8) the key position comes from it and caps lock from the native
// modifier state; otherwise (the offscreen platform) from the Qt key on a US layout. Super is
// Command, Alt is Option, Ctrl is Control; AltGr sets only its own flag, no chord modifier.
// The unmodified text comes from `layout` when given, else from the US layout.
KeyEventInfo keyEventInfo(const QKeyEvent& event, const KeyboardLayout* layout);

// The virtual key code of a Qt key on a US layout; `keypad` picks the keypad's keys.
std::optional<quint16> virtualKeyCodeForQtKey(int qtKey, bool keypad);

// The stored modifier mask (command 0x100, shift 0x200, option 0x800, control 0x1000) of flags.
quint32 storedModifiers(quint64 flags);
// The other way: a stored modifier mask as key flags.
quint64 keyFlags(quint32 storedModifiers);

}  // namespace wendlow::platform
