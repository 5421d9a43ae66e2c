// The Space settings pages in the launched app on the simulated desktop: what is set on
// "Your Spaces" shows wherever the Space is shown, and a recorded chord switches to its Space.

#include "app/AppDelegate.h"

#include "platform/KeyCodes.h"
#include "services/integration/WendlowState.h"
#include "services/settings/CustomIconStore.h"
#include "services/settings/SettingsManager.h"
#include "support/TestEnvironment.h"
#include "views/common/Popover.h"
#include "views/menubar/CompactSpaceRow.h"
#include "views/menubar/MenuBarController.h"
#include "views/menubar/MenuBarView.h"
#include "views/settings/SettingsView.h"
#include "views/settings/SettingsWindowController.h"
#include "views/settingskit/ShortcutCaptureView.h"
#include "views/settingskit/ShortcutRecorder.h"
#include "views/spacesettings/ColorPickerView.h"
#include "views/spacesettings/IconPickerView.h"
#include "views/spacesettings/SpaceConfigEditor.h"
#include "views/spacesettings/SpaceNameRow.h"
#include "views/spacesettings/SpaceNamesEditor.h"
#include "views/spacesettings/SpaceShortcutRow.h"
#include "views/switcher/SpacePickerView.h"
#include "views/switcherpages/SpacePickerWindowController.h"
#include "support/Printers.h"

#include <QDialog>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace wendlow {
namespace WENDLOW_UNIT {

// The default desktop: display A (main) with Spaces 4 (current) 5 6, display B with 8 9.
class SpaceSettingsTest : public test::WendlowTest {
protected:
    // The delegate was built on env().platform(), so it is destroyed before the base fixture's own
    // teardown runs. When a test never launched, the pointer is null and the reset does nothing.
    void TearDown() override {
        delegate_.reset();
        WendlowTest::TearDown();
    }
    // Builds the delegate on the simulated platform and then lets one second of simulated time
    // pass, so that work the launch put off has run before a test looks at anything.
    void launch() {
        delegate_ = std::make_unique<app::AppDelegate>(env().platform());
        delegate_->applicationDidFinishLaunching();
        env().advance(1.0);
    }
    SettingsManager& settings() { return SettingsManager::shared(); }
    // The state file's entry of a Space.
    QJsonObject stateOf(qint64 id) {
        // The file is read afresh on every call, so a caller sees what is on disk at that moment.
        // A file that can't be opened and an id that isn't listed both give an empty object, whose
        // missing fields then fail the caller's comparison.
        QFile f(WendlowState::shared().statePath());
        if (!f.open(QIODevice::ReadOnly)) return {};
        for (const QJsonValue& v : QJsonDocument::fromJson(f.readAll()).array())
            if (v.toObject().value("id").toInteger() == id) return v.toObject();
        return {};
    }
    // The name the dropdown's row of a Space shows.
    QString dropdownName(qint64 id) {
        MenuBarController& menuBar = delegate_->menuBar();
        if (!menuBar.isPopoverShown()) desktop().statusItem.click();
        env().runPending();
        for (CompactSpaceRow* row : menuBar.popoverView()->rows())
            if (row->values().space.id == id) return row->values().name;
        return {};
    }
    // The Spaces the quick switcher lists for a search.
    QList<qint64> switcherMatches(const QString& query) {
        // The picker is a shared instance, so it is closed again and given half a second before
        // the test goes on. The search text goes straight into the view's model, without typing,
        // and the ids are copied out before the close. A hosting view of another type leaves the
        // list empty.
        SpacePickerWindowController& picker = SpacePickerWindowController::shared();
        picker.show(0);
        env().runPending();
        QList<qint64> ids;
        if (auto* view = qobject_cast<SpacePickerView*>(picker.hostingView())) {
            view->model().setSearchText(query);
            for (const auto& s : view->model().spaceRows()) ids << s.id;
        }
        picker.close();
        env().advance(0.5);
        return ids;
    }
    // Null when the row has no popover and also when its popover holds no T, so one ASSERT_TRUE
    // ahead of the use covers both.
    template <typename T>
    T* inPopover(SpaceNameRow* row) {
        return row->popover() ? row->popover()->findChild<T*>() : nullptr;
    }

    // Null until launch() is called.
    std::unique_ptr<app::AppDelegate> delegate_;
};

TEST_F(SpaceSettingsTest, WhatYourSpacesSetsShowsEverywhereAndAChordSwitches) {
    launch();
    // After this reopen request the settings view is expected to exist, with the Spaces section
    // selected. The rest of the test works on that one page.
    ASSERT_FALSE(delegate_->applicationShouldHandleReopen(false));
    env().runPending();
    SettingsView* settingsView = SettingsWindowController::shared().view();
    ASSERT_TRUE(settingsView);
    ASSERT_EQ(settingsView->selectedSection(), SettingsSection::Spaces);
    auto* names = settingsView->currentPage()->findChild<SpaceNamesEditor*>();
    ASSERT_TRUE(names) << "the window opens on Your Spaces";
    EXPECT_EQ(names->displayHeaders(), (QStringList{"Display 1", "Display 2"}));
    // The ids are compared as an ordered list, so the order counts too: display A's 4, 5, 6 first,
    // then display B's 8, 9.
    QList<qint64> listed;
    for (SpaceNameRow* row : names->rows()) listed << row->space().id;
    EXPECT_EQ(listed, (QList<qint64>{4, 5, 6, 8, 9}));

    // A rename typed and committed with Return.
    SpaceNameRow* current = names->row(4);
    ASSERT_TRUE(current);
    // With the old name selected, the typed text replaces it. Otherwise the result could be the
    // old name with "Inbox" added to it.
    current->nameField()->selectAll();
    QTest::keyClicks(current->nameField(), QStringLiteral("Inbox"));
    QTest::keyClick(current->nameField(), Qt::Key_Return);
    // Half a second is well past the 100 ms for which a settings change holds back the redraw of
    // the status item, so the tooltip read below is the new one.
    env().advance(0.5);
    EXPECT_EQ(settings().customName(4), QStringLiteral("Inbox"));
    EXPECT_TRUE(desktop().statusItem.content().toolTip.contains(QStringLiteral("Inbox")))
        << desktop().statusItem.content().toolTip.toStdString();
    // The query is in lower case while the name is "Inbox", so the search has to ignore case. The
    // list must hold Space 4 and nothing else.
    EXPECT_EQ(switcherMatches(QStringLiteral("inbox")), QList<qint64>{4});

    // A colour from the badge's picker.
    const platform::StatusItemContent plainTray = desktop().statusItem.content();
    current->openColorPicker();
    ASSERT_TRUE(inPopover<ColorPickerView>(current));
    inPopover<ColorPickerView>(current)->selectColor(5);
    env().advance(0.5);
    EXPECT_EQ(settings().colorPaletteIndex(4, 1), 5);
    const platform::StatusItemContent colouredTray = desktop().statusItem.content();

    // A symbol from the icon picker.
    current->openIconPicker();
    ASSERT_TRUE(inPopover<IconPickerView>(current));
    // The symbol's name is itself the stored icon value: the same "star.fill" comes back as the
    // row's glyph kind here and as "icon" in the state file later.
    inPopover<IconPickerView>(current)->selectSymbol(QStringLiteral("star.fill"));
    env().advance(0.5);
    EXPECT_EQ(current->glyphKind(), QStringLiteral("star.fill"));
    EXPECT_FALSE(desktop().statusItem.content() == plainTray) << "the tray shows the symbol in the colour";

    // A PNG chosen in the open panel becomes the icon of Space 5.
    QTemporaryDir pictures;
    const QString png = pictures.filePath(QStringLiteral("rocket.png"));
    QImage picture(64, 64, QImage::Format_ARGB32);
    picture.fill(QColor(200, 40, 40));
    ASSERT_TRUE(picture.save(png));
    // The simulated panel gets its answer in advance, because importCustomImages() asks for the
    // file with nobody there to pick one.
    desktop().filePanels.scriptFileSelections({{png}});
    SpaceNameRow* second = names->row(5);
    second->openIconPicker();
    ASSERT_TRUE(inPopover<IconPickerView>(second));
    inPopover<IconPickerView>(second)->importCustomImages();
    env().advance(0.5);
    // An icon that was never set becomes an empty string, which fails the prefix check below
    // instead of reading an empty optional.
    const QString icon = settings().icon(5).value_or(QString());
    ASSERT_TRUE(icon.startsWith(QStringLiteral("custom:"))) << icon.toStdString();
    // mid(7) drops the seven characters of "custom:" and leaves the id that the store looks up.
    // The store is a new instance, so the picture has to be found by something other than the
    // object the import went through.
    EXPECT_FALSE(CustomIconStore().customIconImage(icon.mid(7)).isNull()) << "kept in the custom icons folder";
    EXPECT_EQ(second->glyphKind(), icon);
    // The state file is written at the next Space change.
    desktop().windowServer.setCurrentSpace(5);
    env().advance(1.0);
    // Space 4 is no longer the current one, yet its entry must still carry all three settings. A
    // missing colorIndex would read as 0, which can't pass for 5.
    EXPECT_EQ(stateOf(4).value("name").toString(), QStringLiteral("Inbox"));
    EXPECT_EQ(stateOf(4).value("colorIndex").toInt(), 5);
    EXPECT_EQ(stateOf(4).value("icon").toString(), QStringLiteral("star.fill"));
    EXPECT_EQ(stateOf(5).value("icon").toString(), icon);
    // The switch made Space 5 current, so the tray now stands for the Space with the imported
    // picture.
    EXPECT_FALSE(desktop().statusItem.content().image.isNull()) << "the tray shows the picture";

    // A chord recorded on the Space's sheet registers and switches to it.
    SpaceNameRow* other = names->row(8);
    other->openConfig();
    ASSERT_TRUE(other->sheet());
    other->sheet()->findChild<SpaceConfigEditor*>()->setTab(2);  // "Shortcut"
    auto* shortcutRow = other->sheet()->findChild<SpaceShortcutRow*>();
    ASSERT_TRUE(shortcutRow);
    // 18 is the code of the 1 key, not a character. The same chord serves as the expected setting,
    // the expected registration and the key press at the end.
    const KeyboardShortcut chord{18, platform::Modifier::Control | platform::Modifier::Option};  // ⌃⌥1
    ShortcutRecorder* recorder = shortcutRow->recorder();
    recorder->toggleRecording();
    env().runPending();
    // The capture view is looked up only after recording has started and pending work has run. The
    // key is then handed to it directly.
    ASSERT_TRUE(recorder->captureView());
    namespace Flag = platform::KeyFlag;
    // The event carries its modifiers as KeyFlag values while the chord holds platform::Modifier
    // values, so the equality below holds only if the recorder translates one into the other.
    EXPECT_TRUE(recorder->captureView()->handleKey({quint16(chord.keyCode), Flag::Control | Flag::Option, "1", "1"}));
    env().runPending();
    EXPECT_EQ(settings().shortcut(8), chord);
    EXPECT_FALSE(recorder->isRecording());
    env().advance(0.5);
    bool registered = false;
    // The app may have registered other hotkeys, so the whole list is searched. Key code and
    // modifiers must match in the same entry.
    for (const auto& r : desktop().hotkeys.registrations())
        registered = registered || (r.keyCode == chord.keyCode && r.modifiers == chord.modifiers);
    EXPECT_TRUE(registered);
    // The press goes through the simulated hotkey service, so the switch has to come from the
    // registration just found and not from the recorder.
    desktop().hotkeys.press(chord.keyCode, chord.modifiers);
    env().advance(1.5);
    EXPECT_TRUE(desktop().windowServer.currentSpaceIDs().contains(8));
}

}  // namespace
}  // namespace wendlow
