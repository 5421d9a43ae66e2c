/*
 * Runs a table of grids through missingAppWindows, giving the app list for each cell, the cell
 * count and the visible app windows, and compares the apps still short of windows, with their
 * counts.
 */
#include "services/arrangement/MissingAppWindows.h"

#include <gtest/gtest.h>

using namespace wendlow;

namespace WENDLOW_UNIT {

using Missing = QList<QPair<QString, int>>;

// A visible window is used up by the cell that takes it: with one "safari" window for two safari
// cells, cell 0 takes it and cell 1 reports safari once. Only cells 0 to count - 1 are looked at,
// so with two cells the keys 5 and -1 add nothing.
TEST(MissingAppWindowsTest, EachCellClaimsOneWindowOfItsFirstAvailableApp) {
    const struct {
        const char* name;
        QMap<int, QStringList> apps;
        int cells;
        QStringList visible;
        Missing missing;
    } cases[] = {
        {"two cells, one window", {{0, {"safari"}}, {1, {"safari"}}}, 2, {"safari"}, {{"safari", 1}}},
        {"a fallback app satisfies the cell", {{0, {"a", "b"}}}, 1, {"b"}, {}},
        {"the first app is the one missing", {{0, {"a", "b"}}}, 1, {}, {{"a", 1}}},
        {"three cells of one app", {{0, {"term"}}, {1, {"term"}}, {2, {"term"}}}, 3, {}, {{"term", 3}}},
        {"order of first absence", {{0, {"b"}}, {1, {"a"}}, {2, {"b"}}}, 3, {}, {{"b", 2}, {"a", 1}}},
        {"cells outside the grid and empty names", {{0, {"", "x"}}, {5, {"y"}}, {-1, {"z"}}}, 2, {}, {{"x", 1}}},
        {"everything visible", {{0, {"a"}}, {1, {"b"}}}, 2, {"b", "a", "c"}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(missingAppWindows(c.apps, c.cells, c.visible), c.missing) << c.name;
}

}  // namespace
