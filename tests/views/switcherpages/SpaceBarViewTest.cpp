/*
 * Checks that the number on a Space's tile stands out from the tile in light and dark mode. For
 * white, black and 18 palette colours it rebuilds the tile's colour from the style, layer by
 * layer, and compares it with the ink.
 */
#include "views/switcherpages/SpaceBarView.h"

#include "support/TestEnvironment.h"
#include "views/common/QtColor.h"
#include "views/switcher/SwitcherTheme.h"

namespace wendlow {
namespace WENDLOW_UNIT {

class SpaceBarViewTest : public test::WendlowTest {};

TEST_F(SpaceBarViewTest, TileNumbersReadInEveryState) {
    QList<QColor> colors{Qt::white, Qt::black};
    for (int i = 0; i < 18; ++i) colors.append(paletteColor(i));
    for (bool dark : {false, true}) {
        const QColor bar = grey(dark ? 0.12 : 0.95);
        for (const QColor& space : colors) {
            for (const auto& [current, highlighted, hovered] :
                 QList<std::tuple<bool, bool, bool>>{{false, false, false}, {false, false, true}, {true, false, false},
                                                     {false, true, false}}) {
                SCOPED_TRACE(testing::Message() << (dark ? "dark " : "light ") << space.name().toStdString()
                                                << " current " << current << " highlighted " << highlighted
                                                << " hovered " << hovered);
                const SpaceBarView::TileStyle style = SpaceBarView::tileStyle(current, highlighted, hovered, dark, space);
                // The layers go on from the bottom up, because each one blends with the result
                // below it: the Space's colour over the bar, the white gradient, then the tint if
                // there is one.
                QColor tile = composite(QColor(space.red(), space.green(), space.blue(), int(style.fillOpacity * 255)), bar);
                // Half the top opacity stands for the gradient as a whole.
                tile = composite(QColor::fromRgbF(1, 1, 1, float(style.gradientTopOpacity / 2)), tile);
                if (style.tint) tile = composite(*style.tint, tile);
                const QColor ink = SpaceBarView::numberColor(style, dark, space);
                EXPECT_GE(contrastRatio(composite(ink, tile), tile), 4.45);
            }
        }
    }
}

}  // namespace WENDLOW_UNIT
}  // namespace wendlow
