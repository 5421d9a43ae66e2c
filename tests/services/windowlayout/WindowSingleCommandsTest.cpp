/*
 * Runs window commands one at a time on a simulated desktop and checks their return value, the
 * window frames afterwards and the message left for the user. A plain drop puts one window into a
 * target frame, a swapping drop also moves the window already there into the cell the dragged one
 * came from, and the swap button exchanges the windows of two cells. The commands share one busy
 * flag and one message on the tiling manager, so most steps also check that the flag is free
 * again. Windows are opened first, and frames are read only once a command has finished.
 */
#include "ArrangeDesktop.h"
#include "WindowRecords.h"

using namespace std::chrono_literals;
using namespace wendlow;
using platform::sim::SimWindowTraits;
using test::with;

namespace WENDLOW_UNIT {

// A narrow left column and a wide right one, without gaps.
const QRectF kNarrow(0, 0, 0.3, 1), kWide(0.3, 0, 0.7, 1);

class WindowSingleCommandsTest : public test::ArrangeTest {
protected:
    void SetUp() override {
        ArrangeTest::SetUp();
        startTilingWithoutGaps();
    }
    LayoutDisplay display() { return displays().first(); }
    // Cells count row by row: i % 2 is the column and i / 2 the row, so 0 is top left, 1 top
    // right, 2 bottom left and 3 bottom right. For i = 2 the unit rectangle starts at (0, 0.5).
    QRectF quarter(int i) {
        return cellFrame(QRectF((i % 2) * 0.5, (i / 2) * 0.5, 0.5, 0.5));
    }
    QList<QRectF> quarters() { return {quarter(0), quarter(1), quarter(2), quarter(3)}; }
    bool drop(const TileWindow& w, const QRectF& target, bool allowConstrained = true, bool requireFit = false,
              CancelToken cancel = {}) {
        return await(tiling().drop(w, target, display(), allowConstrained, requireFit, std::nullopt, cancel));
    }
    // `previous` is where the window stood before the drag. It must match one of `cells` for a
    // swap, because that cell is where the occupant goes.
    bool dropSwapping(const TileWindow& w, const QRectF& target, std::optional<QRectF> previous, QList<QRectF> cells) {
        return await(tiling().dropSwapping(w, target, display(), previous, cells, std::nullopt));
    }
    qint64 frontPid() { return desktop().workspace.frontmostApplication().value_or(platform::RunningApp{}).pid; }
};

TEST_F(WindowSingleCommandsTest, PlainDropsAndTheirRefusals) {
    const TileWindow w = open(9001, 1, QRectF(300, 300, 400, 300));
    open(9002, 2, QRectF(900, 100, 300, 300));  // in front

    EXPECT_TRUE(drop(w, quarter(1)));
    EXPECT_EQ(frameOf(w), quarter(1));
    EXPECT_EQ(frontPid(), w.pid) << "its app is active";
    EXPECT_FALSE(tiling().busy());
    EXPECT_TRUE(tiling().message().isEmpty());

    // Another command runs: refused at once, its flag left alone.
    const std::function<void()> finish = test::holdWindowCommand(env(), tiling());
    // The target differs from the current cell, so a command that ran in spite of the refusal
    // would show in the frame check below.
    EXPECT_FALSE(drop(w, quarter(2)));
    EXPECT_TRUE(tiling().busy());
    finish();
    EXPECT_EQ(frameOf(w), quarter(1));

    // The token is cancelled before the call, so the drop has to be refused without moving the
    // window. The frame check after tiling is switched back on covers this refusal and the next
    // one.
    CancelToken cancelled;
    cancelled.cancel();
    EXPECT_FALSE(drop(w, quarter(2), true, false, cancelled));
    tiling().setTilingEnabled(false);
    EXPECT_FALSE(drop(w, quarter(2)));
    tiling().setTilingEnabled(true);
    EXPECT_EQ(frameOf(w), quarter(1));
}

TEST_F(WindowSingleCommandsTest, AWindowThatCannotShrinkOverlapsOrGoesBack) {
    const QRectF start(200, 200, 900, 300);
    const TileWindow wide = open(9001, 1, start, with([](SimWindowTraits& t) { t.minimumSize = {900, 100}; }));

    // The window needs 900 pt, more than half of a 1600 pt wide screen, so it cannot take the
    // cell's width. With constrained drops allowed this still counts as success: only the top left
    // corner matches, and the message tells of the overlap.
    EXPECT_TRUE(drop(wide, quarter(0), true, false));
    EXPECT_EQ(tiling().message(), WindowSingleCommands::overlapsNearbyCellsMessage);
    EXPECT_EQ(frameOf(wide).topLeft(), quarter(0).topLeft());

    // The first drop left the window in cell 0. It goes back to `start` by hand so that the
    // rollback below has a known frame to return to.
    control().setPosition(wide.element, start.topLeft());
    control().setSize(wide.element, start.size());
    EXPECT_FALSE(drop(wide, quarter(3), false, true)) << "a drop that must fit the cell";
    EXPECT_EQ(frameOf(wide), start) << "put back";
    EXPECT_FALSE(tiling().busy());
}

TEST_F(WindowSingleCommandsTest, DroppingOntoAnOccupiedCellSwapsWhenBothFit) {
    const TileWindow dragged = open(9001, 1, quarter(0));
    const TileWindow occupant = open(9002, 2, quarter(3));
    // Where the drag left it, somewhere over cell 3.
    const TileWindow moved{dragged.id, dragged.pid, dragged.element, quarter(3).translated(-30, 20), dragged.title,
                           dragged.bundleID};
    // The simulated window has to stand where `moved` says it does. Its size needs no change,
    // since cells 0 and 3 are equally large.
    control().setPosition(dragged.element, moved.frame.topLeft());

    EXPECT_TRUE(dropSwapping(moved, quarter(3), quarter(0), quarters()));
    EXPECT_EQ(frameOf(dragged), quarter(3));
    EXPECT_EQ(frameOf(occupant), quarter(0));
    EXPECT_EQ(frontPid(), dragged.pid);
    EXPECT_EQ(desktop().windowServer.windows().first().number, qint64(dragged.id)) << "the dragged window ends in front";
    EXPECT_TRUE(env().logContains("[WindowTiling] drop.swap dragged=9001 occupant=9002"));
    EXPECT_FALSE(tiling().busy());

    // Back onto the cell it came from: never a swap, even with another window over that cell.
    const TileWindow third = open(9003, 3, quarter(3));
    // Target and previous cell are the same, so there is no other cell to send the occupant to.
    EXPECT_TRUE(dropSwapping(dragged, quarter(3), quarter(3), quarters()));
    EXPECT_EQ(frameOf(third), quarter(3));
    // From no cell at all: a plain drop over the occupant.
    const QRectF floating(500, 350, 300, 200);
    // This frame matches none of the four quarters, which is what makes the window come from no
    // cell.
    control().setPosition(third.element, floating.topLeft());
    control().setSize(third.element, floating.size());
    EXPECT_TRUE(dropSwapping(third, quarter(0), floating, quarters()));
    EXPECT_EQ(frameOf(third), quarter(0));
    EXPECT_EQ(frameOf(occupant), quarter(0)) << "not swapped";
}

TEST_F(WindowSingleCommandsTest, ASwapThatDoesNotFitRollsBothBack) {
    const QList<QRectF> cells{cellFrame(kNarrow), cellFrame(kWide)};
    const TileWindow dragged = open(9001, 1, cells[0]);
    // Fits the wide cell, never the narrow one.
    const TileWindow occupant =
        open(9002, 2, cells[1], with([](SimWindowTraits& t) { t.minimumSize = {800, 100}; }));
    // Only the top left corner of this rectangle is used, 40 pt right of and below the wide cell's
    // corner. The size comes from the narrow cell, as a drag moves a window without resizing it.
    const QRectF dragEnd = cells[1].adjusted(40, 40, -300, -40);
    control().setPosition(dragged.element, dragEnd.topLeft());
    TileWindow moved = dragged;
    moved.frame = QRectF(dragEnd.topLeft(), cells[0].size());

    // On a 1600 pt wide screen the narrow cell is 0.3 × 1600 = 480 pt, too small for the
    // occupant's 800 pt minimum, while the wide one has 1120 pt. One failed half undoes the other.
    EXPECT_FALSE(dropSwapping(moved, cells[1], cells[0], cells));
    EXPECT_EQ(tiling().message(), WindowSingleCommands::cannotSwapMessage);
    EXPECT_EQ(frameOf(dragged), cells[0]) << "the dragged window went back to where it was before the drag";
    EXPECT_EQ(frameOf(occupant), cells[1]);
    EXPECT_FALSE(tiling().busy());

    // The grid's swap button gives the same answer for the same pair.
    tiling().swapWindows(cells[0], cells[1], display());
    settle();
    EXPECT_EQ(tiling().message(), WindowSingleCommands::cannotSwapMessage);
    EXPECT_EQ(frameOf(dragged), cells[0]);
    // And names a missing window.
    control().closeWindow(9002);
    tiling().swapWindows(cells[0], cells[1], display());
    settle();
    EXPECT_EQ(tiling().message(), WindowSingleCommands::swapWindowsMissingMessage);
}

TEST_F(WindowSingleCommandsTest, TheSwapButtonExchangesTwoCells) {
    const TileWindow a = open(9001, 1, quarter(0));
    const TileWindow b = open(9002, 2, quarter(2));
    tiling().swapWindows(quarter(0), quarter(2), display());
    EXPECT_TRUE(tiling().busy()) << "taken at once, before the windows are looked up";
    settle();
    EXPECT_EQ(frameOf(a), quarter(2));
    EXPECT_EQ(frameOf(b), quarter(0));
    EXPECT_TRUE(tiling().message().isEmpty());
}

}  // namespace
