/*
 * Checks the window tiling dropdown: its delayed actions, its grid picker and its arrange-once
 * popover. An action calls the close callback at once and does its work about a tenth of a second
 * later, so the tests move the environment's clock forward and look on both sides of that delay.
 * Arrange requests end in an operation the tests supply, which takes the place of real window
 * moves. Layout choices are stored in the shared WindowTilingManager and read back from there and
 * from the menu.
 */
#include "views/windowsettings/WindowTilingMenu.h"

#include "services/core/SpaceTracker.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "support/TestEnvironment.h"
#include "views/common/Popover.h"
#include "views/settings/SettingsWindowController.h"

#include <QAbstractButton>

using namespace wendlow;

namespace WENDLOW_UNIT {

class WindowTilingMenuTest : public test::WendlowTest {
protected:
    // Creates the shared tracker and runs its pending work, so that the display's Spaces are known
    // before a menu is built. A test that needs another current Space sets it before calling this.
    void startTracker()
    {
        SpaceTracker::shared();
        env().runPending();
    }
    // Counts calls of the close callback; googletest makes a new fixture for each test, so it
    // starts at zero.
    int closes = 0;
};

const QString kMainDisplay = QStringLiteral("37D8832A-2D66-02CA-B9F7-8F30A301B230");

TEST_F(WindowTilingMenuTest, ActionsCloseTheDropdownThenRunLater)
{
    startTracker();
    WindowTilingManager& manager = WindowTilingManager::shared();
    QList<WindowTilingManager::ArrangeRequest> arranged;
    // Records the request and reports completion immediately, so no arrangement is left running
    // when the next one is asked for.
    manager.arrangeRequests().setArrangeOperation([&](const WindowTilingManager::ArrangeRequest& request, std::function<void()> done) {
        arranged.append(request);
        done();
    });
    WindowTilingMenu menu(kMainDisplay, [this] { ++closes; });

    menu.smartArrange();
    EXPECT_EQ(closes, 1);
    // The dropdown is already closed here, but nothing may be arranged at 0.09 s. The next step
    // brings the clock to 0.11 s, by which time the request must have arrived.
    env().advance(0.09);
    EXPECT_TRUE(arranged.isEmpty());
    env().advance(0.02);
    ASSERT_EQ(arranged.size(), 1);
    EXPECT_TRUE(arranged[0].smart);
    EXPECT_EQ(arranged[0].displayUUID, kMainDisplay);
    EXPECT_EQ(arranged[0].layout.id, menu.shownGrid().id);

    const WindowGridLayout other = manager.layouts().last();
    menu.toggleArrangeMenu();
    EXPECT_TRUE(menu.showingArrangeMenu());
    // Arranging once closes the popover as well as the dropdown, and the request carries the
    // layout passed in, not the one the menu shows.
    menu.arrangeOnce(other);
    EXPECT_FALSE(menu.showingArrangeMenu());
    EXPECT_EQ(closes, 2);
    env().advance(0.1);
    ASSERT_EQ(arranged.size(), 2);
    EXPECT_EQ(arranged[1].layout.id, other.id);

    menu.editLayouts();
    EXPECT_EQ(closes, 3);
    EXPECT_FALSE(SettingsWindowController::shared().isWindowVisible());
    env().advance(0.1);
    EXPECT_TRUE(SettingsWindowController::shared().isWindowVisible());
}

TEST_F(WindowTilingMenuTest, SmartArrangeWithoutADesktopSpaceSaysSo)
{
    WindowTilingManager& manager = WindowTilingManager::shared();
    bool arranged = false;
    manager.arrangeRequests().setArrangeOperation([&](const WindowTilingManager::ArrangeRequest&, std::function<void()> done) {
        arranged = true;
        done();
    });
    // A full-screen Space is current on the main display.
    const qint64 fullScreen = desktop().windowServer.addSpace(0, 4);
    desktop().windowServer.setCurrentSpace(fullScreen);
    // The full-screen Space is made current first, so the tracker finds no desktop Space to
    // arrange on.
    startTracker();
    WindowTilingMenu menu(kMainDisplay, [this] { ++closes; });
    menu.smartArrange();
    // The check for a desktop Space belongs to the delayed work, so the message is still empty
    // right after the click.
    EXPECT_TRUE(manager.message().isEmpty());
    env().advance(0.1);
    EXPECT_EQ(manager.message(), WindowTilingMenu::desktopSpaceMessage);
    EXPECT_FALSE(arranged);
    env().advance(7.9);
    EXPECT_EQ(manager.message(), WindowTilingMenu::desktopSpaceMessage);  // 8 s lifetime
    env().advance(0.2);
    EXPECT_TRUE(manager.message().isEmpty());
}

TEST_F(WindowTilingMenuTest, PickerAndPopoverStates)
{
    startTracker();
    WindowTilingManager& manager = WindowTilingManager::shared();
    WindowTilingMenu menu(kMainDisplay, [this] { ++closes; });
    EXPECT_TRUE(menu.layoutButton()->toolTip().startsWith("Layout for this Space: "));

    menu.toggleGridPicker();
    ASSERT_TRUE(menu.showingGridPicker());
    const WindowGridLayout other = manager.layouts().at(1);
    menu.chooseLayout(other);
    EXPECT_FALSE(menu.showingGridPicker());
    EXPECT_EQ(closes, 0);  // choosing a layout leaves the dropdown open
    EXPECT_EQ(menu.shownGrid().id, other.id);
    EXPECT_EQ(menu.layoutButton()->toolTip(), "Layout for this Space: " + other.title);

    // The arrange-once popover always opens on its short list.
    menu.toggleArrangeMenu();
    menu.showAllLayouts();
    EXPECT_TRUE(menu.showingAllLayouts());
    // The first toggle closes the popover and the second opens it again, which drops the expanded
    // list.
    menu.toggleArrangeMenu();
    menu.toggleArrangeMenu();
    EXPECT_TRUE(menu.showingArrangeMenu());
    EXPECT_FALSE(menu.showingAllLayouts());
}

// A tile of the layout picker makes the layout the Space's own; the arrange-once list then
// offers it first, marked as the Space's, and arranging once with another keeps it.
TEST_F(WindowTilingMenuTest, TheSpacesOwnLayoutIsChosenInThePickerAndOfferedOnce)
{
    startTracker();
    WindowTilingManager& manager = WindowTilingManager::shared();
    manager.arrangeRequests().setArrangeOperation(
        [](const WindowTilingManager::ArrangeRequest&, std::function<void()> done) { done(); });
    WindowTilingMenu menu(kMainDisplay, [this] { ++closes; });
    const auto space = manager.currentSpace(kMainDisplay);
    ASSERT_TRUE(space);
    const WindowGridLayout own = *manager.layout("builtin.leftStack");
    const WindowGridLayout other = *manager.layout("builtin.columns");

    // Counts the rows marked as the Space's own; each match adds one. It searches the popover's
    // buttons, so the popover has to be open when it is called.
    auto ownRows = [&] {
        int n = 0;
        for (QAbstractButton* b : menu.arrangeMenu()->findChildren<QAbstractButton*>())
            n += b->accessibleName().endsWith(", this Space’s layout");
        return n;
    };
    menu.toggleArrangeMenu();
    EXPECT_EQ(ownRows(), 0) << "no layout of its own yet";
    menu.toggleArrangeMenu();

    menu.toggleGridPicker();
    menu.chooseLayout(own);
    // Choosing in the picker writes defaults for this Space, so the manager and the menu's button
    // must agree on the layout.
    EXPECT_TRUE(manager.hasSpaceWindowDefaults(*space));
    EXPECT_EQ(manager.effectiveWindowDefaults(*space).layoutID, own.id);
    EXPECT_EQ(menu.shownGrid().id, own.id);

    menu.toggleArrangeMenu();
    const QList<QAbstractButton*> rows = menu.arrangeMenu()->findChildren<QAbstractButton*>();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.first()->accessibleName(), "Arrange with " + own.title + ", this Space’s layout");
    EXPECT_EQ(ownRows(), 1);
    // Arranging once with another layout must not touch the stored defaults. The clock is moved
    // past the delay first, so that a late write would show up too.
    menu.arrangeOnce(other);
    env().advance(0.1);
    EXPECT_EQ(manager.effectiveWindowDefaults(*space).layoutID, own.id);
    EXPECT_EQ(menu.shownGrid().id, own.id) << "the button still shows the Space's own layout";
}

}  // namespace
