/*
 * Follows the shared onboarding window controller from showing its window, through completing or
 * closing it, to the delayed release of that window. Completing or closing hides the window and
 * records the end at once, while the window itself is let go 0.1 s later on the test clock, so
 * tests advance the clock before they look for the release. The outcome is read from state outside
 * the controller: the completion flag in the defaults, the quick switcher permission, the
 * published window number, the app's activation policy and the analytics events.
 */
#include "views/onboarding/OnboardingWindowController.h"

#include "services/core/QuickSwitcherAllowed.h"
#include "services/layoutmodel/OnboardingWindowNumber.h"
#include "support/AccessibilityWalk.h"
#include "support/TestEnvironment.h"
#include "views/common/AccessibleControls.h"
#include "views/onboarding/OnboardingView.h"
#include "views/settings/SettingsWindowController.h"

using wendlow::OnboardingWindowController;
using wendlow::platform::ActivationPolicy;

class OnboardingWindowControllerTest : public wendlow::test::WendlowTest {
protected:
    OnboardingWindowController& onboarding() { return OnboardingWindowController::shared(); }
    // Keeps the order of events(), so first() and last() in the tests are the oldest and the
    // newest completion.
    QList<QVariantMap> completions() {
        QList<QVariantMap> list;
        for (const auto& e : desktop().analytics.events())
            if (e.name == "onboarding_completed") list << e.properties;
        return list;
    }
    // A missing key reads as false, which is how a first run looks.
    bool completed() { return env().defaults().boolValue("hasCompletedOnboarding", false); }
};

TEST_F(OnboardingWindowControllerTest, WindowSizeFollowsTheMainScreen) {
    // The width stays 763. The height is the screen's less 60, but at most 720: 900 would give 840
    // and is cut to 720, while 700 gives 640. With no screen known the full 720 is used.
    EXPECT_EQ(OnboardingWindowController::windowSize(900), QSize(763, 720));
    EXPECT_EQ(OnboardingWindowController::windowSize(700), QSize(763, 640));
    EXPECT_EQ(OnboardingWindowController::windowSize(std::nullopt), QSize(763, 720));
}

TEST_F(OnboardingWindowControllerTest, AFramedWindowFitsItsFrameIntoTheWorkAreaCentred) {
    // QMargins takes left, top, right, bottom, so 19 and 24 are the title bars. The frame comes
    // out of the height only: on the 680 px area the outer height is 620, and 19 + 1 of frame
    // leave 600 for the content, whose width stays 763.
    struct Case {
        const char* what;
        QRectF visible;
        QMargins frame;
        QRect content;
    } cases[] = {
        // 1280 × 720 without panels, a 19 px title bar and 1 px borders: the frame is 660 high
        // and sits 30 px from the top and the bottom.
        {"title bar", {0, 0, 1280, 720}, {1, 19, 1, 1}, {258, 49, 763, 640}},
        {"a bottom panel", {0, 0, 1280, 680}, {1, 19, 1, 1}, {258, 49, 763, 600}},
        {"a tall screen keeps the height", {0, 0, 1920, 1200}, {4, 24, 4, 4}, {578, 264, 763, 692}},
        {"no frame", {0, 0, 1280, 720}, {}, {258, 30, 763, 660}},
    };
    for (const Case& c : cases) {
        const QRect content = OnboardingWindowController::framedGeometry(c.visible, c.frame);
        EXPECT_EQ(content, c.content) << c.what;
        const QRect outer = content.marginsAdded(c.frame);
        EXPECT_TRUE(c.visible.toRect().contains(outer)) << c.what;
        // QRect::bottom() is top + height - 1, while QRectF::bottom() is the true edge. In the
        // first case the outer frame runs from 30 to 689, which gives gaps of 30 and 31 although
        // it is centred; the tolerance takes up that pixel and the rounding.
        EXPECT_NEAR(outer.top() - c.visible.top(), c.visible.bottom() - outer.bottom(), 1.5) << c.what << ": centred";
    }
}

TEST_F(OnboardingWindowControllerTest, ShowBuildsOneWindowOnEverySpaceAndFrontsItWhenOpen) {
    wendlow::installAccessibleControls();
    // Set to Accessory beforehand, so the Regular policy checked below can only come from show().
    desktop().workspace.setActivationPolicy(ActivationPolicy::Accessory);
    onboarding().show();
    QWidget* window = onboarding().window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Welcome to Wendlow");
    // A frame named by its title to assistive tools, its controls all named.
    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(window);
    EXPECT_EQ(frame->role(), QAccessible::Window);
    EXPECT_EQ(frame->text(QAccessible::Name), "Welcome to Wendlow");
    EXPECT_EQ(wendlow::test::muteControls(window), "");
    EXPECT_EQ(desktop().workspace.activationPolicy(), ActivationPolicy::Regular);
    EXPECT_EQ(wendlow::onboardingWindowNumber(), quint32(window->winId()));
    const auto spec = desktop().surfaces.specOf(window->windowHandle());
    // The spec is optional and is dereferenced on the next lines, so a window without one has to
    // stop the test here.
    ASSERT_TRUE(spec);
    EXPECT_TRUE(spec->allSpaces);
    EXPECT_FALSE(spec->offTaskbar);
    // Centred on the main screen's visible frame.
    const QRectF visible = desktop().screens.screens().first().visibleFrame;
    EXPECT_NEAR(window->geometry().center().x(), visible.center().x(), 1);

    // Shown again while open: the same window keeps its page.
    onboarding().view()->goToPage(2);
    env().runPending();
    onboarding().show();
    EXPECT_EQ(onboarding().window(), window);
    EXPECT_EQ(onboarding().view()->page(), 2);
}

TEST_F(OnboardingWindowControllerTest, FinishingAndClosingEachRecordTheEndOnce) {
    // Finished on the last page: recorded as not skipped, the window only hidden.
    onboarding().show();
    onboarding().view()->currentPage();
    onboarding().complete();
    EXPECT_TRUE(completed());
    EXPECT_TRUE(wendlow::quickSwitcherAllowed());
    EXPECT_EQ(wendlow::onboardingWindowNumber(), 0u);
    // Hidden at once, but window() turns null only after the 0.1 s advanced below.
    EXPECT_FALSE(onboarding().isWindowVisible());
    env().advance(0.1);
    EXPECT_EQ(onboarding().window(), nullptr);
    // With no other window of the app open, the policy falls back to Accessory once the window is
    // released.
    EXPECT_EQ(desktop().workspace.activationPolicy(), ActivationPolicy::Accessory);
    ASSERT_EQ(completions().size(), 1);
    EXPECT_EQ(completions().first().value("skipped"), false);

    // Shown again from the About page and closed with the close button: nothing recorded.
    wendlow::setQuickSwitcherAllowed(false);
    onboarding().show();
    onboarding().window()->close();
    env().advance(0.1);
    EXPECT_EQ(completions().size(), 1);
    EXPECT_TRUE(wendlow::quickSwitcherAllowed());

    // A first run closed early is recorded as skipped.
    env().defaults().remove("hasCompletedOnboarding");
    onboarding().show();
    onboarding().window()->close();
    // The clock has not moved, so the closed window is still held and can be closed a second time.
    // The event count below must grow by one only, from 1 to 2.
    onboarding().window()->close();
    EXPECT_TRUE(completed());
    ASSERT_EQ(completions().size(), 2);
    EXPECT_EQ(completions().last().value("skipped"), true);
}

TEST_F(OnboardingWindowControllerTest, TheAppStaysRegularWhileTheSettingsWindowIsOpen) {
    // The settings window is opened first and stays open, so the release after 0.1 s must not
    // lower the policy as it does when onboarding was the only window.
    wendlow::SettingsWindowController::shared().show();
    onboarding().show();
    onboarding().complete();
    env().advance(0.1);
    EXPECT_EQ(desktop().workspace.activationPolicy(), ActivationPolicy::Regular);
}

TEST_F(OnboardingWindowControllerTest, ACleanUpReleasesOnlyTheWindowItWasScheduledFor) {
    onboarding().show();
    onboarding().complete();
    env().advance(0.05);
    onboarding().show();  // within the 0.1 s: a new window
    QWidget* fresh = onboarding().window();
    // The clock now stands 0.15 s after complete(), past the moment at which the first window's
    // release was due. That release must leave the second window, its number and the policy alone.
    env().advance(0.1);
    EXPECT_EQ(onboarding().window(), fresh);
    EXPECT_TRUE(onboarding().isWindowVisible());
    EXPECT_EQ(onboarding().view()->page(), 0);
    EXPECT_EQ(wendlow::onboardingWindowNumber(), quint32(fresh->winId()));
    EXPECT_EQ(desktop().workspace.activationPolicy(), ActivationPolicy::Regular);
}

TEST_F(OnboardingWindowControllerTest, EveryTestStartsWithTheQuickSwitcherHeldBack) {
    // The permission outlives a single test, and the finishing test above ends with it granted, so
    // this holds only if the fixture resets it between tests.
    EXPECT_FALSE(wendlow::quickSwitcherAllowed());
}
