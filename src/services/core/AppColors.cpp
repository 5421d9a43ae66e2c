/*
 * Builds the palette from function-local statics, which the language initialises once even when
 * several threads make the first call. Hex pairs go through a macro that writes the accessor; the
 * two fills at the end are built from explicit components instead.
 */
#include "services/core/AppColors.h"

namespace wendlow {

// The empty u"" literal joins the adjacent argument, so "F8F9FC" becomes the UTF-16 text
// u"F8F9FC". The arguments must therefore be string literals, not variables.
#define WENDLOW_APP_COLOR(name, lightHex, darkHex)                                              \
    const DynamicColor& AppColors::name() {                                                     \
        static const DynamicColor color = DynamicColor::dynamic(u"" lightHex, u"" darkHex);     \
        return color;                                                                           \
    }

WENDLOW_APP_COLOR(background, "F8F9FC", "1C1C1E")
WENDLOW_APP_COLOR(surfaceBackground, "FFFFFF", "2C2C2E")
WENDLOW_APP_COLOR(cardBackground, "FFFFFF", "2C2C2E")
WENDLOW_APP_COLOR(fieldBackground, "FFFFFF", "1C1C1E")
WENDLOW_APP_COLOR(border, "E2E8F0", "3A3A3C")
WENDLOW_APP_COLOR(textPrimary, "1A1A2E", "F5F5F7")
WENDLOW_APP_COLOR(textSecondary, "4B5563", "AEAEB2")
WENDLOW_APP_COLOR(textTertiary, "667085", "98989D")
WENDLOW_APP_COLOR(accent, "5B4FD9", "7B6FE9")
WENDLOW_APP_COLOR(success, "22C55E", "34D66E")
WENDLOW_APP_COLOR(warning, "F59E0B", "FBAE2B")
WENDLOW_APP_COLOR(danger, "EF4444", "FF5555")
WENDLOW_APP_COLOR(switchOff, "D1D5DB", "48484A")

#undef WENDLOW_APP_COLOR

const DynamicColor& AppColors::subtleFill() {
    static const DynamicColor color{RGBColor{0, 0, 0, 0.03}, RGBColor{1, 1, 1, 0.05}};
    return color;
}

const DynamicColor& AppColors::mutedFill() {
    static const DynamicColor color{RGBColor{0, 0, 0, 0.04}, RGBColor{1, 1, 1, 0.08}};
    return color;
}

}  // namespace wendlow
