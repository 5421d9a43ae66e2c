#pragma once

#include <QString>
#include <QStringView>

namespace wendlow {

// An sRGB colour with components in 0...1 (extended-range values outside it are kept).
// Plain doubles, so stored palette values and hex conversions never pass through a
// lower-precision colour type.
struct RGBColor {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;
    bool operator==(const RGBColor&) const = default;
};

// "#RRGGBB": each component times 255, rounded half away from zero; alpha is dropped. A
// component outside 0...1 gives a number outside 0...255, formatted as it is. A colour that
// is not a number at all is written as opaque white.
QString hexString(const RGBColor& color);

// Reads "RRGGBB" or "AARRGGBB", with or without "#" and surrounding blanks (every
// character that is not a letter or digit is trimmed from both ends). Never fails: other
// lengths give opaque black, and scanning stops at the first character that is not a hex digit.
RGBColor colorFromHex(QStringView hex);

}  // namespace wendlow
