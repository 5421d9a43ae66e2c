#include "services/windowlayout/GridToolbarRules.h"

#include <gtest/gtest.h>

namespace wendlow::test {
namespace WENDLOW_UNIT {

WindowGridLayout layout(const QString& id, int cells, QMap<int, QStringList> apps = {}) {
    WindowGridLayout l;
    l.id = id;
    l.title = id;
    for (int i = 0; i < cells; ++i) l.cells.append(QRectF(double(i) / cells, 0, 1.0 / cells, 1));
    l.apps = std::move(apps);
    return l;
}

TEST(GridToolbarRulesTest, PopupListsOwnLayoutsBeforeBuiltInsInStoredOrder) {
    const QList<WindowGridLayout> stored = {layout("builtin.halves", 2), layout("A", 1), layout("builtin.thirds", 3),
                                            layout("B", 2)};
    QStringList ids;
    for (const WindowGridLayout& l : allLayoutsPopupOrder(stored)) ids.append(l.id);
    EXPECT_EQ(ids, (QStringList{"A", "B", "builtin.halves", "builtin.thirds"}));
}

TEST(GridToolbarRulesTest, PopupFrame) {
    const QRectF visible(0, 25, 1600, 975);
    struct Case {
        QRectF anchor;
        int count;
        QRectF expected;
    };
    const Case cases[] = {
        // Seven layouts: 384 high, centred on the button, bottom 10 above it.
        {{782, 900, 36, 40}, 7, {650, 900 - 10 - 384, 300, 384}},
        // Eight or more: 420, the list scrolls.
        {{782, 900, 36, 40}, 8, {650, 900 - 10 - 420, 300, 420}},
        {{782, 900, 36, 40}, 30, {650, 900 - 10 - 420, 300, 420}},
        // Near the right edge: its right edge stays 8 inside.
        {{1580, 900, 36, 40}, 1, {1600 - 8 - 300, 900 - 10 - 108, 300, 108}},
        // Near the left edge: its left edge stays 8 inside.
        {{2, 900, 36, 40}, 2, {8, 900 - 10 - 154, 300, 154}},
    };
    for (const Case& c : cases) EXPECT_EQ(allLayoutsPopupFrame(c.anchor, c.count, visible), c.expected) << c.count;
    // A work area narrower than the popup: the left limit wins.
    EXPECT_EQ(allLayoutsPopupFrame({100, 500, 36, 40}, 1, {0, 0, 200, 600}).left(), 8);
    // Without a screen the frame is worked out against a zero rectangle.
    EXPECT_EQ(allLayoutsPopupFrame({100, 500, 36, 40}, 1, {}).left(), 8);
}

TEST(GridToolbarRulesTest, DetailText) {
    struct Case {
        WindowGridLayout layout;
        QString expected;
    };
    const Case cases[] = {
        {layout("one", 1), "1 cell"},
        {layout("four", 4), "4 cells"},
        {layout("oneApp", 1, {{0, {"org.example.a"}}}), "1 cell · 1 app"},
        {layout("sameApp", 2, {{0, {"org.example.a"}}, {1, {"org.example.a"}}}), "2 cells · 1 app"},
        {layout("twoApps", 4, {{0, {"org.example.a"}}, {2, {"org.example.b", "org.example.a"}}}), "4 cells · 2 apps"},
        // Empty lists and missing cells do not count.
        {layout("empty", 2, {{0, {}}, {1, {""}}, {5, {"org.example.c"}}}), "2 cells"},
    };
    for (const Case& c : cases) EXPECT_EQ(layoutDetailText(c.layout), c.expected) << c.layout.id.toStdString();
}

TEST(GridToolbarRulesTest, DeleteQuestion) {
    EXPECT_EQ(layoutDeleteQuestion("Halves", 0), "Delete \"Halves\"? · its grid and app assignments are removed");
    EXPECT_EQ(layoutDeleteQuestion("Halves", 1), "Delete \"Halves\"? · Used on 1 Space · its grid and app assignments are removed");
    EXPECT_EQ(layoutDeleteQuestion("Work", 3), "Delete \"Work\"? · Used on 3 Spaces · its grid and app assignments are removed");
}

TEST(GridToolbarRulesTest, GapRoundsHalvesAwayFromZero) {
    const std::pair<double, double> cases[] = {{7.5, 8}, {7.49, 7}, {8.5, 9}, {0.5, 1}, {-0.5, -1}, {0, 0}, {32, 32}};
    for (auto [value, expected] : cases) EXPECT_EQ(roundedGap(value), expected) << value;
}

TEST(GridToolbarRulesTest, SpotlightIsTheTargetInScreenSpaceGrownBySix) {
    const QRectF screen(1600, 0, 1600, 1000);
    EXPECT_EQ(tourSpotlightRect({1700, 900, 80, 34}, screen), QRectF(94, 894, 92, 46));
    // A target at the screen's top-left corner starts at (-6, -6).
    EXPECT_EQ(tourSpotlightRect({1600, 0, 10, 10}, screen).topLeft(), QPointF(-6, -6));
}

TEST(GridToolbarRulesTest, CardStandsAboveItsTargetInsideThePanel) {
    struct Case {
        QRectF spot;
        double centre;
        double nub;
    };
    const Case cases[] = {
        {{700, 900, 100, 40}, 750, 0},     // room on both sides: centred on the target
        {{0, 900, 40, 40}, 164, -122},     // at the left edge: 14 inside, the nub shifts at most 122
        {{100, 900, 40, 40}, 164, -44},    // near the left edge: the nub reaches the target
        {{1560, 900, 40, 40}, 1436, 122},  // at the right edge
    };
    for (const Case& c : cases) {
        const TourCardPlacement p = tourCardPlacement(c.spot, 1600);
        EXPECT_EQ(p.frame.center().x(), c.centre) << c.spot.x();
        EXPECT_EQ(p.nubOffset, c.nub) << c.spot.x();
        EXPECT_EQ(p.frame.size(), QSizeF(300, 220));
        // Its bottom (the nub's tip) 4 above the spotlight.
        EXPECT_EQ(p.frame.bottom(), c.spot.top() - 4);
    }
}

}  // namespace
}  // namespace wendlow::test
