#include "views/onboarding/OnboardingWindowController.h"

#include "services/core/Shared.h"

namespace wendlow {

WENDLOW_DEFINE_SHARED(OnboardingWindowController)

OnboardingWindowController::OnboardingWindowController(platform::Platform&, QObject* parent) : QObject(parent) {}

void OnboardingWindowController::show() { ++showRequests_; }

}  // namespace wendlow
