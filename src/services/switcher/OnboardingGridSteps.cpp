/*
 * Turns the four signals into one state per checklist step in two passes, one backward and one
 * forward.
 */
#include "services/switcher/OnboardingGridSteps.h"

namespace wendlow {

std::array<OnboardingGridSteps::State, 4> OnboardingGridSteps::states(const Signals& seen) {
    const std::array<bool, 4> flags{seen.gridShown, seen.windowPlaced, seen.editEntered, seen.arranged};
    std::array<bool, 4> done{};
    bool later = false;
    // Runs backward so a signal also finishes the steps before it: with only editEntered set, done
    // becomes true, true, true, false, and the last step is then current.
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
