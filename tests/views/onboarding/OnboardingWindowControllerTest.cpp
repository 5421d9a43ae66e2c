#include "views/onboarding/OnboardingWindowController.h"

#include "services/core/QuickSwitcherAllowed.h"
#include "support/TestEnvironment.h"

using wendlow::OnboardingWindowController;
using wendlow::platform::ActivationPolicy;

class OnboardingWindowControllerTest : public wendlow::test::WendlowTest {};

TEST_F(OnboardingWindowControllerTest, WithoutPagesNoWindowOpensAndTheAppStaysInTheBackground) {
    desktop().workspace.setActivationPolicy(ActivationPolicy::Accessory);
    OnboardingWindowController& onboarding = OnboardingWindowController::shared();
    onboarding.show();
    onboarding.show();
    EXPECT_EQ(onboarding.showRequests(), 2);
    EXPECT_EQ(desktop().workspace.activationPolicy(), ActivationPolicy::Accessory);
    EXPECT_TRUE(desktop().workspace.activationLog().isEmpty());
    EXPECT_FALSE(wendlow::quickSwitcherAllowed()) << "the onboarding check alone decides";
}

TEST_F(OnboardingWindowControllerTest, EveryTestStartsWithTheQuickSwitcherHeldBack) {
    EXPECT_FALSE(wendlow::quickSwitcherAllowed());
}
