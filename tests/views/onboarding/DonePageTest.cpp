/*
 * Runs a DonePage against the shared settings objects. One test changes the stored shortcuts while
 * the page exists and expects its key caps to follow; the other clicks the feature chips, then
 * follows the selected feature into the settings window through SettingsNavigator. The shortcuts
 * live in singletons, so the first test sets its starting state before it makes the page.
 */
#include "views/onboarding/DonePage.h"

#include "services/settings/SettingsManager.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "support/TestEnvironment.h"
#include "views/onboarding/EntranceEffect.h"
#include "views/onboarding/OnboardingControls.h"
#include "views/settingskit/SettingsNavigator.h"
#include "views/settings/SettingsWindowController.h"

#include <QLabel>

using namespace wendlow;

namespace WENDLOW_UNIT {

class DonePageTest : public test::WendlowTest {};

TEST_F(DonePageTest, KeyCardsFollowTheStoredShortcuts) {
    SettingsManager::shared().setShortcuts({});
    QMap<QString, KeyboardShortcut> map = WindowTilingManager::shared().shortcuts();
    // Removes just the picker's entry from a copy, so the other tiling shortcuts are stored back
    // unchanged.
    map.remove("layout.picker");
    WindowTilingManager::shared().setShortcuts(map);
    DonePage page([] {});
    EXPECT_TRUE(DonePage::switcherKeys().isEmpty());
    EXPECT_TRUE(DonePage::gridKeys().isEmpty());
    EXPECT_FALSE(page.switcherNotSet()->isHidden());

    // Only the first switcher shortcut is shown; key code 40 is K.
    SettingsManager::shared().setShortcuts({{40, 0x100 | 0x800}, {29, 0x100}});
    map.insert("layout.picker", {5, 0x1000});
    WindowTilingManager::shared().setShortcuts(map);
    // 0x100 is Command and 0x800 is Option, so the mask gives ⌥ and ⌘ before K; the caps have a
    // fixed order.
    EXPECT_EQ(page.switcherCaps()->parts(), (QStringList{"⌥", "⌘", "K"}));
    EXPECT_EQ(page.gridCaps()->parts(), (QStringList{"⌃", "G"}));
    EXPECT_TRUE(page.switcherNotSet()->isHidden());
}

TEST_F(DonePageTest, ChipsToggleOneDescriptionAndOpenItsSettings) {
    int completions = 0;
    DonePage page([&] { ++completions; });
    ASSERT_EQ(page.chips().size(), 4);
    EXPECT_TRUE(page.descriptionCard()->isHidden());
    page.chips()[3]->click();
    EXPECT_EQ(page.selected(), MoreFeature::Setups);
    EXPECT_TRUE(qobject_cast<EntranceEffect*>(page.descriptionCard()->graphicsEffect())) << "the card fades in";
    EXPECT_TRUE(page.chips()[3]->isSelected());
    EXPECT_EQ(page.descriptionTitle()->text(), "Saved window setups");
    page.chips()[1]->click();
    EXPECT_EQ(page.selected(), MoreFeature::MissionControl) << "another chip moves the mark at once";
    EXPECT_FALSE(page.chips()[3]->isSelected());
    // Clicking the selected chip again clears the selection and hides the card.
    page.chips()[1]->click();
    EXPECT_FALSE(page.selected());
    EXPECT_TRUE(page.descriptionCard()->isHidden());

    // "Open in Settings" goes to the feature's place; the page keeps its selection.
    page.toggle(MoreFeature::Setups);
    std::optional<SettingsRequest> request;
    QObject::connect(&SettingsNavigator::shared(), &SettingsNavigator::pendingRequestChanged, [&] {
        // Keeps a copy of the request as it is announced. A signal with nothing pending is
        // skipped, so clearing the request later does not erase the copy.
        if (SettingsNavigator::shared().pendingRequest()) request = SettingsNavigator::shared().pendingRequest();
    });
    page.openInSettingsButton()->click();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->section, SettingsSection::Windows);
    EXPECT_EQ(request->windowPage, WindowSettingsPage::Layouts);
    EXPECT_TRUE(SettingsWindowController::shared().isWindowVisible());
    EXPECT_EQ(page.selected(), MoreFeature::Setups);

    page.startButton()->click();
    EXPECT_EQ(completions, 1);

    // Each feature must survive the trip to its raw value and back; an unknown string gives no
    // feature.
    for (MoreFeature f : MoreFeatures::all()) EXPECT_EQ(MoreFeatures::fromRawValue(MoreFeatures::rawValue(f)), f);
    EXPECT_FALSE(MoreFeatures::fromRawValue("Notes"));
}

}  // namespace
