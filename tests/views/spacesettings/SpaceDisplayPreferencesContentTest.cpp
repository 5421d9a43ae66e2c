/*
 * Tests the pages of space display preferences and the section that wraps them with clips. Rows
 * depend on settings: a change in the shared settings shows or hides them on a page that is
 * already open, while the values behind hidden rows stay stored. Menus and switches write the
 * other way, into the settings and the saved defaults. The number of displays also matters, which
 * is tested by publishing a smaller set.
 */
#include "views/spacesettings/SpaceDisplayPreferencesContent.h"

#include "services/settings/SettingsManager.h"
#include "support/SpacesOnDesktop.h"
#include "support/TestEnvironment.h"
#include "views/clips/ClipWatchGroup.h"
#include "views/settingskit/SettingsSegmentedControl.h"
#include "views/settingskit/SettingsSwitchRow.h"
#include "views/spacesettings/MissionControlLabelsAppearanceSection.h"
#include "views/spacesettings/SpaceShortcutGroups.h"
#include "views/spacesettings/SpacesSectionContent.h"

#include <QComboBox>

using namespace wendlow;

namespace WENDLOW_UNIT {

class SpaceDisplayPreferencesContentTest : public test::WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        test::publishSpaces(env());
    }
    // Reads the row's own hidden state, so it also works for pages that are never shown. A missing
    // row counts as not shown.
    static bool shown(SpaceDisplayPreferencesContent& page, const char* label) {
        SettingsRow* row = page.row(QString::fromUtf8(label));
        return row && !row->isHidden();
    }
};

TEST_F(SpaceDisplayPreferencesContentTest, DependentRowsAppearAndVanishWithTheirValuesKept) {
    SpaceDisplayPreferencesContent page(SpaceSettingsPage::MenuBar);
    page.show();
    SettingsManager& s = SettingsManager::shared();
    // These three values are stored while their rows are hidden, so the checks further down can
    // show that hiding and showing leaves them untouched.
    s.setMinimalMenuBarIconMultiDisplayOnly(true);
    s.setTopBarBelowMenuBar(true);
    s.setAllSpacesNameLetters(3);

    EXPECT_FALSE(shown(page, "Shape"));
    s.setShowAllSpacesInMenuBar(true);
    EXPECT_TRUE(shown(page, "Shape"));
    EXPECT_TRUE(shown(page, "Show numbers"));
    EXPECT_TRUE(shown(page, "Max width"));
    EXPECT_FALSE(shown(page, "Name letters"));

    // Shape "None": the letters appear, numbers are forced on and disabled.
    page.shapePicker()->setSelectedIndex(2);
    env().runPending();
    EXPECT_TRUE(shown(page, "Name letters"));
    EXPECT_TRUE(page.switchRow("Show numbers")->isSwitchDisabled());
    EXPECT_TRUE(s.allSpacesShowNumbers());
    EXPECT_EQ(page.menu("Name letters")->currentText(), "3");
    page.shapePicker()->setSelectedIndex(0);
    EXPECT_FALSE(shown(page, "Name letters"));
    EXPECT_FALSE(page.switchRow("Show numbers")->isSwitchDisabled());
    // Leaving "None" frees the switch but does not turn it back, so the numbers stay on.
    EXPECT_TRUE(s.allSpacesShowNumbers());

    EXPECT_FALSE(shown(page, "Only with several screens"));
    s.setMinimalMenuBarIcon(true);
    EXPECT_TRUE(shown(page, "Only with several screens"));
    s.setNotchSpacesEnabled(false);
    EXPECT_FALSE(shown(page, "List below the top panel"));
    EXPECT_TRUE(s.minimalMenuBarIconMultiDisplayOnly());
    EXPECT_TRUE(s.topBarBelowMenuBar());
    EXPECT_EQ(s.allSpacesNameLetters(), 3);

    // The labels' section goes with the labels and comes back collapsed.
    ASSERT_TRUE(page.labelsSection());
    s.setMissionControlLabelsEnabled(false);
    // The section is removed rather than hidden, so a pointer kept from before would dangle. Ask
    // the page for it again after each change.
    EXPECT_FALSE(page.labelsSection());
    s.setMissionControlLabelsEnabled(true);
    ASSERT_TRUE(page.labelsSection());
    EXPECT_FALSE(page.labelsSection()->showsAllOptions());
}

TEST_F(SpaceDisplayPreferencesContentTest, MenusShowAndStoreTheirValues) {
    SettingsManager& s = SettingsManager::shared();
    SpaceDisplayPreferencesContent page(SpaceSettingsPage::MenuBar);
    EXPECT_EQ(page.menu("Max width")->currentText(), "Medium");
    page.menu("Max width")->activated(3);
    // The last entry, "Unlimited", is stored as 0, so 0 here means no limit and not a width of
    // nothing.
    EXPECT_EQ(s.allSpacesMaxWidth(), 0);
    EXPECT_EQ(env().defaults().value("allSpacesMaxWidth").toLongLong(), 0);
    page.menu("Dropdown max height")->activated(2);
    EXPECT_EQ(s.menuBarMaxHeight(), 600);
    // A second page has to work out its menu entry from the stored value, which checks the way
    // back from 0 to "Unlimited".
    SpaceDisplayPreferencesContent again(SpaceSettingsPage::MenuBar);
    EXPECT_EQ(again.menu("Max width")->currentText(), "Unlimited");
}

TEST_F(SpaceDisplayPreferencesContentTest, OnlyThisDisplayNeedsTwoDisplays) {
    SpaceDisplayPreferencesContent page(SpaceSettingsPage::QuickSwitcher);
    EXPECT_TRUE(shown(page, "Only this display"));
    // With one display left it goes away.
    QVariantList displays = desktop().windowServer.copyManagedDisplaySpaces().toList();
    displays.removeLast();
    desktop().windowServer.setManagedDisplaySpaces(displays);
    test::publishSpaces(env());
    ASSERT_EQ(SpaceTracker::shared().allDisplays().size(), 1);
    EXPECT_FALSE(shown(page, "Only this display"));
    // Each switch writes its setting.
    page.switchRow("Recent tab")->setOn(true);
    EXPECT_TRUE(SettingsManager::shared().showRecentTab());
    EXPECT_TRUE(env().defaults().value("showRecentTab").toBool());
}

TEST_F(SpaceDisplayPreferencesContentTest, TheSectionAddsEachPagesClips) {
    const struct {
        SpaceSettingsPage page;
        QStringList clips;
    } cases[] = {
        {SpaceSettingsPage::Overview, {"2-name-spaces", "6-icons-colors"}},
        {SpaceSettingsPage::QuickSwitcher, {"1-switch-spaces"}},
        {SpaceSettingsPage::MenuBar, {"2-name-spaces"}},
        {SpaceSettingsPage::Shortcuts, {}},
    };
    for (const auto& c : cases) {
        SpacesSectionContent content(c.page);
        EXPECT_EQ(SpacesSectionContent::clips(c.page), c.clips);
        // A page without clips gets no clip group at all, rather than an empty one.
        EXPECT_EQ(content.findChild<ClipWatchGroup*>() != nullptr, !c.clips.isEmpty());
    }
    SpacesSectionContent shortcuts(SpaceSettingsPage::Shortcuts);
    // The shortcuts page has its own kind of content, so the type is checked here.
    EXPECT_TRUE(qobject_cast<SpaceShortcutGroups*>(shortcuts.content()));
}

}  // namespace
