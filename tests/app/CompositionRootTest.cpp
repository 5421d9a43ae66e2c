#include "app/CompositionRoot.h"

#include "services/automations/ToastManager.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "support/TestEnvironment.h"

using namespace wendlow;

namespace {

class CompositionRootTest : public test::WendlowTest {};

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

}  // namespace
