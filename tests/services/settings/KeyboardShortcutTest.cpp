#include "services/settings/KeyboardShortcut.h"

#include "platform/KeyFormatter.h"

#include "support/TestEnvironment.h"

#include <QJsonDocument>
#include <QKeySequence>

using wendlow::KeyboardShortcut;

namespace WENDLOW_UNIT {

class KeyboardShortcutTest : public wendlow::test::WendlowTest {};

TEST_F(KeyboardShortcutTest, IdentityAndEquality) {
    EXPECT_EQ((KeyboardShortcut{29, 0x100}.id()), "29-256");
    EXPECT_EQ((KeyboardShortcut{45, 0x1800}.id()), "45-6144");
    EXPECT_EQ((KeyboardShortcut{29, 0x100}), (KeyboardShortcut{29, 0x100}));
    EXPECT_NE((KeyboardShortcut{29, 0x100}), (KeyboardShortcut{29, 0x200}));
    EXPECT_NE((KeyboardShortcut{29, 0x100}), (KeyboardShortcut{28, 0x100}));
}

TEST_F(KeyboardShortcutTest, DisplayStringsOnTheUsLayout) {
    struct Case {
        quint32 keyCode;
        quint32 modifiers;
        const char* shown;
    };
    const Case cases[] = {
        {29, 0x100, "⌘0"},
        {50, 0x1000, "⌃`"},
        {45, 0x1800, "⌃⌥N"},
        {2, 0x1800, "⌃⌥D"},
        {0, 0x1B00, "⌃⌥⇧⌘A"},  // every modifier, always in this order
        {0, 0x300, "⇧⌘A"},
        {0, 0x0, "A"},
        {0, 0x4001, "A"},  // bits outside the four modifiers are not shown
        {27, 0, "-"},      // punctuation stays as the layout gives it
        {122, 0, "F1"},
        {120, 0, "F2"},
        {106, 0, "F16"},
        {64, 0x100, "⌘F17"},
        {49, 0x1000, "⌃Space"},
        {51, 0, "⌫"},
        {53, 0, "Esc"},
        {48, 0, "Tab"},
        {123, 0, "←"},
        {126, 0, "↑"},
        {55, 0, "Super"},        // the command key itself types nothing: named by its word
        {36, 0x100, "⌘Return"},  // so is Return, whose layout text is a control character
        {70000, 0, "Key70000"},  // beyond what the layout translation takes
    };
    for (const Case& c : cases)
        EXPECT_EQ((KeyboardShortcut{c.keyCode, c.modifiers}.displayString()), QString::fromUtf8(c.shown))
            << c.keyCode << "/" << c.modifiers;
}

// On X11 chords read as Qt writes them natively on Linux, with Super for the Meta key; the
// stored codes and masks are the same as for the marks.
TEST_F(KeyboardShortcutTest, DisplayStringsInLinuxWordsMatchQtNativeText) {
    const wendlow::platform::KeyFormatter words(wendlow::platform::KeyFormatter::Style::words);
    env().platform().keyFormatter = &words;
    struct Mod {
        quint32 mask;
        Qt::KeyboardModifier qt;
    };
    const Mod mods[] = {{0x1000, Qt::ControlModifier}, {0x800, Qt::AltModifier}, {0x200, Qt::ShiftModifier},
                        {0x100, Qt::MetaModifier}};
    struct Key {
        quint32 keyCode;
        Qt::Key qt;
        bool keypad;
    };
    const Key keys[] = {
        {36, Qt::Key_Return, false}, {76, Qt::Key_Enter, true},   {123, Qt::Key_Left, false},
        {124, Qt::Key_Right, false}, {125, Qt::Key_Down, false},  {126, Qt::Key_Up, false},
        {50, Qt::Key_QuoteLeft, false}, {29, Qt::Key_0, false},   {45, Qt::Key_N, false},
        {83, Qt::Key_1, true},       {69, Qt::Key_Plus, true},    {49, Qt::Key_Space, false},
        {51, Qt::Key_Backspace, false}, {53, Qt::Key_Escape, false}, {117, Qt::Key_Delete, false},
        {48, Qt::Key_Tab, false},    {122, Qt::Key_F1, false},
    };
    for (quint32 combo = 0; combo < 16; ++combo) {
        quint32 mask = 0;
        Qt::KeyboardModifiers qtMods;
        for (int i = 0; i < 4; ++i)
            if (combo & (1u << i)) mask |= mods[i].mask, qtMods |= mods[i].qt;
        for (const Key& k : keys) {
            const Qt::KeyboardModifiers withPad = k.keypad ? qtMods | Qt::KeypadModifier : qtMods;
            QString expected = QKeySequence(QKeyCombination(withPad, k.qt)).toString(QKeySequence::NativeText);
            expected.replace(QStringLiteral("Meta"), QStringLiteral("Super"));
            EXPECT_EQ((KeyboardShortcut{k.keyCode, mask}.displayString()), expected) << k.keyCode << "/" << mask;
        }
    }
    // The defaults as the README names them.
    EXPECT_EQ((KeyboardShortcut{29, 0x100}.displayString()), "Super+0");
    EXPECT_EQ((KeyboardShortcut{50, 0x1000}.displayString()), "Ctrl+`");
    EXPECT_EQ((KeyboardShortcut{45, 0x1800}.displayString()), "Ctrl+Alt+N");
    EXPECT_EQ((KeyboardShortcut{36, 0x300}.displayString()), "Super+Shift+Return");
    EXPECT_EQ((KeyboardShortcut{0, 0x4001}.displayString()), "A");
}

TEST_F(KeyboardShortcutTest, KeyNamesFollowTheCurrentLayout) {
    auto& keyboard = desktop().keyboard;
    // A German layout: y and z swapped, ß on the minus key, a dead key on the equals key (the
    // layout names it by its mark), Return typing a carriage return; a French one below.
    keyboard.setLayout("de", {{6, "y"}, {16, "z"}, {27, "ß"}, {24, "´"}, {36, "\r"}, {41, "ö"}, {10, "^°"},
                              {39, "ä"}, {50, ""}});
    struct Case {
        quint32 keyCode;
        const char* name;
    };
    const Case cases[] = {
        {6, "Y"}, {16, "Z"}, {41, "Ö"}, {39, "Ä"},  // letters capitalised as key caps show them
        {27, "ß"},                                   // which has no capital of its own there
        {10, "^°"},                                  // several characters are kept as given
        {24, "´"},                                   // a dead key by the mark it makes
        {36, "\r"},                                  // Return is not in the fixed table
        {50, "`"},                                   // a key the layout gives nothing: its US name
        {0, "A"},                                    // keys the layout leaves alone
        {122, "F1"},                                 // fixed names win over the layout
    };
    for (const Case& c : cases) EXPECT_EQ(wendlow::keyName(c.keyCode), QString::fromUtf8(c.name)) << c.keyCode;
    EXPECT_EQ((KeyboardShortcut{16, 0x100}.displayString()), "⌘Z");
    keyboard.setLayout("ru", {{0, "ф"}, {50, "ё"}, {41, "ж"}});
    EXPECT_EQ((KeyboardShortcut{50, 0x1000}.displayString()), "⌃Ё");
    EXPECT_EQ(wendlow::keyName(41), "Ж");

    // An input method without layout data, or no layout at all: the key's US name, never its code.
    keyboard.setUnreadable(true);
    EXPECT_EQ(wendlow::keyName(0), "A");
    EXPECT_EQ(wendlow::keyName(49), "Space");
    EXPECT_EQ(wendlow::keyName(0, nullptr), "A");
    EXPECT_EQ(wendlow::keyName(24, nullptr), "=");
}

TEST_F(KeyboardShortcutTest, JsonRoundTripAndRejectedForms) {
    const KeyboardShortcut chord{50, 0x1000};
    EXPECT_EQ(chord.toData(), QByteArray(R"({"keyCode":50,"modifiers":4096})"));
    EXPECT_EQ(KeyboardShortcut::fromData(chord.toData()), chord);
    const KeyboardShortcut widest{4294967295u, 4294967295u};
    EXPECT_EQ(KeyboardShortcut::fromData(widest.toData()), widest);

    const char* rejected[] = {
        R"({"keyCode":50})",
        R"({"modifiers":4096})",
        R"({"keyCode":-1,"modifiers":0})",
        R"({"keyCode":1.5,"modifiers":0})",
        R"({"keyCode":4294967296,"modifiers":0})",
        R"({"keyCode":"50","modifiers":0})",
        R"([50,4096])",
        "cleared",
        "",
    };
    for (const char* r : rejected) EXPECT_FALSE(KeyboardShortcut::fromData(QByteArray(r))) << r;
}

TEST_F(KeyboardShortcutTest, ListsAndSpaceMapsRoundTripAndRejectStrayElements) {
    const QList<KeyboardShortcut> list = {{29, 0x100}, {0, 0x1800}};
    EXPECT_EQ(wendlow::encodeShortcutList(list), QByteArray(R"([{"keyCode":29,"modifiers":256},{"keyCode":0,"modifiers":6144}])"));
    EXPECT_EQ(wendlow::decodeShortcutList(wendlow::encodeShortcutList(list)), list);
    EXPECT_EQ(wendlow::decodeShortcutList("[]"), QList<KeyboardShortcut>{});
    EXPECT_FALSE(wendlow::decodeShortcutList(R"([{"keyCode":29,"modifiers":256},{"keyCode":1}])"));
    EXPECT_FALSE(wendlow::decodeShortcutList("{}"));

    const wendlow::SpaceShortcutMap map = {{"uuid:A", {18, 0x1000}}, {"7", {19, 0x1000}}};
    EXPECT_EQ(wendlow::decodeShortcutMap(wendlow::encodeShortcutMap(map)), map);
    EXPECT_FALSE(wendlow::decodeShortcutMap(R"({"7":{"keyCode":19}})"));
    EXPECT_FALSE(wendlow::decodeShortcutMap("not json"));
}

TEST_F(KeyboardShortcutTest, FirstCharacter) {
    EXPECT_FALSE(wendlow::firstCharacter(""));
    EXPECT_EQ(wendlow::firstCharacter("Work"), "W");
    EXPECT_EQ(wendlow::firstCharacter("🚀 Launch"), "🚀");             // a surrogate pair
    EXPECT_EQ(wendlow::firstCharacter("👩‍💻 dev"), "👩‍💻");  // one joined emoji
    EXPECT_EQ(wendlow::firstCharacter("e\u0301x"), "e\u0301");         // a combining accent
}

}  // namespace
