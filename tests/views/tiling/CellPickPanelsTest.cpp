#include "views/tiling/CellPickPanels.h"

#include "UncompositedGridTest.h"

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>

namespace wendlow {
namespace WENDLOW_UNIT {

using CellPickPanelsTest = test::UncompositedGridTest;

// Without a compositor a launcher shows what lies below it; the grid panel shown in the same
// turn has not reached the screen, yet its badge shows through the launcher.
TEST_F(CellPickPanelsTest, WithoutACompositorALauncherShowsTheBadgeOfTheGridBelow) {
    CellPickPanels pickers(env().platform());
    const std::unique_ptr<CellPickLauncherSurface> launcher = pickers.makeLauncher();
    launcher->setFrame(QRectF(472, 372, 56, 56));  // over the badge
    launcher->orderFront();

    Panel* gridPanel = shownPanel(GridPanels::kGridLevel);
    Panel* launcherPanel = shownPanel(CellPickPanels::kLauncherLevel);
    ASSERT_TRUE(gridPanel && launcherPanel);
    const QImage below = gridPanel->grab(QRect(472, 372, 56, 56)).toImage();
    const QImage shown = launcherPanel->grab().toImage();
    // The number's centre and the badge's dark plate, as the grid draws them over black.
    for (const QPoint at : {QPoint(28, 28), QPoint(28, 10)}) {
        const QRgb expected = below.pixel(at);
        EXPECT_NE(qRed(shown.pixel(at)), 0) << at.x() << "," << at.y();
        EXPECT_NEAR(qRed(shown.pixel(at)), qRed(expected) * qAlpha(expected) / 255, 2) << at.x() << "," << at.y();
    }

    // Hovered, the badge lights up under the launcher too.
    const QPoint plate(28, 10);
    grid->setHovered(0, QPointF(500, 400), true);
    QCoreApplication::processEvents();
    const QRgb lit = gridPanel->grab(QRect(472, 372, 56, 56)).toImage().pixel(plate);
    ASSERT_NE(lit, below.pixel(plate));
    EXPECT_NEAR(qBlue(launcherPanel->grab().toImage().pixel(plate)), qBlue(lit) * qAlpha(lit) / 255, 2);
}

}  // namespace
}  // namespace wendlow
