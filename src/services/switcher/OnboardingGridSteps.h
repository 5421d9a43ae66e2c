#pragma once

#include <array>

namespace wendlow {

// The checklist of the onboarding window-grid page: which of its four steps are done.
struct OnboardingGridSteps {
    // What the user has done on the page, in step order; set by the page, never cleared here.
    struct Signals {
        bool gridShown = false;
        bool windowPlaced = false;
        bool editEntered = false;
        bool arranged = false;
        bool operator==(const Signals&) const = default;
    };
    enum class State { finished, current, upcoming };

    // A step is finished when it or any later step was seen (a placed window implies a shown
    // grid); the first unfinished step is current.
    static std::array<State, 4> states(const Signals& s);
};

// The two phases of the onboarding Spaces page.
enum class OnboardingSpacesPhase { names, tryIt };

}  // namespace wendlow
