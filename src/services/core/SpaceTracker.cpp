#include "services/core/SpaceTracker.h"

#include "services/core/Shared.h"

namespace wendlow {

WENDLOW_DEFINE_SHARED(SpaceTracker)

SpaceTracker::SpaceTracker(platform::Platform& platform, QObject* parent) : QObject(parent), platform_(platform) {}

}  // namespace wendlow
