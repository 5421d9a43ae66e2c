#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace wendlow::platform {

// Stored key codes are the classic virtual key codes of an ANSI keyboard. Each names a
// physical key position; this table ties that position to the Linux input (evdev) code of
// the same position and to what the key types on a US layout. X keycodes are evdev + 8.
struct KeyPosition {
    quint16 virtualKeyCode;
    quint16 evdevCode;
    const char* usText;  // nullptr for keys that type nothing (arrows, function keys)
};

// Every known position, or nullptr when the code names none.
const KeyPosition* keyPosition(quint16 virtualKeyCode);
// The virtual key code of an evdev code, none when unknown.
std::optional<quint16> virtualKeyCodeForEvdev(quint16 evdevCode);
// Whether the code names a modifier key (Command, Shift, Caps Lock, Option, Control, Fn, left
// or right): pressing one is a change of the modifiers, never a key-down of its own.
bool isModifierKey(quint16 virtualKeyCode);

// Modifier masks as stored.
namespace Modifier {
inline constexpr quint32 Command = 0x100;
inline constexpr quint32 Shift = 0x200;
inline constexpr quint32 Option = 0x800;
inline constexpr quint32 Control = 0x1000;
}  // namespace Modifier

}  // namespace wendlow::platform
