/*
 * Paints the slot artwork of an open grid into an image and measures the pixels: how faint the
 * cells' tint is, and how well the hint contrasts with what lies behind it. The artwork is given
 * no layout, so each test opens a grid through the tiling manager first, finds the cells from that
 * open layout, and closes the grid at the end.
 */
#include "views/tiling/WindowSlotArtwork.h"

#include "services/windowlayout/ArrangeDesktop.h"
#include "services/layoutmodel/GridGeometry.h"

#include <cmath>

namespace wendlow {
namespace WENDLOW_UNIT {

class WindowSlotArtworkTest : public test::ArrangeTest {};

TEST_F(WindowSlotArtworkTest, EveryCellStaysSeeThroughAndOnlyTheHoveredOneIsLit) {
    tiling().start();
    // The expected cell frames below are computed with a gap of 0, so the manager has to use the
    // same.
    tiling().setGap(0);
    WindowGridLayout layout = tiling().currentLayout();
    layout.cells = {QRectF(0, 0, 0.5, 0.5), QRectF(0.5, 0, 0.5, 0.5), QRectF(0, 0.5, 0.5, 0.5), QRectF(0.5, 0.5, 0.5, 0.5)};
    tiling().applySpaceGrid(std::nullopt);
    tiling().openGrid(layout);
    // Stops the test before the loop below indexes four cells.
    ASSERT_EQ(tiling().openGridLayout()->cells.size(), 4);

    WindowSlotArtwork artwork;
    artwork.resize(800, 600);
    for (const std::optional<int> hovered : {std::optional<int>(), std::optional<int>(2)}) {
        SCOPED_TRACE(hovered.value_or(-1));
        artwork.setHovered(hovered);
        QImage drawn(artwork.size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        // Empty flags leave out the window background and the children, so the alpha comes from
        // the artwork's own painting.
        artwork.render(&drawn, QPoint(), QRegion(), {});
        for (int i = 0; i < 4; ++i) {
            const QRectF cell = gridCellFrame(tiling().openGridLayout()->cells[i], QRectF(artwork.rect()), 0);
            // Away from the border, the number and the hint: only the faint (or lit) tint.
            const QColor inside = drawn.pixelColor((cell.topLeft() + QPointF(40, 40)).toPoint());
            // An empty optional equals no index, so without a hover every cell has the limit of 20
            // out of 255. With 2 hovered, just the third cell may reach up to 79.
            EXPECT_LT(inside.alpha(), hovered == i ? 80 : 20) << "cell " << i + 1;
        }
    }
    tiling().closeGrid(false);
}

// WCAG's relative luminance and contrast ratio.
double luminance(const QColor& c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
// The order of the arguments does not matter. Black and white give the maximum, 1.05 / 0.05 = 21,
// and equal colours give 1.
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(WindowSlotArtworkTest, TheCellHintReadsOverALightOrDarkScreenPicture) {
    tiling().start();
    tiling().setGap(0);
    WindowGridLayout layout = tiling().currentLayout();
    layout.cells = {QRectF(0, 0, 0.5, 1), QRectF(0.5, 0, 0.5, 1)};
    tiling().applySpaceGrid(std::nullopt);
    tiling().openGrid(layout);

    WindowSlotArtwork artwork;
    artwork.resize(800, 600);
    // With the second cell hovered, the loop measures the hint on both an unlit and a lit cell.
    artwork.setHovered(1);
    const QRectF first = gridCellFrame(tiling().openGridLayout()->cells[0], QRectF(artwork.rect()), 0).adjusted(2, 2, -2, -2);
    const QRectF second = gridCellFrame(tiling().openGridLayout()->cells[1], QRectF(artwork.rect()), 0).adjusted(2, 2, -2, -2);
    for (const QColor& backdrop : {QColor(Qt::white), QColor(236, 236, 240), QColor(250, 220, 60), QColor(Qt::black)}) {
        SCOPED_TRACE(backdrop.name().toStdString());
        // An opaque image filled with the backdrop makes the translucent parts blend as on screen,
        // so the colours read back are the visible ones.
        QImage drawn(artwork.size(), QImage::Format_RGB32);
        drawn.fill(backdrop);
        artwork.render(&drawn, QPoint(), QRegion(), {});
        for (const QRectF& cell : {first, second}) {
            // The hint's line inside the cell's border: its text is the lightest there, what it
            // lies on the darkest.
            const QRect line = QRectF(cell.x() + 10, cell.center().y() + 22, cell.width() - 20, 14).toRect();
            // Each starts at the opposite extreme, so any pixel in between replaces it.
            QColor lightest(Qt::black), darkest(Qt::white);
            // QRect's bottom() and right() are the last pixels inside, hence the <= in both loops.
            for (int y = line.top(); y <= line.bottom(); ++y)
                for (int x = line.left(); x <= line.right(); ++x) {
                    const QColor c = drawn.pixelColor(x, y);
                    if (luminance(c) > luminance(lightest)) lightest = c;
                    if (luminance(c) < luminance(darkest)) darkest = c;
                }
            // 4.5 is WCAG's AA minimum for text of normal size.
            EXPECT_GE(contrast(lightest, darkest), 4.5) << lightest.name().toStdString() << " on " << darkest.name().toStdString();
        }
    }
    tiling().closeGrid(false);
}

}  // namespace
}  // namespace wendlow
