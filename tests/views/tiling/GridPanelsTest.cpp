/*
 * Runs the layout grid's panels against a simulated desktop, from opening the grid to dropping,
 * keyboard use and closing. The first fixture plugs a GridPanels factory into the shared
 * WindowTilingDragController; the tiling manager then opens a grid or the side tray, and the tests
 * look up the resulting widgets to check their geometry, painting, masks and focus. Since these
 * managers are shared singletons, the fixture must undo its changes after each test. A second
 * fixture covers desktops without a compositor, where the panel's mask decides what can be seen.
 */
#include "views/tiling/GridPanels.h"

#include "UncompositedGridTest.h"
#include "services/windowlayout/ArrangeDesktop.h"
#include "services/sidetray/WindowSideTray.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "support/AccessibilityWalk.h"
#include "views/common/AccessibleControls.h"
#include "views/tiling/WindowLayoutCarouselPanel.h"
#include "views/tiling/WindowLayoutGridView.h"
#include "views/tiling/WindowSideTrayGrid.h"
#include "views/tiling/WindowSlotArtwork.h"

#include <QApplication>
#include <QMimeData>
#include <QTest>

using namespace std::chrono_literals;

namespace wendlow {
namespace WENDLOW_UNIT {

class GridPanelsViewTest : public test::ArrangeTest {
protected:
    // The base comes first because it sets up the desktop that tiling runs on. The factory is
    // handed over before any grid opens, so the grid's panels are made by this test's object.
    void SetUp() override {
        ArrangeTest::SetUp();
        startTilingWithoutGaps();
        panels = std::make_unique<GridPanels>(platform::Platform::current(), &drag());
        drag().setGridPanelFactory(panels.get());
    }
    // The order matters: the grid closes while its panels still have their factory, then the
    // shared controller lets go of the raw pointer, and only then is the factory destroyed.
    // Resetting first would leave the controller, which outlives the test, with a dangling
    // pointer.
    void TearDown() override {
        WindowTilingManager::shared().closeGrid(false);
        drag().setGridPanelFactory(nullptr);
        panels.reset();
        ArrangeTest::TearDown();
    }
    WindowTilingDragController& drag() { return WindowTilingDragController::shared(); }
    WindowSideTray& tray() { return WindowSideTray::shared(); }
    void runUntil(const std::function<bool()>& done) {
        // Simulated time moves in steps of 5 ms, so 12000 steps allow up to 60 seconds before
        // giving up.
        for (int i = 0; i < 12000 && !done(); ++i) env().clock().advance(5ms);
        // A failed ASSERT returns from this helper only; the calling test runs on, so callers that
        // go on to use a pointer need a check of their own.
        ASSERT_TRUE(done());
    }
    void openTray() {
        WindowTilingManager& tiling = WindowTilingManager::shared();
        // The tray is opened from an open grid, so the grid comes first. Pending work is run
        // before the wait and once more after it, so callers find the tray active and its widgets
        // settled.
        tiling.applySpaceGrid(std::nullopt);
        tiling.openGrid(tiling.currentLayout());
        tiling.openSideTray();
        env().runPending();
        runUntil([&] { return tray().active(); });
        env().runPending();
    }
    static WindowSideTrayGrid* trayGrid() {
        // The drop grid is a child of a panel, so it is searched for below each top-level widget.
        // Hidden windows are passed over, and the result is null when no visible one holds it.
        // Call it afresh after a mode change instead of keeping the pointer.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* grid = w->findChild<WindowSideTrayGrid*>(); grid && w->isVisible()) return grid;
        return nullptr;
    }

    std::unique_ptr<GridPanels> panels;
};

TEST_F(GridPanelsViewTest, TheTrayScreensGridPanelHostsTheDropGridOverTheTrayArea) {
    open(9001, 1, QRectF(100, 100, 400, 300));
    openTray();
    WindowSideTrayGrid* grid = trayGrid();
    ASSERT_TRUE(grid) << "the grid panel on the tray's screen holds the drop grid";
    const platform::ScreenInfo screen = desktop().screens.screens().first();
    EXPECT_EQ(grid->screen().frame, screen.frame);
    // Widget geometry is in whole pixels, so the expected frame is rounded outwards to match.
    EXPECT_EQ(grid->window()->geometry(), WindowTilingDragController::gridPanelFrame(screen, true).toAlignedRect());
    EXPECT_EQ(grid->size(), grid->window()->size());
    EXPECT_EQ(grid->artwork()->geometry(), grid->rect());
    EXPECT_FALSE(grid->window()->testAttribute(Qt::WA_TransparentForMouseEvents)) << "it takes the drops";
    // Composited, the backdrop shows through: the drop grid paints no picture of its own.
    QImage drawn(grid->size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    // Empty flags leave out both the window background and the children, such as the artwork, so
    // the image holds only what the grid itself paints.
    grid->render(&drawn, QPoint(), QRegion(), {});
    EXPECT_EQ(drawn.pixelColor(20, 20).alpha(), 0);
    EXPECT_TRUE(grid->window()->mask().isEmpty());

    // A card's payload over the middle of the first cell finds it; another window's not.
    const QRectF first = gridCellFrame(WindowTilingManager::shared().openGridLayout()->cells.first(), QRectF(grid->rect()), 0);
    QMimeData data;
    data.setData(WindowSideTray::pasteboardType, "9001");
    EXPECT_EQ(grid->dropCell(&data, first.center()), std::optional<int>(0));
    // Setting the same type again replaces the payload, so the data now names 9002 alone, a window
    // this test never opened.
    data.setData(WindowSideTray::pasteboardType, "9002");
    EXPECT_EQ(grid->dropCell(&data, first.center()), std::nullopt);

    WindowTilingManager::shared().showGridFromTray();
    EXPECT_FALSE(tray().active());
    EXPECT_FALSE(trayGrid()) << "back to the plain grid";
}

TEST_F(GridPanelsViewTest, WithoutACompositorTheDropGridPaintsTheBackdropAndLeavesItsHolesOpen) {
    // Changed before the tray opens, so the panel is created for a desktop without a compositor.
    desktop().capabilities.edit([](platform::CapabilityValues& v) { v.hasCompositor = false; });
    const TileWindow a = open(9001, 1, QRectF(100, 100, 400, 300));
    openTray();
    WindowSideTrayGrid* grid = trayGrid();
    ASSERT_TRUE(grid);
    QWidget* panel = grid->window();
    EXPECT_TRUE(panel->mask().isEmpty()) << "no holes yet: nothing cut out";
    // The drop grid shows the backdrop's picture of the place it covers.
    QImage drawn(grid->size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    grid->render(&drawn, QPoint(), QRegion(), {});
    const QImage& picture = tray().backdropImage();
    // Finds the picture's pixel under the grid's point (20, 20): first to screen coordinates, then
    // relative to the backdrop, then scaled, as the picture may have another resolution than the
    // frame. With both origins equal and a picture twice as wide as the frame, x = 20 reads column
    // 40.
    const QPointF at = QPointF(panel->geometry().topLeft()) + QPointF(20, 20) - tray().backdropFrame().topLeft();
    const QColor expected = picture.pixelColor(int(at.x() * picture.width() / tray().backdropFrame().width()),
                                               int(at.y() * picture.height() / tray().backdropFrame().height()));
    const QColor seen = drawn.pixelColor(20, 20);
    EXPECT_EQ(seen.alpha(), 255);
    EXPECT_NEAR(seen.red(), expected.red(), 12);
    EXPECT_NEAR(seen.green(), expected.green(), 12);
    EXPECT_NEAR(seen.blue(), expected.blue(), 12);

    // The unit rectangle stands for the whole tray area, as cells are given in fractions.
    const QRectF unit(0, 0, 1, 1);
    const platform::ScreenInfo screen = desktop().screens.screens().first();
    tray().place(a.id, screen, tray().trayCellFrame(screen, unit), unit);
    // Placing takes simulated time, and the hole is read only after it has ended.
    runUntil([&] { return !tray().placing(); });
    ASSERT_EQ(tray().backdropHoles().size(), 1);
    // Holes are relative to the backdrop and the mask to the panel, so the hole is shifted by the
    // difference of their origins.
    const QRect hole = tray().backdropHoles().first().translated(
        (tray().backdropFrame().topLeft() - QPointF(panel->geometry().topLeft())).toPoint());
    // An empty mask means an uncut window in Qt, yet its region contains no point either, so the
    // next check alone would pass with nothing cut out.
    EXPECT_FALSE(panel->mask().isEmpty());
    EXPECT_FALSE(panel->mask().contains(hole.center())) << "the placed window shows through";
}

// Opened from its key, the grid takes the keyboard: the cells are buttons named by their
// place, Tab walks them and the toolbar as one surface, Return on a cell puts the front window
// there, a step to another layout or into the editor is said, and the close gives the
// keyboard back.
TEST_F(GridPanelsViewTest, OpenedFromTheKeyboardTheGridTakesItAndGivesItBack) {
    installAccessibleControls();
    env().defaults().setValue(QStringLiteral("tiling.gridTourSeen.v1"), true);  // past the grid's tour
    const TileWindow w = open(1, 1, QRectF(100, 100, 400, 300));
    // Together with the two calls below this makes window 1 the one the user is in: Return later
    // moves it, and closing the grid gives the keyboard back to it.
    desktop().workspace.userActivates(101);
    control().setFocusedWindow(101, 1);
    desktop().focus.userFocuses(1, 10);
    env().runPending();
    WindowGridLayout quarters;
    quarters.id = QStringLiteral("quarters4");
    quarters.title = QStringLiteral("Quarters");
    // The order is top left, top right, bottom left, bottom right. Tab must follow it, and index 3
    // is used as the bottom right cell further down.
    quarters.cells = {QRectF(0, 0, 0.5, 0.5), QRectF(0.5, 0, 0.5, 0.5), QRectF(0, 0.5, 0.5, 0.5), QRectF(0.5, 0.5, 0.5, 0.5)};
    tiling().openGrid(quarters);
    env().runPending();
    ASSERT_EQ(drag().gridPanels().size(), 1u);
    drag().giveGridTheKeyboard();
    QApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "the grid took no keyboard";
    // The focus sits on a cell's button, whose parent is the grid view.
    auto* grid = qobject_cast<WindowLayoutGridView*>(focus->parentWidget());
    ASSERT_NE(grid, nullptr) << focus->metaObject()->className();
    QWidget* panel = grid->window();
    EXPECT_EQ(test::muteControls(panel), "");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(panel)->role(), QAccessible::Window);

    // Tab reads the four cells, then the toolbar's controls, then the cells again.
    QStringList cells;
    QWidget* toolbarStop = nullptr;
    // The name is read before Tab is pressed, so the cell focused at the start counts too. Four
    // passes gather the four cells, and the fifth finds the focus in another window and stops. The
    // limit of 40 ends the loop if Tab keeps circling inside the panel, and names already seen are
    // skipped so that a second round would not spoil the list.
    for (int i = 0; i < 40 && !toolbarStop; ++i) {
        QWidget* now = QApplication::focusWidget();
        ASSERT_NE(now, nullptr);
        if (now->window() != panel) {
            toolbarStop = now;
            break;
        }
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(now);
        EXPECT_EQ(iface->role(), QAccessible::Button);
        if (!cells.contains(iface->text(QAccessible::Name))) cells << iface->text(QAccessible::Name);
        QTest::keyClick(now, Qt::Key_Tab);
        QApplication::processEvents();
    }
    EXPECT_EQ(cells, (QStringList{"Top left quarter", "Top right quarter", "Bottom left quarter", "Bottom right quarter"}));
    ASSERT_NE(toolbarStop, nullptr) << "Tab never reached the toolbar";
    EXPECT_TRUE(qobject_cast<WindowLayoutCarouselPanel*>(toolbarStop->window())) << toolbarStop->window()->metaObject()->className();
    QTest::keyClick(toolbarStop, Qt::Key_Backtab, Qt::ShiftModifier);
    QApplication::processEvents();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->window(), panel) << "Shift+Tab goes back to the last cell";
    EXPECT_EQ(QApplication::focusWidget()->accessibleName(), "Bottom right quarter");

    // Return on a cell puts the window the user was in there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    EXPECT_EQ(frameOf(w), cellFrame(quarters.cells[3]));

    // Another layout shown is said.
    test::AccessibleEventLog log;
    WindowGridLayout halves = quarters;
    halves.id = QStringLiteral("halves2");
    halves.title = QStringLiteral("Halves");
    halves.cells = {QRectF(0, 0, 0.5, 1), QRectF(0.5, 0, 0.5, 1)};
    grid = nullptr;
    // The surfaces are updated directly; the second argument is the editing flag, switched on in
    // the second round below.
    for (const auto& p : drag().gridPanels()) p.surface->update(halves, false, 0);
    QStringList said;
    for (const test::AccessibleEventLog::Entry& e : log.entries())
        if (e.type == QAccessible::Alert && e.object) said << QAccessible::queryAccessibleInterface(e.object)->text(QAccessible::Name);
    EXPECT_EQ(said, QStringList{"Layout Halves"});
    // Both lists are emptied so the second round stands alone: the layout is unchanged, and only
    // the switch to editing may be said.
    log.clear();
    for (const auto& p : drag().gridPanels()) p.surface->update(halves, true, 0);
    said.clear();
    for (const test::AccessibleEventLog::Entry& e : log.entries())
        if (e.type == QAccessible::Alert && e.object) said << QAccessible::queryAccessibleInterface(e.object)->text(QAccessible::Name);
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said.first().startsWith("Editing the grid")) << said.first().toStdString();

    // Escape's close gives the keyboard back to the window it came from.
    EXPECT_NE(desktop().focus.keyWindow(), nullptr);
    tiling().closeGrid(true);
    env().runPending();
    EXPECT_EQ(desktop().focus.keyWindow(), nullptr);
    EXPECT_EQ(desktop().focus.focusedWindowNumber(), 1);
}

TEST_F(GridPanelsViewTest, ACellIsNamedByItsPlaceAndItsShare) {
    // Cells are fractions of the screen. Simple shares get a word, such as half, third or quarter,
    // and others a percentage: a width of 0.7 from the left edge gives "Left 70%", and the
    // remaining 0.3 gives "Right 30%". A cell that fills both directions is the whole screen.
    const struct {
        QRectF cell;
        const char* name;
    } cases[] = {
        {{0, 0, 0.5, 1}, "Left half"},          {{0.5, 0, 0.5, 1}, "Right half"},
        {{0, 0, 1, 0.5}, "Top half"},           {{0, 0.5, 1, 0.5}, "Bottom half"},
        {{0.5, 0, 0.5, 0.5}, "Top right quarter"}, {{0, 0.5, 0.5, 0.5}, "Bottom left quarter"},
        {{1.0 / 3, 0, 1.0 / 3, 1}, "Middle third"}, {{0, 0, 0.7, 1}, "Left 70%"},
        {{0.7, 0, 0.3, 1}, "Right 30%"},        {{1.0 / 3, 1.0 / 3, 1.0 / 3, 1.0 / 3}, "Center ninth"},
        {{0, 0, 1, 1}, "Whole screen"},         {{0, 0, 2.0 / 3, 1}, "Left two thirds"},
    };
    for (const auto& c : cases) EXPECT_EQ(WindowLayoutGridView::cellPlaceName(c.cell), c.name) << c.name;
}

using GridPanelsTest = test::UncompositedGridTest;

// Without a compositor the panel is cut to what it draws; the idle-pick hint is longer than the
// drop hint, and lower.
TEST_F(GridPanelsTest, WithoutACompositorTheCutOutFollowsTheIdlePickHint) {
    Panel* panel = shownPanel(GridPanels::kGridLevel);
    ASSERT_TRUE(panel);
    auto* view = panel->findChild<WindowLayoutGridView*>();
    ASSERT_TRUE(view);
    const QRectF inner = view->innerRect(0);
    const QRectF drop = *WindowLayoutGridView::cellLabelInk(0, false, false, inner);
    const QRectF idle = *WindowLayoutGridView::cellLabelInk(0, false, true, inner);
    // A point 2 inside the idle hint's left end, at its middle height. The check below makes sure
    // the drop hint does not cover it, or the mask could not tell the two hints apart.
    const QPoint idleOnly = QPointF(idle.left() + 2, idle.center().y()).toPoint();
    ASSERT_FALSE(drop.contains(idleOnly));
    EXPECT_TRUE(panel->mask().contains(drop.center().toPoint()));
    EXPECT_FALSE(panel->mask().contains(idleOnly));
    grid->setIdlePick(true);
    EXPECT_TRUE(panel->mask().contains(idleOnly));
    // Switched back as well, because a mask that only ever grew would pass the check above.
    grid->setIdlePick(false);
    EXPECT_FALSE(panel->mask().contains(idleOnly));
}

// Without a compositor the cut-out keeps what the targets draw and not the fill round them,
// which painted on black would show as dark plates: the badge's own outline and the hint's
// backing, not the boxes they lie in.
TEST_F(GridPanelsTest, WithoutACompositorTheCutOutFollowsTheBadgeAndTheHintsBacking) {
    Panel* panel = shownPanel(GridPanels::kGridLevel);
    ASSERT_TRUE(panel);
    auto* view = panel->findChild<WindowLayoutGridView*>();
    ASSERT_TRUE(view);
    const QRectF inner = view->innerRect(0);
    const QRectF badge = view->badgeRect(0);
    const QRectF box = *WindowLayoutGridView::cellLabelBox(inner, false);
    const QRectF ink = *WindowLayoutGridView::cellLabelInk(0, false, false, inner);
    // The gap is needed by the last case below: its point lies 2 inside the box's left edge and
    // must fall beside the text, not on it.
    ASSERT_LT(ink.width(), box.width() - 20) << "the hint's text is narrower than its box";
    const struct {
        QPointF at;
        bool kept;
        const char* what;
    } cases[] = {
        {badge.center(), true, "the badge"},
        {badge.topLeft() + QPointF(2, 2), false, "the corner of the badge's square"},
        {ink.center(), true, "the hint"},
        {QPointF(box.left() + 2, ink.center().y()), false, "the hint's box beside its text"},
    };
    for (const auto& c : cases) EXPECT_EQ(panel->mask().contains(c.at.toPoint()), c.kept) << c.what;
}

// Without a compositor the window has no alpha: each redraw starts from black, so the
// translucent fills of a cell hovered again and again do not thicken.
TEST_F(GridPanelsTest, WithoutACompositorEachRedrawStartsFromBlack) {
    Panel* panel = shownPanel(GridPanels::kGridLevel);
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->testAttribute(Qt::WA_TranslucentBackground));
    // Qt fills the widget with its palette's Window colour before each paint. Without that,
    // translucent layers would add up: white at 10% over black gives 10%, and painted again over
    // the result 19%.
    EXPECT_TRUE(panel->autoFillBackground());
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(Qt::black));
}

}  // namespace
}  // namespace wendlow
