/*
 * Drives the sheet that adds an automation through both of its forms and checks what ends up
 * stored. An empty list of Spaces gives the single-step form, which stores for one Space at once;
 * a filled list gives two steps, where the action is chosen first and then a trigger for each
 * Space. The tests write into the sheet's fields or trigger map and then call its refresh method,
 * as both are changed behind the widgets' backs. The later tests show the sheet in a dialog to
 * check tile titles, scrolling, accessible names and arrow keys.
 */
#include "views/automations/AddAutomationSheet.h"

#include "AutomationTestData.h"

#include "support/AccessibilityWalk.h"
#include "views/automations/AutomationPlacementRows.h"
#include "views/common/AccessibleControls.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace wendlow;
using T = AutomationTrigger;

namespace WENDLOW_UNIT {

class AddAutomationSheetTest : public test::AutomationViewTest {
protected:
    // The callback counts dismissals on the fixture and captures it by pointer, so a sheet must
    // not outlive its test.
    std::unique_ptr<AddAutomationSheet> sheet(AddAutomationSheet::Inputs inputs) {
        return std::make_unique<AddAutomationSheet>(inputs, [this] { ++dismissed; });
    }
    int dismissed = 0;
};

// Groups belong to On Click alone here. Three spaces trim to nothing and fall back to "Setup", "
// Morning  " is stored as "Morning", and the text "ignored" under On Enter is dropped without a
// trace in the config.
TEST_F(AddAutomationSheetTest, SingleStepStoresOneAutomationForItsSpaceAndTrigger) {
    const struct {
        const char* name;
        T trigger;
        QString groupText;
        std::optional<QString> storedGroup;
    } cases[] = {
        {"On Click without a group name", T::manual, "   ", "Setup"},
        {"On Click, the name trimmed", T::manual, "  Morning  ", "Morning"},
        {"On Enter has no group", T::onEnter, "ignored", std::nullopt},
        {"On Exit has no group", T::onExit, "", std::nullopt},
    };
    const qint64 space = spaces[0].id;
    for (const auto& c : cases) {
        // The cases share one Space and one counter, so both are cleared; otherwise the list size
        // and the dismissal count would add up from case to case.
        SettingsManager::shared().setAutomations({}, space);
        dismissed = 0;
        auto s = sheet({space, c.trigger, std::nullopt, {}, std::nullopt});
        EXPECT_FALSE(s->isTwoStep());
        // The field may be missing or merely hidden; both count as not offered.
        EXPECT_EQ(s->groupField() && !s->groupField()->isHidden(), c.trigger == T::manual) << c.name;
        s->selectType(AutomationType::runScript);
        EXPECT_FALSE(s->primaryButton()->isEnabled()) << c.name << ": no script yet";
        // Writing to the fields does not go through the widgets, so refreshFields has to run
        // before the button's state can be trusted to match.
        s->fields().scriptContent = "make all";
        s->refreshFields();
        EXPECT_TRUE(s->primaryButton()->isEnabled()) << c.name;
        s->setGroupNameText(c.groupText);
        s->primary();
        const QList<SpaceAutomation> list = stored(space);
        ASSERT_EQ(list.size(), 1) << c.name;
        EXPECT_EQ(list[0].trigger, c.trigger) << c.name;
        EXPECT_EQ(list[0].type, AutomationType::runScript);
        EXPECT_EQ(list[0].config.value("script"), "make all");
        // Looks for the key first, so that an absent group is told apart from one stored as empty
        // text.
        EXPECT_EQ(list[0].config.contains("group") ? std::optional(list[0].config.value("group")) : std::nullopt,
                  c.storedGroup)
            << c.name;
        EXPECT_EQ(dismissed, 1) << c.name;
    }
}

// Walks forward, back and forward again, so that what is left over from the first choice can be
// checked. The suggested name survives the change of action, while the app's fields must not leak
// into the stored script.
TEST_F(AddAutomationSheetTest, TwoStepPlacesTheActionOverTheChosenSpaces) {
    auto s = sheet({spaces[0].id, T::manual, std::nullopt, spaces, std::nullopt});
    ASSERT_TRUE(s->isTwoStep());
    EXPECT_FALSE(s->groupField() && !s->groupField()->isHidden()) << "step 1 asks for no group";
    s->selectType(AutomationType::launchApp);
    s->fields().appBundleID = "org.example.mail.desktop";
    s->fields().appName = "Mail";
    s->refreshFields();
    s->primary();
    ASSERT_TRUE(s->isOnStepTwo());
    // The suggestion is built from the action and the app name given above: launching "Mail"
    // becomes "Launch Mail".
    EXPECT_EQ(s->menuNameField()->text(), "Launch Mail") << "the new automation's name";
    EXPECT_FALSE(s->createButton()->isEnabled()) << "no Space yet";

    // Back, another action: the name given before stays.
    s->back();
    s->selectType(AutomationType::runScript);
    s->fields().scriptContent = "echo hi";
    s->refreshFields();
    s->primary();
    EXPECT_EQ(s->menuNameField()->text(), "Launch Mail");

    // Only On Enter and On Exit: no name field, no group written.
    s->triggersBySpace().insert(spaces[0].id, T::onEnter);
    // The map is edited in place, so triggersChanged must follow before the button and the name
    // field reflect it.
    s->triggersBySpace().insert(spaces[1].id, T::onExit);
    s->triggersChanged();
    EXPECT_TRUE(s->createButton()->isEnabled());
    EXPECT_TRUE(s->menuNameField()->isHidden());
    s->create();
    ASSERT_EQ(stored(spaces[0].id).size(), 1);
    ASSERT_EQ(stored(spaces[1].id).size(), 1);
    // The copies share one id although their triggers differ, which ties them together as one
    // automation.
    EXPECT_EQ(stored(spaces[0].id)[0].id, stored(spaces[1].id)[0].id) << "one automation, two copies";
    EXPECT_EQ(stored(spaces[1].id)[0].trigger, T::onExit);
    EXPECT_FALSE(stored(spaces[0].id)[0].config.contains("group"));
    EXPECT_EQ(stored(spaces[0].id)[0].config.value("script"), "echo hi");
    // The bundle id typed before going back was for another type, so it must not reach the
    // script's config.
    EXPECT_FALSE(stored(spaces[0].id)[0].config.contains("bundleID")) << "only the chosen type's fields";
    EXPECT_EQ(dismissed, 1);
}

// The last input preselects the third Space with On Enter, so step two opens with one entry.
// Adding On Click for the second Space brings the name field back, and the trimmed name "Desk"
// goes to both copies, the On Enter one included. In the test above no Space used On Click, and no
// group was written.
TEST_F(AddAutomationSheetTest, TwoStepOnClickCopiesShareTheGroupAndThePresetSpaceStartsOnEnter) {
    auto s = sheet({spaces[0].id, T::manual, std::nullopt, spaces, spaces[2].id});
    s->selectType(AutomationType::arrangeWindows);
    EXPECT_TRUE(s->primaryButton()->isEnabled()) << "arranging needs no field";
    s->primary();
    EXPECT_EQ(s->triggersBySpace(), (TriggersBySpace{{spaces[2].id, T::onEnter}}));
    s->triggersBySpace().insert(spaces[1].id, T::manual);
    s->triggersChanged();
    EXPECT_FALSE(s->menuNameField()->isHidden());
    s->setGroupNameText("  Desk  ");
    s->create();
    // value(0) gives a default automation when nothing was stored, so an empty list fails the
    // checks below instead of reading out of range.
    const SpaceAutomation onEnter = stored(spaces[2].id).value(0), onClick = stored(spaces[1].id).value(0);
    EXPECT_EQ(onEnter.trigger, T::onEnter);
    EXPECT_EQ(onClick.trigger, T::manual);
    EXPECT_EQ(onEnter.config.value("group"), "Desk");
    EXPECT_EQ(onClick.config.value("group"), "Desk");
    EXPECT_FALSE(onClick.config.contains("layoutID")) << "this Space's layout";
    // A Space without an entry in the trigger map gets no copy, even though the sheet was opened
    // for it.
    EXPECT_TRUE(stored(spaces[0].id).isEmpty());
}

// In the narrow single-step sheet the tiles once cut their titles ("Launc…").
TEST_F(AddAutomationSheetTest, TypeTilesShowTheirWholeTitles) {
    const struct {
        const char* name;
        T trigger;
        bool twoStep;
        AutomationType type;
    } cases[] = {
        {"single step, On Click, a script", T::manual, false, AutomationType::runScript},
        {"single step, On Enter, an app", T::onEnter, false, AutomationType::launchApp},
        {"single step, On Exit, arrange windows", T::onExit, false, AutomationType::arrangeWindows},
        {"two steps", T::manual, true, AutomationType::openFolder},
    };
    for (const auto& c : cases) {
        // Tile widths depend on the real layout, so the sheet is shown in its dialog instead of
        // being built alone.
        std::unique_ptr<QDialog> dialog(AddAutomationSheet::present(
            nullptr, {spaces[0].id, c.trigger, std::nullopt, c.twoStep ? spaces : QList<SpaceTracker::SpaceInfo>{},
                      std::nullopt}));
        auto* s = dialog->findChild<AddAutomationSheet*>();
        ASSERT_NE(s, nullptr);
        s->selectType(c.type);
        // Lets pending layout work finish; before that the tile widths would not be the final
        // ones.
        QCoreApplication::processEvents();
        ASSERT_EQ(s->typeTiles().size(), 5);
        for (AutomationTypeTile* tile : s->typeTiles()) {
            // The shown title equals the full text only when nothing was cut from it.
            EXPECT_EQ(tile->shownTitle(), tile->text()) << c.name;
            EXPECT_GE(tile->titleScale(), 0.85) << c.name;
            EXPECT_GE(tile->width(), tile->minimumSizeHint().width()) << c.name << ": " << tile->text().toStdString();
        }
        // The unique_ptr owns the dialog, so closing must not delete it as well.
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        dialog->close();
    }
}

// A title shrinks to 0.85 of its size before it is cut, and the tile asks for that width.
TEST_F(AddAutomationSheetTest, TypeTileShrinksItsTitleBeforeCuttingIt) {
    AutomationTypeTile tile(AutomationType::openFolder, [] { return false; });
    // The two hints mark the range in which the title shrinks: full size at the first, still whole
    // at the second. The cases are placed relative to them, so they hold for other font widths
    // too.
    const int roomy = tile.sizeHint().width();
    const int tightest = tile.minimumSizeHint().width();
    ASSERT_LT(tightest, roomy);
    const struct {
        const char* name;
        int width;
        bool whole;
        double scale;
    } cases[] = {
        {"room to spare", roomy + 20, true, 1.0},
        {"just room", roomy, true, 1.0},
        {"the least width", tightest, true, -1},
        {"narrower still", tightest - 12, false, 0.85},
    };
    for (const auto& c : cases) {
        tile.resize(c.width, 36);
        EXPECT_EQ(tile.shownTitle() == tile.text(), c.whole) << c.name;
        // A scale of -1 marks a case without an exact expected value; there the scale only has to
        // lie between 0.85 and 1.
        if (c.scale > 0) EXPECT_NEAR(tile.titleScale(), c.scale, 1e-9) << c.name;
        else EXPECT_GE(tile.titleScale(), 0.85) << c.name;
        EXPECT_LE(tile.titleScale(), 1.0) << c.name;
    }
}

// When the action and its fields fit, the sheet shows no scroll bar.
TEST_F(AddAutomationSheetTest, NoScrollBarWhileTheActionFits) {
    std::unique_ptr<QDialog> dialog(
        AddAutomationSheet::present(nullptr, {spaces[0].id, T::onEnter, std::nullopt, {}, std::nullopt}));
    auto* s = dialog->findChild<AddAutomationSheet*>();
    ASSERT_NE(s, nullptr);
    // Arranging windows needs no further input, so it serves as the action that has to fit.
    s->selectType(AutomationType::arrangeWindows);
    // Scroll bar visibility is settled during layout, so the events have to be handled before it
    // is read.
    QCoreApplication::processEvents();
    auto* scroll = s->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->close();
}

// Checks the sheet as a screen reader meets it: for each listed type its own field must appear
// under its label, and exactly the chosen tile must read as checked. The last part moves the
// choice by keyboard.
TEST_F(AddAutomationSheetTest, EveryFieldIsNamedAndTheChosenTypeReadsChecked) {
    installAccessibleControls();
    const struct {
        AutomationType type;
        const char* tile;
        const char* field;  // the type's own field, named like its label
    } cases[] = {
        {AutomationType::launchApp, "Launch App", "Application"},
        {AutomationType::openFolder, "Open Folder", "Folder"},
        {AutomationType::runScript, "Run Script", "Shell Script"},
        {AutomationType::arrangeWindows, "Arrange windows", "Layout"},
    };
    // Single step On Click has the group field too.
    std::unique_ptr<QDialog> dialog(AddAutomationSheet::present(
        nullptr, {spaces[0].id, T::manual, std::nullopt, QList<SpaceTracker::SpaceInfo>{}, std::nullopt}));
    auto* s = dialog->findChild<AddAutomationSheet*>();
    ASSERT_NE(s, nullptr);
    // The window has to be active, or the focus check near the end could not succeed.
    ASSERT_TRUE(test::activate(dialog.get()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tile);
        s->selectType(c.type);
        QCoreApplication::processEvents();
        // Comparing with empty text makes a failure print what the helper returned.
        EXPECT_EQ(test::muteControls(dialog.get()), "");
        EXPECT_EQ(test::actionlessControls(dialog.get()), "");
        const QList<test::AccessibleNode> tree = test::accessibleTree(dialog.get());
        EXPECT_TRUE(test::findNode(tree, QAccessible::EditableText, "Group"));
        bool hasField = false;
        // Matches by name alone, since the types' fields may be different kinds of control.
        for (const test::AccessibleNode& node : tree) hasField = hasField || node.name == c.field;
        EXPECT_TRUE(hasField);
        QStringList checked;
        for (const test::AccessibleNode& node : tree)
            if (node.role == QAccessible::RadioButton && node.state.checked) checked.append(node.name);
        // Comparing the whole list catches a second checked tile as well as none at all.
        EXPECT_EQ(checked, QStringList{c.tile});
    }

    // The arrows move the choice from tile to tile and say so.
    AutomationTypeTile* first = s->typeTiles().first();
    // Puts choice and focus on the first tile, so that one press of Right has a known result.
    first->click();
    first->setFocus(Qt::TabFocusReason);
    // Created after the click and the focus change, just ahead of the key press it is there to
    // observe.
    test::AccessibleEventLog events;
    QTest::keyClick(first, Qt::Key_Right);
    AutomationTypeTile* second = s->typeTiles().at(1);
    // Choice and focus must move together, and the state change must be announced for the newly
    // chosen tile.
    EXPECT_TRUE(second->isChosen());
    EXPECT_EQ(QApplication::focusWidget(), second);
    EXPECT_FALSE(events.of(second, QAccessible::StateChanged).isEmpty());
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->close();
}

}  // namespace
