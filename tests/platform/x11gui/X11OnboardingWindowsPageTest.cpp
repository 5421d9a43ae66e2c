/*
 * Takes the Windows page through one placement: the page saves a home frame, the tiling grid
 * opens, wmctrl moves the window from another process, and the page reports it placed, then
 * restored. The order matters, since the grid has to be open before the move and the saved frame
 * is what the final position is compared with.
 */
#include "X11GuiTest.h"

#include "services/core/Shared.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "views/onboarding/OnboardingView.h"
#include "views/onboarding/OnboardingWindowController.h"
#include "views/onboarding/WindowsPage.h"

#include <QStandardPaths>

namespace wendlow::test {
namespace WENDLOW_UNIT {

// The onboarding window on its Windows page, on a real window manager: the desktop check
// passes, and a move of the window by another program while the grid is open is taken as the
// grid placing it, after which the page moves it back.
class X11OnboardingWindowsPageTest : public X11GuiTest {
protected:
    void SetUp() override {
        X11GuiTest::SetUp();
        // A fatal failure or skip in the base setup only returns from that function, so it is
        // checked again here before desktop_ is used.
        if (IsSkipped() || HasFatalFailure()) return;
        if (QStandardPaths::findExecutable("wmctrl").isEmpty()) GTEST_SKIP() << "wmctrl is not installed";
        platform::Platform::setCurrent(&desktop_->platform());
    }
    // Runs after a skip too. The grid and window close while the platform is still current, and
    // the platform pointer is cleared before the base fixture is torn down.
    void TearDown() override {
        if (!IsSkipped()) {
            WindowTilingManager::shared().closeGrid(false);
            OnboardingWindowController::shared().close();
            settle();
        }
        SharedRegistry::resetAll();
        platform::Platform::setCurrent(nullptr);
        X11GuiTest::TearDown();
    }
};

TEST_F(X11OnboardingWindowsPageTest, AWindowMovedWhileTheGridIsOpenIsRecognisedAndMovedBack) {
    OnboardingWindowController& controller = OnboardingWindowController::shared();
    controller.show();
    QWidget* window = controller.window();
    ASSERT_TRUE(window);
    const quint32 id = idOf(*window);
    // Being in the client list means the window manager has taken the window on, which the later
    // wmctrl request relies on.
    ASSERT_TRUE(waitUntil([&] {
        settle();
        return window->windowHandle()->isExposed() &&
               x().cardinals(x().root(), ewmh()->_NET_CLIENT_LIST, XCB_ATOM_WINDOW).contains(id);
    }));
    controller.view()->goToPage(2);
    WindowsPage* page = nullptr;
    // The page is looked up again on each poll; the cast gives null while another kind of page is
    // current.
    ASSERT_TRUE(waitUntil([&] {
        page = qobject_cast<WindowsPage*>(controller.view()->currentPage());
        return page && page->isVisible() && page->savedFrame();
    }));
    EXPECT_TRUE(page->trusted()) << page->accessText().toStdString();
    EXPECT_FALSE(page->offersAllow());
    EXPECT_EQ(page->statusText(), "Waiting for you to place a window");
    const QRect home = *page->savedFrame();
    EXPECT_EQ(rootGeometry(id).topLeft(), home.topLeft());

    WindowTilingManager& tiling = WindowTilingManager::shared();
    ASSERT_FALSE(tiling.layouts().isEmpty());
    tiling.openGrid(tiling.layouts().first());
    ASSERT_TRUE(tiling.dropLayout());
    EXPECT_TRUE(page->gridSignals().gridShown);

    // The arguments become "0,40,40,600,460": gravity 0 for the window's own, then x, y, width and
    // height.
    const QRect cell(40, 40, 600, 460);
    ASSERT_EQ(tool("wmctrl", {"-i", "-r", hex(id), "-e",
                              QStringLiteral("0,%1,%2,%3,%4").arg(cell.x()).arg(cell.y()).arg(cell.width()).arg(cell.height())}),
              0);
    ASSERT_TRUE(waitUntil([&] {
        settle();
        return page->placed();
    }, 5000)) << "the move was not taken as a placement";
    EXPECT_EQ(page->statusText(), "Placed. Moving it back…");
    EXPECT_NE(rootGeometry(id).topLeft(), home.topLeft());
    EXPECT_TRUE(page->gridSignals().windowPlaced);

    ASSERT_TRUE(waitUntil([&] {
        settle();
        return page->restored();
    }, 5000));
    EXPECT_EQ(page->statusText(), "Placed");
    // Size is compared as well as position, because wmctrl asked for 600 by 460 and the move back
    // has to undo both.
    EXPECT_TRUE(waitUntil([&] {
        settle();
        return rootGeometry(id) == home;
    }, 3000)) << "the window is at " << rootGeometry(id).x() << "," << rootGeometry(id).y() << " "
              << rootGeometry(id).width() << "x" << rootGeometry(id).height();
}

}  // namespace
}  // namespace wendlow::test
