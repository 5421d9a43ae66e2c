// The open grid over another app's window on a desktop without a compositor: only its cell
// borders, badges and hints are drawn, and the window shows through everywhere else, also
// after a compositor came and went while the grid was up.

#include "X11GuiTest.h"

#include "services/layoutmodel/WindowGridLayout.h"
#include "views/tiling/GridPanels.h"

namespace wendlow::test {
namespace WENDLOW_UNIT {

using X11GridPanelTest = X11ViewsTest;

TEST_F(X11GridPanelTest, TheWindowsBelowShowThroughTheGridBetweenItsBorders) {
    const QColor blue(48, 96, 192);
    // In the top-left quarter, clear of the quarter's badge and hint in its middle.
    const xcb_window_t editor = colouredWindow(QRect(80, 80, 200, 150), blue.rgb() & 0xFFFFFF);
    const QPoint inside = rootGeometry(editor).center();
    const QRect area = workArea().isValid() ? workArea() : QRect(0, 0, 1280, 800);

    GridPanels panels(desktop_->platform(), nullptr);
    std::unique_ptr<GridPanelSurface> grid =
        panels.makeGridPanel(WindowGridLayout::builtin(WindowArrangement::quarters, false), false, 8);
    grid->place(area);

    const auto showsWindow = [&] {
        return pollUntil(
            [&] {
                settle();
                return rootPixel(inside) == blue;
            },
            5000);
    };
    // A cell border is drawn: the middle of the screen, where the four quarters meet, is not
    // what lies below.
    EXPECT_TRUE(pollUntil([&] {
        settle();
        return rootPixel(area.center()).isValid() && rootPixel(area.center()) != rootPixel(QPoint(area.center().x(), area.top() + 40));
    }, 5000)) << "no border drawn";
    EXPECT_TRUE(showsWindow()) << "the window is hidden by the grid: " << rootPixel(inside).name().toStdString();

    // A compositor comes while the grid is up, and goes again: the panel, painted for a screen
    // without one, keeps its cut-out through both.
    if (!startCompositor()) GTEST_SKIP() << "xcompmgr is not installed";
    grid->refreshStyle();
    EXPECT_TRUE(showsWindow()) << "under the compositor: " << rootPixel(inside).name().toStdString();
    stopCompositor();
    EXPECT_TRUE(waitUntil([&] { return !desktop_->capabilities().hasCompositor(); }, 5000));
    grid->refreshStyle();
    EXPECT_TRUE(showsWindow()) << "after the compositor: " << rootPixel(inside).name().toStdString();
    grid->hide();
}

}  // namespace WENDLOW_UNIT
}  // namespace wendlow::test
