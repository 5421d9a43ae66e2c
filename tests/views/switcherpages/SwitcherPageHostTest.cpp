/*
 * Opens pages over the switcher's window on a test desktop and checks the panel's size, the
 * keyboard focus and the way back to the list, then puts the tour's actions to the same model.
 * Each test starts with open(), which gives out the model; openPage and closePage on it change
 * what pageHost() holds. Resizes and focus changes come with a delay, so env().advance moves the
 * clock to just before and just after they are due. The window controller, settings and tour are
 * shared instances, which is why a test closes the switcher before it opens another.
 */
#include "views/switcherpages/SwitcherPageHost.h"

#include "services/core/SpaceSwitcher.h"
#include "services/core/SpaceTracker.h"
#include "services/settings/SettingsManager.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "support/SpacesOnDesktop.h"
#include "views/common/Panel.h"
#include "views/settings/SettingsView.h"
#include "views/settings/SettingsWindowController.h"
#include "views/switcher/KeyView.h"
#include "views/switcher/SpacePickerView.h"
#include "views/switcherpages/SpacePickerWindowController.h"
#include "views/switcher/SwitcherTourActions.h"
#include "views/switcherpages/PositionWindowPage.h"
#include "support/Printers.h"

#include <QLabel>
#include <QLineEdit>

namespace wendlow {
namespace WENDLOW_UNIT {

// The switcher on the default desktop (Spaces 4 5 6 on display A, 8 9 on B), opened on A.
class SwitcherPageHostTest : public test::WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        test::publishSpaces(env());
        desktop().input.setMouseLocation({700, 500});
    }
    SpacePickerWindowController& picker() { return SpacePickerWindowController::shared(); }
    // Opens the switcher with `mode` remembered: "spaces" gives a 420-high panel, "all" 600.
    SpacePickerModel& open(const char* mode) {
        // Stored before show() so that this showing starts in the mode. The pending work is run
        // before the model is fetched, because view()->model() goes through the hosted view. After
        // a close, call open() again for a model rather than keeping the old reference.
        SettingsManager::shared().setLastPickerViewMode(QString::fromLatin1(mode));
        picker().show(100);
        env().runPending();
        return view()->model();
    }
    // Null when nothing is hosted or the hosted widget is of another type; open() uses the result
    // unchecked and so relies on the showing having worked.
    SpacePickerView* view() { return qobject_cast<SpacePickerView*>(picker().hostingView()); }
    QRect frame() { return picker().window()->geometry(); }
    QWidget* focused() { return picker().window()->focusWidget(); }
};

// On a screen with less room than a page's height the panel grows only as far as the
// screen's visible part and stays inside it.
TEST_F(SwitcherPageHostTest, APageNeverGrowsThePanelPastItsScreen) {
    QList<platform::ScreenInfo> screens = desktop().screens.screens();
    ASSERT_FALSE(screens.isEmpty());
    // A frame 420 high less 24 at the top leaves 396 visible, which is under the 430 a Space page
    // gets elsewhere, so 396 is the height to expect.
    screens[0].frame.setHeight(420);
    screens[0].visibleFrame = screens[0].frame.adjusted(0, 24, 0, 0);
    desktop().screens.setScreens(screens);
    desktop().input.setMouseLocation(screens[0].frame.center());
    SpacePickerModel& model = open("spaces");
    model.openPage(SwitcherPage::forSpace(SpaceTracker::shared().allSpaces().at(1)));
    EXPECT_EQ(frame().height(), 396);
    // The height alone would also fit a panel hanging over an edge, so its place is checked as
    // well.
    EXPECT_TRUE(screens[0].visibleFrame.toRect().contains(frame())) << frame().top();
    picker().close();
    // Half a second outlasts the 0.38 s after which a page's height is given back, so nothing is
    // still due when the test ends.
    env().advance(0.5);
}

TEST_F(SwitcherPageHostTest, APageGrowsThePanelAroundItsCentreAndItsHeightComesBackLater) {
    struct Case {
        const char* mode;
        SwitcherPage page;
        // Height expected with the page open, the larger of the page's and the panel's: 560 over a
        // 420 panel gives 560, but over a 600 panel it stays 600.
        int height;
    } cases[] = {
        {"spaces", SwitcherPage::forSpace(SpaceTracker::shared().allSpaces().at(1)), 430},
        {"spaces", SwitcherPage::allLayouts(), 500},
        {"spaces", SwitcherPage::positionWindow(), 560},
        {"all", SwitcherPage::positionWindow(), 600},  // never smaller than the panel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " → " << c.height);
        SpacePickerModel& model = open(c.mode);
        // Taken before the page opens, since both the centre and the frame that returns at the end
        // are compared with it.
        const QRect before = frame();
        model.openPage(c.page);
        EXPECT_EQ(frame().height(), c.height);
        // From 420 to 430, for example, 5 are added above and 5 below, so the centre does not
        // move.
        EXPECT_EQ(frame().center(), before.center()) << "grown evenly up and down";
        ASSERT_TRUE(picker().pageHost()->pageView());
        env().advance(0.06);
        // The Space page starts in its name field; the list pages in their key view.
        const bool pageKeys = qobject_cast<KeyView*>(focused()) && qobject_cast<KeyView*>(focused())->isPage();
        const bool nameField = qobject_cast<QLineEdit*>(focused()) != nullptr;
        // Being inside the page view is what counts: a focused key view of the list behind it
        // would not do.
        EXPECT_TRUE(focused() && picker().pageHost()->pageView()->isAncestorOf(focused()) && (pageKeys || nameField))
            << "the page has the keyboard";

        model.closePage();
        EXPECT_FALSE(picker().pageHost()->pageView());
        env().advance(0.05);
        EXPECT_EQ(focused(), view()->listKeyView()) << "the list has the keyboard back";
        // 0.05 + 0.32 makes 0.37 s since closePage, when the page's height must still stand. The
        // next 0.01 s reaches 0.38 s and brings back the whole earlier frame.
        env().advance(0.32);
        EXPECT_EQ(frame().height(), c.height) << "still the page's height";
        env().advance(0.01);
        EXPECT_EQ(frame(), before);
        picker().close();
        env().advance(0.3);
    }

    // A page opened again within 0.38 s keeps its height.
    SpacePickerModel& model = open("spaces");
    model.openPage(SwitcherPage::allLayouts());
    model.closePage();
    env().advance(0.2);
    model.openPage(SwitcherPage::positionWindow());
    // The second page opened 0.2 s after the first closed, before the shrink was due at 0.38 s.
    // One more second passes that moment, so a shrink that was not called off would show here as
    // 420 instead of 560.
    env().advance(1);
    EXPECT_EQ(frame().height(), 560);
    picker().close();
    env().advance(0.5);
    EXPECT_FALSE(picker().window()) << "nothing left to resize";
}

TEST_F(SwitcherPageHostTest, SavingTheSpacePageReturnsToTheSpaceOrOpensSettingsLater) {
    SpacePickerModel& model = open("spaces");
    model.setSearchText(QStringLiteral("desk"));
    model.openPage(SwitcherPage::forSpace(SpaceTracker::shared().allSpaces().at(2)));
    // Calls the host directly, with no section to go to. The page closes and the row of Space 6 is
    // selected; the search has to be emptied as well, or its text could filter that very row out.
    picker().pageHost()->spacePageSaved(6, std::nullopt);
    EXPECT_FALSE(model.page());
    EXPECT_TRUE(model.searchText().isEmpty());
    const QList<SpaceTracker::SpaceInfo> rows = model.spaceRows();
    ASSERT_GT(rows.size(), model.selectedIndex());
    EXPECT_EQ(rows.at(model.selectedIndex()).id, 6);

    struct Case {
        const char* section;
        // Also picks the check at the end of the loop: with a value an automation request is
        // expected, without one the plain section.
        std::optional<qint64> spaceID;
        // Counted from 1 within the Space's own display: B holds 8 and 9, so 9 has index 2.
        qint64 index;
    } cases[] = {{"Automations", 9, 2}, {"Notes", std::nullopt, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        picker().close();
        env().advance(0.3);
        SpacePickerModel& again = open("spaces");
        again.openPage(SwitcherPage::forSpace(SpaceTracker::shared().allSpaces().at(4)));
        // Settings stands at About beforehand so that the wait can be seen: the section is still
        // About 0.44 s after the save and has moved on by 0.45 s.
        SettingsWindowController::shared().show(SettingsSection::About);
        env().runPending();
        picker().pageHost()->spacePageSaved(9, QString::fromLatin1(c.section));
        EXPECT_FALSE(picker().isVisible()) << "the switcher closes first";
        env().advance(0.44);
        env().runPending();
        SettingsView* view = SettingsWindowController::shared().view();
        ASSERT_TRUE(view);
        EXPECT_EQ(view->selectedSection(), SettingsSection::About);
        env().advance(0.01);
        env().runPending();
        if (c.spaceID) {
            // A Space's automations open as its editor over the Spaces section.
            ASSERT_TRUE(view->openAutomationRequest());
            EXPECT_EQ(view->openAutomationRequest()->spaceID, *c.spaceID);
            EXPECT_EQ(view->openAutomationRequest()->spaceIndex, c.index);
        } else {
            EXPECT_EQ(rawValue(view->selectedSection()), QString::fromLatin1(c.section));
        }
    }
}

TEST_F(SwitcherPageHostTest, ThePositionPageNamesThePreviousAppOrSaysWindow) {
    desktop().workspace.userActivates(desktop().workspace.ownPid());  // no other app before the switcher
    SpacePickerModel& model = open("spaces");
    model.openPage(SwitcherPage::positionWindow());
    auto* page = qobject_cast<PositionWindowPage*>(picker().pageHost()->pageView());
    ASSERT_TRUE(page);
    // The space at the end belongs to the expected name: the word "window" stands where the app
    // would, and the title after it is empty.
    EXPECT_EQ(page->windowLineAccessibleName(), QStringLiteral("Window: window ")) << "no app, no title";
}

TEST_F(SwitcherPageHostTest, TourActionsAnswerWhetherTheSwitcherWasInAStateForThem) {
    using Action = SwitcherTour::Action;
    platform::Scheduler& queue = *env().platform().scheduler;
    SpacePickerModel& model = open("windows");
    ASSERT_EQ(model.viewMode(), PickerViewMode::windows);
    SwitcherTour& tour = SwitcherTour::shared();
    ASSERT_TRUE(tour.handler) << "installed when the view came on screen";

    EXPECT_FALSE(tour.handler(Action::selectFirstSpace)) << "not on the Spaces tab";
    EXPECT_FALSE(tour.handler(Action::openSpacePage));
    EXPECT_FALSE(tour.handler(Action::closePage)) << "no page open";
    EXPECT_TRUE(tour.handler(Action::revealBottom));
    const std::optional<SwitcherRow> revealed = model.switcherRow(model.selectedIndex());
    ASSERT_TRUE(revealed && revealed->window);
    // Layout rows carry a window entry too, so having one does not prove that the selection landed
    // on a window; the kind has to be checked.
    EXPECT_NE(revealed->window->kind, WindowTabRow::Kind::layout);
    EXPECT_NE(revealed->window->kind, WindowTabRow::Kind::allLayouts);

    model.setSearchText(QStringLiteral("zzz"));
    EXPECT_TRUE(tour.handler(Action::showSpacesTab));
    EXPECT_EQ(model.viewMode(), PickerViewMode::spaces);
    EXPECT_TRUE(model.searchText().isEmpty());
    // The answer tells whether the action could apply, not whether it changed anything: the Spaces
    // tab is already showing here.
    EXPECT_TRUE(tour.handler(Action::showSpacesTab)) << "always";

    model.setSearchText(QStringLiteral("zzz"));
    // Makes sure the refusal below comes from the empty list, as the tab is already the right one.
    ASSERT_TRUE(model.spaceRows().isEmpty());
    EXPECT_FALSE(tour.handler(Action::selectFirstSpace)) << "no Space rows";
    model.setSearchText(QString());
    // Moves the selection off the first row, so that the 0 expected below has to come from the
    // action.
    model.setSelectedIndex(2);
    int toTop = 0;
    QObject::connect(&model, &SpacePickerModel::scrollToTopRequested, [&] { ++toTop; });
    EXPECT_TRUE(tour.handler(Action::selectFirstSpace));
    EXPECT_EQ(model.selectedIndex(), 0);
    env().runPending();
    EXPECT_EQ(toTop, 1) << "to the top on the next turn";
    env().advance(0.45);
    EXPECT_EQ(toTop, 2) << "and again 0.45 s later";

    EXPECT_TRUE(tour.handler(Action::openSpacePage));
    ASSERT_TRUE(model.page());
    EXPECT_EQ(model.page()->kind, SwitcherPage::Kind::space);
    // The Spaces tab is current and has rows again, so the open page is the one reason left to
    // refuse. closePage, refused at the start, now has something to close.
    EXPECT_FALSE(tour.handler(Action::selectFirstSpace)) << "a page is open";
    EXPECT_FALSE(tour.handler(Action::showWindowsTab)) << "a page is open";
    EXPECT_TRUE(tour.handler(Action::closePage));
    EXPECT_FALSE(model.page());

    WindowTilingManager::shared().setTilingEnabled(false);
    // Called directly with the model and scheduler instead of through the tour's handler. The
    // tiling setting is looked at on each call, so the same action succeeds once tiling is on
    // again.
    EXPECT_FALSE(handleTourAction(model, Action::showWindowsTab, queue)) << "tiling off: no Windows tab";
    WindowTilingManager::shared().setTilingEnabled(true);
    EXPECT_TRUE(handleTourAction(model, Action::showWindowsTab, queue));
    EXPECT_EQ(model.viewMode(), PickerViewMode::windows);

    picker().close();
    EXPECT_FALSE(tour.active());
}

}  // namespace
}  // namespace wendlow
