#include "views/tiling/WindowSlotArtwork.h"

#include "services/windowlayout/ArrangeDesktop.h"
#include "services/windowlayout/GridGeometry.h"

namespace wendlow {
namespace WENDLOW_UNIT {

class WindowSlotArtworkTest : public test::ArrangeTest {};

TEST_F(WindowSlotArtworkTest, EveryCellStaysSeeThroughAndOnlyTheHoveredOneIsLit) {
    tiling().start();
    tiling().setGap(0);
    WindowGridLayout layout = tiling().currentLayout();
    layout.cells = {QRectF(0, 0, 0.5, 0.5), QRectF(0.5, 0, 0.5, 0.5), QRectF(0, 0.5, 0.5, 0.5), QRectF(0.5, 0.5, 0.5, 0.5)};
    tiling().applySpaceGrid(std::nullopt);
    tiling().openGrid(layout);
    ASSERT_EQ(tiling().openGridLayout()->cells.size(), 4);

    WindowSlotArtwork artwork;
    artwork.resize(800, 600);
    for (const std::optional<int> hovered : {std::optional<int>(), std::optional<int>(2)}) {
        SCOPED_TRACE(hovered.value_or(-1));
        artwork.setHovered(hovered);
        QImage drawn(artwork.size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        artwork.render(&drawn, QPoint(), QRegion(), {});
        for (int i = 0; i < 4; ++i) {
            const QRectF cell = gridCellFrame(tiling().openGridLayout()->cells[i], QRectF(artwork.rect()), 0);
            // Away from the border, the number and the hint: only the faint (or lit) tint.
            const QColor inside = drawn.pixelColor((cell.topLeft() + QPointF(40, 40)).toPoint());
            EXPECT_LT(inside.alpha(), hovered == i ? 80 : 20) << "cell " << i + 1;
        }
    }
    tiling().closeGrid(false);
}

}  // namespace
}  // namespace wendlow
