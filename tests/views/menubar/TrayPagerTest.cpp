/*
 * Checks how TrayPager lays out Spaces as a grid of cells in a square tray icon, and what it
 * paints and writes as a tooltip. A pager is built from a list of Spaces and an icon side in
 * pixels, and its results are then read back. The table test covers the geometry; the second test
 * samples pixels at cell centres taken from that same geometry.
 */
#include "views/menubar/TrayPager.h"

#include "support/Printers.h"

#include <QColor>
#include <gtest/gtest.h>

using namespace wendlow;

namespace WENDLOW_UNIT {

// Names count from 1 while current counts from 0. The red part repeats every ten Spaces, so it
// stays between 0 and 0.9 for larger counts.
QList<TrayPager::Space> spaces(int count, int current) {
    QList<TrayPager::Space> list;
    for (int i = 0; i < count; ++i)
        list.append({QStringLiteral("Space %1").arg(i + 1), RGBColor{0.1 * (i % 10), 0.5, 0.9, 1}, i == current});
    return list;
}

// The cells fit the icon with whole-pixel edges and a gap between them, at least 4 px wide
// so a 16 px tray still shows each one; the current Space is always among them.
TEST(TrayPagerTest, CellsForEachNumberOfSpacesAndTraySize) {
    // 12 Spaces still give 9 cells, the last with a negative space index. With Space 11 current,
    // the layout has to keep a cell for it although it lies past the ninth.
    const struct {
        int count;
        int current;
        int side;
        int cells;
        int columns;
        bool more;
    } cases[] = {
        {1, 0, 16, 1, 1, false},  {1, 0, 24, 1, 1, false},  {4, 2, 16, 4, 2, false},  {4, 2, 24, 4, 2, false},
        {9, 8, 16, 9, 3, false},  {9, 8, 24, 9, 3, false},  {12, 0, 16, 9, 3, true},  {12, 11, 24, 9, 3, true},
    };
    for (const auto& c : cases) {
        const TrayPager pager(spaces(c.count, c.current), c.side);
        const std::string what = QStringLiteral("%1 Spaces at %2 px").arg(c.count).arg(c.side).toStdString();
        // Ends the test on a wrong count, since constLast() below must not run on an empty list.
        ASSERT_EQ(pager.cells().size(), c.cells) << what;
        EXPECT_EQ(pager.columns(), c.columns) << what;
        EXPECT_EQ(pager.hasMore(), c.more) << what;
        int current = 0;
        QRectF bounds;
        for (qsizetype i = 0; i < pager.cells().size(); ++i) {
            const TrayPager::Cell& cell = pager.cells()[i];
            EXPECT_GE(cell.rect.width(), 4) << what;
            EXPECT_EQ(cell.rect.width(), cell.rect.height()) << what;
            EXPECT_EQ(cell.rect.toRect(), cell.rect) << what;  // whole pixels
            EXPECT_TRUE(QRectF(0, 0, c.side, c.side).contains(cell.rect)) << what;
            for (qsizetype j = 0; j < i; ++j)
                EXPECT_FALSE(cell.rect.intersects(pager.cells()[j].rect)) << what;
            if (cell.current) {
                ++current;
                EXPECT_EQ(cell.space, c.current) << what;
            }
            bounds = bounds.united(cell.rect);
        }
        EXPECT_EQ(current, 1) << what;
        EXPECT_EQ(pager.cells().constLast().space < 0, c.more) << what;
        // Centred: the margins on opposite sides differ by a pixel at most.
        EXPECT_LE(std::abs(bounds.left() - (c.side - bounds.right())), 1) << what;
        EXPECT_LE(std::abs(bounds.top() - (c.side - bounds.bottom())), 1) << what;
    }
}

TEST(TrayPagerTest, TheCurrentCellIsFilledInItsColourAndTheTooltipNamesEverySpace) {
    QList<TrayPager::Space> list = spaces(4, 1);
    list[1].color = RGBColor{1, 0, 0, 1};
    const TrayPager pager(list, 16);
    // At scale 1.0 one image pixel is one icon pixel, so cell centres can be used directly as
    // pixel positions.
    const QImage image = pager.draw(1.0);
    ASSERT_EQ(image.size(), QSize(16, 16));
    const QPoint middle = pager.cells()[1].rect.center().toPoint();
    EXPECT_EQ(image.pixelColor(middle).rgb(), QColor(Qt::red).rgb());
    EXPECT_EQ(image.pixelColor(pager.cells()[0].rect.center().toPoint()).alpha(), 0);  // others are outlines
    EXPECT_EQ(pager.toolTip(), "○ Space 1\n● Space 2\n○ Space 3\n○ Space 4");
}

}  // namespace WENDLOW_UNIT
