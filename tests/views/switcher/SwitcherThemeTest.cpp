/*
 * Checks the colours of the switcher and the dropdown: palette indexes fold onto a fixed range, a
 * few roles take their expected values in each appearance, and text stays readable. The
 * readability test first gathers text and fill pairings into one list, then measures each with the
 * fill flattened onto its panel and the text flattened onto that.
 */
#include "views/switcher/SwitcherTheme.h"

#include "views/common/QtColor.h"
#include "views/menubar/MenuBarColors.h"
#include "views/switcher/SwitcherPalette.h"

#include <gtest/gtest.h>

#include <climits>

using namespace wendlow;

TEST(SwitcherThemeTest, PaletteColorWrapsAndIgnoresSign) {
    struct Case {
        int index;
        int same;
    };
    // Indexes repeat after 18 and lose their sign: 21 gives 3, and -17 gives 17. INT_MIN % 18 is
    // -2, so colour 2 is expected; the remainder comes before the sign change because negating
    // INT_MIN itself overflows.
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
    // Near rather than equal, since QColor stores its channels as integers and 0.62 does not come
    // back exactly.
    EXPECT_NEAR(dark.textSecondary().alphaF(), 0.62, 0.01);
    EXPECT_NEAR(light.textSecondary().redF(), 0.33, 0.01);
    EXPECT_EQ(light.textSecondary().alphaF(), 1.0f);
    EXPECT_NEAR(light.stroke().alphaF(), 0.14, 0.01);
    EXPECT_EQ(light.stroke().red(), 0);
    EXPECT_NEAR(dark.background().blueF(), 0.12, 0.01);
}

// The switcher's and dropdown's text roles read at 4.5:1 on the panel and on the fills rows and
// fields lay under them, in light and dark.
TEST(SwitcherThemeTest, TextRolesReadOnThePanelAndItsFills) {
    for (bool dark : {false, true}) {
        const SwitcherTheme theme{dark};
        const SwitcherPalette palette{dark};
        const MenuBarColors menu = MenuBarColors::forDarkMode(dark);
        struct Pair {
            const char* what;
            QColor text, background;
        };
        QList<Pair> pairs;
        // The transparent entry stands for the bare panel. Four fills by three texts make 12
        // pairs, and the two loops below add 9 each, so 30 are measured per appearance.
        for (const QColor& fill : {QColor(Qt::transparent), theme.fieldFill(), theme.groupFill(), theme.selectedFill()}) {
            const QColor under = composite(fill, theme.background());
            for (const QColor& text : {theme.textPrimary(), theme.textSecondary(), theme.textTertiary()})
                pairs.append({"a page's text", text, under});
        }
        for (const QColor& fill : {QColor(Qt::transparent), palette.chipFill(), palette.selectionFill()}) {
            const QColor under = composite(fill, palette.panelBackground());
            for (const QColor& text : {palette.primary(), palette.secondary(), palette.tertiary()})
                pairs.append({"the switcher's text", text, under});
        }
        for (const QColor& fill : {QColor(Qt::transparent), menu.hoverBackground, menu.currentBackground}) {
            const QColor under = composite(fill, menu.background);
            for (const QColor& text : {menu.textPrimary, menu.textSecondary, menu.textTertiary})
                pairs.append({"the dropdown's text", text, under});
        }
        // Text may be translucent, as the theme's dark secondary role is at 0.62, so it is
        // flattened onto its background before the contrast is taken.
        for (const Pair& p : pairs)
            EXPECT_GE(contrastRatio(composite(p.text, p.background), p.background), 4.5)
                << p.what << (dark ? " in dark: " : " in light: ") << p.text.name(QColor::HexArgb).toStdString() << " on "
                << p.background.name().toStdString();
    }
}
