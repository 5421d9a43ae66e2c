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
    void startTracker()
    {
        SpaceTracker::shared();
        env().runPending();
    }
    int closes = 0;
};

const QString kMainDisplay = QStringLiteral("37D8832A-2D66-02CA-B9F7-8F30A301B230");

TEST_F(WindowTilingMenuTest, ActionsCloseTheDropdownThenRunLater)
{
    startTracker();
    WindowTilingManager& manager = WindowTilingManager::shared();
    QList<WindowTilingManager::ArrangeRequest> arranged;
    manager.arrangeRequests().setArrangeOperation([&](const WindowTilingManager::ArrangeRequest& request, std::function<void()> done) {
        arranged.append(request);
        done();
    });
    WindowTilingMenu menu(kMainDisplay, [this] { ++closes; });

    menu.smartArrange();
    EXPECT_EQ(closes, 1);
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
    startTracker();
    WindowTilingMenu menu(kMainDisplay, [this] { ++closes; });
    menu.smartArrange();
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
    menu.toggleArrangeMenu();
    menu.toggleArrangeMenu();
    EXPECT_TRUE(menu.showingArrangeMenu());
    EXPECT_FALSE(menu.showingAllLayouts());
}

}  // namespace
