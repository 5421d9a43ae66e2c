/*
 * Checks the height of the popover that offers Spaces to duplicate into, which grows with its
 * headers and rows up to a limit, and the title given to each Space.
 */
#include "views/automations/DuplicateTargets.h"

#include <gtest/gtest.h>

using namespace wendlow;

namespace WENDLOW_UNIT {

TEST(DuplicateTargetsTest, DuplicateTargetTitlesAndThePopoverHeight) {
    auto group = [](int spaces) {
        DuplicateDisplayGroup g;
        for (int i = 0; i < spaces; ++i) g.spaces.append({qint64(i), i + 1, "S", false, QColor()});
        return g;
    };
    // Each display adds a header of 24 and each Space a row of 24, capped at 300. Displays with 3
    // and 2 Spaces give 48 + 120 = 168, while 6 and 6 would give 24 × 14 = 336 and are cut to 300.
    const struct {
        QList<int> spacesPerDisplay;
        double height;
    } cases[] = {{{}, 0}, {{1}, 48}, {{3, 2}, 24 * 2 + 24 * 5}, {{6, 6}, 300}, {{20}, 300}};
    for (const auto& c : cases) {
        QList<DuplicateDisplayGroup> groups;
        for (int n : c.spacesPerDisplay) groups.append(group(n));
        EXPECT_EQ(duplicatePopoverHeight(groups), c.height);
    }
    // The number in the title is the Space's index, 2, and not its id, 7.
    EXPECT_EQ(duplicateTargetTitle({7, 2, "Mail", false, QColor()}), "(2) Mail");
}

}  // namespace
