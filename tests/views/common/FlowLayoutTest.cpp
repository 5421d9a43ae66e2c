/*
 * Checks how children are broken into rows and placed. The first test feeds lists of sizes to the
 * bare arithmetic of FlowLayout::arrange; the second puts real widgets in a layout, where the
 * offset of the rectangle and hidden children count too.
 */
#include "views/common/FlowLayout.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace wendlow;

namespace WENDLOW_UNIT {

// No width means no limit. The expected size is the box around all rows, which can be wider than
// the limit when a child is.
struct Case {
    const char* name;
    QList<QSize> sizes;
    std::optional<int> width;
    QSize size;
    QList<QPoint> positions;
};

TEST(FlowLayoutTest, RowBreaking) {
    const Case cases[] = {
        {"empty", {}, 100, {0, 0}, {}},
        {"unlimited width keeps one row", {{50, 10}, {50, 20}, {50, 10}}, std::nullopt, {170, 20}, {{0, 0}, {60, 0}, {120, 0}}},
        {"breaks when the next child overflows", {{40, 10}, {40, 20}, {40, 10}}, 100, {90, 40}, {{0, 0}, {50, 0}, {0, 30}}},
        {"exact fit stays on the row", {{45, 10}, {45, 10}}, 100, {100, 10}, {{0, 0}, {55, 0}}},
        {"oversize first child has no empty row above", {{150, 10}, {20, 10}}, 100, {150, 30}, {{0, 0}, {0, 20}}},
        {"oversize later child sits alone", {{20, 10}, {150, 12}, {20, 10}}, 100, {150, 52}, {{0, 0}, {0, 20}, {0, 42}}},
        {"zero width still puts one child per row", {{10, 10}, {10, 10}}, 0, {10, 30}, {{0, 0}, {0, 20}}},
    };
    for (const Case& c : cases) {
        // The spacing of 10 applies between children and between rows. In the third case 40 + 10 +
        // 40 = 90 fits in 100 but another 10 + 40 does not, so the last child goes to y = 20 + 10
        // = 30.
        const FlowLayout::Arrangement a = FlowLayout::arrange(c.sizes, c.width, 10);
        EXPECT_EQ(a.size, c.size) << c.name;
        EXPECT_EQ(a.positions, c.positions) << c.name;
    }
}

TEST(FlowLayoutTest, PlacesWidgetsAndAnswersHeightForWidth) {
    QWidget host;
    auto* layout = new FlowLayout(6, &host);
    QList<QWidget*> children;
    for (int i = 0; i < 4; ++i) {
        auto* child = new QWidget(&host);
        child->setFixedSize(30, 20);
        layout->addWidget(child);
        children << child;
    }
    EXPECT_EQ(layout->sizeHint(), QSize(4 * 30 + 3 * 6, 20));  // no trailing spacing
    EXPECT_TRUE(layout->hasHeightForWidth());
    // Two children take 30 + 6 + 30 = 66 of the 70, so four make two rows: 20 + 6 + 20 = 46.
    EXPECT_EQ(layout->heightForWidth(70), 46);
    layout->setGeometry(QRect(5, 7, 70, 100));
    EXPECT_EQ(children[0]->geometry(), QRect(5, 7, 30, 20));
    // Positions include the rectangle's corner: 5 + 30 + 6 = 41 across, and 7 + 20 + 6 = 33 down
    // for the next row.
    EXPECT_EQ(children[1]->geometry(), QRect(41, 7, 30, 20));
    EXPECT_EQ(children[2]->geometry(), QRect(5, 33, 30, 20));
    // A hidden child takes no place.
    children[1]->hide();
    layout->setGeometry(QRect(0, 0, 70, 100));
    // The third child moves up into the second place, at 30 + 6 = 36, with no double spacing left
    // by the hidden one.
    EXPECT_EQ(children[2]->geometry().topLeft(), QPoint(36, 0));
}

}  // namespace
