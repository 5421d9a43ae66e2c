/*
 * Checks three decisions about arranged windows: which window goes to which cell, whether frames
 * count as agreeing, and which variant comes next. The tests call static functions with plain
 * rectangles and ids, so they need no desktop. Plans and variants are both keyed by cell, a plan
 * holding window indexes and a variant window ids.
 */
#include "services/arrangement/ArrangementCheck.h"

#include <gtest/gtest.h>

using namespace wendlow;
using W = ArrangementCheck::RepairWindow;
using Plan = ArrangementCheck::Plan;

namespace WENDLOW_UNIT {
const QRectF kArea(0, 0, 2000, 1200);
const QList<QRectF> kThree{{0, 0, 1000, 1200}, {1000, 0, 1000, 600}, {1000, 600, 1000, 600}};

TEST(ArrangementCheck, AssignWindows) {
    // In the second case window 0 covers 560 of cell 1's 600 points of height and window 1 all of
    // them, so window 1 keeps the cell and window 0 goes to cell 2.
    const struct {
        const char* name;
        QList<W> windows;
        QList<QRectF> cells;
        QMap<int, QStringList> apps;
        // Cell index to window index: {{0, 1}, {2, 0}} puts window 1 in cell 0 and window 0 in
        // cell 2. Cells without a window and windows without a cell are left out.
        Plan plan;
    } cases[] = {
        {"a window filling cell 2 keeps it though its app is named for cell 0",
         {{kThree[2], "a"}, {QRectF(100, 100, 500, 500), "b"}}, kThree, {{0, {"a"}}}, {{0, 1}, {2, 0}}},
        {"of two windows fitting cell 1 the better keeps it",
         {{QRectF(1000, 0, 1000, 560), "a"}, {kThree[1], "b"}}, kThree, {}, {{1, 1}, {2, 0}}},
        {"an app listed for cell 1 does not pull a window centred in cell 0",
         {{QRectF(500, 500, 600, 100), "a"}}, kThree, {{1, {"a"}}}, {{0, 0}}},
        {"a listed app goes first among candidates",
         {{QRectF(700, 300, 600, 200), "x"}, {QRectF(700, 300, 600, 200), "a"}}, kThree, {{1, {"a"}}},
         {{0, 0}, {1, 1}}},
        {"four windows and three cells",
         {{kThree[0], ""}, {kThree[1], ""}, {kThree[2], ""}, {QRectF(0, 0, 10, 10), ""}}, kThree, {},
         {{0, 0}, {1, 1}, {2, 2}}},
        {"two windows and five cells, listed by cell",
         {{QRectF(1500, 0, 500, 1200), ""}, {QRectF(0, 0, 400, 1200), ""}},
         {{0, 0, 400, 1200}, {400, 0, 400, 1200}, {800, 0, 400, 1200}, {1200, 0, 400, 1200}, {1600, 0, 400, 1200}},
         {}, {{0, 1}, {4, 0}}},
        {"no windows", {}, kThree, {}, {}},
        {"no cells", {{kThree[0], ""}}, {}, {}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ArrangementCheck::assignWindows(c.windows, c.cells, c.apps, kArea), c.plan) << c.name;

    // The rest goes by least cost, with the caller's extra cost by (window, cell).
    const QList<W> far{{QRectF(-3000, 0, 10, 10), ""}, {QRectF(-3000, 0, 10, 10), ""}};
    const QList<QRectF> two{{0, 0, 1000, 1200}, {1000, 0, 1000, 1200}};
    // Both windows have the same frame, so only this cost can tell which of them gets cell 0.
    const ArrangementCheck::ExtraCost preferSecondInFirst = [](int window, int cell) {
        return window == 1 && cell == 0 ? -1.0 : 0.0;
    };
    EXPECT_EQ(ArrangementCheck::assignWindows(far, two, {}, kArea, preferSecondInFirst), (Plan{{0, 1}, {1, 0}}));
    const QList<W> one{{QRectF(-3000, 0, 10, 10), ""}};
    // The window lies to the left of both cells, nearer to cell 0; a cost of 1 outweighs that
    // shorter distance.
    const ArrangementCheck::ExtraCost avoidFirst = [](int, int cell) { return cell == 0 ? 1.0 : 0.0; };
    EXPECT_EQ(ArrangementCheck::assignWindows(one, two, {}, kArea, avoidFirst), (Plan{{1, 0}}));
    EXPECT_EQ(ArrangementCheck::assignWindows(one, two, {}, kArea), (Plan{{0, 0}}));
}

TEST(ArrangementCheck, FramesAgree) {
    EXPECT_FALSE(ArrangementCheck::allFramesAgree({}));
    const QRectF small(0, 0, 100, 100), large(0, 0, 1000, 1000);
    // The same shift of 13 points leaves an IoU of 8700 / 11300 = 0.77 here, but 987 / 1013 = 0.97
    // for the large frame below.
    EXPECT_FALSE(ArrangementCheck::allFramesAgree({{small, small.translated(13, 0)}}));
    EXPECT_TRUE(ArrangementCheck::allFramesAgree({{large, large.translated(13, 0)}}));
    EXPECT_TRUE(ArrangementCheck::allFramesAgree({{QRectF(0, 0, 20, 20), QRectF(10, 10, 20, 20)}}));  // IoU 0.14
    // One pair that disagrees is enough to fail the whole list.
    EXPECT_FALSE(ArrangementCheck::allFramesAgree({{large, large}, {small, small.translated(0, 30)}}));
    EXPECT_FALSE(ArrangementCheck::framesAgree(QRectF(0, 0, 0, 0), QRectF(50, 50, 0, 0), 12, 0));
}

TEST(ArrangementCheck, NextVariant) {
    using V = ArrangementCheck::Variant;
    using Choice = ArrangementCheck::VariantChoice;
    const V a{{0, 1}, {1, 2}, {2, 3}}, b{{0, 2}, {1, 1}, {2, 3}};
    // Window id to the cell it is in now, the inverse of a variant: these windows already stand as
    // `a` has them.
    const QHash<quint32, int> atA{{1, 0}, {2, 1}, {3, 2}};
    EXPECT_FALSE(ArrangementCheck::nextVariant({}, 0, atA, {}));
    EXPECT_EQ(ArrangementCheck::nextVariant({a, b}, 0, atA, {}), (Choice{b, 1, false, true}));
    EXPECT_EQ(ArrangementCheck::nextVariant({b, a}, 3, atA, {}), (Choice{b, 0, false, true}));  // wraps
    EXPECT_EQ(ArrangementCheck::nextVariant({b, a}, -1, atA, {}), (Choice{b, 0, false, true}));
    // With no window known to be in place, even the only variant counts as a change.
    EXPECT_EQ(ArrangementCheck::nextVariant({a}, 0, {}, {}), (Choice{a, 0, false, true}));
    // Nothing differs: rotate the windows of the cells not fixed.
    EXPECT_EQ(ArrangementCheck::nextVariant({a}, 0, atA, {}), (Choice{V{{0, 2}, {1, 3}, {2, 1}}, {}, true, true}));
    // Cell 1 is fixed and keeps window 2, so only windows 1 and 3 trade places.
    EXPECT_EQ(ArrangementCheck::nextVariant({a}, 0, atA, {1}), (Choice{V{{0, 3}, {1, 2}, {2, 1}}, {}, true, true}));
    // Cell 2 alone is free, which leaves nothing to rotate: the variant comes back as it was and
    // the last flag is false.
    EXPECT_EQ(ArrangementCheck::nextVariant({a}, 0, atA, {0, 1}), (Choice{a, {}, true, false}));
}

}  // namespace
