#pragma once

#include "services/core/DynamicColor.h"

namespace wendlow {

// The app's fixed theme colours, each made once on first use and shared. Every text colour
// reads at 4.5:1 or better on each of the backgrounds, in light and dark.
struct AppColors {
    static const DynamicColor& background();
    static const DynamicColor& surfaceBackground();
    static const DynamicColor& cardBackground();
    static const DynamicColor& fieldBackground();
    static const DynamicColor& border();
    static const DynamicColor& textPrimary();
    static const DynamicColor& textSecondary();
    static const DynamicColor& textTertiary();
    static const DynamicColor& accent();
    static const DynamicColor& success();
    static const DynamicColor& warning();
    static const DynamicColor& danger();
    static const DynamicColor& switchOff();
    static const DynamicColor& subtleFill();
    static const DynamicColor& mutedFill();
};

}  // namespace wendlow
