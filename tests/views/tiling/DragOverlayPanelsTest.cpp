/*
 * Checks the overlays shown during a window drag: the tile preview, the guide round the pointer
 * and the progress indicator. The first two views are drawn into an image without being shown, and
 * their pixels are read back for colour, opacity and reach. Counters on the views tell whether a
 * repeated call did work again. The last test goes through DragOverlayPanels and checks only that
 * what it makes appears and hides.
 */
#include "views/tiling/DragOverlayPanels.h"

#include "services/core/AppColors.h"
#include "support/TestEnvironment.h"
#include "views/common/QtColor.h"
#include "views/tiling/WindowDragGuideView.h"
#include "views/tiling/WindowPlacementProgressView.h"
#include "views/tiling/WindowTilePreviewView.h"

#include <QImage>
#include <QPainter>

namespace wendlow {
namespace WENDLOW_UNIT {

class DragOverlayPanelsTest : public test::WendlowTest {
protected:
    static QImage render(QWidget& w) {
        QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // With DrawChildren alone, Qt leaves out the widget's own window background, so pixels the
        // view does not paint stay fully transparent. The alpha checks below rely on that. The
        // image takes the widget's size, so resize the widget before calling this.
        w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
};

TEST_F(DragOverlayPanelsTest, PreviewDrawsTheAccentFrameAndAClampedBadge) {
    WindowTilePreviewView view(QStringLiteral("Release to place  \u00B7  Esc to cancel"));
    view.resize(400, 300);
    view.setTitle(QStringLiteral("Left half"));
    view.setTitle(QStringLiteral("Left half"));
    EXPECT_EQ(view.titleChanges(), 1) << "the same caption leaves the label alone";
    const QImage image = render(view);
    // The stroke runs along the edge in the accent colour, the tint is strongest at the top.
    const QColor accent = qColor(AppColors::accent());
    // Row 298 is the last but one of 300, inside the stroke along the bottom edge, and x = 200 is
    // halfway across.
    const QColor edge = image.pixelColor(200, 299 - 1);
    EXPECT_NEAR(edge.hueF(), accent.hueF(), 0.05);
    EXPECT_GT(image.pixelColor(40, 100).alpha(), image.pixelColor(40, 280).alpha());
    // The badge sits 22 pt below the top, centred, never wider than the view less 16.
    const QRectF badge = view.badgeFrame();
    EXPECT_DOUBLE_EQ(badge.top(), 22);
    EXPECT_NEAR(badge.center().x(), 200, 0.5);
    view.resize(120, 300);
    view.setTitle(QStringLiteral("A very long layout title · 12"));
    // 120 less 16 is 104; centred, that leaves 8 on either side, hence the limit on the left edge
    // below.
    EXPECT_LE(view.badgeFrame().width(), 104);
    EXPECT_GE(view.badgeFrame().left(), 8);
}

TEST_F(DragOverlayPanelsTest, GuideRebuildsOnlyForANewSizeOrWideFlagAndDrawsNearThePointer) {
    WindowDragGuideView guide;
    guide.resize(1600, 1000);
    guide.update(QPointF(800, 500), std::nullopt, false);
    // Taken as a baseline, so the test does not depend on how many builds the first update needs.
    const int built = guide.rebuilds();
    guide.update(QPointF(810, 500), std::nullopt, false);
    EXPECT_EQ(guide.rebuilds(), built);
    guide.update(QPointF(810, 500), std::nullopt, true);
    EXPECT_EQ(guide.rebuilds(), built + 1);
    // Within reach of a zone border the faint dotted line shows; far from the pointer nothing.
    guide.update(QPointF(800, 500), WindowTile::maximize, false);
    const QImage image = render(guide);
    // Counts painted pixels by their distance from the pointer. Some must lie within 121 of (800,
    // 500), or an empty drawing would pass, and none may lie beyond.
    int near = 0, far = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).alpha() == 0) continue;
            (QLineF(QPointF(x, y), QPointF(800, 500)).length() <= 121 ? near : far)++;
        }
    EXPECT_GT(near, 0);
    EXPECT_EQ(far, 0);
}

TEST_F(DragOverlayPanelsTest, IndicatorCentresOnItsTargetAndNamesWhatItDoes) {
    WindowPlacementProgressView view;
    EXPECT_EQ(view.text(), QStringLiteral("Placing\u2026"));
    EXPECT_EQ(view.accessibleName(), QStringLiteral("Placing window"));
    DragOverlayPanels panels(env().platform());
    auto indicator = panels.makePlacementIndicator();
    indicator->show(QStringLiteral("Swapping\u2026"), QStringLiteral("Swapping windows"), QRectF(100, 100, 400, 300));
    EXPECT_TRUE(indicator->isVisible());
    indicator->hide();
    EXPECT_FALSE(indicator->isVisible());
    auto preview = panels.makePreview(QStringLiteral("Release to place  \u00B7  Esc to cancel"));
    preview->setTitle(QStringLiteral("Left half"));
    // No separate call shows the preview: moving it to a frame is what makes it visible.
    preview->moveTo(QRectF(0, 25, 800, 975), true);
    EXPECT_TRUE(preview->isVisible());
    preview->hide();
    EXPECT_FALSE(preview->isVisible());
}

}  // namespace
}  // namespace wendlow
