/*
 * Checks that the card strip is cut to a width that ends after a whole card, first as plain
 * arithmetic and then in a laid-out section at two widths.
 */
#include "views/windowsettings/GridDesignSection.h"

#include "support/TestEnvironment.h"
#include "views/common/PanelScrollBars.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace wendlow {
namespace WENDLOW_UNIT {

class GridDesignSectionTest : public test::WendlowTest {};

TEST_F(GridDesignSectionTest, TheStripShowsWholeCardsOnly) {
    // Cards 104 wide and 10 apart inside 2 of padding each side.
    for (const auto& [available, cards] : QList<std::pair<int, int>>{{50, 1}, {108, 1}, {221, 1}, {222, 2}, {410, 3}, {1000, 8}}) {
        // Two cards need 2 * 104 + 10 + 4 = 222, so 221 still gives one. With 50 available the
        // answer is 108: one card is the least, even where it does not fit.
        EXPECT_EQ(GridDesignSection::wholeCardsWidth(available), cards * 104 + (cards - 1) * 10 + 4) << available;
    }

    for (int width : {420, 640}) {
        SCOPED_TRACE(width);
        QWidget host;
        auto* column = new QVBoxLayout(&host);
        column->setContentsMargins(0, 0, 0, 0);
        auto* section = new GridDesignSection;
        column->addWidget(section);
        host.resize(width, 700);
        host.show();
        // The layout has to run before the widths below mean anything.
        QCoreApplication::processEvents();
        QScrollArea* strip = section->cardStrip();
        const int shown = strip->viewport()->width();
        EXPECT_EQ(shown, GridDesignSection::wholeCardsWidth(strip->parentWidget()->width()));
        EXPECT_LE(shown, strip->parentWidget()->width());
        QScrollBar* bar = strip->horizontalScrollBar();
        // Nine cards would need 9 * 104 + 8 * 10 + 4 = 1020, more than either width tried.
        EXPECT_TRUE(bar->isVisible()) << "nine cards never fit";
        EXPECT_EQ(bar->height(), PanelScrollBars::thickness);
    }
}

}  // namespace WENDLOW_UNIT
}  // namespace wendlow
