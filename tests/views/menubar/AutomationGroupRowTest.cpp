/*
 * Follows manual automations from the settings list to the menu that runs them. Grouping is tested
 * first on plain lists, then a button is built from the groups saved for Space 4 and its menu rows
 * are driven through their callbacks. Hover delays run on the environment's clock, which the test
 * moves by hand. The place of the info panel is checked separately, as a calculation on
 * rectangles.
 */
#include "views/menubar/AutomationGroupRow.h"

#include "services/settings/SettingsManager.h"
#include "support/TestEnvironment.h"
#include "views/menubar/AutomationDropdownButton.h"
#include "views/menubar/AutomationGroupMenuItemView.h"

#include <QMenu>
#include <QWidgetAction>

using namespace wendlow;

namespace WENDLOW_UNIT {

// Makes a manual automation with a fresh ID. Without a group the key is left out entirely, which
// lets the tests tell a missing group from a blank one.
SpaceAutomation manual(const std::optional<QString>& group, const QString& name, bool enabled = true) {
    SpaceAutomation a;
    a.id = QUuid::createUuid();
    a.trigger = AutomationTrigger::manual;
    a.enabled = enabled;
    a.config["displayName"] = name;
    if (group) a.config["group"] = *group;
    return a;
}

class AutomationGroupRowTest : public wendlow::test::WendlowTest {};

TEST_F(AutomationGroupRowTest, GroupsFormByTrimmedName) {
    SpaceAutomation onEnter = manual("Work", "never");
    onEnter.trigger = AutomationTrigger::onEnter;
    const QList<SpaceAutomation> all = {manual(" Work ", "Mail"), manual(std::nullopt, "Lights"), onEnter,
                                        manual("Work", "Chat"), manual("  ", "Coffee"), manual("Off", "x", false)};
    const QList<AutomationGroupRow> groups =
        AutomationGroupRow::groups(all, [](const QString& g) { return g == "Work" ? QStringLiteral(" \n") : QString(); });
    // " Work " and "Work" become one group of two. "Lights" has no group and "Coffee" a blank one,
    // so both land in "Setup". The automation that runs on entering a Space and the disabled one
    // are left out.
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].name, "Work");
    EXPECT_EQ(groups[0].actions.size(), 2);
    EXPECT_EQ(groups[0].countText(), "2 actions");
    EXPECT_FALSE(groups[0].hasInfo());  // a blank description has no info button
    EXPECT_EQ(groups[1].name, "Setup");
    EXPECT_EQ(groups[1].displayTitle(), "Setup");  // two actions

    const QList<AutomationGroupRow> lone = AutomationGroupRow::groups({manual(std::nullopt, "Lights")}, nullptr);
    // With a single action the "Setup" group shows that action's name instead of its own. The
    // missing description function is accepted.
    EXPECT_EQ(lone[0].displayTitle(), "Lights");
    EXPECT_EQ(lone[0].countText(), "1 action");
    EXPECT_TRUE(AutomationGroupRow::groups({manual("A", "a", false)}, nullptr).isEmpty());
}

TEST_F(AutomationGroupRowTest, TheMenuRunsGroupsAndShowsDescriptions) {
    SettingsManager& settings = SettingsManager::shared();
    settings.setAutomations({manual("Focus", "Quiet"), manual("Focus", "Music"), manual(std::nullopt, "Lights")}, 4);
    settings.setGroupDescription("Quiets everything.", "Focus", 4);
    AutomationDropdownButton button(AutomationGroupRow::groups(4), 4, 1, Qt::gray, Qt::white, true);
    QMenu* menu = button.buildMenu();
    QList<AutomationGroupMenuItemView*> rows;
    QStringList titles;
    for (QAction* a : menu->actions()) {
        if (auto* w = qobject_cast<QWidgetAction*>(a))
            rows << static_cast<AutomationGroupMenuItemView*>(w->defaultWidget());
        else titles << a->text();
    }
    ASSERT_EQ(rows.size(), 2);
    // The empty title is the separator between the groups and the last entry.
    EXPECT_EQ(titles, (QStringList{"", AutomationDropdownButton::addEditTitle}));
    EXPECT_TRUE(rows[0]->hasInfoButton());
    EXPECT_FALSE(rows[1]->hasInfoButton());
    // Without an info button the run area reaches to 4 from the row's edge. QRect::right() is the
    // last pixel inside, hence the further 1.
    EXPECT_EQ(rows[1]->runRect().right(), AutomationGroupMenuItemView::rowWidth - 4 - 1);

    // The info button shows while hovered and hides 0.12 s after the pointer leaves.
    rows[0]->hoverEntered();
    EXPECT_TRUE(rows[0]->isInfoButtonVisible());
    rows[0]->hoverLeft();
    // 0.11 s is just short of the delay; the next step brings the total to 0.13 s, just past it.
    env().advance(0.11);
    EXPECT_TRUE(rows[0]->isInfoButtonVisible());
    env().advance(0.02);
    EXPECT_FALSE(rows[0]->isInfoButtonVisible());

    // The info panel: a second press on the same group hides it, another group replaces it.
    rows[0]->onInfo(QRect(300, 300, 26, 26));
    ASSERT_NE(button.infoPanel(), nullptr);
    EXPECT_EQ(button.infoPanelGroupName(), "Focus");
    // The panel lets mouse events through, so it cannot take hovering or clicks away from what
    // lies under it.
    EXPECT_TRUE(button.infoPanel()->testAttribute(Qt::WA_TransparentForMouseEvents));
    rows[0]->onInfo(QRect(300, 300, 26, 26));
    EXPECT_EQ(button.infoPanel(), nullptr);
    button.showInfoPanel("Other", "", QRect());  // nothing to say: nothing shown
    EXPECT_EQ(button.infoPanel(), nullptr);
    // Copied while the menu is open, so that the call after closing does not go through the row
    // again.
    const std::function<void()> run = rows[0]->onRun;
    menu->popup(QPoint(10, 10));
    rows[0]->onInfo(QRect(300, 300, 26, 26));
    ASSERT_NE(button.infoPanel(), nullptr);
    menu->close();  // the menu closing hides it
    EXPECT_EQ(button.infoPanel(), nullptr);

    run();
    // The log line shows that the callback kept the group, both of its actions and the Space it
    // was built for.
    EXPECT_TRUE(env().printedLines().join("\n").contains("[AutomationRunner] Running group \"Focus\" (2 actions) for space 4"));
}

TEST_F(AutomationGroupRowTest, TheInfoPanelSitsAboveTheButtonInsideTheScreen) {
    const QSize size(280, 60);
    const QRect anchor(500, 400, 24, 24);
    // Centred on the info button, 6 above the automation button.
    EXPECT_EQ(AutomationDropdownButton::infoPanelOrigin(QRect(600, 450, 26, 26), anchor, size, QRect(0, 0, 1440, 900)),
              QPoint(473, 334));
    // Near the right edge and the top: 8 inside.
    EXPECT_EQ(AutomationDropdownButton::infoPanelOrigin(QRect(1420, 40, 26, 26), QRect(1400, 20, 24, 24), size,
                                                        QRect(0, 0, 1440, 900)),
              QPoint(1440 - 280 - 8, 8));
    // Without a screen it is not held.
    EXPECT_EQ(AutomationDropdownButton::infoPanelOrigin(QRect(1420, 40, 26, 26), QRect(1400, 20, 24, 24), size,
                                                        std::nullopt),
              QPoint(1293, -46));
}

}  // namespace
