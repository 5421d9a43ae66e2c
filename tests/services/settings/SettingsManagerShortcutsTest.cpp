/*
 * Checks how chords are loaded, saved, edited and compared for conflicts. The toggle, note and dim
 * chords and the Quick Switcher list have a defaults key each, and an absent key loads as a
 * default, so a removed chord needs a stored form of its own. Edits write the key and fire the
 * callback counted in shortcutCallbacks; nextLaunch() then shows what a fresh load makes of the
 * stored data.
 */
#include "SpaceSettingsFixture.h"

using wendlow::KeyboardShortcut;
using wendlow::SettingsManager;

namespace WENDLOW_UNIT {

class SettingsManagerShortcutsTest : public wendlow::test::SpaceSettingsTest {
protected:
    static constexpr KeyboardShortcut kOne{0, 0x100}, kTwo{11, 0x100}, kThree{8, 0x100};
};

TEST_F(SettingsManagerShortcutsTest, StoredChordsLoadWithClearedAndDefaults) {
    // Lacks modifiers, so it cannot be read as a chord. Its key code matches the default's, but
    // the modifiers 0x1000 expected below come from the default.
    const QByteArray bad("{\"keyCode\":50}");
    const QByteArray f5 = KeyboardShortcut{96, 0x200}.toData();
    struct Case {
        QVariant toggle;  // invalid: absent
        QVariant pickers;
        std::optional<KeyboardShortcut> expectedToggle;
        QList<KeyboardShortcut> expectedPickers;
    };
    // Absent, cleared, unreadable, wrongly cased and valid values in turn. "Cleared" is not the
    // marker, so it falls back to the default, and the last row shows that the list keeps its
    // stored order, kTwo before kOne.
    const Case cases[] = {
        {{}, {}, KeyboardShortcut{50, 0x1000}, {{29, 0x100}}},
        {"cleared", QByteArray("[]"), std::nullopt, {}},
        {bad, QByteArray("[{\"keyCode\":1}]"), KeyboardShortcut{50, 0x1000}, {{29, 0x100}}},
        {"Cleared", QByteArray("not json"), KeyboardShortcut{50, 0x1000}, {{29, 0x100}}},
        {f5, wendlow::encodeShortcutList({kTwo, kOne}), KeyboardShortcut{96, 0x200}, {kTwo, kOne}},
    };
    for (const Case& c : cases) {
        env().defaults().setValue("toggleShortcut", c.toggle);
        env().defaults().setValue("pickerShortcuts", c.pickers);
        const auto next = nextLaunch();
        EXPECT_EQ(next->toggleShortcut(), c.expectedToggle) << c.toggle.toString().toStdString();
        EXPECT_EQ(next->shortcuts(), c.expectedPickers);
        EXPECT_EQ(next->noteShortcut(), (KeyboardShortcut{45, 0x1800}));
        EXPECT_EQ(next->dimShortcut(), (KeyboardShortcut{2, 0x1800}));
        EXPECT_EQ(env().defaults().value("toggleShortcut"), c.toggle);  // loading writes nothing back
    }
}

TEST_F(SettingsManagerShortcutsTest, SingleChordsWriteTheChordOrClearedThenCallBack) {
    using Setter = void (SettingsManager::*)(const std::optional<KeyboardShortcut>&);
    using Getter = const std::optional<KeyboardShortcut>& (SettingsManager::*)() const;
    struct Single {
        const char* key;
        Setter set;
        Getter get;
    };
    const Single singles[] = {
        {"toggleShortcut", &SettingsManager::setToggleShortcut, &SettingsManager::toggleShortcut},
        {"noteShortcut", &SettingsManager::setNoteShortcut, &SettingsManager::noteShortcut},
        {"dimShortcut", &SettingsManager::setDimShortcut, &SettingsManager::dimShortcut},
    };
    for (const Single& s : singles) {
        shortcutCallbacks = 0;
        (store().*s.set)(kThree);
        EXPECT_EQ(env().defaults().value(s.key), QVariant(kThree.toData())) << s.key;
        (store().*s.set)(std::nullopt);
        // Removal stores a word instead of dropping the key, because an absent key would bring the
        // default back on the next load.
        EXPECT_EQ(env().defaults().value(s.key), QVariant(QString("cleared"))) << s.key;
        EXPECT_EQ(shortcutCallbacks, 2) << s.key;
        // The launch is a temporary that lives to the end of the statement, so the reference the
        // getter returns is still valid during the comparison.
        EXPECT_EQ((nextLaunch().get()->*s.get)(), std::nullopt) << s.key;  // stays removed
    }
}

TEST_F(SettingsManagerShortcutsTest, QuickSwitcherListOperations) {
    struct Step {
        const char* what;
        std::function<void(SettingsManager&)> run;
        QList<KeyboardShortcut> after;
        int writesAndCallbacks;
    };
    const KeyboardShortcut a = kOne, b = kTwo, c = kThree;
    // The steps share one store and start from the list the step before left, so their order is
    // fixed. Adding a listed chord or replacing with one listed elsewhere does nothing, which
    // keeps duplicates out; removing an unlisted chord or replacing one with itself still counts
    // as a change.
    const Step steps[] = {
        {"add a chord already listed", [&](SettingsManager& s) { s.addPickerShortcut(a); }, {a, b}, 0},
        {"add a new chord", [&](SettingsManager& s) { s.addPickerShortcut(c); }, {a, b, c}, 1},
        {"remove an unlisted chord", [&](SettingsManager& s) { s.removePickerShortcut({1, 1}); }, {a, b, c}, 1},
        {"remove a listed chord", [&](SettingsManager& s) { s.removePickerShortcut(c); }, {a, b}, 1},
        {"replace an unlisted chord", [&](SettingsManager& s) { s.replacePickerShortcut(c, {1, 1}); }, {a, b}, 0},
        {"replace with a chord listed elsewhere", [&](SettingsManager& s) { s.replacePickerShortcut(a, b); }, {a, b}, 0},
        {"replace a chord with itself", [&](SettingsManager& s) { s.replacePickerShortcut(a, a); }, {a, b}, 1},
        {"replace in place", [&](SettingsManager& s) { s.replacePickerShortcut(a, c); }, {c, b}, 1},
        {"remove every chord", [&](SettingsManager& s) { s.removePickerShortcut(c); s.removePickerShortcut(b); }, {}, 2},
    };
    store().setShortcuts({a, b});
    for (const Step& step : steps) {
        clearWrites();
        shortcutCallbacks = 0;
        step.run(store());
        EXPECT_EQ(store().shortcuts(), step.after) << step.what;
        EXPECT_EQ(writes("pickerShortcuts"), step.writesAndCallbacks) << step.what;
        EXPECT_EQ(shortcutCallbacks, step.writesAndCallbacks) << step.what;
    }
    // An emptied list is saved as [] so that it differs from an absent key, which would load as
    // {29, 0x100}.
    EXPECT_EQ(env().defaults().value("pickerShortcuts"), QVariant(QByteArray("[]")));
    EXPECT_TRUE(nextLaunch()->shortcuts().isEmpty());  // an empty list stays empty
}

TEST_F(SettingsManagerShortcutsTest, ConflictCheck) {
    const KeyboardShortcut x{18, 0x1000};
    store().setShortcuts({kOne});
    // x belongs to the toggle and to Space 8 at once, so the table can show which is reported
    // first.
    store().setToggleShortcut(x);
    store().setShortcut(x, 8);
    struct Case {
        KeyboardShortcut chord;
        std::optional<qint64> excludingSpace;
        std::optional<QString> excludingChord;
        std::optional<QString> text;
    };
    // Spaces come first: x names Desktop 1, with Space 8 left out it names the toggle, and with
    // the chord id left out too nothing remains. The last row shares key code 2 with the dim
    // default but not its modifiers, so it is free.
    const Case cases[] = {
        {x, std::nullopt, std::nullopt, "Already used by Desktop 1"},  // Space 8, first on its display
        {x, 8, std::nullopt, "Already used by Toggle Last Two Spaces"},
        {x, 8, x.id(), std::nullopt},
        {x, std::nullopt, x.id(), "Already used by Desktop 1"},  // the chord id leaves out stored chords only
        {kOne, std::nullopt, std::nullopt, "Already used by a Quick Switcher shortcut"},
        {kOne, std::nullopt, kOne.id(), std::nullopt},
        {KeyboardShortcut{45, 0x1800}, std::nullopt, std::nullopt, "Already used by Toggle Space Note"},
        {KeyboardShortcut{2, 0x1800}, std::nullopt, std::nullopt, "Already used by Dim Space"},
        {KeyboardShortcut{2, 0x1000}, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(store().shortcutConflict(c.chord, c.excludingSpace, c.excludingChord), c.text) << c.chord.id().toStdString();

    store().setName("Code", 8);
    EXPECT_EQ(store().shortcutConflict(x, std::nullopt, std::nullopt), "Already used by Code");

    // A chord kept only under a Space's position key is found, and carried forward on the way.
    const KeyboardShortcut y{19, 0x1000};
    // This replaces the dictionary, so the chord of Space 8 is gone. The position is that of Space
    // 4, whose stable key is uuid:U4.
    store().setSpaceShortcuts({{"pos:" + kA + ":1", y}});
    shortcutCallbacks = 0;
    EXPECT_EQ(store().shortcutConflict(y, std::nullopt, std::nullopt), "Already used by Desktop 1");
    EXPECT_TRUE(store().spaceShortcuts().contains("uuid:U4"));
    // A mere check can therefore fire the callback, here once for the copy.
    EXPECT_EQ(shortcutCallbacks, 1);
}

}  // namespace
