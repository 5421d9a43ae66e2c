#include "app/CompositionRoot.h"

#include "services/automations/ToastManager.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "services/windowlayout/ArrangeDesktop.h"
#include "services/windowlayout/GridTour.h"
#include "services/sidetray/WindowSideTray.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "support/TestEnvironment.h"
#include "views/tiling/GridToolbarSource.h"
#include "views/tiling/WindowSideTrayCard.h"
#include "views/tiling/WindowSideTrayPanelView.h"
#include "views/tiling/WindowSideTrayPanels.h"

#include <QApplication>

using namespace wendlow;

namespace WENDLOW_UNIT {

using namespace std::chrono_literals;

class CompositionRootTest : public test::WendlowTest {};
class CompositionRootTrayTest : public test::ArrangeTest {
protected:
    void runUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 12000 && !done(); ++i) env().clock().advance(5ms);
        ASSERT_TRUE(done()) << "did not happen";
    }
};

TEST_F(CompositionRootTest, TilingMessagesShowAsToastPanels) {
    app::CompositionRoot::createSharedObjects();
    ToastManager& toasts = ToastManager::shared();
    ASSERT_TRUE(toasts.presenter());

    WindowTilingManager::shared().setMessage("Switch to a desktop Space to arrange its windows.");
    env().runPending();
    ASSERT_EQ(toasts.toastWindows().size(), 1);
    const ToastManager::Toast toast = toasts.toastWindows().first();
    EXPECT_EQ(toast.message, "Switch to a desktop Space to arrange its windows.");
    EXPECT_EQ(toast.icon, "rectangle.split.2x2");
    EXPECT_EQ(toast.frame.width(), 400);
    env().advance(3.3);
    EXPECT_TRUE(toasts.toastWindows().isEmpty());
}

// The status item is shown from the callback: by then the store and the appearance exist,
// and nothing else has been made yet.
TEST_F(CompositionRootTest, TheAppearanceIsReadyBeforeTheRestIsMade) {
    int calls = 0;
    bool presenterThen = true;
    app::CompositionRoot::createSharedObjects([&] {
        ++calls;
        presenterThen = ToastManager::shared().presenter() != nullptr;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(presenterThen) << "the toasts' panels came before the callback";
    EXPECT_TRUE(ToastManager::shared().presenter());
}

// The whole round on the simulated desktop: the grid opens with its toolbar and the tour
// once, "Windows" opens the tray with a card per window, a number key places the card under
// the pointer and "Finish · Esc" expands it into its cell of the whole work area.
TEST_F(CompositionRootTrayTest, ASideTrayRoundPlacesAWindowByItsNumberAndExpandsIt) {
    app::CompositionRoot::createSharedObjects();
    tiling().start();
    tiling().setGap(0);
    tiling().setAnimateArrange(false);
    const TileWindow a = open(9001, 1, QRectF(100, 100, 500, 400));
    open(9002, 2, QRectF(700, 200, 600, 500));

    tiling().applySpaceGrid(std::nullopt);
    tiling().openGrid(tiling().currentLayout());
    env().runPending();
    EXPECT_TRUE(GridTour::shared().active()) << "the tour's first showing";
    GridTour::shared().stop();

    GridToolbarSource source;
    source.openSideTray();
    env().runPending();
    WindowSideTray& tray = WindowSideTray::shared();
    runUntil([&] { return tray.active(); });
    env().runPending();
    auto* panels = dynamic_cast<WindowSideTrayPanels*>(tray.surfaces());
    ASSERT_TRUE(panels && panels->trayView());
    ASSERT_EQ(panels->trayView()->cards().size(), 2);
    ASSERT_TRUE(tiling().openGridLayout()) << "the grid is open again over the tray";

    // The pointer rests on the first window's card; its cell's number places it.
    WindowSideTrayCard* card = nullptr;
    for (WindowSideTrayCard* c : panels->trayView()->cards())
        if (c->record().id == a.id) card = c;
    ASSERT_TRUE(card);
    desktop().input.setMouseLocation(QPointF(card->mapToGlobal(card->rect().center())));
    WindowTilingDragController::shared().selectSlot(0);
    EXPECT_TRUE(tray.placing());
    runUntil([&] { return !tray.placing(); });
    EXPECT_TRUE(tray.sharpWindowIDs().contains(a.id));

    tray.finishClicked();
    runUntil([&] { return !tray.restoring(); });
    settle();
    EXPECT_EQ(logged(QStringLiteral("[WindowSideTray] finished")),
              QStringList{QStringLiteral("[WindowSideTray] finished expand=true selected=1")});
    EXPECT_EQ(frameOf(a), cellFrame(tiling().currentLayout().cells.first())) << "its cell of the whole work area";
    EXPECT_FALSE(tiling().openGridLayout());
}

}  // namespace
