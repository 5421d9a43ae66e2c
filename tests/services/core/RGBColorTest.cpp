/*
 * Pins the conversion between RGBColor, whose channels are doubles with 1.0 as full strength, and
 * its hex text. Reading accepts six digits, or eight with alpha first; writing rounds each channel
 * to a whole step of 255 and leaves alpha out. The last test sends the palette colours through
 * both directions.
 */
#include "services/core/RGBColor.h"

#include "services/core/SpaceColorPalette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using wendlow::colorFromHex;
using wendlow::hexString;
using wendlow::RGBColor;

TEST(RGBColor, ReadsHexTextInItsAcceptedForms) {
    const RGBColor accent{0x5B / 255.0, 0x4F / 255.0, 0xD9 / 255.0, 1.0};
    const RGBColor black{0, 0, 0, 1};
    struct Case {
        const char16_t* text;
        RGBColor expected;
    };
    // The length is judged before the digits: "12GG56" has six characters and passes, then yields
    // only 0x12, which lands in the lowest byte, blue. A "#" is stripped from either end.
    const Case cases[] = {
        {u"5B4FD9", accent},
        {u"#5B4FD9", accent},
        {u"  #5B4FD9 \n", accent},
        {u"5b4fd9", accent},
        {u"80FF0000", {1, 0, 0, 128 / 255.0}},  // alpha first
        {u"FFF", black},                        // any other length is opaque black
        {u"", black},
        {u"#", black},
        {u"12GG56", {0, 0, 0x12 / 255.0, 1}},   // scanning stops at the first non-hex digit
        {u"#FFFFFF#", {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(colorFromHex(text), c.expected);
    }
}

TEST(RGBColor, WritesHexRoundingHalvesAwayFromZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        RGBColor color;
        const char* expected;
    };
    // Channels are not clamped: 1.2 × 255 = 306 = 0x132, which takes three digits and makes the
    // text one character longer.
    const Case cases[] = {
        {{0.7, 0, 0, 1}, "#B30000"},    // 178.5 rounds up to 179
        {{0.7, 0, 0, 0.5}, "#B30000"},  // alpha is dropped
        {{0x5B / 255.0, 0x4F / 255.0, 0xD9 / 255.0, 1}, "#5B4FD9"},
        {{1.2, 0, 1, 1}, "#13200FF"},   // extended range is written as it is
        {{nan, 0, 0, 1}, "#FFFFFF"},    // not a colour at all: white
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(hexString(c.color), QString::fromLatin1(c.expected));
    }
}

TEST(RGBColor, PaletteColoursSurviveTheTextRoundTripToTheNearestStep) {
    for (const wendlow::SpaceColor& entry : wendlow::spaceColorPalette) {
        SCOPED_TRACE(entry.name);
        const RGBColor back = colorFromHex(hexString(entry.color()));
        // Rounding moves a channel by at most half a step, 0.5 / 255 or about 0.002.
        EXPECT_NEAR(back.r, entry.red, 0.5 / 255.0);
        EXPECT_NEAR(back.g, entry.green, 0.5 / 255.0);
        EXPECT_NEAR(back.b, entry.blue, 0.5 / 255.0);
    }
}
