/*
 * A smart arrange from the open grid leaves a rotation state that pairs cells with windows, and
 * rotateGridWindows() uses it to move each window to the next cell of a fixed path. A successful
 * rotation renews the state, so rotations can follow one another. A refusal or a rollback clears
 * it and sets a message, after which the grid has to be arranged again. The tests therefore
 * arrange first, disturb the state, a window or its size limits, then rotate, settle and compare
 * frames.
 */
#include "ArrangeDesktop.h"
#include "WindowRecords.h"

#include "support/fakes/FakeWindowTilingDragController.h"

using namespace wendlow;
using test::with;

namespace WENDLOW_UNIT {

class WindowArrangeRequestsRotationTest : public test::ArrangeTest {
protected:
    void SetUp() override {
        ArrangeTest::SetUp();
        test::installTilingDoubles(calls_);
        tiling().setAnimateArrange(false);
    }
    // Opens the grid with `layout`, puts one window per cell and arranges from the grid.
    QList<TileWindow> arrangeFromGrid(const WindowGridLayout& layout, const QList<QSizeF>& minimums = {}) {
        QList<TileWindow> windows;
        for (int i = int(layout.cells.size()) - 1; i >= 0; --i) {
            const QRectF cell = cellFrame(layout.cells[i]);
            windows.prepend(open(9001 + i, 1 + i, cell.adjusted(20, 20, -20, -20),
                                 with([&](platform::sim::SimWindowTraits& t) { t.minimumSize = minimums.value(i); })));
        }
        // The grid is opened before the arrange, whose last argument keeps it open; without that
        // no rotation state is left behind.
        tiling().openGrid(layout);
        arrange(layout, QStringLiteral("D1"), true, true);
        return windows;
    }
    test::TilingCallLog calls_;
};

// The expected lists hold cell indexes in path order. A single row runs left to right and a single
// column top to bottom. Other grids go round clockwise: with a left half and two right quarters
// the path is upper right (1), lower right (2), then the left half (0).
TEST_F(WindowArrangeRequestsRotationTest, TheOrderThroughTheCells) {
    const struct {
        const char* name;
        QList<QRectF> cells;
        QList<int> order;
    } cases[] = {
        {"three columns", {QRectF(0.5, 0, 0.25, 1), QRectF(0, 0, 0.5, 1), QRectF(0.75, 0, 0.25, 1)}, {1, 0, 2}},
        {"two rows", {QRectF(0, 0.5, 1, 0.5), QRectF(0, 0, 1, 0.5)}, {1, 0}},
        {"quarters clockwise from the upper left",
         {QRectF(0, 0, 0.5, 0.5), QRectF(0.5, 0, 0.5, 0.5), QRectF(0, 0.5, 0.5, 0.5), QRectF(0.5, 0.5, 0.5, 0.5)},
         {0, 1, 3, 2}},
        {"a row within 0.01", {QRectF(0.5, 0.004, 0.5, 0.99), QRectF(0, 0, 0.5, 1)}, {1, 0}},
        {"left half and two right quarters",
         {QRectF(0, 0, 0.5, 1), QRectF(0.5, 0, 0.5, 0.5), QRectF(0.5, 0.5, 0.5, 0.5)},
         {1, 2, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(WindowTilingManager::rotationOrder(c.cells), c.order) << c.name;
}

TEST_F(WindowArrangeRequestsRotationTest, RotatingMovesEveryWindowOneCellOnward) {
    const WindowGridLayout columns = WindowGridLayout::builtin(WindowArrangement::columns, false);
    const QList<TileWindow> w = arrangeFromGrid(columns);
    ASSERT_TRUE(tiling().gridRotationState());
    // Puts a known repeat cycle in place, so that its absence after the rotation shows that
    // rotating drops it.
    tiling().arrangeRequests().setGridArrangementCycle(GridArrangementCycle{4, "D1", columns.cells, {}, {}, 0});
    const QList<int> path = WindowTilingManager::rotationOrder(columns.cells);
    tiling().rotateGridWindows();
    settle();
    EXPECT_EQ(tiling().message(), "");
    // The window of each cell now sits in the next cell of the path.
    for (int k = 0; k < path.size(); ++k)
        EXPECT_TRUE(frameMatches(frameOf(w[path[k]]), cellFrame(columns.cells[path[(k + 1) % path.size()]]))) << k;
    EXPECT_FALSE(tiling().gridArrangementCycle());
    ASSERT_TRUE(tiling().gridRotationState());
    // A second rotation continues from there.
    tiling().rotateGridWindows();
    settle();
    // Two steps from the start, wrapping at the end: on a path of three, the window that began at
    // position 2 is now at (2 + 2) % 3 = 1.
    for (int k = 0; k < path.size(); ++k)
        EXPECT_TRUE(frameMatches(frameOf(w[path[k]]), cellFrame(columns.cells[path[(k + 2) % path.size()]]))) << k;
}

TEST_F(WindowArrangeRequestsRotationTest, RefusalsClearTheStateAndSayWhy) {
    const WindowGridLayout halves = WindowGridLayout::builtin(WindowArrangement::vertical, false);
    // Without an arranged grid.
    tiling().rotateGridWindows();
    EXPECT_EQ(tiling().message(), WindowArrangeRequests::rotateFirstMessage);

    // Another Space on the display.
    arrangeFromGrid(halves);
    ASSERT_TRUE(tiling().gridRotationState());
    // A copy of the state with another Space number stands for a user who switched Spaces after
    // arranging; the windows themselves have not moved.
    GridRotationState moved = *tiling().gridRotationState();
    moved.spaceID = 99;
    tiling().setGridRotationState(moved);
    tiling().rotateGridWindows();
    settle();
    EXPECT_EQ(tiling().message(), WindowArrangeRequests::gridChangedMessage);
    EXPECT_FALSE(tiling().gridRotationState());

    // A window dragged 3 pt above its cell; 10 pt to the right is still within the slack.
    arrange(halves, QStringLiteral("D1"), true, true);
    ASSERT_TRUE(tiling().gridRotationState());
    const quint32 first = tiling().gridRotationState()->assignments.first().second;
    // A handle is the process ID and the window number. App n runs as process 100 + n and owns
    // window 9000 + n here, so window 9001 gives 100 + 9001 - 9000 = 101.
    const platform::WindowHandle handle{qint64(100 + first - 9000), first};
    const QRectF frame = control().frame(handle).value_or(QRectF());
    control().setPosition(handle, frame.topLeft() + QPointF(10, 0));
    // Cleared beforehand, so an empty message afterwards means that the rotation raised no
    // objection.
    tiling().setMessage("");
    tiling().rotateGridWindows();
    settle();
    EXPECT_EQ(tiling().message(), "");
    arrange(halves, QStringLiteral("D1"), true, true);
    // Looked up again because the rotation swapped the two windows, and the first assignment may
    // now name the other one.
    const quint32 again = tiling().gridRotationState()->assignments.first().second;
    const platform::WindowHandle h2{qint64(100 + again - 9000), again};
    control().setPosition(h2, control().frame(h2)->topLeft() - QPointF(0, 3));
    tiling().rotateGridWindows();
    settle();
    EXPECT_EQ(tiling().message(), WindowArrangeRequests::windowMovedMessage);
    EXPECT_FALSE(tiling().gridRotationState());
}

TEST_F(WindowArrangeRequestsRotationTest, AWindowRefusedByItsNewCellPutsEveryWindowBack) {
    // Left half and two right quarters; the upper-right window cannot go lower than 450 pt,
    // so it refuses the lower-right cell it would move to.
    WindowGridLayout layout;
    layout.id = "custom";
    layout.title = "Custom";
    layout.cells = {QRectF(0, 0, 0.5, 1), QRectF(0.5, 0, 0.5, 0.5), QRectF(0.5, 0.5, 0.5, 0.5)};
    const QList<TileWindow> w = arrangeFromGrid(layout);
    ASSERT_TRUE(tiling().gridRotationState());
    // Taken after the arrange, since the records in w still hold the opening frames.
    QList<QRectF> before;
    for (const TileWindow& window : w) before.append(frameOf(window));
    // The limit comes after the arrange, so the window could still take its first cell and a
    // rotation state exists. Window 9002 sits in cell 1 and the path 1, 2, 0 sends it to cell 2.
    control().editTraits(9002, [&](platform::sim::SimWindowTraits& t) { t.minimumSize = QSizeF(0, 560); });
    tiling().rotateGridWindows();
    settle();
    EXPECT_EQ(tiling().message(), WindowArrangeRequests::rotationRestoredMessage);
    // The state goes even though the windows are back, so another rotation needs a new arrange.
    EXPECT_FALSE(tiling().gridRotationState());
    // The refusing window keeps its larger height; it is back at its place.
    for (int i = 0; i < w.size(); ++i)
        EXPECT_TRUE(i == 1 ? QLineF(frameOf(w[i]).topLeft(), before[i].topLeft()).length() <= 2
                           : frameMatches(frameOf(w[i]), before[i]))
            << i;
}

}  // namespace
