/*
 * Checks how a set of open windows is turned into a grid of cells with the apps in each. Windows
 * that are mostly hidden, too small or outside the area drop out, nearby edges are pulled
 * together, and the area is divided along lines that no remaining window crosses. The list runs
 * from the front window to the back, which decides what hides what.
 */
#include "services/layoutmodel/LayoutInference.h"

#include <gtest/gtest.h>

using namespace wendlow;

namespace WENDLOW_UNIT {
const QRectF kArea(0, 25, 1000, 1000);
// A window from unit coordinates of kArea.
WindowSnapshot window(double x, double y, double w, double h, const QString& app = "app") {
    return {QRectF(x * 1000, 25 + y * 1000, w * 1000, h * 1000), app};
}
using Cells = QList<QRectF>;
using Apps = QMap<int, QStringList>;

TEST(LayoutInference, Cases) {
    // In the hidden case, 0.4 of the 0.5 width lies behind the front window, 80% of it; in the
    // overlap case a third is covered (0.16 of 0.49). What remains is stretched to fill the area,
    // so a lone half-width window still gives one full cell.
    const struct {
        const char* name;
        QList<WindowSnapshot> windows;
        QRectF area;
        std::optional<InferredLayout> result;
    } cases[] = {
        {"no width", {window(0, 0, 1, 1)}, QRectF(0, 0, 0, 100), std::nullopt},
        {"no windows", {}, kArea, std::nullopt},
        {"one window", {window(0, 0, 1, 1, "a")}, kArea, InferredLayout{Cells{{0, 0, 1, 1}}, Apps{{0, {"a"}}}}},
        {"side by side, the right listed first", {window(0.5, 0, 0.5, 1, "r"), window(0, 0, 0.5, 1, "l")}, kArea,
         InferredLayout{Cells{{0, 0, 0.5, 1}, {0.5, 0, 0.5, 1}}, Apps{{0, {"l"}}, {1, {"r"}}}}},
        {"edges at 0.49 and 0.51 and near the border snap",
         {window(0.02, 0.01, 0.47, 0.97, "l"), window(0.51, 0, 0.47, 1, "r")}, kArea,
         InferredLayout{Cells{{0, 0, 0.5, 1}, {0.5, 0, 0.5, 1}}, Apps{{0, {"l"}}, {1, {"r"}}}}},
        {"a mostly hidden window is ignored",
         {window(0, 0, 0.5, 1, "front"), window(0.1, 0, 0.5, 1, "hidden"), window(0.1, 0.9, 0.2, 0.1, "tiny")}, kArea,
         InferredLayout{Cells{{0, 0, 1, 1}}, Apps{{0, {"front"}}}}},
        {"a small window is ignored", {window(0, 0, 0.5, 1, "a"), window(0.6, 0.1, 0.3, 0.3, "small")}, kArea,
         InferredLayout{Cells{{0, 0, 1, 1}}, Apps{{0, {"a"}}}}},
        {"overlapping windows no line separates: one cell, the front app",
         {window(0, 0, 0.7, 0.7, "front"), window(0.3, 0.3, 0.7, 0.7, "back")}, kArea,
         InferredLayout{Cells{{0, 0, 1, 1}}, Apps{{0, {"front"}}}}},
        {"no app for an empty bundle id", {window(0, 0, 0.5, 1, ""), window(0.5, 0, 0.5, 1, "b")}, kArea,
         InferredLayout{Cells{{0, 0, 0.5, 1}, {0.5, 0, 0.5, 1}}, Apps{{1, {"b"}}}}},
        {"columns before rows", {window(0.5, 0, 0.5, 0.5, "tr"), window(0.5, 0.5, 0.5, 0.5, "br"),
                                 window(0, 0, 0.5, 1, "l")}, kArea,
         InferredLayout{Cells{{0, 0, 0.5, 1}, {0.5, 0, 0.5, 0.5}, {0.5, 0.5, 0.5, 0.5}},
                        Apps{{0, {"l"}}, {1, {"tr"}}, {2, {"br"}}}}},
        {"a window outside the area is ignored", {window(0, 0, 1, 1, "a"), window(2, 0, 1, 1, "b")}, kArea,
         InferredLayout{Cells{{0, 0, 1, 1}}, Apps{{0, {"a"}}}}},
    };
    for (const auto& c : cases) EXPECT_EQ(inferLayout(c.windows, c.area), c.result) << c.name;

}

TEST(LayoutInference, CoverageAndClustering) {
    const QRectF r(0, 0, 10, 10);
    EXPECT_DOUBLE_EQ(coveredArea(r, {}), 0);
    // Cut to r, the first covers 50 and the second 25 inside it, so the answer is 50 and not 75.
    EXPECT_DOUBLE_EQ(coveredArea(r, {QRectF(5, 0, 10, 10), QRectF(5, 5, 10, 10)}), 50);  // overlaps counted once
    EXPECT_DOUBLE_EQ(coveredArea(r, {QRectF(0, 0, 5, 5), QRectF(5, 5, 5, 5)}), 50);
    EXPECT_DOUBLE_EQ(coveredArea(r, {QRectF(20, 0, 5, 5)}), 0);

    // Neighbours are 0.02 apart all along, yet they do not chain into one group: 0.40 and 0.42
    // meet at their mean 0.41, the other two at 0.45.
    const QMap<double, double> groups = clusterEdges({0.46, 0.40, 0.44, 0.42});
    EXPECT_DOUBLE_EQ(groups.value(0.40), 0.41);
    EXPECT_DOUBLE_EQ(groups.value(0.42), 0.41);
    EXPECT_DOUBLE_EQ(groups.value(0.44), 0.45);
    EXPECT_DOUBLE_EQ(groups.value(0.46), 0.45);
    // Near a border the edges go to exactly 0 or 1 instead of their mean, which would be 0.03 for
    // the first two.
    const QMap<double, double> ends = clusterEdges({0.02, 0.04, 0.98, 0.5});
    EXPECT_EQ(ends.value(0.02), 0);
    EXPECT_EQ(ends.value(0.04), 0);
    EXPECT_EQ(ends.value(0.98), 1);
    EXPECT_EQ(ends.value(0.5), 0.5);
}

}  // namespace
