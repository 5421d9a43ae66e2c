/*
 * Builds the dropdown's view on a simulated desktop and reads back its rows, headings, header,
 * optional parts and accessible names. The tests steer it through shared singletons (settings,
 * Space tracker, switcher, tiling manager), some before the view is made and some while it exists.
 * A view that exists takes up a changed setting on a later turn of the event loop, so the tests
 * call runPending() before they read it again. Closing and quitting come out as signals, which
 * spies count.
 */
#include "views/menubar/MenuBarView.h"

#include "services/core/SpaceSwitcher.h"
#include "services/core/SpaceTracker.h"
#include "services/settings/SettingsManager.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "support/AccessibilityWalk.h"
#include "support/Printers.h"
#include "support/SpacesOnDesktop.h"
#include "support/TestEnvironment.h"
#include "views/common/AccessibleControls.h"
#include "views/common/InlineRenameField.h"
#include "views/menubar/AutomationDropdownButton.h"
#include "views/menubar/CompactSpaceRow.h"

#include <QLabel>
#include <QApplication>
#include <QLayout>
#include <QSignalSpy>
#include <QTest>

using namespace wendlow;

namespace WENDLOW_UNIT {
// These ids are passed to the view as its display filter. With kB the header and the current mark
// come from Space 8, with kA from Space 4.
const QString kA = QStringLiteral("37D8832A-2D66-02CA-B9F7-8F30A301B230");
const QString kB = QStringLiteral("9C1E5F7A-3B2D-4E6F-8A9B-0C1D2E3F4A5B");

// The default desktop: display A with Spaces 4 (current), 5, 6; display B with 8 (current), 9.
class MenuBarViewTest : public wendlow::test::WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        test::publishSpaces(env());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs its id
        // checks on a desktop with the wrong displays.
        ASSERT_EQ(SpaceTracker::shared().allDisplays().size(), 2);
    }
    static QList<qint64> rowIDs(const MenuBarView& view) {
        QList<qint64> ids;
        for (CompactSpaceRow* row : view.rows()) ids << row->values().space.id;
        return ids;
    }
    // Returns a list and not a single id, so that a second row wrongly marked as current makes the
    // comparison fail.
    static QList<qint64> currentRows(const MenuBarView& view) {
        QList<qint64> ids;
        for (CompactSpaceRow* row : view.rows())
            if (row->values().isCurrent) ids << row->values().space.id;
        return ids;
    }
};

TEST_F(MenuBarViewTest, ListsSpacesByDisplayOrForOneDisplay) {
    SettingsManager& settings = SettingsManager::shared();
    {
        MenuBarView view(kB, 600);
        EXPECT_EQ(view.displayHeadings(), (QStringList{"Display 1", "Display 2"}));
        EXPECT_EQ(rowIDs(view), (QList<qint64>{4, 5, 6, 8, 9}));
        EXPECT_EQ(currentRows(view), QList<qint64>{8});  // only the filter display's current Space
        EXPECT_EQ(view.headerSpace()->id, 8);
        ASSERT_NE(view.headerDisplayTag(), nullptr);
        EXPECT_EQ(view.headerDisplayTag()->text(), "\u2022 DISPLAY 2");
    }
    // The same filter now also limits the list: Spaces 4, 5 and 6 go, and with one display left
    // its heading goes too.
    settings.setShowOnlyCurrentDisplaySpaces(true);
    {
        MenuBarView view(kB, 600);
        EXPECT_TRUE(view.displayHeadings().isEmpty());
        EXPECT_EQ(rowIDs(view), (QList<qint64>{8, 9}));
    }
    settings.setShowOnlyCurrentDisplaySpaces(false);
    // Dimming 8, 9 and 4 leaves rows 5 and 6. Display 2 loses both its rows, and Space 4 is hidden
    // from the list although it is the current one.
    settings.setHideDimmedSpaces(true);
    settings.setInactive(true, 8);
    settings.setInactive(true, 9);
    settings.setInactive(true, 4);
    {
        MenuBarView view(std::nullopt, 600);
        EXPECT_EQ(view.displayHeadings().size(), 2);  // a heading stays over no rows
        EXPECT_EQ(rowIDs(view), (QList<qint64>{5, 6}));
        EXPECT_EQ(view.headerSpace()->id, 4);  // the header shows an inactive current Space
    }
    // No filter names a display, or it names none: the tracker's current Space.
    MenuBarView unknown(QStringLiteral("gone"), 600);
    EXPECT_EQ(unknown.effectiveCurrentSpaceID(), SpaceTracker::shared().currentSpaceID());
}

TEST_F(MenuBarViewTest, OneDisplayHasNoHeadingsAndScrollsPastItsHeight) {
    QString error;
    ASSERT_TRUE(desktop().loadSeed(test::oneDisplaySeed(30, QRect(0, 0, 1440, 900), QRect(0, 0, 1440, 900)), &error));
    test::publishSpaces(env());
    // The second argument limits the height of the list. Thirty rows do not fit in 200, but they
    // do in 5000, so the same desktop gives both answers.
    MenuBarView tall(std::nullopt, 200);
    EXPECT_TRUE(tall.displayHeadings().isEmpty());
    EXPECT_EQ(tall.rows().size(), 30);
    EXPECT_EQ(tall.headerDisplayTag(), nullptr);
    EXPECT_TRUE(tall.isListScrolling());
    MenuBarView roomy(std::nullopt, 5000);
    EXPECT_FALSE(roomy.isListScrolling());
}

TEST_F(MenuBarViewTest, OptionalPartsFollowTheirSettings) {
    SettingsManager& settings = SettingsManager::shared();
    // One view lives through the whole test. Its parts are fetched again through the accessors
    // after each redraw, as a redraw may remove a part and a kept pointer would then be stale.
    MenuBarView view(std::nullopt, 600);
    EXPECT_NE(view.hint(), nullptr);
    EXPECT_NE(view.windowTilingMenuSlot(), nullptr);
    EXPECT_EQ(view.tip(), nullptr);  // this desktop never reorders Spaces
    EXPECT_EQ(view.automationButton(), nullptr);
    EXPECT_NE(view.notesButton(), nullptr);
    EXPECT_EQ(view.width(), 220);

    settings.setQuickSwitcherTips(false);
    WindowTilingManager::shared().setTilingEnabled(false);
    settings.setFullSpaceNames(true);
    SpaceAutomation a;
    a.trigger = AutomationTrigger::manual;
    // Space 4 is the current one here, and a single manual automation on it is enough to bring up
    // the button.
    settings.setAutomations({a}, 4);
    env().runPending();  // redraws on the next turn
    EXPECT_EQ(view.hint(), nullptr);
    EXPECT_EQ(view.windowTilingMenuSlot(), nullptr);
    EXPECT_NE(view.automationButton(), nullptr);
    EXPECT_EQ(view.width(), 300);

    // Where the desktop reorders Spaces the tip shows until dismissed.
    desktop().capabilities.edit([](platform::CapabilityValues& v) { v.reordersSpaces = true; });
    // The capability is changed on the desktop and not in a setting, so the test asks for the
    // redraw itself. The acknowledgement below needs just a turn of the event loop.
    view.rebuild();
    ASSERT_NE(view.tip(), nullptr);
    SpaceSwitcher::shared().setHasAcknowledgedMRUTip(true);
    env().runPending();
    EXPECT_EQ(view.tip(), nullptr);
}

TEST_F(MenuBarViewTest, RenamingInTheHeader) {
    SettingsManager& settings = SettingsManager::shared();
    MenuBarView view(std::nullopt, 600);
    view.startRename();
    ASSERT_NE(view.renameField(), nullptr);
    EXPECT_EQ(view.renameField()->text(), settings.name(4, 1));  // the name as shown
    // The whole name shows in the field, a long one too.
    for (const QString& name : {settings.name(4, 1), QStringLiteral("Quarterly planning")}) {
        view.renameField()->setText(name);
        view.show();
        // Applies the layout at once. Without it the widths read below could still be those from
        // before the view was laid out.
        view.layout()->activate();
        const InlineRenameField* field = view.renameField();
        const int text = QFontMetrics(field->font()).horizontalAdvance(name);
        EXPECT_GE(field->contentsRect().width() - 12, text) << name.toStdString() << " in " << field->width();
        // Beside the badge it takes the card's whole width (12 each side, the badge 28 and 10).
        EXPECT_EQ(field->width(), view.headerCard()->width() - 2 * 12 - 28 - 10);
    }
    view.hide();
    // Puts the saved name back after the long one. The rename is still open here, which is why the
    // two buttons of the action line are gone.
    view.renameField()->setText(settings.name(4, 1));
    EXPECT_EQ(view.automationButton(), nullptr);
    EXPECT_EQ(view.notesButton(), nullptr);  // the action line hides

    // The typed name has to outlive a redraw. Renaming Space 5 causes one while the field is open,
    // and the commit must then still write "Inbox" to Space 4.
    view.setEditingName("Inbox");
    settings.setName("Other", 5);  // a redraw meanwhile keeps the field
    env().runPending();
    ASSERT_NE(view.renameField(), nullptr);
    view.commitRename();
    env().runPending();
    EXPECT_EQ(settings.name(4, 1), "Inbox");
    EXPECT_EQ(view.renameField(), nullptr);
    EXPECT_NE(view.notesButton(), nullptr);

    view.startRename();
    view.setEditingName("Dropped");
    // The saved name is still "Inbox" from the commit above, so "Dropped" went nowhere.
    view.cancelRename();
    env().runPending();
    EXPECT_EQ(settings.name(4, 1), "Inbox");
}

TEST_F(MenuBarViewTest, FooterAndRowsRequestCloseAndQuit) {
    MenuBarView view(std::nullopt, 600);
    // Key hints name only chords that switch here: the Spaces' own shortcuts, none of them
    // set, and nothing in the footer for the window manager's keys.
    for (const QLabel* label : view.findChildren<QLabel*>())
        for (const QString& chord : {QStringLiteral("⌃"), QStringLiteral("Ctrl+")})
            EXPECT_FALSE(label->text().contains(chord)) << label->text().toStdString();
    for (const CompactSpaceRow* row : view.rows()) EXPECT_TRUE(row->hintText().isEmpty()) << row->values().name.toStdString();
    QSignalSpy quit(&view, &MenuBarView::quitRequested);
    QSignalSpy close(&view, &MenuBarView::closeRequested);
    view.quit();
    EXPECT_EQ(quit.size(), 1);
    // Row 1 is Space 5, which is not the current one. Activating it must ask for the dropdown to
    // close exactly once.
    view.rows()[1]->activate();
    EXPECT_EQ(close.size(), 1);
}

TEST_F(MenuBarViewTest, TheDropdownIsNamedAndWorksFromTheKeyboard) {
    installAccessibleControls();
    MenuBarView view(kA, 600);
    // Qt reports a focus widget only while one of the application's windows is active, and the key
    // steps below depend on it.
    ASSERT_TRUE(test::activate(&view));
    // The helper answers with text, so a failing comparison prints what it found and not just that
    // something was wrong.
    EXPECT_EQ(test::muteControls(&view), "");
    const QList<test::AccessibleNode> tree = test::accessibleTree(&view);
    EXPECT_NE(test::findNode(tree, QAccessible::Button, QStringLiteral("Settings")), nullptr);
    EXPECT_NE(test::findNode(tree, QAccessible::Button, QStringLiteral("Quit Wendlow")), nullptr);
    // With kA the first row is Space 4, the current one, so its list item must be there and be
    // marked as selected.
    const test::AccessibleNode* current = test::findNode(tree, QAccessible::ListItem, view.rows()[0]->values().name);
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(current->state.selected);

    // Tab reaches every row; Down steps to the next one and Return switches to its Space.
    const QList<QWidget*> chain = test::focusChain(&view);
    for (CompactSpaceRow* row : view.rows()) EXPECT_TRUE(chain.contains(row)) << row->values().name.toStdString();
    view.rows()[0]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(view.rows()[0], Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), view.rows()[1]);
    QSignalSpy close(&view, &MenuBarView::closeRequested);
    // Return goes to the row that Down reached, not to the one focused first. The log line must
    // name that row's Space, which is 5.
    QTest::keyClick(view.rows()[1], Qt::Key_Return);
    EXPECT_EQ(close.size(), 1);
    EXPECT_TRUE(env().logContains(QStringLiteral("[Switch] attempt: target=%1").arg(view.rows()[1]->values().space.id)));
}

TEST_F(MenuBarViewTest, EveryButtonIsNamedForWhatItDoesAndShowsTheKeyboardFocus) {
    installAccessibleControls();
    MenuBarView view(kA, 600);
    ASSERT_TRUE(test::activate(&view));
    const QList<test::AccessibleNode> tree = test::accessibleTree(&view);
    for (const char* name : {"Rename Space", "Notes for this Space", "Open the guide on adding a Space", "Settings",
                             "Quit Wendlow"}) {
        SCOPED_TRACE(name);
        const auto button = std::find_if(tree.cbegin(), tree.cend(), [&](const test::AccessibleNode& n) {
            return n.name == name;
        });
        // The iterator is dereferenced next, so a missing button has to end the test here.
        ASSERT_NE(button, tree.cend());
        EXPECT_FALSE(button->actions.isEmpty());
    }
    // A control that has only an icon could end up with the icon's symbol name as its spoken name.
    // The whole tree is checked for this, not only the buttons listed above.
    for (const test::AccessibleNode& node : tree)
        for (const char* symbol : {"pencil", "note.text", "questionmark.circle", "gear", "power"})
            EXPECT_NE(node.name, symbol) << node.path.toStdString();

    EXPECT_EQ(test::actionlessControls(&view), "");

    // Each control Tab reaches looks different with the keyboard's focus.
    const QList<QWidget*> chain = test::focusChain(&view);
    // With an empty chain the loop below would check nothing and the test would pass.
    ASSERT_FALSE(chain.isEmpty());
    for (QWidget* control : chain)
        EXPECT_TRUE(test::showsKeyboardFocus(control)) << control->metaObject()->className() << " "
                                                       << control->accessibleName().toStdString();
}

}  // namespace
