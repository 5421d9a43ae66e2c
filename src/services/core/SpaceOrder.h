#pragma once

#include "platform/Platform.h"

namespace wendlow {

// Whether the desktop reorders Spaces by most recent use, which would send the quick
// switcher to the wrong Space. A Dock value that is missing or unreadable counts as
// reordering. Start-up and onboarding both ask this.
bool spacesReorderByUse(const platform::Platform& platform);

}  // namespace wendlow
