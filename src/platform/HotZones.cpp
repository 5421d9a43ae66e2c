/*
 * Finds the hot zones through the installed platform, answering null when no platform is
 * installed.
 */
#include "platform/HotZones.h"

#include "platform/Platform.h"

namespace wendlow::platform {

HotZones::~HotZones() = default;

HotZones* HotZones::current() { return Platform::hasCurrent() ? Platform::current().hotZones : nullptr; }

}  // namespace wendlow::platform

#include "moc_HotZones.cpp"
