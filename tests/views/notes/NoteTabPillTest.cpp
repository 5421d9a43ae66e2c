/*
 * Feeds a tab pill presses, drags and releases, records its callbacks in order, and checks the
 * background's colour while idle, hovered and active.
 */
#include "support/TestEnvironment.h"
#include "views/notes/NoteTabPill.h"

namespace wendlow::test {
namespace WENDLOW_UNIT {

class NoteTabPillTest : public WendlowTest {};

TEST_F(NoteTabPillTest, PressesBecomeDragsOnlyAfterSixPointsSideways) {
    NoteTabPill pill("Note", Qt::blue, false);
    QStringList calls;
    pill.onSelect = [&] { calls << "select"; };
    pill.onDoubleClick = [&] { calls << "double"; };
    pill.onDragBegan = [&](QPointF p) { calls << QStringLiteral("began %1").arg(p.x()); };
    pill.onDragMoved = [&](QPointF p) { calls << QStringLiteral("moved %1").arg(p.x()); };
    pill.onDragEnded = [&](QPointF) { calls << "ended"; };

    pill.press({10, 5}, 1);
    pill.drag({10, 35});  // vertical travel only
    // From 10 to 16 is exactly six points, which is still no drag. The single "select" belongs to
    // the press, and the release adds nothing.
    pill.drag({16, 5});
    pill.release({16, 5});
    EXPECT_EQ(calls, QStringList{"select"});

    calls.clear();
    pill.press({10, 5}, 1);
    pill.press({10, 5}, 2);
    pill.drag({30, 5});
    // The second click reports "double" without another "select", and the one drag call that
    // crosses the threshold yields both the beginning and the first move.
    EXPECT_EQ(calls, (QStringList{"select", "double", "began 30", "moved 30"}));
    pill.release({30, 5});
    EXPECT_EQ(calls.last(), "ended");
}

TEST_F(NoteTabPillTest, BackgroundFollowsActiveAndHover) {
    NoteTabPill pill("Note", QColor(255, 0, 0), false);
    EXPECT_EQ(pill.backgroundColor().alpha(), 0);
    pill.setHovering(true);
    EXPECT_NEAR(pill.backgroundColor().alphaF(), 0.08, 0.01);
    pill.setActiveTab(true);
    EXPECT_EQ(pill.backgroundColor().red(), 255);
    // Hovering is still on here, so the active tint wins over it.
    EXPECT_NEAR(pill.backgroundColor().alphaF(), 0.3, 0.01);
}

}  // namespace
}  // namespace wendlow::test
