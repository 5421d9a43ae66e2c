/*
 * Activates another client's window, opens the quick switcher and reads that window's title twice:
 * from the picker's model, then from the accessible name on the position page. The window has to
 * be active before the picker is shown, because the title wanted is that of the window active at
 * that moment.
 */
#include "X11GuiTest.h"

#include "services/core/Shared.h"
#include "services/core/SpaceTracker.h"
#include "services/settings/SettingsManager.h"
#include "views/switcher/SpacePickerView.h"
#include "views/switcherpages/SpacePickerWindowController.h"
#include "views/switcherpages/SwitcherPageHost.h"
#include "views/switcherpages/PositionWindowPage.h"

#include <QStandardPaths>

namespace wendlow::test {
namespace WENDLOW_UNIT {

// The quick switcher's position page on this X session names the window that was active when
// the switcher opened: its app's window, by `_NET_WM_PID`, and its `_NET_WM_NAME`.
class X11PositionWindowPageTest : public X11GuiTest {
protected:
    void SetUp() override {
        X11GuiTest::SetUp();
        if (IsSkipped()) return;
        if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "xdotool is not installed";
        platform::Platform::setCurrent(&desktop_->platform());
    }
    // The picker closes while the registry and platform are still in place, and the platform
    // pointer is cleared before the base teardown.
    void TearDown() override {
        if (!IsSkipped()) SpacePickerWindowController::shared().close();
        SharedRegistry::resetAll();
        platform::Platform::setCurrent(nullptr);
        X11GuiTest::TearDown();
    }
};

TEST_F(X11PositionWindowPageTest, ThePageShowsTheTitleOfTheWindowActiveBeforeTheSwitcher) {
    SpaceTracker::shared().startTracking();
    SpaceTracker::shared().updateCurrentSpace();
    ASSERT_TRUE(waitUntil([] { return !SpaceTracker::shared().allSpaces().isEmpty(); }));
    const quint32 window =
        other_->mapWindow(4242, "Quarterly report.odt", "_NET_WM_WINDOW_TYPE_NORMAL", QRect(80, 90, 420, 300));
    // Activation is a request to the window manager, so the window must be one it already manages.
    ASSERT_TRUE(waitUntil([&] {
        return x().cardinals(x().root(), ewmh()->_NET_CLIENT_LIST, XCB_ATOM_WINDOW).contains(window);
    }));
    ASSERT_EQ(tool("xdotool", {"windowactivate", "--sync", hex(window)}), 0);
    // xdotool waited on its own connection; this confirms that the test's side sees the same
    // active window.
    ASSERT_TRUE(waitUntil([&] { return active() == window; }));
    settle();

    SpacePickerWindowController& picker = SpacePickerWindowController::shared();
    SettingsManager::shared().setLastPickerViewMode(QStringLiteral("windows"));
    picker.show(0);
    ASSERT_TRUE(waitUntil([&] { return picker.isVisible(); }));
    auto* view = qobject_cast<SpacePickerView*>(picker.hostingView());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->model().previousWindowTitle(), QStringLiteral("Quarterly report.odt"));
    view->model().openPage(SwitcherPage::positionWindow());
    // There is no wait here, so the page has to be in place as soon as openPage returns.
    auto* page = qobject_cast<PositionWindowPage*>(picker.pageHost()->pageView());
    ASSERT_TRUE(page);
    // The leading space requires some text before the title; a name made of the title alone fails.
    EXPECT_TRUE(page->windowLineAccessibleName().endsWith(QStringLiteral(" Quarterly report.odt")))
        << page->windowLineAccessibleName().toStdString();
}

}  // namespace
}  // namespace wendlow::test
