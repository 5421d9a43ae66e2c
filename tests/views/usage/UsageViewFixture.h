#pragma once

#include "services/core/Shared.h"
#include "services/core/SpaceTracker.h"
#include "services/usage/UsageTracker.h"
#include "support/TestEnvironment.h"

namespace wendlow::test {

// The time-tracking views' world: the Spaces known and time tracked in the current one.
class UsageViewTest : public WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        SpaceTracker::shared().startTracking();
        env().advance(0.1);
        UsageTracker::shared().initializeTracking(SpaceTracker::shared().currentSpaceID());
    }
};

}  // namespace wendlow::test
