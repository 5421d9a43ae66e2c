/*
 * Checks the rows that place one automation on Spaces, alone and inside the assignment sheet. Each
 * row shows a Space with a trigger menu, and a choice in it changes the set of triggers by Space.
 * In the sheet, nothing chosen is expected in the store until save() runs, and save() then writes
 * over all the offered Spaces, including those a search has hidden. The other tests cover the
 * display headers, the drawing and accessible name of the menu button, and the scroll bar.
 */
#include "views/automations/AutomationPlacementRows.h"

#include "AutomationTestData.h"

#include "views/automations/AutomationLibrary.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

using namespace wendlow;
using T = AutomationTrigger;

namespace WENDLOW_UNIT {

// TEST_F takes the suite name from the fixture class, so an empty subclass is enough to give these
// tests a name of their own over the shared setup.
class AutomationPlacementRowsTest : public test::AutomationViewTest {
protected:
};

TEST_F(AutomationPlacementRowsTest, SavingPlacesTheAutomationOverEveryOfferedSpace) {
    SettingsManager& settings = SettingsManager::shared();
    // The index 3 relies on the fixture having checked for at least four Spaces. The id 9999
    // stands for a Space that is absent from `spaces`.
    const qint64 a = spaces[0].id, b = spaces[1].id, c = spaces[2].id, d = spaces[3].id, unlisted = 9999;
    SpaceAutomation script;
    script.id = QUuid::createUuid();
    script.type = AutomationType::runScript;
    script.trigger = T::onEnter;
    script.config = {{"script", "make"}, {"group", "Build"}};
    settings.addAutomation(script, a);
    SpaceAutomation onExit = script;
    onExit.trigger = T::onExit;
    settings.addAutomation(onExit, b);
    settings.addAutomation(script, d);
    settings.addAutomation(script, unlisted);
    // The stored copies share one id, so they fold into a single item, which value(0) takes. It is
    // a snapshot with placements on a, b and d, and the copy in the unlisted Space is not part of
    // it.
    const AutomationLibraryItem item =
        buildAutomationLibrary(spaces, [&](qint64 id) { return settings.automations(id); }).value(0);

    int dismissed = 0;
    AutomationAssignmentSheet sheet(item, spaces, [&] { ++dismissed; });
    QMap<qint64, QString> menus;
    for (AutomationPlacementSpaceRow* row : sheet.placementRows()->rows()) menus.insert(row->space().id, row->menuText());
    EXPECT_EQ(menus.value(a), "On Enter");
    EXPECT_EQ(menus.value(b), "On Exit");
    EXPECT_EQ(menus.value(c), "Not assigned");

    // Three kinds of change are made here: a goes from On Enter to On Click, b loses its placement
    // and c gains one. Space d is left alone so that the save can be seen to keep it.
    for (AutomationPlacementSpaceRow* row : sheet.placementRows()->rows()) {
        if (row->space().id == a) row->choose(T::manual);
        if (row->space().id == b) row->choose(std::nullopt);
        if (row->space().id == c) row->choose(T::manual);
    }
    // A search that hides Space d keeps its placement.
    sheet.placementRows()->setSearch("no such space");
    EXPECT_TRUE(sheet.placementRows()->showsNoMatch());
    // Saving depends on the placements, not on the rows in view, so a search without a match must
    // not disable the button.
    EXPECT_TRUE(sheet.saveButton()->isEnabled());
    sheet.save();
    EXPECT_EQ(dismissed, 1);

    ASSERT_EQ(stored(a).size(), 1);
    EXPECT_EQ(stored(a)[0].trigger, T::manual);
    EXPECT_EQ(stored(a)[0].config, script.config) << "only the trigger changed";
    EXPECT_TRUE(stored(b).isEmpty());
    ASSERT_EQ(stored(c).size(), 1);
    // The new placement is a copy under the same id, which is what keeps it one automation in the
    // library.
    EXPECT_EQ(stored(c)[0].id, script.id);
    EXPECT_EQ(stored(c)[0].config.value("group"), "Build") << "its own group";
    EXPECT_EQ(stored(d).value(0).trigger, T::onEnter);
    EXPECT_EQ(stored(unlisted).size(), 1) << "a Space the tracker does not list keeps its copy";

    // Every Space unassigned: nothing to save.
    AutomationAssignmentSheet empty(item, spaces, [] {});
    // `item` dates from before the save, so this sheet starts again from the placements on a, b
    // and d, and each row has to be cleared to leave none.
    for (AutomationPlacementSpaceRow* row : empty.placementRows()->rows()) row->choose(std::nullopt);
    EXPECT_FALSE(empty.saveButton()->isEnabled());
}

TEST_F(AutomationPlacementRowsTest, DisplayHeadersOnlyWhenTheSearchLeavesTwoDisplays) {
    // Declared before the rows, which hold a pointer to it, so that it is destroyed after them.
    TriggersBySpace triggers;
    AutomationPlacementRows rows(spaces, &triggers, [] {});
    QSet<int> displays;
    for (const auto& s : spaces) displays.insert(s.displayIndex);
    // With a single display there would be no headers to begin with, and the check that a search
    // removes them would prove nothing.
    ASSERT_GE(displays.size(), 2);
    EXPECT_EQ(rows.headers().size(), displays.size());
    // Number 3 exists on one display only.
    rows.setSearch("3");
    // One row is left, so only one display is in view and a header would have nothing to separate.
    EXPECT_TRUE(rows.headers().isEmpty());
    EXPECT_EQ(rows.rows().size(), 1);
    rows.setSearch("");
    EXPECT_EQ(rows.rows().size(), spaces.size());
}

// The trigger menu draws its own chevron; the style's menu arrow beside it made two.
TEST_F(AutomationPlacementRowsTest, TriggerMenuDrawsOneChevron) {
    AutomationPlacementSpaceRow row(spaces[0], T::onEnter, [](std::optional<T>) {});
    QToolButton* button = row.menuButton();
    EXPECT_EQ(button->text(), "On Enter") << "the chevron is drawn, not typed";
    EXPECT_EQ(button->accessibleName(), "On Enter, " + spaceDisplayName(spaces[0])) << "named for its Space too";
    QStringList items;
    for (QAction* action : button->menu()->actions()) items.append(action->isSeparator() ? "-" : action->text());
    EXPECT_EQ(items, QStringList({"Not assigned", "-", "On Enter", "On Exit", "On Click"}));
    // Having a menu adds nothing to the drawing.
    const QImage withMenu = button->grab().toImage();
    // The menu is detached only for the second picture. QToolButton does not own its menu, so the
    // menu outlives the detaching and can be put back.
    QMenu* menu = button->menu();
    button->setMenu(nullptr);
    EXPECT_EQ(button->grab().toImage(), withMenu);
    button->setMenu(menu);
}

// Few Spaces: no scroll bar beside them; many: one.
TEST_F(AutomationPlacementRowsTest, ScrollBarOnlyWhenTheSpacesOverflow) {
    TriggersBySpace triggers;
    AutomationPlacementRows rows(spaces, &triggers, [] {});
    auto* list = rows.findChild<QScrollArea*>();
    ASSERT_NE(list, nullptr);
    rows.resize(400, 1000);
    // A widget that was never shown reports its scroll bar as not visible whatever its size, so
    // the first check needs show(). Handling the events lets the layout settle before each
    // reading.
    rows.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(list->verticalScrollBar()->isVisible());
    // The same rows that fitted into a height of 1000 must now overflow 150, which shows that the
    // bar follows the size and not the number of rows.
    rows.resize(400, 150);
    QCoreApplication::processEvents();
    EXPECT_TRUE(list->verticalScrollBar()->isVisible());
}

TEST_F(AutomationPlacementRowsTest, EachTriggerButtonIsNamedForItsSpace) {
    // Only the first Space has a trigger, so the loop meets both assigned and unassigned rows.
    TriggersBySpace triggers{{spaces[0].id, T::onEnter}};
    AutomationPlacementRows rows(spaces, &triggers, [] {});
    EXPECT_EQ(rows.searchField()->accessibleName(), "Search Spaces");
    EXPECT_EQ(rows.rows().size(), spaces.size());
    for (AutomationPlacementSpaceRow* row : rows.rows()) {
        SCOPED_TRACE(row->space().id);
        EXPECT_EQ(row->menuButton()->accessibleName(), row->menuText() + ", " + spaceDisplayName(row->space()));
        // A choice changes the button's text, and the accessible name has to be renewed with it,
        // or a screen reader would go on announcing the old trigger.
        row->choose(T::onExit);
        EXPECT_TRUE(row->menuButton()->accessibleName().startsWith("On Exit, "));
    }
}

}  // namespace
