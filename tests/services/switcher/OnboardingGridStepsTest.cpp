/*
 * Checks, from a table of signal combinations, that the furthest signal seen decides the grid: its
 * step and those before it are finished, and the next one is current.
 */
#include "services/switcher/OnboardingGridSteps.h"

#include <gtest/gtest.h>

using namespace wendlow;

TEST(OnboardingGridStepsTest, StatesForSignals) {
    using S = OnboardingGridSteps::State;
    constexpr S F = S::finished, C = S::current, U = S::upcoming;
    struct Case {
        OnboardingGridSteps::Signals seen;
        std::array<S, 4> states;
    };
    const Case cases[] = {
        {{false, false, false, false}, {C, U, U, U}},
        {{true, false, false, false}, {F, C, U, U}},
        {{false, true, false, false}, {F, F, C, U}},
        {{true, false, true, false}, {F, F, F, C}},
        {{false, false, false, true}, {F, F, F, F}},
        {{true, true, true, true}, {F, F, F, F}},
        {{false, false, true, false}, {F, F, F, C}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OnboardingGridSteps::states(c.seen), c.states);
        EXPECT_LE(std::count(c.states.begin(), c.states.end(), C), 1);
        // No step is current once the last signal is seen: {false, false, false, true} gives F
        // four times, so the count is 0.
        EXPECT_EQ(std::count(c.states.begin(), c.states.end(), C) == 0, c.seen.arranged);
    }
}
