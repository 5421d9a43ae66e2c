#include "views/onboarding/OnboardingWindowController.h"

#include "services/core/QuickSwitcherAllowed.h"
#include "support/TestEnvironment.h"

using wendlow::OnboardingWindowController;
using wendlow::platform::ActivationPolicy;

class OnboardingWindowControllerTest : public wendlow::test::WendlowTest {};

TEST_F(OnboardingWindowControllerTest, TheAppIsRegularWhileTheWindowIsOpen) {
    desktop().workspace.setActivationPolicy(ActivationPolicy::Accessory);
    EXPECT_FALSE(wendlow::quickSwitcherAllowed());
    OnboardingWindowController& onboarding = OnboardingWindowController::shared();
    onboarding.show();
    EXPECT_TRUE(onboarding.isWindowVisible());
    EXPECT_EQ(desktop().workspace.activationPolicy(), ActivationPolicy::Regular);
    EXPECT_EQ(desktop().workspace.activationLog(), QList<qint64>{desktop().workspace.ownPid()});

    onboarding.window()->close();
    EXPECT_EQ(desktop().workspace.activationPolicy(), ActivationPolicy::Accessory);
    EXPECT_TRUE(wendlow::quickSwitcherAllowed());
}

TEST_F(OnboardingWindowControllerTest, EveryTestStartsWithTheQuickSwitcherHeldBack) {
    EXPECT_FALSE(wendlow::quickSwitcherAllowed());
}
