#include "views/tiling/CellPickPanels.h"

#include "support/TestEnvironment.h"
#include "views/common/Panel.h"
#include "views/tiling/GridPanels.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>

namespace wendlow {
namespace {

class CellPickPanelsTest : public test::WendlowTest {
protected:
    Panel* shownPanel(int level) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<Panel*>(w); p && p->isVisible() && p->style().level == level) return p;
        return nullptr;
    }
};

// Without a compositor a launcher shows what lies below it; the grid panel shown in the same
// turn has not reached the screen, yet its badge shows through the launcher.
TEST_F(CellPickPanelsTest, WithoutACompositorALauncherShowsTheBadgeOfTheGridBelow) {
    desktop().capabilities.edit([](platform::CapabilityValues& v) { v.hasCompositor = false; });
    GridPanels grids(env().platform(), nullptr);
    WindowGridLayout layout;
    layout.id = QStringLiteral("whole");
    layout.cells = {QRectF(0, 0, 1, 1)};
    const std::unique_ptr<GridPanelSurface> grid = grids.makeGridPanel(layout, false, 0);
    grid->place(QRectF(0, 0, 1000, 800));
    grid->setDropTargetsVisible(true, true);
    CellPickPanels pickers(env().platform());
    const std::unique_ptr<CellPickLauncherSurface> launcher = pickers.makeLauncher();
    launcher->setFrame(QRectF(472, 372, 56, 56));  // over the badge at the centre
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
}

}  // namespace
}  // namespace wendlow
