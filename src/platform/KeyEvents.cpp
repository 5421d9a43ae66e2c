/*
 * Turns a Qt key event into a virtual key code, flag bits and the text with and without modifiers.
 * The code comes from the native scan code when the event has one, otherwise from the Qt key by
 * way of two tables and a search by US character. It must be settled before the keypad and
 * function flags and the unmodified text, which depend on it. Two further functions convert the
 * chord modifiers between flag bits and the stored mask.
 */
#include "platform/KeyEvents.h"

#include "platform/KeyCodes.h"

#include <QKeyEvent>

#include <algorithm>
#include <iterator>

namespace wendlow::platform {

namespace {

// X's Lock bit in a key event's state.
constexpr quint32 kXLockMask = 0x2;
// X keycodes are evdev codes offset by 8.
constexpr quint32 kXKeycodeOffset = 8;

// Several Qt keys may share a code, as Tab and Backtab share 48; a lookup takes the first entry
// with the Qt key.
struct QtKeyCode {
    int qtKey;
    quint16 keyCode;
};

// Keys that type nothing or that Qt names apart from their text.
// clang-format off
constexpr QtKeyCode kNamedKeys[] = {
    {Qt::Key_Return, 36}, {Qt::Key_Tab, 48}, {Qt::Key_Backtab, 48}, {Qt::Key_Space, 49},
    {Qt::Key_Backspace, 51}, {Qt::Key_Escape, 53}, {Qt::Key_Meta, 55}, {Qt::Key_Super_L, 55},
    {Qt::Key_Super_R, 54}, {Qt::Key_Shift, 56}, {Qt::Key_CapsLock, 57}, {Qt::Key_Alt, 58},
    {Qt::Key_Control, 59}, {Qt::Key_Delete, 117}, {Qt::Key_Home, 115}, {Qt::Key_End, 119},
    {Qt::Key_PageUp, 116}, {Qt::Key_PageDown, 121}, {Qt::Key_Left, 123}, {Qt::Key_Right, 124},
    {Qt::Key_Down, 125}, {Qt::Key_Up, 126}, {Qt::Key_Help, 114}, {Qt::Key_Insert, 114},
    {Qt::Key_F1, 122}, {Qt::Key_F2, 120}, {Qt::Key_F3, 99}, {Qt::Key_F4, 118}, {Qt::Key_F5, 96},
    {Qt::Key_F6, 97}, {Qt::Key_F7, 98}, {Qt::Key_F8, 100}, {Qt::Key_F9, 101}, {Qt::Key_F10, 109},
    {Qt::Key_F11, 103}, {Qt::Key_F12, 111}, {Qt::Key_F13, 105}, {Qt::Key_F14, 107}, {Qt::Key_F15, 113},
    {Qt::Key_Enter, 76},
};
// Searched before the named keys when the event comes from the keypad, because one Qt key can have
// two places: Key_5 is 87 here but 23 on the main row.
constexpr QtKeyCode kKeypadKeys[] = {
    {Qt::Key_0, 82}, {Qt::Key_1, 83}, {Qt::Key_2, 84}, {Qt::Key_3, 85}, {Qt::Key_4, 86},
    {Qt::Key_5, 87}, {Qt::Key_6, 88}, {Qt::Key_7, 89}, {Qt::Key_8, 91}, {Qt::Key_9, 92},
    {Qt::Key_Period, 65}, {Qt::Key_Comma, 65}, {Qt::Key_Asterisk, 67}, {Qt::Key_Plus, 69},
    {Qt::Key_Slash, 75}, {Qt::Key_Enter, 76}, {Qt::Key_Return, 76}, {Qt::Key_Minus, 78},
    {Qt::Key_Equal, 81}, {Qt::Key_NumLock, 71}, {Qt::Key_Clear, 71},
};
// clang-format on

// Shifted characters of the US layout and the unshifted character of the same key.
constexpr char kShiftedUS[] = "~`!1@2#3$4%5^6&7*8(9)0_-+={[}]|\\:;\"'<,>.?/";

bool isKeypadCode(quint16 code) {
    static constexpr quint16 kKeypad[] = {65, 67, 69, 71, 75, 76, 78, 81, 82, 83, 84, 85, 86, 87, 88, 89, 91, 92};
    return std::find(std::begin(kKeypad), std::end(kKeypad), code) != std::end(kKeypad);
}

// Wider than the F keys: Help, Home, End, the page keys, forward delete and the arrows count as
// well, so an arrow gets both the Function and the NumericPad flag.
bool isFunctionCode(quint16 code) {
    switch (code) {
    case 96: case 97: case 98: case 99: case 100: case 101: case 103: case 105: case 107: case 109:
    case 111: case 113: case 114: case 115: case 116: case 117: case 118: case 119: case 120:
    case 121: case 122: case 123: case 124: case 125: case 126:
        return true;
    default:
        return false;
    }
}

bool isArrowCode(quint16 code) { return code >= 123 && code <= 126; }

// Letters are lowered and shifted signs folded to their key's plain sign before the search: "!"
// becomes "1", which is code 18. No plain sign is also a shifted one, so the folding loop may run
// on after a match.
std::optional<quint16> codeForUSCharacter(QChar c) {
    c = c.toLower();
    for (const char* p = kShiftedUS; *p; p += 2)
        if (c == QLatin1Char(p[0])) c = QLatin1Char(p[1]);
    for (quint16 code = 0; code < 128; ++code) {
        // Keypad keys repeat text of the main keys ("." is both 47 and 65); skipping them keeps
        // the answer on the main block.
        if (isKeypadCode(code)) continue;
        const KeyPosition* pos = keyPosition(code);
        if (pos && pos->usText && c == QString::fromUtf8(pos->usText)) return code;
    }
    return std::nullopt;
}

}  // namespace

std::optional<quint16> virtualKeyCodeForQtKey(int qtKey, bool keypad) {
    if (keypad)
        for (const QtKeyCode& k : kKeypadKeys)
            if (k.qtKey == qtKey) return k.keyCode;
    for (const QtKeyCode& k : kNamedKeys)
        if (k.qtKey == qtKey) return k.keyCode;
    // Qt numbers these keys by their ASCII character: Key_A is 0x41, which is lowered to "a" and
    // gives code 0. Space, 0x20, was already found among the named keys.
    if (qtKey > 0x20 && qtKey < 0x7f) return codeForUSCharacter(QChar(qtKey));
    return std::nullopt;
}

KeyEventInfo keyEventInfo(const QKeyEvent& event, const KeyboardLayout* layout) {
    KeyEventInfo info;
    const Qt::KeyboardModifiers mods = event.modifiers();
    if (mods & Qt::ShiftModifier) info.flags |= KeyFlag::Shift;
    if (mods & Qt::ControlModifier) info.flags |= KeyFlag::Control;
    if (mods & Qt::AltModifier) info.flags |= KeyFlag::Option;
    if (mods & Qt::MetaModifier) info.flags |= KeyFlag::Command;
    if (mods & Qt::GroupSwitchModifier) info.flags |= KeyFlag::AltGr;
    info.qtKey = event.key();

    std::optional<quint16> code;
    const quint32 native = event.nativeScanCode();
    // Only a value above the offset can be an X keycode, and the test also keeps the unsigned
    // subtraction from wrapping. If the table lacks the resulting code, `code` stays empty and the
    // Qt key is not tried.
    if (native > kXKeycodeOffset) {
        code = virtualKeyCodeForEvdev(quint16(native - kXKeycodeOffset));
        if (event.nativeModifiers() & kXLockMask) info.flags |= KeyFlag::CapsLock;
    } else {
        code = virtualKeyCodeForQtKey(event.key(), mods & Qt::KeypadModifier);
    }
    // 0 is the "a" key, so an unknown key needs a value outside the table.
    info.keyCode = code.value_or(0xFFFF);
    if ((code && (isKeypadCode(*code) || isArrowCode(*code))) || (mods & Qt::KeypadModifier))
        info.flags |= KeyFlag::NumericPad;
    if (code && isFunctionCode(*code)) info.flags |= KeyFlag::Function;

    info.characters = event.text();
    if (code) {
        // A given layout replaces the US text entirely; if it yields nothing, only the event's own
        // text below can fill in.
        if (layout) {
            info.charactersIgnoringModifiers = layout->translate(*code);
        } else if (const KeyPosition* pos = keyPosition(*code); pos && pos->usText) {
            info.charactersIgnoringModifiers = QString::fromUtf8(pos->usText);
        }
    }
    // A lone control character is no key label: Ctrl+A may carry U+0001 as its text, and the field
    // then stays empty.
    if (info.charactersIgnoringModifiers.isEmpty() && !info.characters.isEmpty() &&
        !(info.characters.size() == 1 && info.characters.at(0).category() == QChar::Other_Control))
        info.charactersIgnoringModifiers = info.characters.toLower();
    return info;
}

// Only the four chord modifiers pass; Caps Lock, AltGr and the key-class flags are dropped.
// Command with Shift gives 0x100 | 0x200 = 0x300.
quint32 storedModifiers(quint64 flags) {
    quint32 m = 0;
    if (flags & KeyFlag::Command) m |= Modifier::Command;
    if (flags & KeyFlag::Shift) m |= Modifier::Shift;
    if (flags & KeyFlag::Option) m |= Modifier::Option;
    if (flags & KeyFlag::Control) m |= Modifier::Control;
    return m;
}

// The way back from the stored mask: 0x300 gives Command and Shift, and bits other than the four
// are ignored.
quint64 keyFlags(quint32 stored) {
    quint64 f = 0;
    if (stored & Modifier::Command) f |= KeyFlag::Command;
    if (stored & Modifier::Shift) f |= KeyFlag::Shift;
    if (stored & Modifier::Option) f |= KeyFlag::Option;
    if (stored & Modifier::Control) f |= KeyFlag::Control;
    return f;
}

}  // namespace wendlow::platform
