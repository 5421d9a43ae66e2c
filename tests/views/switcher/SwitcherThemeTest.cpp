#include "views/switcher/SwitcherTheme.h"

#include <gtest/gtest.h>

#include <climits>

using namespace wendlow;

TEST(SwitcherThemeTest, PaletteColorWrapsAndIgnoresSign) {
    struct Case {
        int index;
        int same;
    };
    const Case cases[] = {{3, 21}, {-3, 3}, {17, -17}, {18, 0}, {INT_MIN, INT_MIN % 18 * -1}};
    for (const Case& c : cases) EXPECT_EQ(paletteColor(c.index), paletteColor(c.same)) << c.index;
    EXPECT_EQ(paletteColor(0), QColor::fromRgbF(0.55f, 0.45f, 0.70f));  // Purple, opaque
    EXPECT_EQ(paletteColor(0).alphaF(), 1.0f);
    EXPECT_NE(paletteColor(0), paletteColor(1));
}

TEST(SwitcherThemeTest, RolesFollowTheAppearance) {
    const SwitcherTheme dark{true};
    const SwitcherTheme light{false};
    EXPECT_EQ(dark.textPrimary(), QColor(Qt::white));
    EXPECT_NEAR(dark.textSecondary().alphaF(), 0.5, 0.01);
    EXPECT_NEAR(light.textSecondary().redF(), 0.42, 0.01);
    EXPECT_EQ(light.textSecondary().alphaF(), 1.0f);
    EXPECT_NEAR(light.stroke().alphaF(), 0.14, 0.01);
    EXPECT_EQ(light.stroke().red(), 0);
    EXPECT_NEAR(dark.background().blueF(), 0.12, 0.01);
}
