/*
 * Pins the two styles of KeyFormatter: words replaces key marks with names joined by a plus, while
 * symbols leaves a written text as it is. For whole sentences text() must tell a shortcut's key
 * from the punctuation around it. The methods modifiers() and choices() start from a bit mask
 * instead of a text.
 */
#include "platform/KeyFormatter.h"

#include "support/Printers.h"

#include <gtest/gtest.h>

namespace wendlow::platform {
namespace WENDLOW_UNIT {

// Hints written with the marks read in Linux words on X11, and unchanged where the marks stay.
TEST(KeyFormatterTest, TextsWithKeyMarksReadInTheDesktopsWords) {
    const KeyFormatter words(KeyFormatter::Style::words);
    const KeyFormatter symbols(KeyFormatter::Style::symbols);
    // The same character can be a key or punctuation. In "⌘. in the" the full stop is a key and
    // gets a plus, but at the end of "Let go of ⌘." it stays punctuation; the comma is a key in
    // "(⌘,)" and not in "⌘, then". The hyphen of "⌘-drag" gets no plus either.
    const struct {
        const char* written;
        const char* shown;
    } cases[] = {
        {"Release ⌘ to switch", "Release Super to switch"},
        {"Edit ⌘", "Edit Super"},
        {"⌘↩", "Super+Return"},
        {"⇧↩", "Shift+Return"},
        {"↩", "Return"},
        {"tab next · ↩ save", "tab next · Return save"},
        {"⌘0", "Super+0"},
        {"⌃`", "Ctrl+`"},
        {"⌃⌥N", "Ctrl+Alt+N"},
        {"⌘⇧T restores", "Super+Shift+T restores"},  // the desktop's order, not the written one
        {"Arrange visible windows (⌘Return).", "Arrange visible windows (Super+Return)."},
        {"like ⌥Space or ⌃Tab works", "like Alt+Space or Ctrl+Tab works"},
        {"Press ⌘. in the Quick Switcher", "Press Super+. in the Quick Switcher"},
        {"Include ⌘ or ⌃ in this shortcut.", "Include Super or Ctrl in this shortcut."},
        {"Let go of ⌘.", "Let go of Super."},  // the sentence's full stop is no key
        {"hold ⌘, then click a cell", "hold Super, then click a cell"},  // nor its comma
        {"Settings (⌘,)", "Settings (Super+,)"},
        {"notes: ⌘-drag rehome", "notes: Super-drag rehome"},
        {"⌃⌥", "Ctrl+Alt"},
        {"no keys here", "no keys here"},
    };
    for (const auto& c : cases) {
        // The table holds UTF-8 bytes and a mark takes several of them, so both columns are
        // decoded before comparing.
        const QString written = QString::fromUtf8(c.written);
        EXPECT_EQ(words.text(written), QString::fromUtf8(c.shown)) << c.written;
        EXPECT_EQ(symbols.text(written), written) << c.written;
    }
}

TEST(KeyFormatterTest, KeyCapsNameEachModifier) {
    const KeyFormatter words(KeyFormatter::Style::words);
    // The order depends on the style: words puts Super first, symbols puts ⌘ last.
    EXPECT_EQ(words.modifiers(0x1B00), (QStringList{"Super", "Ctrl", "Alt", "Shift"}));
    EXPECT_EQ(KeyFormatter(KeyFormatter::Style::symbols).modifiers(0x1B00), (QStringList{"⌃", "⌥", "⇧", "⌘"}));
    // Bits that stand for none of the four modifiers are ignored, so the list is empty.
    EXPECT_EQ(words.modifiers(0x4001), QStringList());
    // Without 0x200 the mask 0x1B00 becomes 0x1900 and loses Shift; without 0x800 as well it is
    // 0x1100 and loses Alt.
    EXPECT_EQ(words.choices(0x1900), "Super, Ctrl or Alt");
    EXPECT_EQ(words.choices(0x1100), "Super or Ctrl");
}

}  // namespace WENDLOW_UNIT
}  // namespace wendlow::platform
