/*
 * Checks small pieces of the switcher's look on their own: the text for an age, the mixing of two
 * colours, the key badge and the place of a popover. Most cases sit in tables of inputs and
 * expected values, chosen at the points where the result changes. The functions get their inputs
 * as arguments, apart from one call that leaves out the current time.
 */
#include "views/common/KeyBadge.h"
#include "views/common/PopoverPlacement.h"
#include "views/common/QtColor.h"
#include "views/common/RelativeTimeText.h"

#include "support/TestEnvironment.h"

namespace wendlow {
namespace WENDLOW_UNIT {

class SwitcherBlocksTest : public test::WendlowTest {};

TEST_F(SwitcherBlocksTest, RelativeTimeText) {
    const QDateTime now = QDateTime::fromString("2025-03-01T12:00:00Z", Qt::ISODate);
    struct Case {
        qint64 seconds;
        const char* text;
    } cases[] = {
        {-30, "just now"},    {0, "just now"},       {59, "just now"},    {60, "1 min ago"},
        {300, "5 min ago"},   {3599, "59 min ago"},  {3600, "1 h ago"},   {86399, "23 h ago"},
        {86400, "1 d ago"},   {10 * 86400 + 5, "10 d ago"},
    };
    for (const Case& c : cases) EXPECT_EQ(relativeTimeText(now.addSecs(-c.seconds), now), c.text) << c.seconds;
    // 59.9 seconds truncate to 59.
    EXPECT_EQ(relativeTimeText(now.addMSecs(-59900), now), "just now");
    // Without a second argument the age is measured against the test environment's clock.
    EXPECT_EQ(relativeTimeText(env().clock().now().addSecs(-120)), "2 min ago");
}

TEST_F(SwitcherBlocksTest, BlendColors) {
    const QColor a = QColor::fromRgbF(1, 0, 0, 0.5);
    const QColor b = QColor::fromRgbF(0, 0, 1, 1);
    struct Case {
        double t;
        float r, g, blue;
    } cases[] = {{0, 1, 0, 0}, {1, 0, 0, 1}, {0.25, 0.75f, 0, 0.25f}, {1.5, -0.5f, 0, 1.5f}};  // t is not clamped
    for (const Case& c : cases) {
        const QColor m = blendColors(a, b, c.t);
        EXPECT_NEAR(m.redF(), c.r, 1e-4);
        EXPECT_NEAR(m.greenF(), c.g, 1e-4);
        EXPECT_NEAR(m.blueF(), c.blue, 1e-4);
        // The first colour is half transparent, yet the blend is opaque even at t = 0: alpha is
        // not mixed.
        EXPECT_EQ(m.alphaF(), 1.0f);
    }
    // Another colour model is converted; a colour that is not valid counts as the system grey.
    EXPECT_NEAR(blendColors(QColor::fromHsvF(0, 0, 1), Qt::black, 0.5).redF(), 0.5, 1e-3);
    // Both ends are the same grey, so the result does not depend on t.
    EXPECT_NEAR(blendColors(QColor(), QColor(), 0.3).redF(), 142 / 255.0, 1e-3);
}

TEST_F(SwitcherBlocksTest, KeyBadgeLook) {
    const KeyBadge dark("⌘↩", true);
    const KeyBadge light("Esc", false);
    EXPECT_EQ(dark.textColor(), QColor::fromRgbF(1, 1, 1, 0.38f));
    EXPECT_EQ(light.textColor(), QColor::fromRgbF(0, 0, 0, 0.38f));
    EXPECT_EQ(dark.font().pixelSize(), 10);
    EXPECT_EQ(dark.font().weight(), QFont::Medium);
    EXPECT_GT(light.sizeHint().width(), 0);
}

TEST_F(SwitcherBlocksTest, PopoverPlacement) {
    const QRectF work(0, 25, 1440, 875);  // under a 25-point top bar
    const QSizeF popup(300, 400);
    struct Case {
        const char* name;
        QRectF anchor;
        QPointF position;
    } cases[] = {
        {"below, centred", {600, 0, 40, 24}, {470, 28}},
        {"above when there is no room below", {600, 800, 40, 20}, {470, 396}},
        {"clamped at the right edge", {1420, 0, 20, 24}, {1140, 28}},
        {"clamped at the left edge", {0, 100, 20, 20}, {0, 124}},
        {"above, lower down", {600, 520, 40, 20}, {470, 116}},
    };
    for (const Case& c : cases) EXPECT_EQ(popoverPosition(c.anchor, popup, work), c.position) << c.name;
    // A popup larger than the work area keeps its top-left corner on the work area's.
    EXPECT_EQ(popoverPosition({600, 0, 40, 24}, {2000, 1000}, work), QPointF(0, 25));
}

}  // namespace
}  // namespace wendlow
