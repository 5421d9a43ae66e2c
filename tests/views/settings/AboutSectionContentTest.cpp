/*
 * Builds the About page on the simulated desktop and checks that its controls reach the services
 * behind them: the updater, the tours, the workspace for links, the file panel and the stored
 * settings. Its texts are checked against the functions and pages they describe, so wording and
 * behaviour cannot drift apart unnoticed. The steps of the long test share singletons, so a later
 * click depends on what an earlier one left open.
 */
#include "views/settings/AboutSectionContent.h"

#include "services/windowlayout/GridTour.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "services/core/UpdateManager.h"
#include "support/TestEnvironment.h"
#include "views/onboarding/OnboardingWindowController.h"
#include "views/settingskit/SettingsSection.h"
#include "views/settingskit/SettingsSegmentedControl.h"
#include "views/settingskit/SettingsSwitchRow.h"
#include "views/usage/TimeTrackingView.h"
#include "views/switcherpages/SpacePickerWindowController.h"
#include "services/switcher/SwitcherTour.h"
#include "views/common/VisibleSwitchToggleStyle.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace wendlow;

namespace WENDLOW_UNIT {

class AboutSectionContentTest : public test::WendlowTest {};

TEST_F(AboutSectionContentTest, TheVersionNamesABetaOnlyWhenThereIsOne) {
    // The two parts vary independently: a missing version falls back to "1.0", and an empty beta
    // drops the whole suffix, separator included.
    const struct {
        std::optional<QString> version;
        QString beta;
        QString shown;
    } cases[] = {
        {QString("2.1"), "3", "2.1 · Beta 3"},
        {QString("2.1"), "", "2.1"},
        {std::nullopt, "", "1.0"},
        {std::nullopt, "7", "1.0 · Beta 7"},
    };
    for (const auto& c : cases) EXPECT_EQ(aboutVersionString(c.version, c.beta), c.shown);

    desktop().system.setAppVersion(QString("2.1"));
    AboutSectionContent page(UpdateManager::shared());
    // The beta comes from a build-time macro, so the expected text is computed rather than written
    // out; the check then holds for builds with and without a beta.
    EXPECT_EQ(page.versionLabel()->text(), aboutVersionString(QString("2.1"), WENDLOW_BETA));
}

TEST_F(AboutSectionContentTest, EveryRowActsThroughItsOwner) {
    AboutSectionContent page(UpdateManager::shared());
    page.show();

    // Updates: enabled live with the updater.
    desktop().updater.setCanCheck(false);
    EXPECT_FALSE(page.checkForUpdatesButton()->isEnabled());
    desktop().updater.setCanCheck(true);
    EXPECT_TRUE(page.checkForUpdatesButton()->isEnabled());
    page.checkForUpdatesButton()->click();
    EXPECT_EQ(desktop().updater.userChecks_, 1);

    page.button("Welcome tour")->click();
    EXPECT_TRUE(OnboardingWindowController::shared().isWindowVisible());

    // The switcher tour: the switcher opens for it; while it runs another click does nothing.
    page.button("Quick Switcher tour")->click();
    EXPECT_TRUE(SpacePickerWindowController::shared().isShown());
    // Reset by hand so that the check after the next click sees only what that click did.
    SwitcherTour::shared().replayRequested = false;
    page.button("Quick Switcher tour")->click();
    EXPECT_FALSE(SwitcherTour::shared().replayRequested) << "the switcher is open: the tour takes the request at once";

    // Starting from "seen" makes the reset visible: the click has to write false over true. A
    // removed key would give an invalid QVariant and fail the comparison.
    env().defaults().setValue("tiling.gridTourSeen.v1", true);
    page.button("Window grid tour")->click();
    EXPECT_EQ(env().defaults().value("tiling.gridTourSeen.v1"), QVariant(false));
    // The click opened the grid; with the grid open the tour starts at once.
    ASSERT_TRUE(WindowTilingManager::shared().dropLayout());
    // Stopping any tour here means that active() below can only be the work of the second click.
    GridTour::shared().stop();
    page.button("Window grid tour")->click();
    EXPECT_TRUE(GridTour::shared().active());
    WindowTilingManager::shared().closeGrid(true);

    // Links go through the workspace.
    emit page.link("Website")->linkActivated({});
    emit page.link("Support")->linkActivated({});
    EXPECT_EQ(desktop().workspace.openedURLs(),
              (QList<QUrl>{QUrl("https://corvalen.com/wendlow"), QUrl("mailto:support@corvalen.com")}));
    EXPECT_EQ(page.link("Website")->accessibleName(), "corvalen.com");

    desktop().filePanels.scriptAnswers({QString()});
    page.button("Debug log")->click();
    EXPECT_EQ(desktop().filePanels.proposedNames().size(), 1);

    VisibleSwitchToggleStyle* toggle = page.verboseLoggingRow()->toggle();
    // The click is aimed at the drawn switch, since its rectangle need not share a centre with the
    // widget.
    QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->switchRect().center().toPoint());
    EXPECT_EQ(env().defaults().value("debug.verboseLogging"), QVariant(true));

    // The guide: six groups after the first, three with a clip.
    EXPECT_EQ(GuideFeature::all().size(), 6);
    QStringList clips;
    for (QWidget* b : page.watchButtons()) clips.append(b->property("clip").toString());
    // The comparison is ordered, so it fixes the sequence of the buttons on the page as well as
    // which clips exist.
    EXPECT_EQ(clips, (QStringList{"1-switch-spaces", "8-automations", "7-notes"}));
}

// The time-tracking step sends the user where the totals and sessions are: the page of that
// name and the two choices its picker really offers.
TEST_F(AboutSectionContentTest, TheTimeTrackingStepNamesWhatThePageOffers) {
    const GuideFeature& time = GuideFeature::all().at(4);
    // Guards the index above: if the guide is reordered, the test stops here instead of judging
    // another feature's steps.
    ASSERT_EQ(time.title, "Time tracking");
    const QString step = time.steps.last();
    EXPECT_TRUE(step.contains(title(SettingsSection::TimeTracking) + " page")) << step.toStdString();
    TimeTrackingView view;
    const QList<SettingsSegmentedControl*> pickers = view.findChildren<SettingsSegmentedControl*>();
    // An empty list has no first(), and without a picker there would be no choices to compare.
    ASSERT_FALSE(pickers.isEmpty());
    // The labels come from the live picker, so renaming a choice there fails until the guide's
    // step is reworded. With labels X and Y, "choose X or Y" satisfies both passes.
    for (const QString& choice : pickers.first()->labels())
        EXPECT_TRUE(step.contains("choose " + choice) || step.contains("or " + choice)) << choice.toStdString();
    EXPECT_FALSE(step.contains("dropdown")) << "the tray dropdown has no time-tracking entries";
}

}  // namespace
