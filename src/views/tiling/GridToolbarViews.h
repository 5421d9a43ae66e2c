#pragma once

#include "platform/Platform.h"

namespace wendlow {

// Gives the grid tour and the all-layouts popup their panels; the app calls it once at start.
class GridToolbarViews {
public:
    static void install(platform::Platform& platform);
};

}  // namespace wendlow
