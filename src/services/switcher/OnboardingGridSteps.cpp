#include "services/switcher/OnboardingGridSteps.h"

namespace wendlow {

std::array<OnboardingGridSteps::State, 4> OnboardingGridSteps::states(const Signals& signals) {
    const std::array<bool, 4> flags{signals.gridShown, signals.windowPlaced, signals.editEntered, signals.arranged};
    std::array<bool, 4> done{};
    bool later = false;
    for (int i = 3; i >= 0; --i) {
        later = later || flags[i];
        done[i] = later;
    }
    std::array<State, 4> result{};
    bool currentTaken = false;
    for (int i = 0; i < 4; ++i) {
        if (done[i]) {
            result[i] = State::finished;
        } else if (!currentTaken) {
            result[i] = State::current;
            currentTaken = true;
        } else {
            result[i] = State::upcoming;
        }
    }
    return result;
}

}  // namespace wendlow
