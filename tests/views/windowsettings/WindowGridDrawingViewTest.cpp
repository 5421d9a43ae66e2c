/*
 * Tests the grid drawing widget on two levels. The geometry tests call its static functions with
 * cell lists and a size in pixels, and need no widget. The fixture's tests drive a real widget by
 * pointer calls, keys and accessible actions, then compare its cells and count its callbacks.
 * Cells are fractions of the whole grid, while pointer positions are pixels, so most expected
 * values come from dividing by the size of the canvas.
 */
#include "views/windowsettings/WindowGridDrawingView.h"

#include "platform/KeyEvents.h"
#include "support/AccessibilityWalk.h"
#include "support/TestEnvironment.h"
#include "views/common/AccessibleControls.h"

#include <QApplication>
#include <QTest>

using namespace wendlow;
using View = WindowGridDrawingView;
using platform::KeyFlag::Command;
using platform::KeyFlag::Shift;

namespace WENDLOW_UNIT {

// On this canvas 0.5 is x = 200 or y = 100, and a pointer at x = 140 stands for 0.35.
const QSizeF kSize(400, 200);
const QList<QRectF> kOne{{0, 0, 1, 1}};
// A full-height cell on the left, two stacked on the right.
const QList<QRectF> kStacked{{0, 0, 0.5, 1}, {0.5, 0, 0.5, 0.5}, {0.5, 0.5, 0.5, 0.5}};
const QList<QRectF> kQuarters{{0, 0, 0.5, 0.5}, {0.5, 0, 0.5, 0.5}, {0, 0.5, 0.5, 0.5}, {0.5, 0.5, 0.5, 0.5}};

// Builds a four by four grid row by row, so the index of a cell is row * 4 + column.
QList<QRectF> sixteen()
{
    QList<QRectF> cells;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            cells.append(QRectF(column * 0.25, row * 0.25, 0.25, 0.25));
    return cells;
}

// Compares cells index by index, so the same cells in another order are not equal; a merge is
// expected to change the order. The tolerance takes up rounding from repeated steps such as 0.05.
bool sameCells(const QList<QRectF>& a, const QList<QRectF>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (std::fabs(a[i].x() - b[i].x()) > 1e-9 || std::fabs(a[i].y() - b[i].y()) > 1e-9 ||
            std::fabs(a[i].width() - b[i].width()) > 1e-9 || std::fabs(a[i].height() - b[i].height()) > 1e-9)
            return false;
    return true;
}

// Holds one widget of the canvas size and counts its three edit callbacks. The counters run on
// through a test, so a test that checks a second edit on its own sets them to zero first.
class WindowGridDrawingViewTest : public test::WendlowTest {
protected:
    void SetUp() override
    {
        test::WendlowTest::SetUp();
        view = std::make_unique<View>();
        view->resize(kSize.toSize());
        // A tenth of the width and a fifth of the height are both 40 pixels here.
        view->minimum = QSizeF(0.1, 0.2);
        view->beforeEdit = [this](const QList<QRectF>&) { ++before; };
        view->change = [this](const QList<QRectF>&) { ++changes; };
        view->finishedEdit = [this](const QList<QRectF>&) { ++finished; };
    }
    void TearDown() override
    {
        // The widget goes before the environment it was built in, whose clock its hover fades run
        // on.
        view.reset();
        test::WendlowTest::TearDown();
    }
    // Picks one of the styles tested: both false is the plain one, and editor turns on the close
    // buttons shown on hover together with vertical splitting by default.
    void configure(bool live, bool editor)
    {
        view->liveMode = live;
        view->hoverClose = editor;
        view->verticalByDefault = editor;
    }
    // Presses and releases at one point with no drag between, which is what splits a cell, removes
    // it or picks a merge side.
    void click(QPointF p, quint64 flags = 0)
    {
        view->pointerDown(p, flags);
        view->pointerUp(p, flags);
    }

    std::unique_ptr<View> view;
    int before = 0, changes = 0, finished = 0;
};

TEST(WindowGridDrawingGeometry, DividersAndDraggableSegments)
{
    EXPECT_TRUE(View::dividers(kOne).isEmpty());
    EXPECT_TRUE(View::fullSpanDividers(kOne).isEmpty());

    // Two segments at x = 0.5, neither movable: the tall left cell is longer than each.
    const auto stacked = View::dividers(kStacked);
    ASSERT_EQ(stacked.size(), 3);
    // The fields are, in order: vertical or not, position across, start and end along the line,
    // and whether it is a whole line.
    EXPECT_EQ(stacked[0], (View::Divider{true, 0.5, 0, 0.5, false}));
    EXPECT_EQ(stacked[1], (View::Divider{true, 0.5, 0.5, 1, false}));
    // Moving just this piece would leave the left cell with a step in its edge, no longer a
    // rectangle.
    EXPECT_FALSE(View::isDraggable(stacked[0], kStacked));
    EXPECT_FALSE(View::isDraggable(stacked[1], kStacked));
    EXPECT_TRUE(View::isDraggable(stacked[2], kStacked));  // the horizontal line on the right
    // The two segments still make one whole line, which moves every edge on it.
    EXPECT_EQ(View::fullSpanDividers(kStacked), (QList<View::Divider>{{true, 0.5, 0, 1, true}}));
    const QList<QRectF> single{{0, 0, 0.5, 1}, {0.5, 0, 0.5, 1}};
    EXPECT_TRUE(View::fullSpanDividers(single).isEmpty());  // one segment is never a whole line

    // Quarters: each line is two equal segments, draggable piecewise and as a whole.
    const auto quarters = View::dividers(kQuarters);
    EXPECT_EQ(quarters.size(), 4);
    for (const auto& segment : quarters)
        EXPECT_TRUE(View::isDraggable(segment, kQuarters));
    const auto lines = View::fullSpanDividers(kQuarters);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], (View::Divider{true, 0.5, 0, 1, true}));
    EXPECT_EQ(lines[1], (View::Divider{false, 0.5, 0, 1, true}));
    // The two lines cross at (200, 100). Each handle sits 24 pixels past the crossing along its
    // own line, so that the two do not cover each other.
    EXPECT_EQ(View::fullSpanHandlePoint(lines[0], kQuarters, kSize), QPointF(200, 124));
    EXPECT_EQ(View::fullSpanHandlePoint(lines[1], kQuarters, kSize), QPointF(224, 100));

    const auto grid = sixteen();
    // Three inner lines each way, each made of four segments, give 24 segments and 6 whole lines.
    EXPECT_EQ(View::dividers(grid).size(), 24);
    EXPECT_EQ(View::fullSpanDividers(grid).size(), 6);
}

TEST(WindowGridDrawingGeometry, HitTests)
{
    // The flags stand in the same order as in configure(): live, close on hover, vertical by
    // default.
    const View::Configuration plain, editor{false, true, true}, live{true, false, false};
    EXPECT_EQ(View::cellIndex(kQuarters, kSize, {10, 10}), 0);
    EXPECT_EQ(View::cellIndex(kQuarters, kSize, {398, 198}), std::nullopt);  // in the 4 pt inset
    EXPECT_EQ(View::cellIndex(kQuarters, kSize, {300, 150}), 3);

    // Close buttons: none in plain style; 17 pt in with radius 13 in the editor, 28/20 live.
    EXPECT_EQ(View::closeButtonHit(kQuarters, kSize, plain, {183, 17}), std::nullopt);
    EXPECT_EQ(View::closeButtonHit(kQuarters, kSize, editor, {183, 17}), 0);
    // The button's centre is (183, 17), so this point is 14 pixels away, just outside the radius
    // of 13.
    EXPECT_EQ(View::closeButtonHit(kQuarters, kSize, editor, {183, 31}), std::nullopt);
    // The live button is centred 28 pixels in from the corner; 19 below that is still within its
    // radius of 20.
    EXPECT_EQ(View::closeButtonHit(kQuarters, kSize, live, {172, 28 + 19}), 0);

    // Dividers within 7 pt (12 live); the grip near a segment's middle reaches 22 pt live.
    EXPECT_TRUE(View::divider(kQuarters, kSize, plain, {206, 40}));
    EXPECT_FALSE(View::divider(kQuarters, kSize, plain, {209, 40}));
    EXPECT_TRUE(View::divider(kQuarters, kSize, live, {211, 40}));
    // 20 pixels from the line is too far for the line itself, but y = 50 is the middle of the
    // upper segment, where the grip reaches further.
    EXPECT_TRUE(View::divider(kQuarters, kSize, live, {220, 50}));
    // Only 2 pixels away, yet no hit: a segment that cannot move is not offered.
    EXPECT_FALSE(View::divider(kStacked, kSize, plain, {202, 40}));  // not draggable
    // The whole-line handle wins in live mode.
    const auto whole = View::divider(kQuarters, kSize, live, {200, 124});
    // The point also lies on the lower segment, which runs from y = 100 to 200, so both could
    // answer.
    ASSERT_TRUE(whole);
    EXPECT_TRUE(whole->fullSpan);
}

TEST(WindowGridDrawingGeometry, SplitProposalSnapsAndRespectsLimits)
{
    const QSizeF minimum(0.1, 0.2);
    // Within 16 pt of 0.5 snaps; further away stays where the pointer is.
    auto split = View::splitProposal(kOne, kSize, minimum, true, {190, 100});
    ASSERT_TRUE(split);
    // x = 190 is 10 pixels from the middle at 200 and snaps to it.
    EXPECT_DOUBLE_EQ(split->first.width(), 0.5);
    split = View::splitProposal(kOne, kSize, minimum, true, {160, 100});
    ASSERT_TRUE(split);
    // x = 160 is 40 pixels from the middle, too far to snap, and 160 / 400 stays 0.4.
    EXPECT_DOUBLE_EQ(split->first.width(), 0.4);
    // Clamped to the minimum from the cell's edges.
    split = View::splitProposal(kOne, kSize, minimum, true, {5, 100});
    ASSERT_TRUE(split);
    // 5 / 400 would be 0.0125, which is raised to the minimum of 0.1.
    EXPECT_DOUBLE_EQ(split->first.width(), 0.1);
    // A cell narrower than twice the minimum width cannot be cut vertically, but horizontally.
    const QList<QRectF> narrow{{0, 0, 0.15, 1}, {0.15, 0, 0.85, 1}};
    // Each half needs 0.1 and the cell has 0.15. A horizontal cut only has to find 0.2 twice in
    // the full height.
    EXPECT_FALSE(View::splitProposal(narrow, kSize, minimum, true, {20, 100}));
    EXPECT_TRUE(View::splitProposal(narrow, kSize, minimum, false, {20, 100}));
    // A neighbouring line is a snap candidate.
    const QList<QRectF> offset{{0, 0, 0.6, 0.5}, {0.6, 0, 0.4, 0.5}, {0, 0.5, 1, 0.5}};
    split = View::splitProposal(offset, kSize, minimum, true, {235, 150});
    ASSERT_TRUE(split);
    // The pointer is in the bottom cell at 235 / 400 = 0.5875. The line between the two cells
    // above ends at x = 240, 5 pixels away, and draws the cut into line with it.
    EXPECT_DOUBLE_EQ(split->first.width(), 0.6);
    // The cells are far wider than twice this tiny minimum, so it is the number of cells that
    // stops the split: sixteen is the most.
    EXPECT_FALSE(View::splitProposal(sixteen(), kSize, QSizeF(0.01, 0.01), true, {20, 20}));
}

TEST(WindowGridDrawingGeometry, PreviewTexts)
{
    // The hint names the direction opposite to the first argument. It says to hold the key when
    // both arguments agree and to release it when they differ.
    EXPECT_EQ(View::splitHint(false, false), "Hold ⇧ for vertical");
    EXPECT_EQ(View::splitHint(true, true), "Hold ⇧ for horizontal");
    EXPECT_EQ(View::splitHint(true, false), "Release ⇧ for horizontal");
    EXPECT_EQ(View::splitHint(false, true), "Release ⇧ for vertical");
    EXPECT_EQ(View::percentage(1.0 / 3), 33);
    EXPECT_EQ(View::percentage(0.5), 50);
    // 12.5 rounds up to 13.
    EXPECT_EQ(View::percentage(0.125), 13);
    // Near the far corner the origin is held back to (214, 170), so that the pill stays on the
    // canvas; beyond the near corner it stops 6 pixels in.
    EXPECT_EQ(View::pillOrigin({390, 190}, kSize, 80), QPointF(400 - 106 - 80, 170));
    EXPECT_EQ(View::pillOrigin({-50, -50}, kSize, 80), QPointF(6, 6));
}

TEST_F(WindowGridDrawingViewTest, SplitOrientationPerConfiguration)
{
    // Shift flips the default direction of each style. In live mode a plain click does not split
    // at all, and Command has to be held.
    const struct {
        bool live, editor;
        quint64 flags;
        bool splits, vertical;
    } cases[] = {
        {false, false, 0, true, false},     {false, false, Shift, true, true},
        {false, true, 0, true, true},       {false, true, Shift, true, false},
        {true, false, 0, false, false},     {true, false, Command, true, false},
        {true, false, Command | Shift, true, true},
    };
    for (const auto& c : cases) {
        configure(c.live, c.editor);
        view->cells = kOne;
        before = changes = finished = 0;
        // The point is 0.25 across and 0.3 down, clear of the minimum both ways, so a cut in
        // either direction is allowed.
        click({100, 60}, c.flags);
        SCOPED_TRACE(testing::Message() << "live " << c.live << " editor " << c.editor << " flags " << c.flags);
        ASSERT_EQ(view->cells.size(), c.splits ? 2 : 1);
        EXPECT_EQ(before, c.splits ? 1 : 0);
        EXPECT_EQ(changes, c.splits ? 1 : 0);
        EXPECT_EQ(finished, c.splits ? 1 : 0);
        if (c.splits) {
            // Only a vertical cut makes the first cell narrower than the grid; a horizontal one
            // leaves its width at 1.
            EXPECT_EQ(view->cells[0].width() < 1, c.vertical);
        }
    }
}

TEST_F(WindowGridDrawingViewTest, DragClampsSnapsAndReportsOnce)
{
    view->cells = {{0, 0, 0.5, 1}, {0.5, 0, 0.5, 1}};
    view->pointerDown({200, 100}, 0);
    ASSERT_TRUE(view->resizing());
    view->pointerDragged({200, 100}, 0);  // no change: no callbacks
    // beforeEdit waits for the first real change, so pressing a line without moving it leaves no
    // empty step to undo.
    EXPECT_EQ(before, 0);
    EXPECT_EQ(changes, 0);
    view->pointerDragged({120, 100}, 0);
    view->pointerDragged({10, 100}, 0);  // clamped at the minimum width
    // 10 / 400 is 0.025, below the minimum of 0.1.
    EXPECT_DOUBLE_EQ(view->cells[0].width(), 0.1);
    view->pointerDragged({305, 100}, 0);  // snaps to 0.75 within 16 pt
    // x = 305 is 5 pixels from 300, which is three quarters of the width.
    EXPECT_DOUBLE_EQ(view->cells[0].width(), 0.75);
    EXPECT_DOUBLE_EQ(view->cells[1].left(), 0.75);
    view->pointerUp({305, 100}, 0);
    EXPECT_EQ(before, 1);
    // One for each drag that moved the line: to 120, to 10 and to 305. The release at the same
    // point adds none.
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(view->resizing());

    // A whole line moves every cell edge on it; a partial segment only its own cells.
    view->cells = kQuarters;
    configure(true, false);
    // This is the handle of the whole vertical line, 24 pixels below the crossing, which live mode
    // prefers to the segment under it.
    view->pointerDown({200, 124}, 0);
    view->pointerDragged({140, 124}, 0);
    view->pointerUp({140, 124}, 0);
    EXPECT_TRUE(sameCells(view->cells, {{0, 0, 0.35, 0.5}, {0.35, 0, 0.65, 0.5}, {0, 0.5, 0.35, 0.5},
                                        {0.35, 0.5, 0.65, 0.5}}));
    configure(false, false);
    view->cells = kQuarters;
    // In the plain style this takes the upper segment alone, so the two lower cells keep their
    // edge at 0.5.
    view->pointerDown({200, 30}, 0);
    view->pointerDragged({140, 30}, 0);
    view->pointerUp({140, 30}, 0);
    EXPECT_TRUE(sameCells(view->cells, {{0, 0, 0.35, 0.5}, {0.35, 0, 0.65, 0.5}, {0, 0.5, 0.5, 0.5},
                                        {0.5, 0.5, 0.5, 0.5}}));
}

TEST_F(WindowGridDrawingViewTest, RemovalWithOneOrSeveralSides)
{
    configure(false, true);
    // Two columns: the left cell merges only to the right, at once.
    view->cells = {{0, 0, 0.5, 1}, {0.5, 0, 0.5, 1}};
    // Hits the close button of the left cell, 17 pixels in from its top right corner. With a
    // single side to merge into there is nothing to ask.
    click({200 - 17, 17});
    EXPECT_TRUE(sameCells(view->cells, kOne));
    EXPECT_EQ(before, 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(finished, 1);

    // A corner of the quarters offers two handles; a click elsewhere cancels.
    view->cells = kQuarters;
    before = changes = finished = 0;
    click({200 - 17, 17});
    // The result is an optional cell index, so 0 means the first cell is waiting for a side, and
    // only an empty value means that no choice is open.
    ASSERT_EQ(view->choosingRemoval(), 0);
    const auto handles = View::mergeHandles(view->cells, kSize, false, view->choosingRemoval());
    ASSERT_EQ(handles.size(), 2);
    EXPECT_EQ(handles[0].side, GridMergeSide::right);
    // The centre of the first cell is (100, 50); the handle stands 28 pixels from it towards its
    // side.
    EXPECT_EQ(handles[0].center, QPointF(128, 50));
    EXPECT_EQ(handles[1].side, GridMergeSide::down);
    // In this style a click inside a cell would otherwise split it. While a side is being chosen
    // it only ends the choice, so the cells stay as they were.
    click({350, 180});
    EXPECT_FALSE(view->choosingRemoval());
    EXPECT_EQ(view->cells, kQuarters);
    EXPECT_EQ(changes, 0);

    click({200 - 17, 17});
    view->updatePointer(handles[1].center, 0);
    EXPECT_EQ(view->hoveredSide(), GridMergeSide::down);
    click(handles[1].center);
    // The removed cell leaves the list and the one below grows in its own place, so old cell 2 is
    // now at index 1.
    EXPECT_TRUE(sameCells(view->cells, {{0.5, 0, 0.5, 0.5}, {0, 0, 0.5, 1}, {0.5, 0.5, 0.5, 0.5}}));
    EXPECT_EQ(View::adjacentCells(kQuarters, 0, GridMergeSide::down), QList<int>{2});
    // Counted since the reset above: the cancelled removal added nothing.
    EXPECT_EQ(changes, 1);
}

TEST_F(WindowGridDrawingViewTest, HoverFadesOnVirtualTime)
{
    configure(false, true);
    view->cells = kQuarters;
    view->updatePointer({100, 50}, 0);
    EXPECT_EQ(view->hoveredCell(), 0);
    EXPECT_TRUE(view->hoverAnimationRunning());
    // A second on the test clock is longer than the fade, so the fill below is at its end value
    // and the animation has stopped.
    env().advance(1);
    EXPECT_DOUBLE_EQ(view->cellFill().value(0), 1);
    EXPECT_FALSE(view->hoverAnimationRunning());
    view->pointerExited();
    EXPECT_FALSE(view->pointer());
    env().advance(1);
    // value() also gives 0 for an entry that is no longer there, so this holds whether the faded
    // cell is kept or dropped.
    EXPECT_DOUBLE_EQ(view->cellFill().value(0), 0);
    EXPECT_EQ(view->cursorShape(), Qt::ArrowCursor);
}

TEST_F(WindowGridDrawingViewTest, TheKeyboardSplitsResizesAndRemovesTheFocusedCell)
{
    configure(false, true);
    view->cells = kOne;
    // Key presses reach the widget through its focus, which needs an active window.
    ASSERT_TRUE(test::activate(view.get()));
    view->setFocus(Qt::TabFocusReason);
    test::AccessibleEventLog events;
    // Each step starts from the cells the last one left, so the order of the rows matters. The
    // edit count is a running total: moves of the focus and keys that can do nothing repeat the
    // number before. A resize step is 0.05, so Alt+Left takes the line from 0.5 to 0.45 and both
    // right cells follow it.
    const struct {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QList<QRectF> cells;
        int focus;
        int edits;  // finished edits so far
    } steps[] = {
        {"S splits side by side", Qt::Key_S, Qt::NoModifier, {{0, 0, 0.5, 1}, {0.5, 0, 0.5, 1}}, 0, 1},
        {"Right moves to the next cell", Qt::Key_Right, Qt::NoModifier, {{0, 0, 0.5, 1}, {0.5, 0, 0.5, 1}}, 1, 1},
        {"Right at the edge stays", Qt::Key_Right, Qt::NoModifier, {{0, 0, 0.5, 1}, {0.5, 0, 0.5, 1}}, 1, 1},
        {"Shift+S splits the other way", Qt::Key_S, Qt::ShiftModifier,
         {{0, 0, 0.5, 1}, {0.5, 0, 0.5, 0.5}, {0.5, 0.5, 0.5, 0.5}}, 1, 2},
        {"Alt+Left moves the left edge out, the whole line", Qt::Key_Left, Qt::AltModifier,
         {{0, 0, 0.45, 1}, {0.45, 0, 0.55, 0.5}, {0.45, 0.5, 0.55, 0.5}}, 1, 3},
        {"Alt+Shift+Down moves the bottom edge in", Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier,
         {{0, 0, 0.45, 1}, {0.45, 0, 0.55, 0.45}, {0.45, 0.45, 0.55, 0.55}}, 1, 4},
        {"Alt+Up on the grid's border does nothing", Qt::Key_Up, Qt::AltModifier,
         {{0, 0, 0.45, 1}, {0.45, 0, 0.55, 0.45}, {0.45, 0.45, 0.55, 0.55}}, 1, 4},
        {"Delete merges into the only side that can take it", Qt::Key_Delete, Qt::NoModifier,
         {{0, 0, 0.45, 1}, {0.45, 0, 0.55, 1}}, 1, 5},
        {"Left moves back", Qt::Key_Left, Qt::NoModifier, {{0, 0, 0.45, 1}, {0.45, 0, 0.55, 1}}, 0, 5},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        events.clear();
        // Kept for comparison, as the accessible name tells the focused cell and its size and so
        // changes with most steps.
        const QString nameBefore = QAccessible::queryAccessibleInterface(view.get())->text(QAccessible::Name);
        QTest::keyClick(view.get(), step.key, step.modifiers);
        EXPECT_TRUE(sameCells(view->cells, step.cells));
        EXPECT_EQ(view->focusedCell(), step.focus);
        EXPECT_EQ(finished, step.edits);
        // A step that leaves the name alone, such as Right at the edge, need not announce
        // anything.
        if (QAccessible::queryAccessibleInterface(view.get())->text(QAccessible::Name) != nameBefore) {
            EXPECT_FALSE(events.of(view.get(), QAccessible::NameChanged).isEmpty()) << "the move is heard";
        }
    }
    EXPECT_EQ(before, finished) << "each edit can be undone on its own";

    // With several sides the arrow chooses; Escape drops the choice.
    view->cells = kQuarters;
    // The cells were replaced from outside, so the focus is put on a known cell before the keys
    // are tried.
    view->setFocusedCell(0);
    QTest::keyClick(view.get(), Qt::Key_Delete);
    EXPECT_EQ(view->choosingRemoval(), 0);
    QTest::keyClick(view.get(), Qt::Key_Escape);
    EXPECT_FALSE(view->choosingRemoval());
    QTest::keyClick(view.get(), Qt::Key_Delete);
    // While a side is being chosen, an arrow picks that side and does not move the focus.
    QTest::keyClick(view.get(), Qt::Key_Down);
    EXPECT_TRUE(sameCells(view->cells, {{0.5, 0, 0.5, 0.5}, {0, 0, 0.5, 1}, {0.5, 0.5, 0.5, 0.5}}));
    // The focus goes with the merged area: the cell that took the space now has index 1.
    EXPECT_EQ(view->focusedCell(), 1);
}

TEST_F(WindowGridDrawingViewTest, AssistiveToolsReachEveryEditAsAnActionAndTheFocusShows)
{
    // Comes before the interface is asked for, because Qt keeps the interface it first makes for
    // an object.
    installAccessibleControls();
    configure(false, true);
    view->cells = {{0, 0, 0.5, 1}, {0.5, 0, 0.5, 1}};
    ASSERT_TRUE(test::activate(view.get()));
    EXPECT_EQ(test::muteControls(view.get()), "");
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(view.get());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->text(QAccessible::Name), "Grid, cell 1 of 2, 50% wide, 100% high");
    QAccessibleActionInterface* actions = grid->actionInterface();
    ASSERT_NE(actions, nullptr);
    QStringList offered = actions->actionNames();
    // Qt's own focus action is left out, so that the list below holds just the actions of the
    // grid.
    offered.removeAll(QAccessibleActionInterface::setFocusAction());
    // The focused cell is the left of two columns, so the right is the only side it can be removed
    // into, and no other removal is offered.
    EXPECT_EQ(offered,
              (QStringList{"Next cell", "Previous cell", "Split cell left and right", "Split cell top and bottom",
                           "Remove cell into the one on the right", "Widen cell", "Narrow cell", "Make cell taller",
                           "Make cell shorter"}));
    // These cases build on one another as well: widening and narrowing cancel out, and the removal
    // undoes the split. The last one moves the focus and leaves the cells alone.
    const struct {
        const char* action;
        QList<QRectF> cells;
    } cases[] = {
        {"Widen cell", {{0, 0, 0.55, 1}, {0.55, 0, 0.45, 1}}},
        {"Narrow cell", {{0, 0, 0.5, 1}, {0.5, 0, 0.5, 1}}},
        {"Split cell top and bottom", {{0, 0, 0.5, 0.5}, {0, 0.5, 0.5, 0.5}, {0.5, 0, 0.5, 1}}},
        {"Make cell taller", {{0, 0, 0.5, 0.55}, {0, 0.55, 0.5, 0.45}, {0.5, 0, 0.5, 1}}},
        {"Remove cell into the one below", {{0, 0, 0.5, 1}, {0.5, 0, 0.5, 1}}},
        {"Next cell", {{0, 0, 0.5, 1}, {0.5, 0, 0.5, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        // The names are read again each time because they depend on the focused cell: removing
        // into the one below is offered only after the split.
        ASSERT_TRUE(actions->actionNames().contains(c.action));
        actions->doAction(c.action);
        EXPECT_TRUE(sameCells(view->cells, c.cells));
    }
    EXPECT_EQ(grid->text(QAccessible::Name), "Grid, cell 2 of 2, 50% wide, 100% high");
    // The second column has no cell above it, so that removal is not in the list.
    EXPECT_FALSE(actions->actionNames().contains("Remove cell into the one above"));

    // The focused cell wears a ring only while the keyboard is on the grid.
    EXPECT_TRUE(test::showsKeyboardFocus(view.get()));
}

}  // namespace
