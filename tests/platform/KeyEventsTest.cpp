/*
 * Checks how keyEventInfo turns a QKeyEvent into a key code, modifier flags, the typed text and
 * the text without modifiers, and how storedModifiers cuts the flags down to those worth keeping.
 * The table runs each event twice, without a keyboard and through the simulated one, and expects
 * the same answer. Rows with an X keycode name the key by its position; rows with keycode 0 have
 * only Qt's key and modifiers to go by.
 */
#include "platform/KeyEvents.h"

#include "platform/KeyCodes.h"

#include "support/TestEnvironment.h"
#include "support/Printers.h"

#include <QKeyEvent>

namespace wendlow::platform {

namespace WENDLOW_UNIT {

using namespace KeyFlag;

// X state bits: Shift 0x1, Lock 0x2, Control 0x4, Mod1 (Alt) 0x8, Mod2 (NumLock) 0x10, Mod4 (Super) 0x40.
struct KeyCase {
    const char* name;
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    quint32 xKeycode;  // 0: no native code (offscreen)
    quint32 xState;
    QString text;
    // Listed as key code, flags, typed text and text without modifiers. The qtKey is left out here
    // and filled in by the loop.
    KeyEventInfo expected;
};

class KeyEventsTest : public test::WendlowTest {};

TEST_F(KeyEventsTest, TranslatesQtKeyEvents) {
    // In the first row state 0x41 is 0x40 and 0x1, which gives Command and Shift; the typed "A"
    // stays and the plain text is "a". Caps Lock shows only in the X state, as Qt's modifiers are
    // empty in that row. The NumLock bit 0x10 gives no flag of its own. Offscreen, a shifted
    // symbol has to be traced back to its key: "+" with Shift is key 24, whose plain text is "=".
    const KeyCase cases[] = {
        {"super shift letter", Qt::Key_A, Qt::MetaModifier | Qt::ShiftModifier, 38, 0x41, "A", {0, Command | Shift, "A", "a"}},
        {"alt left arrow", Qt::Key_Left, Qt::AltModifier, 113, 0x8, "", {123, Option | NumericPad | Function, "", ""}},
        {"altgr letter", 0x20ac, Qt::GroupSwitchModifier, 26, 0x80, "€", {14, AltGr, "€", "e"}},
        {"control altgr letter", Qt::Key_At, Qt::ControlModifier | Qt::GroupSwitchModifier, 24, 0x84, QString(QChar(0)),
         {12, Control | AltGr, QString(QChar(0)), "q"}},
        {"keypad digit under numlock", Qt::Key_3, Qt::KeypadModifier, 89, 0x10, "3", {85, NumericPad, "3", "3"}},
        {"control letter", Qt::Key_A, Qt::ControlModifier, 38, 0x4, "\x01", {0, Control, "\x01", "a"}},
        {"keypad digit", Qt::Key_7, Qt::KeypadModifier, 79, 0x10, "7", {89, NumericPad, "7", "7"}},
        {"caps lock letter", Qt::Key_A, Qt::NoModifier, 38, 0x2, "A", {0, CapsLock, "A", "a"}},
        {"shifted digit", Qt::Key_Exclam, Qt::ShiftModifier, 10, 0x1, "!", {18, Shift, "!", "1"}},
        {"offscreen command letter", Qt::Key_N, Qt::MetaModifier, 0, 0, "n", {45, Command, "n", "n"}},
        {"offscreen shifted symbol", Qt::Key_Plus, Qt::ShiftModifier, 0, 0, "+", {24, Shift, "+", "="}},
        {"offscreen keypad digit", Qt::Key_5, Qt::KeypadModifier, 0, 0, "5", {87, NumericPad, "5", "5"}},
        {"offscreen keypad minus", Qt::Key_Minus, Qt::KeypadModifier, 0, 0, "-", {78, NumericPad, "-", "-"}},
        {"offscreen return", Qt::Key_Return, Qt::NoModifier, 0, 0, "\r", {36, 0, "\r", ""}},
        {"offscreen backtab", Qt::Key_Backtab, Qt::ShiftModifier, 0, 0, "", {48, Shift, "", ""}},
        {"offscreen escape", Qt::Key_Escape, Qt::NoModifier, 0, 0, "\x1b", {53, 0, "\x1b", ""}},
        {"offscreen function key", Qt::Key_F5, Qt::ControlModifier, 0, 0, "", {96, Control | Function, "", ""}},
        {"offscreen option letter", Qt::Key_E, Qt::AltModifier, 0, 0, "e", {14, Option, "e", "e"}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The X keycode goes in as the native scan code and the X state as the native modifiers;
        // the native virtual key between them stays 0.
        const QKeyEvent event(QEvent::KeyPress, c.qtKey, c.modifiers, c.xKeycode, 0, c.xState, c.text);
        // What the layout made of the key comes along as Qt says it.
        KeyEventInfo expected = c.expected;
        expected.qtKey = c.qtKey;
        EXPECT_EQ(keyEventInfo(event, nullptr), expected);
        // The simulated layout is a US layout: the same answer through it.
        EXPECT_EQ(keyEventInfo(event, &desktop().keyboard), expected);
    }
}

TEST_F(KeyEventsTest, UnmodifiedTextFollowsTheLayout) {
    desktop().keyboard.setLayout("de", {{6, "y"}, {16, "z"}});
    // The key at the US "y" position types "z" on a German layout.
    const QKeyEvent event(QEvent::KeyPress, Qt::Key_Z, Qt::MetaModifier, 29, 0, 0x40, "z");
    // X keycode 29 gives key code 16 by position, though Qt reports Key_Z. The layout's entry for
    // 16 then supplies the "z".
    const KeyEventInfo info = keyEventInfo(event, &desktop().keyboard);
    EXPECT_EQ(info.keyCode, 16);
    EXPECT_EQ(info.charactersIgnoringModifiers, "z");
}

TEST_F(KeyEventsTest, UnknownKeysAndStoredModifiers) {
    const QKeyEvent unknown(QEvent::KeyPress, Qt::Key_LaunchMail, Qt::NoModifier, 0, 0, 0, "");
    // An unknown key cannot answer 0, since 0 is the code of the "A" key in the table above.
    EXPECT_EQ(keyEventInfo(unknown, nullptr).keyCode, 0xFFFF);

    // Caps Lock, keypad and function flags are dropped, so a shortcut compares equal whatever the
    // lock state or the part of the keyboard it came from.
    EXPECT_EQ(storedModifiers(Command | Shift | CapsLock | NumericPad), Modifier::Command | Modifier::Shift);
    EXPECT_EQ(storedModifiers(Option | Control), Modifier::Option | Modifier::Control);
    EXPECT_EQ(storedModifiers(Function), 0u);
}

}  // namespace
}  // namespace wendlow::platform
