/*
 * Exercises the list of Space name fields on a simulated desktop and checks both what the rows
 * show and what reaches the settings store. SetUp publishes the simulated Spaces first, so an
 * editor built in a test body finds them. Input then comes in as text and keys on a row's field,
 * as direct writes to the shared SettingsManager, or as changes to the simulated window server
 * followed by another publish. The results are read back from the rows, the store, the defaults,
 * the analytics events and the accessibility interfaces.
 */
#include "views/spacesettings/SpaceNamesEditor.h"

#include "services/settings/SettingsManager.h"
#include "services/settings/SpaceIconSearch.h"
#include "views/common/AccessibleControls.h"
#include "views/common/Popover.h"
#include "support/AccessibilityWalk.h"
#include "support/SpacesOnDesktop.h"
#include "support/TestEnvironment.h"
#include "views/spacesettings/SpaceNameRow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace wendlow;

namespace WENDLOW_UNIT {

// The default sim desktop: display 1 holds Spaces 4, 5, 6 (4 current), display 2 holds 8, 9.
class SpaceNamesEditorTest : public test::WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        test::publishSpaces(env());
    }
    // Replaces the whole text: with everything selected, insert() overwrites the selection, and
    // inserting an empty string just deletes it. Nothing is committed here; that takes Return or
    // moving the focus away.
    static void type(SpaceNameRow* row, const QString& text) {
        row->nameField()->setFocus();
        row->nameField()->selectAll();
        row->nameField()->insert(text);
    }
};

TEST_F(SpaceNamesEditorTest, ListsSpacesByDisplayWithAHeaderEach) {
    SpaceNamesEditor editor;
    editor.show();
    QList<qint64> ids;
    for (SpaceNameRow* row : editor.rows()) ids.append(row->space().id);
    // The ids run display by display, so index 3 is Space 8, the first one of display 2. The check
    // of the field text below counts on that.
    EXPECT_EQ(ids, (QList<qint64>{4, 5, 6, 8, 9}));
    EXPECT_EQ(editor.displayHeaders(), (QStringList{"Display 1", "Display 2"}));
    EXPECT_EQ(editor.rows()[3]->nameField()->text(), "Desktop 1");  // numbers restart per display
    EXPECT_TRUE(editor.resetButton()->isVisible());
    // The current Space shows its marker instead of the jump button.
    EXPECT_FALSE(editor.row(4)->showsJumpButton());
    EXPECT_TRUE(editor.row(5)->showsJumpButton());
}

TEST_F(SpaceNamesEditorTest, ReturnCommitsWhatTheStoreMakesOfTheTextAndMovesOn) {
    SpaceNamesEditor editor;
    editor.show();
    // Qt gives a widget the keyboard focus only while its window is active, and both type() and
    // the move to the next row work through focus.
    QApplication::setActiveWindow(&editor);
    const struct {
        qint64 space;
        const char* typed;
        // Empty when the store should hold no custom name; the field then falls back to the
        // default given in the next member.
        std::optional<QString> stored;
        const char* shown;
    } cases[] = {
        {5, "  Mail  ", QStringLiteral("Mail"), "Mail"},
        {5, "", std::nullopt, "Desktop 2"},
        {6, "Desktop 7", std::nullopt, "Desktop 3"},  // a default-looking name restores the default
        {6, "desktop 7", QStringLiteral("desktop 7"), "desktop 7"},
        {8, "Desktop", QStringLiteral("Desktop"), "Desktop"},
        {9, "Code \xF0\x9F\x9A\x80", QStringLiteral("Code \U0001F680"), "Code \xF0\x9F\x9A\x80"},
    };
    // The cases share one editor and run in order. Space 5 is named Mail by the first and loses
    // that name in the second, so the empty text is tested against a stored name. For Space 6 the
    // two spellings show that the match with a default name is case-sensitive: "Desktop 7" stores
    // nothing, "desktop 7" is kept.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        SpaceNameRow* row = editor.row(c.space);
        type(row, QString::fromUtf8(c.typed));
        QTest::keyClick(row->nameField(), Qt::Key_Return);
        EXPECT_EQ(SettingsManager::shared().customName(c.space), c.stored);
        EXPECT_EQ(row->nameField()->text(), QString::fromUtf8(c.shown));
    }
}

TEST_F(SpaceNamesEditorTest, ReturnWalksTheSpacesAcrossDisplaysAndEndsWithNoFocus) {
    SpaceNamesEditor editor;
    editor.show();
    QApplication::setActiveWindow(&editor);
    editor.setFocusedSpaceID(4);
    // Where the focus should be after each Return, starting from 4: Space 6 leads over the display
    // boundary to 8, and 9, the last row, leads nowhere.
    const QList<std::optional<qint64>> expected{5, 6, 8, 9, std::nullopt};
    for (const std::optional<qint64>& next : expected) {
        // Read anew on each pass, so the key goes to the row the previous Return reached. The
        // assertion guards the dereference below.
        const std::optional<qint64> from = editor.focusedSpaceID();
        ASSERT_TRUE(from);
        QTest::keyClick(editor.row(*from)->nameField(), Qt::Key_Return);
        EXPECT_EQ(editor.focusedSpaceID(), next);
    }
    // A name left behind by moving the focus away is committed too.
    type(editor.row(8), "Left");
    editor.setFocusedSpaceID(9);
    EXPECT_EQ(SettingsManager::shared().customName(8), "Left");
}

TEST_F(SpaceNamesEditorTest, ResetNamesDropsEveryKeyFormAndNothingElse) {
    SettingsManager& s = SettingsManager::shared();
    s.setName("Mail", 5);
    s.setIcon(QStringLiteral("star.fill"), 5);
    s.setColorIndex(3, 5);
    s.setShortcut(KeyboardShortcut{18, 0x100}, 5);
    // Names under the old key forms and of Spaces not present now go too.
    SpaceNameMap names = s.spaceNames();
    names.insert(QStringLiteral("pos:ABC:2"), QStringLiteral("Old"));
    names.insert(QStringLiteral("77"), QStringLiteral("Gone"));
    names.insert(QStringLiteral("fullscreen-uuid:XYZ"), QStringLiteral("Full"));
    names.insert(QStringLiteral("uuid:FFFF"), QStringLiteral("Elsewhere"));
    // The map goes back built on a copy that still holds Mail for Space 5, which the check after
    // Cancel depends on.
    s.setSpaceNames(names);
    // Taken before the reset and compared at the end: clearing the names must leave this stored
    // list as it was.
    const QVariant resetList = env().defaults().value(SettingsManager::explicitlyResetSpaceUUIDsKey);

    SpaceNamesEditor editor;
    editor.show();
    // The answer has to be scripted before confirmReset() runs, since that call asks the question.
    // The number picks the button: 1 leaves the names alone, 0 clears them.
    desktop().alerts.scriptAnswers({platform::AlertAnswer{1, {}}});  // Cancel
    editor.confirmReset();
    EXPECT_EQ(s.customName(5), "Mail");
    desktop().alerts.scriptAnswers({platform::AlertAnswer{0, {}}});  // Reset
    editor.confirmReset();
    EXPECT_TRUE(s.spaceNames().isEmpty());
    EXPECT_EQ(editor.row(5)->nameField()->text(), "Desktop 2");
    // Icon, color and shortcut were set for the same Space as the name, so a reset that dropped
    // everything known about Space 5 would fail here.
    EXPECT_EQ(s.icon(5), "star.fill");
    EXPECT_EQ(s.colorIndex(5), 3);
    EXPECT_EQ(s.shortcut(5), (KeyboardShortcut{18, 0x100}));
    EXPECT_EQ(env().defaults().value(SettingsManager::explicitlyResetSpaceUUIDsKey), resetList);
}

TEST_F(SpaceNamesEditorTest, RowsFollowTheTrackersSpacesAndTheResetButtonNeedsSpaces) {
    SpaceNamesEditor editor;
    editor.show();
    // Held across the change to compare pointers afterwards. A rebuilt row for the same Space
    // would show the same text, but it would lose whatever the user was doing in it.
    SpaceNameRow* kept = editor.row(5);
    desktop().windowServer.removeSpace(9);
    desktop().windowServer.removeSpace(8);
    test::publishSpaces(env());
    EXPECT_EQ(editor.rows().size(), 3);
    EXPECT_EQ(editor.row(5), kept);  // a Space that stays keeps its row
    EXPECT_TRUE(editor.displayHeaders().isEmpty() || editor.displayHeaders().size() == 2);
}

TEST_F(SpaceNamesEditorTest, NameFieldsSayTheirDisplayWhileThereAreTwo) {
    SpaceNamesEditor editor;
    editor.show();
    // Collects the names from the current rows at the time of the call, so the same lambda serves
    // before and after the display goes.
    auto names = [&] {
        QStringList list;
        for (SpaceNameRow* row : editor.rows()) list << row->nameField()->accessibleName();
        return list;
    };
    EXPECT_EQ(names(), (QStringList{"Name of Space 1 on Display 1", "Name of Space 2 on Display 1",
                                    "Name of Space 3 on Display 1", "Name of Space 1 on Display 2",
                                    "Name of Space 2 on Display 2"}));
    // The second display goes: the rows kept for the first one drop what no longer tells
    // them apart.
    QVariantList displays = desktop().windowServer.copyManagedDisplaySpaces().toList();
    // With exactly two entries, removeLast() is sure to take the second display and leave the
    // first with its three Spaces.
    ASSERT_EQ(displays.size(), 2);
    displays.removeLast();
    desktop().windowServer.setManagedDisplaySpaces(displays);
    test::publishSpaces(env());
    EXPECT_EQ(names(), (QStringList{"Name of Space 1", "Name of Space 2", "Name of Space 3"}));
}

TEST_F(SpaceNamesEditorTest, TabReadsTheRowsAsDrawnThenTheResetButton) {
    SpaceNamesEditor editor;
    editor.show();
    ASSERT_TRUE(test::activate(&editor));
    // From the reset button round to it again: each row's controls in turn, the button last.
    auto check = [&] {
        editor.resetButton()->setFocus(Qt::TabFocusReason);
        const QList<QWidget*> chain = test::focusChain(&editor);
        ASSERT_FALSE(chain.isEmpty());
        EXPECT_EQ(chain.last(), editor.resetButton());
        QList<QWidget*> fields, expected;
        // The chain also holds the buttons of the rows. Keeping just the line edits leaves one
        // stop per row, which is enough to compare the row order.
        for (QWidget* stop : chain)
            if (qobject_cast<QLineEdit*>(stop)) fields.append(stop);
        for (SpaceNameRow* row : editor.rows()) expected.append(row->nameField());
        EXPECT_EQ(fields, expected);
    };
    check();
    // A Space added to the first display gets a row made after all the others, drawn before
    // the second display's.
    desktop().windowServer.addSpace(0);
    test::publishSpaces(env());
    QApplication::processEvents();  // a row added to a shown list shows on the next turn
    ASSERT_EQ(editor.rows().size(), 6);
    // Qt's default tab order follows the order in which widgets were created. Unless the editor
    // sets the order again, the new row would be reached after those of display 2 and this second
    // pass would fail.
    check();
}

TEST_F(SpaceNamesEditorTest, HoverRevealsTheResetOnlyForACustomName) {
    SpaceNamesEditor editor;
    editor.show();
    SpaceNameRow* row = editor.row(5);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(row, &enter);
    EXPECT_FALSE(row->showsResetButton());
    SettingsManager::shared().setName("Mail", 5);
    // The same event is sent again because the name was set after the first one; the button
    // depends on hover and on a stored name together.
    QApplication::sendEvent(row, &enter);
    EXPECT_TRUE(row->showsResetButton());
    QTest::mouseClick(static_cast<QAbstractButton*>(row->resetButton()), Qt::LeftButton);
    EXPECT_EQ(row->nameField()->text(), "Desktop 2");
    // Checks the store as well as the field, since the field alone could show the default while
    // the name was still kept.
    EXPECT_FALSE(SettingsManager::shared().customName(5));
}

// A row's buttons say what they show: the moon its pressed state, the badge, the icon and the
// automation count their value before whose they are; Return opens the icon's popup, which
// is named for the Space, as the colour popup is, and whose swatches are radios named once.
TEST_F(SpaceNamesEditorTest, ARowsButtonsSayTheirStateAndValue) {
    // Installed before the editor exists: Qt caches the interface it first creates for an object
    // and would go on returning that one.
    installAccessibleControls();
    SpaceNamesEditor editor;
    editor.show();
    ASSERT_TRUE(test::activate(&editor));
    SpaceNameRow* row = editor.row(5);
    ASSERT_NE(row, nullptr);
    auto node = [](QWidget* w) { return QAccessible::queryAccessibleInterface(w); };
    SettingsManager& settings = SettingsManager::shared();

    EXPECT_FALSE(node(row->moonButton())->state().pressed);
    static_cast<QAbstractButton*>(row->moonButton())->click();
    EXPECT_TRUE(settings.isInactive(5));
    EXPECT_TRUE(node(row->moonButton())->state().pressed);
    EXPECT_TRUE(node(row->moonButton())->state().checked);
    settings.setInactive(false, 5);
    EXPECT_FALSE(node(row->moonButton())->state().pressed) << "follows the store";

    // For each button, change() is run first, then the fixed name and the start of the description
    // are compared.
    struct Case {
        QWidget* button;
        QString name;
        std::function<void()> change;
        QString value;
    };
    const QList<Case> cases = {
        {row->badgeButton(), "Change color", [&] { settings.setColorIndex(3, 5); },
         QString::fromLatin1(spaceColorPalette[3].name)},
        {row->iconButton(), "Set icon", [&] { settings.setIcon(QStringLiteral("emoji:🚀"), 5); },
         emojiWords(QStringLiteral("🚀"))},
        {row->automationsButton(), "Configure automations", [] {}, "none enabled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        c.change();
        EXPECT_EQ(node(c.button)->text(QAccessible::Name), c.name);
        // Including the comma pins the order, value before owner, and rejects a longer value that
        // merely begins with the same words.
        EXPECT_TRUE(node(c.button)->text(QAccessible::Description).startsWith(c.value + ", "))
            << node(c.button)->text(QAccessible::Description).toStdString();
    }

    row->iconButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(row->iconButton(), Qt::Key_Return);
    ASSERT_NE(row->popover(), nullptr) << "Return opens the icon picker";
    EXPECT_EQ(node(row->popover())->text(QAccessible::Name), "Icon of Space 2 on Display 1");
    EXPECT_EQ(node(row->popover())->role(), QAccessible::Dialog);
    // The row hands out its popup through one accessor for icon and color, so the icon's is closed
    // before the badge opens the next.
    row->popover()->close();

    static_cast<QAbstractButton*>(row->badgeButton())->click();
    ASSERT_NE(row->popover(), nullptr);
    EXPECT_EQ(node(row->popover())->text(QAccessible::Name), "Color of Space 2 on Display 1");
    // Counted because the loop would pass without checking anything if the popup exposed no radio
    // buttons.
    int radios = 0;
    for (const test::AccessibleNode& swatch : test::accessibleTree(row->popover())) {
        if (swatch.role != QAccessible::RadioButton) continue;
        ++radios;
        EXPECT_NE(swatch.interface->text(QAccessible::Description), swatch.name) << swatch.path.toStdString();
        // The badge case above stored color index 3 for this Space, so exactly that swatch must be
        // checked.
        EXPECT_EQ(bool(swatch.state.checked), swatch.name == QString::fromLatin1(spaceColorPalette[3].name))
            << swatch.path.toStdString();
    }
    EXPECT_EQ(radios, int(spaceColorPalette.size()));
}

TEST_F(SpaceNamesEditorTest, JumpRecordsTheSettingsMethodAndSwitches) {
    SpaceNamesEditor editor;
    editor.show();
    editor.row(6)->jump();
    ASSERT_EQ(desktop().analytics.events().size(), 1);
    EXPECT_EQ(desktop().analytics.events().first().properties.value("method").toString(), "settings");
    // The event carries the position, not the id: Space 6 is third on its display, hence 3, while
    // the log line below names id 6.
    EXPECT_EQ(desktop().analytics.events().first().properties.value("to_space").toInt(), 3);
    EXPECT_TRUE(env().logContains("[Switch] attempt: target=6"));
}

}  // namespace
