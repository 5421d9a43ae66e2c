/*
 * Shows the shared onboarding window on an X session and compares its outer frame, decorations
 * included, with the main display's visible frame. The controller is shared rather than owned by
 * the test, so the teardown closes it before the base fixture goes down.
 */
#include "X11GuiTest.h"

#include "platform/Screens.h"
#include "views/onboarding/OnboardingWindowController.h"

#include <cstdlib>

namespace wendlow::test {
namespace WENDLOW_UNIT {

class X11OnboardingWindowControllerTest : public X11ViewsTest {
protected:
    void TearDown() override {
        if (!IsSkipped()) {
            OnboardingWindowController::shared().close();
            settle();
        }
        X11ViewsTest::TearDown();
    }
};

// Under a window manager that draws a title bar, the whole framed window, not only its
// content, fits the work area and sits in its middle.
TEST_F(X11OnboardingWindowControllerTest, TheFramedWindowFitsTheWorkAreaCentred) {
    platform::Platform& platform = desktop_->platform();
    const std::optional<quint32> mainID = platform.screens->mainDisplayID();
    std::optional<QRect> work;
    for (const platform::ScreenInfo& s : platform.screens->screens())
        if (mainID && s.displayNumber == *mainID) work = s.visibleFrame.toRect();
    ASSERT_TRUE(work);

    OnboardingWindowController& controller = OnboardingWindowController::shared();
    controller.show();
    QWidget* window = controller.window();
    ASSERT_TRUE(window);
    // The outer frame differs from the content geometry only once decorations are known, so an
    // unframed window cannot pass. Gaps above and below may differ by 2 pixels: with a work area
    // from 30 to 799 and a frame from 130 to 698, they are 100 and 101, which passes.
    auto framed = [&] {
        const QRect outer = window->frameGeometry();
        return outer != window->geometry() && work->contains(outer) &&
               std::abs((outer.top() - work->top()) - (work->bottom() - outer.bottom())) <= 2;
    };
    EXPECT_TRUE(waitUntil([&] {
        settle();
        return window->windowHandle()->isExposed() && framed();
    })) << "content " << window->geometry().y() << "+" << window->height() << ", frame "
        << window->frameGeometry().y() << "+" << window->frameGeometry().height() << ", work area "
        << work->y() << "+" << work->height();
    EXPECT_EQ(window->width(), OnboardingWindowController::windowWidth);
}

}  // namespace WENDLOW_UNIT
}  // namespace wendlow::test
