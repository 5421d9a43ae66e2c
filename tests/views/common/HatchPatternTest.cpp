/*
 * Checks the line set HatchPattern::lines returns for a size and spacing, as plain geometry with
 * no painting.
 */
#include "views/common/HatchPattern.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using wendlow::HatchPattern;

TEST(HatchPattern, LinesRiseAt45DegreesAcrossTheWholeFrame) {
    const QList<QLineF> lines = HatchPattern::lines(QSizeF(30, 40), 10);
    // x = -40, -30, ..., 60 (below w + h = 70)
    ASSERT_EQ(lines.size(), 11);
    const double d = 50;  // the diagonal of 30 × 40
    // Lines start on the bottom edge, y = 40, and end at y = -10, past the top.
    EXPECT_EQ(lines.first(), QLineF(-40, 40, -40 + d, 40 - d));
    EXPECT_EQ(lines.last(), QLineF(60, 40, 60 + d, 40 - d));
}

TEST(HatchPattern, ASpacingThatIsNotPositiveDrawsNothing) {
    // NaN is neither above nor below zero, so a check for spacing <= 0 alone would miss it.
    for (const double spacing : {0.0, -4.0, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_TRUE(HatchPattern::lines(QSizeF(30, 40), spacing).isEmpty()) << spacing;
}
