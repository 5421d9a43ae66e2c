/*
 * Holds the fixed table of Space colours as compile-time data, ordered by index, each entry
 * convertible to an opaque RGBColor.
 */
#pragma once

#include "services/core/RGBColor.h"

#include <array>

namespace wendlow {

// One named colour of the Space palette.
struct SpaceColor {
    const char* name;
    // Components run from 0 to 1. The table rows fill the members in declaration order, so
    // reordering these would swap channels without a compile error.
    double red;
    double green;
    double blue;
    RGBColor color() const { return {red, green, blue, 1.0}; }
};

// The 18 Space colours, in index order.
inline constexpr std::array<SpaceColor, 18> spaceColorPalette{{
    {"Purple", 0.55, 0.45, 0.70},
    {"Blue", 0.40, 0.50, 0.70},
    {"Teal", 0.35, 0.58, 0.58},
    {"Green", 0.40, 0.58, 0.42},
    {"Yellow", 0.70, 0.62, 0.38},
    {"Orange", 0.70, 0.50, 0.38},
    {"Red", 0.68, 0.42, 0.42},
    {"Pink", 0.65, 0.45, 0.55},
    {"Indigo", 0.35, 0.35, 0.65},
    {"Cyan", 0.30, 0.60, 0.70},
    {"Mint", 0.45, 0.70, 0.55},
    {"Lime", 0.55, 0.70, 0.40},
    {"Amber", 0.80, 0.60, 0.30},
    {"Coral", 0.85, 0.45, 0.45},
    {"Rose", 0.75, 0.40, 0.50},
    {"Lavender", 0.65, 0.55, 0.75},
    {"Slate", 0.45, 0.50, 0.55},
    {"Charcoal", 0.35, 0.38, 0.42},
}};

}  // namespace wendlow
