/*
 * Checks the shortcut controls for Spaces, the picker list and the toggle against the shared
 * settings store. SetUp gives chords to two Spaces and to the note and dim actions; the picker
 * list and the toggle already hold cmd0 and ctrlGrave, so each kind of owner has a chord to
 * collide with. Tests hand chords to a recorder through record(), then compare its error, the
 * page's rows and the stored values. Requests to open other settings are read from the shared
 * navigator.
 */
#include "views/spacesettings/SpaceShortcutGroups.h"

#include "services/settings/SettingsManager.h"
#include "support/SpacesOnDesktop.h"
#include "support/TestEnvironment.h"
#include "views/settingskit/SettingsNavigator.h"
#include "views/settingskit/SettingsRow.h"
#include "views/settingskit/ShortcutRecorder.h"
#include "views/settingskit/ShortcutSettingRow.h"
#include "views/spacesettings/AddShortcutButton.h"
#include "views/spacesettings/SpaceShortcutRow.h"

#include <QTest>

using namespace wendlow;

namespace WENDLOW_UNIT {

const KeyboardShortcut cmd0{29, 0x100};
const KeyboardShortcut ctrlGrave{50, 0x1000};
const KeyboardShortcut cmd1{18, 0x100};
// Shares its key code with cmd1 and differs in the modifiers. Two Spaces can hold the pair at
// once, so a conflict needs both parts to match.
const KeyboardShortcut opt1{18, 0x800};
const KeyboardShortcut cmdN{45, 0x100};
const KeyboardShortcut cmdD{2, 0x100};
// Assigned to nothing in SetUp, so a recorder accepts it when a test needs a chord that is new.
const KeyboardShortcut free1{17, 0x1800};

class SpaceShortcutGroupsTest : public test::WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        test::publishSpaces(env());
        SettingsManager& s = SettingsManager::shared();
        s.setShortcut(cmd1, 5);  // "Desktop 2"
        s.setShortcut(opt1, 6);
        s.setNoteShortcut(cmdN);
        s.setDimShortcut(cmdD);
    }
    // Records a chord on a recorder the way its capture view hands it over.
    void record(ShortcutRecorder* recorder, const KeyboardShortcut& chord) {
        // The add button's recorder is recording as soon as it appears, and toggling it then would
        // stop the recording instead of starting it.
        if (!recorder->isRecording()) recorder->toggleRecording();
        recorder->handleCapture(chord);
        // Runs the work the capture left pending, so the caller sees its outcome.
        env().runPending();
    }
};

TEST_F(SpaceShortcutGroupsTest, EveryRecorderRefusesChordsInUseAndAcceptsItsOwn) {
    SpaceShortcutGroups page;
    page.show();
    SpaceShortcutRow sheetRow(6, 3);
    const QString space = QStringLiteral("Already used by Desktop 2");
    const QString picker = QStringLiteral("Already used by a Quick Switcher shortcut");
    const QString toggle = QStringLiteral("Already used by Toggle Last Two Spaces");
    const QString note = QStringLiteral("Already used by Toggle Space Note");
    const QString dim = QStringLiteral("Already used by Dim Space");
    struct Case {
        const char* recorder;
        KeyboardShortcut chord;
        // Empty when the recorder must accept the chord, which here means the chord it already
        // holds.
        std::optional<QString> refusal;
    };
    const Case cases[] = {
        {"picker", cmd1, space},  {"picker", ctrlGrave, toggle}, {"picker", cmdN, note},
        {"picker", cmdD, dim},    {"picker", cmd0, std::nullopt},  // its own chord
        {"toggle", cmd1, space},  {"toggle", cmd0, picker},        {"toggle", ctrlGrave, std::nullopt},
        {"toggle", cmdN, note},   {"sheet", cmd1, space},          {"sheet", cmd0, picker},
        {"sheet", ctrlGrave, toggle}, {"sheet", cmdD, dim},        {"sheet", opt1, std::nullopt},  // the Space's own
        {"add", cmd0, picker},    {"add", cmd1, space},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.recorder << " " << c.chord.id().toStdString());
        ShortcutRecorder* recorder = QString(c.recorder) == "picker" ? page.pickerRecorders().front()
                                     : QString(c.recorder) == "toggle" ? page.toggleRow()->recorder()
                                     : QString(c.recorder) == "sheet" ? sheetRow.recorder()
                                                                      : nullptr;
        // The "add" cases end up here: their recorder is fetched after startAdding(), afresh for
        // each case.
        if (!recorder) {
            page.addButton()->startAdding();
            recorder = page.addButton()->recorder();
        }
        record(recorder, c.chord);
        EXPECT_EQ(recorder->error(), c.refusal);
        // Returns the recorder to rest. Left recording, it would make the next record() skip its
        // toggle and carry this case's state along.
        if (recorder->isRecording()) recorder->cancelRecording();
    }
    // Nothing refused changed the store.
    EXPECT_EQ(SettingsManager::shared().shortcuts(), QList<KeyboardShortcut>{cmd0});
    EXPECT_EQ(SettingsManager::shared().toggleShortcut(), ctrlGrave);
    EXPECT_EQ(SettingsManager::shared().shortcut(6), opt1);
}

TEST_F(SpaceShortcutGroupsTest, ResetRowAndRemoveButtonsFollowTheList) {
    SpaceShortcutGroups page;
    page.show();
    SettingsManager& s = SettingsManager::shared();
    EXPECT_FALSE(page.resetRow()->isVisible());
    ASSERT_EQ(page.pickerRecorders().size(), 1);
    // The last remaining chord offers no remove button, which keeps the list from being emptied
    // this way. With two chords, both rows offer one.
    EXPECT_EQ(page.pickerRecorders().front()->trailing(), ShortcutRecorder::Trailing::None);

    page.addButton()->startAdding();
    ASSERT_TRUE(page.addButton()->recorder()->isRecording());  // recording begins at once
    record(page.addButton()->recorder(), free1);
    EXPECT_FALSE(page.addButton()->isAdding());
    EXPECT_EQ(s.shortcuts(), (QList<KeyboardShortcut>{cmd0, free1}));
    ASSERT_EQ(page.pickerRecorders().size(), 2);
    for (ShortcutRecorder* r : page.pickerRecorders()) EXPECT_EQ(r->trailing(), ShortcutRecorder::Trailing::Remove);
    EXPECT_TRUE(page.resetRow()->isVisible());

    // A single chord other than ⌘0 still counts as changed.
    page.pickerRecorders().front()->removeShortcut();
    EXPECT_EQ(s.shortcuts(), QList<KeyboardShortcut>{free1});
    EXPECT_TRUE(page.resetRow()->isVisible());
    SpaceShortcutGroups::resetPickerShortcuts();
    EXPECT_EQ(s.shortcuts(), QList<KeyboardShortcut>{cmd0});
    EXPECT_FALSE(page.resetRow()->isVisible());
}

TEST_F(SpaceShortcutGroupsTest, ClearingTheToggleStoresClearedAndYourSpacesNavigates) {
    SpaceShortcutGroups page;
    page.show();
    page.toggleRow()->recorder()->clearShortcut();
    EXPECT_FALSE(SettingsManager::shared().toggleShortcut());
    // Clearing writes a marker instead of leaving the key absent, so a toggle switched off on
    // purpose can be told from one that was not touched.
    EXPECT_EQ(env().defaults().value("toggleShortcut").toString(), "cleared");
    EXPECT_EQ(page.toggleRow()->recorder()->trailing(), ShortcutRecorder::Trailing::None);

    SpaceShortcutGroups::openYourSpaces();
    const std::optional<SettingsRequest> request = SettingsNavigator::shared().pendingRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->section, SettingsSection::Spaces);
    EXPECT_EQ(request->spacePage, SpaceSettingsPage::Overview);
}

TEST_F(SpaceShortcutGroupsTest, TheSheetRowStoresAndClearsTheSpacesChord) {
    // Stands alone without the page, so the chord can reach the store only through the row itself.
    SpaceShortcutRow row(8, 1);
    record(row.recorder(), free1);
    EXPECT_EQ(SettingsManager::shared().shortcut(8), free1);
    EXPECT_EQ(row.recorder()->shortcut(), free1);
    row.recorder()->clearShortcut();
    EXPECT_FALSE(SettingsManager::shared().shortcut(8));
}

}  // namespace
