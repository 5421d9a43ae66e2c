/*
 * Maps a page index to a new page and hands it just the callbacks its constructor takes; an index
 * other than 0, 1 or 2, negative ones included, gives the last page.
 */
#include "views/onboarding/DonePage.h"
#include "views/onboarding/OnboardingView.h"
#include "views/onboarding/SpacesPage.h"
#include "views/onboarding/WelcomePage.h"
#include "views/onboarding/WindowsPage.h"

namespace wendlow {

OnboardingPage* makeOnboardingPage(int page, const OnboardingView::PageActions& actions) {
    switch (page) {
    case 0:
        return new WelcomePage(actions.onContinue);
    case 1:
        return new SpacesPage(actions.onBack, actions.onContinue);
    case 2:
        return new WindowsPage(actions.onBack, actions.onContinue);
    default:
        return new DonePage(actions.onContinue);
    }
}

}  // namespace wendlow
