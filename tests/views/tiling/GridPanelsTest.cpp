#include "views/tiling/GridPanels.h"

#include "support/TestEnvironment.h"

#include <QApplication>
#include <QWidget>

namespace wendlow {
namespace {

class GridPanelsTest : public test::WendlowTest {
protected:
    QWidget* shownGridPanel() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->accessibleName() == QLatin1String("Window grid")) return w;
        return nullptr;
    }
};

// Without a compositor the panel is cut to what it draws; the two lines of the idle-pick hint
// reach lower than the one-line drop hint.
TEST_F(GridPanelsTest, WithoutACompositorTheCutOutFollowsTheIdlePickHint) {
    desktop().capabilities.edit([](platform::CapabilityValues& v) { v.hasCompositor = false; });
    GridPanels panels(env().platform(), nullptr);
    WindowGridLayout layout;
    layout.id = QStringLiteral("whole");
    layout.cells = {QRectF(0, 0, 1, 1)};
    const std::unique_ptr<GridPanelSurface> panel = panels.makeGridPanel(layout, false, 0);
    panel->place(QRectF(0, 0, 1000, 800));
    panel->setDropTargetsVisible(true, true);
    QWidget* grid = shownGridPanel();
    ASSERT_TRUE(grid);
    // The centre is (500, 400): the drop hint ends 49 below it, the idle-pick hint 62 below.
    const QPoint secondLine(500, 400 + 56);
    const QPoint firstLine(500, 400 + 40);
    EXPECT_TRUE(grid->mask().contains(firstLine));
    EXPECT_FALSE(grid->mask().contains(secondLine));
    panel->setIdlePick(true);
    EXPECT_TRUE(grid->mask().contains(firstLine));
    EXPECT_TRUE(grid->mask().contains(secondLine));
    panel->setIdlePick(false);
    EXPECT_FALSE(grid->mask().contains(secondLine));
}

}  // namespace
}  // namespace wendlow
