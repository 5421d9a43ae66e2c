/*
 * Checks the text that says which stored shortcut already holds a chord. A table of cases passes a
 * chord, one of three sets of stored chords and an optional excluded id to amongStoredChords, then
 * compares the optional text that comes back. A last check covers the separate wording for a chord
 * used by a space.
 */
#include "services/settings/ShortcutConflict.h"

#include <gtest/gtest.h>

using wendlow::KeyboardShortcut;
using wendlow::ShortcutConflict;

namespace WENDLOW_UNIT {

TEST(ShortcutConflictTest, FirstStoredChordInOrderWithExclusions) {
    // note and dim share their second value. The unmatched case {2, 0x1000} takes its first value
    // from dim and its second from toggle, so a conflict needs both to agree.
    const KeyboardShortcut a{0, 0x100}, b{11, 0x100}, toggle{50, 0x1000}, note{45, 0x1800}, dim{2, 0x1800};
    ShortcutConflict::StoredChords stored{{a, b}, toggle, note, dim};
    // The same chord stored twice: the earlier place in the check order wins.
    ShortcutConflict::StoredChords doubled{{a}, a, a, a};
    ShortcutConflict::StoredChords cleared{{}, std::nullopt, std::nullopt, std::nullopt};

    struct Case {
        const ShortcutConflict::StoredChords* stored;
        KeyboardShortcut chord;
        std::optional<QString> excluding;
        // Empty when no conflict is expected.
        std::optional<QString> text;
    };
    const Case cases[] = {
        {&stored, b, std::nullopt, "Already used by a Quick Switcher shortcut"},
        {&stored, toggle, std::nullopt, "Already used by Toggle Last Two Spaces"},
        {&stored, note, std::nullopt, "Already used by Toggle Space Note"},
        {&stored, dim, std::nullopt, "Already used by Dim Space"},
        {&stored, KeyboardShortcut{2, 0x1000}, std::nullopt, std::nullopt},
        {&stored, toggle, toggle.id(), std::nullopt},  // a chord never conflicts with itself
        {&stored, b, b.id(), std::nullopt},
        {&doubled, a, std::nullopt, "Already used by a Quick Switcher shortcut"},
        {&doubled, a, a.id(), std::nullopt},  // the excluded id is left out everywhere
        {&cleared, toggle, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortcutConflict::amongStoredChords(c.chord, *c.stored, c.excluding), c.text) << c.chord.id().toStdString();
    EXPECT_EQ(ShortcutConflict::usedBySpace("Mail"), "Already used by Mail");
}

}  // namespace
