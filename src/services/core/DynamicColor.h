#pragma once

#include "services/core/RGBColor.h"

namespace wendlow {

// A colour with a light and a dark variant, resolved each time it is drawn: the dark one
// when the drawing appearance is dark, else the light one.
struct DynamicColor {
    RGBColor light;
    RGBColor dark;

    const RGBColor& resolved(bool darkAppearance) const { return darkAppearance ? dark : light; }

    // Two hex colour texts (light, dark), each parsed once with colorFromHex. Never fails.
    static DynamicColor dynamic(QStringView lightHex, QStringView darkHex) {
        return {colorFromHex(lightHex), colorFromHex(darkHex)};
    }
    bool operator==(const DynamicColor&) const = default;
};

}  // namespace wendlow
